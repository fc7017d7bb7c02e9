#include <errmsg.h>
#include <mysql.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#include "ado/Error.h"
#include "ado/Session.h"
#include "ado/mariadb/MariaDbError.h"
#include "ado/mariadb/MariaDbLink.h"
#include "ado/mariadb/MariaDbParameters.h"
#include "ado/mariadb/MariaDbRows.h"
#include "ado/mariadb/MariaDbSnapshot.h"

namespace ado::detail {
namespace {

// The server's largest network timeout (a year): what "no limit" comes to.
constexpr long kLongestNetTimeout = 31536000;

unsigned portNumber(const std::string& port) {
  if (port.empty()) {
    return 0;  // the library's default port
  }
  unsigned value = 0;
  auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
  if (ec != std::errc() || end != port.data() + port.size() || value > 65535) {
    throw Error(Error::Kind::ConnectFailed, "Invalid port number '" + port + "'");
  }
  return value;
}

unsigned seconds(long s) {
  return s > 0 ? static_cast<unsigned>(s) : 0u;
}

// Run once per session, right after connecting: a backslash in a literal is
// sent unchanged and a value a column cannot hold is refused, not clipped;
// the server waits for a reader as long as a command may take, so that a
// streamed read survives the program pausing between rows; and locks are
// waited for a few seconds, not for ever.
constexpr int kLockWaitSeconds = 10;

std::string sessionSetup(long commandTimeoutSeconds) {
  std::string sql =
      "SET SESSION sql_mode = CONCAT_WS(',', NULLIF(@@SESSION.sql_mode, ''), "
      "'NO_BACKSLASH_ESCAPES', 'STRICT_ALL_TABLES')";
  const std::string wait =
      std::to_string(commandTimeoutSeconds > 0 ? commandTimeoutSeconds : kLongestNetTimeout);
  sql += ", net_write_timeout = GREATEST(@@SESSION.net_write_timeout, " + wait + ")";
  sql += ", net_read_timeout = GREATEST(@@SESSION.net_read_timeout, " + wait + ")";
  // A statement that waits for a lock another session holds (a table it
  // reads while this one drops it, say) is refused after a while instead of
  // hanging for as long as the other session stays.
  sql += ", lock_wait_timeout = " + std::to_string(kLockWaitSeconds);
  sql += ", innodb_lock_wait_timeout = " + std::to_string(kLockWaitSeconds);
  return sql;
}

// The client library's hooks for LOAD DATA LOCAL INFILE: they hand over the
// link's local data and nothing else (see MariaDbLink::LocalData).
int localInit(void** handle, const char* /*file*/, void* link) {
  *handle = link;
  MariaDbLink::LocalData& local = static_cast<MariaDbLink*>(link)->localData();
  local.sent = 0;
  return local.open ? 0 : 1;
}

int localRead(void* link, char* buffer, unsigned length) {
  MariaDbLink::LocalData& local = static_cast<MariaDbLink*>(link)->localData();
  const size_t n = std::min<size_t>(length, local.data.size() - local.sent);
  std::memcpy(buffer, local.data.data() + local.sent, n);
  local.sent += n;
  return static_cast<int>(n);
}

void localEnd(void* /*link*/) {}

int localError(void* /*link*/, char* message, unsigned length) {
  std::snprintf(message, length, "%s", "This program sends no local file.");
  return CR_UNKNOWN_ERROR;
}

class MariaDbSession : public Session {
 public:
  explicit MariaDbSession(std::shared_ptr<MariaDbLink> link) : link_(std::move(link)) {}

  ~MariaDbSession() override {
    if (inTransaction_) {
      // Fails harmlessly while a record set still streams; the server then
      // rolls back when the connection ends.
      mysql_rollback(link_->get());
    }
  }

  std::unique_ptr<RowSource> execute(const std::string& sql, const std::vector<Value>& parameters,
                                     bool counted) override {
    if (isQuery(sql)) {
      return runPrepared(sql, parameters, counted, prepare(sql));
    }
    if (parameters.empty()) {
      return runText(sql, counted);
    }
    return runWithParameters(sql, parameters, counted);
  }

  LoadResult loadLocalData(const std::string& sql, std::string_view data) override {
    MariaDbLink::LocalData& local = link_->localData();
    local.open = true;
    local.data = data;
    try {
      run(sql);
    } catch (...) {
      local = {};
      throw;
    }
    local = {};
    MYSQL* m = link_->get();
    return LoadResult{static_cast<long long>(mysql_affected_rows(m)), mysql_warning_count(m)};
  }

