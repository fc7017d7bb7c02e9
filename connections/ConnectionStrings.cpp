/*
 * Builds connection strings for the two servers by pasting the given values in as they are, with
 * no quoting.
 */
#include "connections/ConnectionStrings.h"

namespace connections {

// The user name appears twice, as User ID and, inside the extended properties, as UID; a space
// follows the database name.
std::string FirebirdConnectionString(const std::string& database, const std::string& user,
                                     const std::string& password) {
  return "Provider=MSDASQL.1;Password=" + password + ";Persist Security Info=true;User ID=" + user +
         ";Extended " + "Properties='Driver=Firebird/InterBase(r) driver;Dbname=" + database + " " +
         ";CHARSET=NONE;UID=" + user + ";Role=admin'";
}

std::string MySqlConnectionString(const std::string& server, const std::string& user,
                                  const std::string& password, const std::string& database,
                                  const std::string& port) {
  // The port is passed as text and inserted as given.
  return "DRIVER={MySQL ODBC 5.1 Driver};" + ("SERVER=" + server) + ";" + "USER=" + user + ";" +
         "PASSWORD=" + password + ";" + "DATABASE=" + database + ";" + "PORT=" + port + ";";
}

}  // namespace connections
