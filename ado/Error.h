#pragma once

#include <stdexcept>
#include <string>

namespace ado {

// The one error type of the data-access layer. Its description is the text the
// client library or the server gave, unchanged, so that it can be shown to the
// user as it stands.
class Error : public std::runtime_error {
 public:
  enum class Kind {
    ConnectFailed,   // a connection could not be opened (login, path, host, port)
    ConnectionLost,  // an open connection broke while in use
    Rejected,        // the server refused a statement or a value
    Usage,           // the object was used in a state that does not allow it
  };

  Error(Kind kind, std::string description, int code = 0)
      : std::runtime_error(description),
        kind_(kind),
        code_(code),
        description_(std::move(description)) {}

  Kind kind() const noexcept { return kind_; }
  // The server's or client library's own error number: mysql_errno (e.g. 1146,
  // 2013) for MariaDB, the first ISC status code (e.g. 335544569) for Firebird.
  // 0 when the layer itself raised the error.
  int code() const noexcept { return code_; }
  const std::string& description() const noexcept { return description_; }

 private:
  Kind kind_;
  int code_;
  std::string description_;
};

}  // namespace ado
