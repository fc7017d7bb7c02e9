#include "ado/mariadb/MariaDbError.h"

#include <errmsg.h>

namespace ado::detail {

void raiseMariaDbError(MYSQL* mysql, Error::Kind kind) {
  const unsigned code = mysql_errno(mysql);
  if (kind != Error::Kind::ConnectFailed &&
      (code == CR_SERVER_GONE_ERROR || code == CR_SERVER_LOST || code == CR_CONNECTION_ERROR ||
       code == CR_CONN_HOST_ERROR)) {
    kind = Error::Kind::ConnectionLost;
  }
  throw Error(kind, mysql_error(mysql));
}

}  // namespace ado::detail