  std::vector<TableEntry> tables() override {
    auto rows = runText(
        "SELECT TABLE_NAME, TABLE_TYPE FROM information_schema.TABLES "
        "WHERE TABLE_SCHEMA = DATABASE() ORDER BY TABLE_TYPE, TABLE_NAME",
        true);
    std::vector<TableEntry> out;
    std::vector<Value> row;
    while (rows->fetch(row)) {
      std::string type = toText(row[1]);
      if (type == "BASE TABLE") {
        type = "TABLE";
      } else if (type == "SYSTEM VIEW") {
        type = "SYSTEM TABLE";
      }
      out.push_back({toText(row[0]), type});
    }
    return out;
  }

  bool inTransaction() const override { return inTransaction_; }

  void beginTransaction() override {
    run("START TRANSACTION");
    inTransaction_ = true;
  }

  void commit() override {
    inTransaction_ = false;
    if (mysql_commit(link_->get()) != 0) {
      raiseMariaDbError(link_->get(), Error::Kind::Rejected);
    }
  }

  void rollback() override {
    inTransaction_ = false;
    if (mysql_rollback(link_->get()) != 0) {
      raiseMariaDbError(link_->get(), Error::Kind::Rejected);
    }
  }

 private:
  void run(const std::string& sql) {
    if (mysql_real_query(link_->get(), sql.data(), sql.size()) != 0) {
      raiseMariaDbError(link_->get(), Error::Kind::Rejected);
    }
  }

  // Statements that are not queries, through the text protocol: their rows
  // (SHOW TABLES and the like) are few, and read whole when `whole`.
  std::unique_ptr<RowSource> runText(const std::string& sql, bool whole) {
    MYSQL* m = link_->get();
    run(sql);
    if (mysql_field_count(m) == 0) {
      return nullptr;
    }
    ResultHandle result(whole ? mysql_store_result(m) : mysql_use_result(m));
    if (!result) {
      raiseMariaDbError(m, Error::Kind::Rejected);
    }
    auto rows = std::make_unique<MariaDbTextRows>(link_, std::move(result), whole);
    if (whole) {
      return rows;
    }
    return std::make_unique<LookaheadRows>(std::move(rows));
  }

  StatementHandle prepare(const std::string& sql) {
    StatementHandle stmt(mysql_stmt_init(link_->get()));
    if (!stmt) {
      raiseMariaDbError(link_->get(), Error::Kind::Rejected);
    }
    if (mysql_stmt_prepare(stmt.get(), sql.data(), static_cast<unsigned long>(sql.size())) != 0) {
      raiseMariaDbError(stmt.get(), Error::Kind::Rejected);
    }
    return stmt;
  }

  // Other statements with parameters (INSERT, UPDATE, DELETE), typically run
  // once per row: prepared once and kept for the next time, unless they
  // return rows.
  std::unique_ptr<RowSource> runWithParameters(const std::string& sql,
                                               const std::vector<Value>& parameters, bool counted) {
    MYSQL_STMT* stmt = link_->kept(sql);
    if (stmt == nullptr) {
      StatementHandle fresh = prepare(sql);
      if (mysql_stmt_field_count(fresh.get()) > 0) {
        return runPrepared(sql, parameters, counted, std::move(fresh));
      }
      stmt = link_->keep(sql, std::move(fresh));
    }
    MariaDbParameters bound(stmt, parameters);
    if (mysql_stmt_execute(stmt) != 0) {
      raiseMariaDbError(stmt, Error::Kind::Rejected);
    }
    return nullptr;
  }

  // Queries, and statements with parameters that return rows, through the
  // statement `prepared` from `sql`.
  std::unique_ptr<RowSource> runPrepared(const std::string& sql,
                                         const std::vector<Value>& parameters, bool counted,
                                         StatementHandle prepared) {
    const bool countFirst = counted && isQuery(sql);
    // The snapshot starts before the count; preparing reads no data.
    std::unique_ptr<MariaDbSnapshot> snapshot;
    if (countFirst && MariaDbSnapshot::possible(link_->get())) {
      snapshot = std::make_unique<MariaDbSnapshot>(link_);
    }
    // Declared after the snapshot, so that on every way out the statement
    // (and any rows still on their way) is done with before the snapshot ends.
    StatementHandle stmt = std::move(prepared);
    std::optional<long long> count;
    if (countFirst && mysql_stmt_field_count(stmt.get()) > 0) {
      count = countRows(sql, parameters);
    }
    {
      MariaDbParameters bound(stmt.get(), parameters);
      if (mysql_stmt_execute(stmt.get()) != 0) {
        raiseMariaDbError(stmt.get(), Error::Kind::Rejected);
      }
    }
    if (mysql_stmt_field_count(stmt.get()) == 0) {
      return nullptr;  // the snapshot, if any, ends here
    }
    auto rows = std::make_unique<MariaDbStatementRows>(link_, std::move(stmt), count.value_or(-1),
                                                       std::move(snapshot));
    if (counted && !count) {
      // The rows could not be counted where they are (a query whose result
      // cannot be nested, say): read them whole to count them.
      return MemoryRows::readAll(*rows);
    }
    return std::make_unique<LookaheadRows>(std::move(rows));
  }

