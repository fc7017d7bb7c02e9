/*
 * Turns MariaDB Connector/C failures of a connection or a statement into a thrown Error that
 * carries the library's own number and message. Codes that mean the connection is gone are
 * promoted to ConnectionLost, except while connecting.
 */
#include "ado/mariadb/MariaDbError.h"

#include <errmsg.h>
#include <mysqld_error.h>

namespace ado::detail {
namespace {

bool meansConnectionLost(unsigned code) {
  switch (code) {
    case CR_SERVER_GONE_ERROR:      // 2006
    case CR_SERVER_LOST:            // 2013
    case CR_SERVER_LOST_EXTENDED:   // 2055
    case CR_CONNECTION_ERROR:       // 2002
    case CR_CONN_HOST_ERROR:        // 2003
    case ER_SERVER_SHUTDOWN:        // 1053
    case ER_CONNECTION_KILLED:      // 1927
    case ER_NET_READ_ERROR:         // 1158
    case ER_NET_READ_INTERRUPTED:   // 1159
    case ER_NET_ERROR_ON_WRITE:     // 1160
    case ER_NET_WRITE_INTERRUPTED:  // 1161
      return true;
    default:
      return false;
  }
}

[[noreturn]] void raise(unsigned code, const char* message, Error::Kind kind) {
  // While connecting, a code such as CR_CONN_HOST_ERROR stays ConnectFailed, so an unreachable
  // server is not reported as a dropped session.
  if (kind != Error::Kind::ConnectFailed && meansConnectionLost(code)) {
    kind = Error::Kind::ConnectionLost;
  }
  throw Error(kind, message, static_cast<int>(code));
}

}  // namespace

void raiseMariaDbError(MYSQL* mysql, Error::Kind kind) {
  raise(mysql_errno(mysql), mysql_error(mysql), kind);
}

void raiseMariaDbError(MYSQL_STMT* stmt, Error::Kind kind) {
  if (mysql_stmt_errno(stmt) != 0) {
    raise(mysql_stmt_errno(stmt), mysql_stmt_error(stmt), kind);
  }
  // With no error on the statement and no connection left attached to it, a lost-connection code
  // is raised, which raise turns into ConnectionLost unless connecting.
  if (stmt->mysql == nullptr) {
    raise(CR_SERVER_LOST, "Lost connection to server during query", kind);
  }
  raiseMariaDbError(stmt->mysql, kind);
}

}  // namespace ado::detail
