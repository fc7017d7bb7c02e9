/*
 * Reports whether a connection opens with the given string; any exception from Open becomes false.
 */
#include "connections/CanOpen.h"

#include "ado/Connection.h"

namespace connections {

bool CanOpen(const std::string& connectionString) {
  ado::Connection connection;
  try {
    connection.Open(connectionString);
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace connections
