#pragma once

#include <string>

namespace connections {

// Where every operation gets the connection strings from: the login fields as
// they read at the moment of asking. The setup window is the one source while
// the program runs.
class LoginSource {
 public:
  virtual ~LoginSource() = default;
  virtual std::string FirebirdConnectionString() const = 0;
  virtual std::string MySqlConnectionString() const = 0;
};

}  // namespace connections
