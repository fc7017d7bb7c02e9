#pragma once

#include <string>

namespace connections {

// The two connection-string formats, built from the login fields' text exactly
// as it stands: no trimming, quoting or checks. The data-access layer reads
// them back by their fixed keywords, so any character may appear in a value.

// Firebird/InterBase: the database path, the user name (written twice) and the
// password. Exactly one blank follows the path.
std::string FirebirdConnectionString(const std::string& database, const std::string& user,
                                     const std::string& password);

// MySQL/MariaDB server login.
std::string MySqlConnectionString(const std::string& server, const std::string& user,
                                  const std::string& password, const std::string& database,
                                  const std::string& port);

}  // namespace connections
