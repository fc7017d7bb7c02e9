#pragma once

#include <mysql.h>

#include "ado/Error.h"

namespace ado::detail {

// The one place where MariaDB Connector/C failures become ado::Error, with the
// library's or server's own message and error number. A failure that means
// the connection is gone is reported as ConnectionLost whatever `kind` says,
// except while connecting.
[[noreturn]] void raiseMariaDbError(MYSQL* mysql, Error::Kind kind);
// A statement's failure; when the statement holds none (a broken stream is
// recorded on the connection), the connection's.
[[noreturn]] void raiseMariaDbError(MYSQL_STMT* stmt, Error::Kind kind);

}  // namespace ado::detail
