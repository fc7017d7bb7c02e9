#pragma once

#include <string>
#include <variant>

namespace ado {

// What a MySQL connection string says, field by field, exactly as typed.
struct MySqlLogin {
  std::string server;
  std::string user;
  std::string password;
  std::string database;
  std::string port;
  bool operator==(const MySqlLogin&) const = default;
};

// What a Firebird connection string says. `database` is the path as typed,
// without the one blank the string puts after it.
struct FirebirdLogin {
  std::string password;
  std::string user;      // the outer "User ID"
  std::string database;  // "Dbname"
  std::string charset;   // "CHARSET"
  std::string uid;       // the driver's "UID"
  std::string role;      // "Role"
  bool operator==(const FirebirdLogin&) const = default;
};

using Login = std::variant<MySqlLogin, FirebirdLogin>;

// Reads a connection string of one of the two formats the program builds.
// Values are taken between the fixed keywords of the format, so a password or
// path holding ';', '\'' or '}' arrives whole. Throws ado::Error (ConnectFailed)
// for any other text.
Login parseConnectionString(const std::string& text);

}  // namespace ado