  // The rows `sql` gives, counted by the server; nothing when the statement
  // cannot be nested in a count.
  std::optional<long long> countRows(const std::string& sql, const std::vector<Value>& parameters) {
    const std::string countSql =
        "SELECT COUNT(*) FROM (\n" + withoutTerminator(sql) + "\n) AS quillfen_counted";
    StatementHandle stmt;
    try {
      stmt = prepare(countSql);
    } catch (const Error& e) {
      if (e.kind() == Error::Kind::Rejected) {
        return std::nullopt;
      }
      throw;
    }
    MariaDbParameters bound(stmt.get(), parameters);
    if (mysql_stmt_execute(stmt.get()) != 0) {
      raiseMariaDbError(stmt.get(), Error::Kind::Rejected);
    }
    unsigned long long n = 0;
    MYSQL_BIND result{};
    result.buffer_type = MYSQL_TYPE_LONGLONG;
    result.buffer = &n;
    result.is_unsigned = 1;
    if (mysql_stmt_bind_result(stmt.get(), &result) != 0 || mysql_stmt_fetch(stmt.get()) != 0) {
      raiseMariaDbError(stmt.get(), Error::Kind::Rejected);
    }
    return static_cast<long long>(n);
  }

  std::shared_ptr<MariaDbLink> link_;
  bool inTransaction_ = false;
};

}  // namespace

std::unique_ptr<Session> openMariaDb(const MySqlLogin& login, const SessionOptions& options) {
  MYSQL* raw = mysql_init(nullptr);
  if (raw == nullptr) {
    throw Error(Error::Kind::ConnectFailed, "The MariaDB client library could not start.");
  }
  auto link = std::make_shared<MariaDbLink>(raw);
  MYSQL* m = link->get();

  // TCP to the server and port as typed, even for "localhost": the login names
  // a network server, not a socket file.
  unsigned protocol = MYSQL_PROTOCOL_TCP;
  mysql_optionsv(m, MYSQL_OPT_PROTOCOL, &protocol);
  mysql_optionsv(m, MYSQL_SET_CHARSET_NAME, "utf8mb4");
  unsigned connectTimeout = seconds(options.connectionTimeoutSeconds);
  if (connectTimeout > 0) {
    mysql_optionsv(m, MYSQL_OPT_CONNECT_TIMEOUT, &connectTimeout);
  }
  unsigned commandTimeout = seconds(options.commandTimeoutSeconds);
  if (commandTimeout > 0) {
    mysql_optionsv(m, MYSQL_OPT_READ_TIMEOUT, &commandTimeout);
    mysql_optionsv(m, MYSQL_OPT_WRITE_TIMEOUT, &commandTimeout);
  }
  // A value longer than its buffer must be reported, or it would arrive cut short.
  my_bool reportTruncation = 1;
  mysql_optionsv(m, MYSQL_REPORT_DATA_TRUNCATION, &reportTruncation);
  // Bulk loads send rows from memory; the hooks refuse any other request for
  // a local file.
  unsigned localFiles = 1;
  mysql_optionsv(m, MYSQL_OPT_LOCAL_INFILE, &localFiles);
  mysql_set_local_infile_handler(m, localInit, localRead, localEnd, localError, link.get());
  const std::string setup = sessionSetup(options.commandTimeoutSeconds);
  mysql_optionsv(m, MYSQL_INIT_COMMAND, setup.c_str());

  const unsigned port = portNumber(login.port);
  const char* database = login.database.empty() ? nullptr : login.database.c_str();
  if (mysql_real_connect(m, login.server.c_str(), login.user.c_str(), login.password.c_str(),
                         database, port, nullptr, 0) == nullptr) {
    raiseMariaDbError(m, Error::Kind::ConnectFailed);
  }
  return std::make_unique<MariaDbSession>(std::move(link));
}

}  // namespace ado::detail
