#include "ado/mariadb/MariaDbSnapshot.h"

#include <string_view>

#include "ado/mariadb/MariaDbError.h"

namespace ado::detail {
namespace {

void run(MYSQL* m, std::string_view sql) {
  if (mysql_real_query(m, sql.data(), sql.size()) != 0) {
    raiseMariaDbError(m, Error::Kind::Rejected);
  }
}

}  // namespace

MariaDbSnapshot::MariaDbSnapshot(std::shared_ptr<MariaDbLink> link) : link_(std::move(link)) {
  // A snapshot needs repeatable reads, whatever the server's default level.
  run(link_->get(), "SET TRANSACTION ISOLATION LEVEL REPEATABLE READ");
  run(link_->get(), "START TRANSACTION WITH CONSISTENT SNAPSHOT, READ ONLY");
  open_ = true;
}

MariaDbSnapshot::~MariaDbSnapshot() {
  try {
    end();
  } catch (const Error&) {
    // The connection is gone or busy; the server ends the transaction with it.
  }
}

void MariaDbSnapshot::end() {
  if (!open_) {
    return;
  }
  open_ = false;
  run(link_->get(), "COMMIT");
}

bool MariaDbSnapshot::possible(MYSQL* mysql) {
  unsigned status = 0;
  if (mariadb_get_infov(mysql, MARIADB_CONNECTION_SERVER_STATUS, &status) != 0) {
    return false;
  }
  return (status & SERVER_STATUS_IN_TRANS) == 0 && (status & SERVER_STATUS_AUTOCOMMIT) != 0;
}

}  // namespace ado::detail
