#pragma once

// RAII owners of MariaDB Connector/C handles.

#include <mysql.h>

#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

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
//
// It also keeps the last few statements run with parameters, prepared, so
// that a statement run once per row is prepared once. They live as long as
// the connection: closing a statement while a record set streams from the
// connection would read that record set's rows off the network.
class MariaDbLink {
 public:
  explicit MariaDbLink(MYSQL* m) : handle_(m) {}
  MYSQL* get() const { return handle_.get(); }

  // What a LOAD DATA LOCAL INFILE statement sends: while one runs, `data`
  // from memory, whatever file name the server asks for; at any other time
  // the server's request for a local file is refused, so that no file of
  // this machine is ever read for it.
  struct LocalData {
    bool open = false;
    std::string_view data;
    size_t sent = 0;
  };
  LocalData& localData() { return local_; }

  // The kept statement prepared from `sql`, or nullptr.
  MYSQL_STMT* kept(const std::string& sql);
  // Keeps `stmt`, prepared from `sql`; the least recently used one goes.
  MYSQL_STMT* keep(const std::string& sql, StatementHandle stmt);

 private:
  static constexpr size_t kKept = 8;
  std::unique_ptr<MYSQL, MysqlCloser> handle_;               // declared first: closed last
  std::list<std::pair<std::string, StatementHandle>> kept_;  // most recently used first
  LocalData local_;
};

}  // namespace ado::detail
