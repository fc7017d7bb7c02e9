#pragma once

// RAII owners of MariaDB Connector/C handles.

#include <mysql.h>

#include <memory>

namespace ado::detail {

struct MysqlCloser {
  void operator()(MYSQL* m) const { mysql_close(m); }
};
struct StatementCloser {
  void operator()(MYSQL_STMT* s) const { mysql_stmt_close(s); }
};
struct ResultFreer {
  void operator()(MYSQL_RES* r) const { mysql_free_result(r); }
};
using StatementHandle = std::unique_ptr<MYSQL_STMT, StatementCloser>;
using ResultHandle = std::unique_ptr<MYSQL_RES, ResultFreer>;

// Owns the MYSQL handle. Shared by the session and the row sources reading
// from it, so a result outlives an early Close of its connection; each of
// them declares its link first, so that its statements are closed before the
// connection is.
class MariaDbLink {
 public:
  explicit MariaDbLink(MYSQL* m) : handle_(m) {}
  MYSQL* get() const { return handle_.get(); }

 private:
  std::unique_ptr<MYSQL, MysqlCloser> handle_;
};

}  // namespace ado::detail
