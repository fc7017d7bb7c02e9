#pragma once

#include <string>

#include "connections/ConnectionStrings.h"
#include "connections/LoginSource.h"
#include "support/TestServers.h"

namespace testing_support {

// Logins that do not come from a window.
struct FixedLogins : connections::LoginSource {
  std::string firebird;
  std::string mysql;
  std::string FirebirdConnectionString() const override { return firebird; }
  std::string MySqlConnectionString() const override { return mysql; }
};

// The test server's login, with a database of the caller's choice.
inline std::string testMySqlLogin(const std::string& database) {
  const MySqlServer s = mysqlServer();
  return connections::MySqlConnectionString(s.host, s.user, s.password, database, s.port);
}

// The login of a Firebird database file on one path.
inline std::string testFirebirdLogin(const FirebirdAccess& access, const std::string& file) {
  return access.login(file);
}

}  // namespace testing_support
