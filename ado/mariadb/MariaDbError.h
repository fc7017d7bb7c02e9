#pragma once

#include <mysql.h>

#include "ado/Error.h"

namespace ado::detail {

// The one place where MariaDB Connector/C failures become ado::Error. The
// description is the library's or server's own message.
[[noreturn]] void raiseMariaDbError(MYSQL* mysql, Error::Kind kind);

}  // namespace ado::detail
