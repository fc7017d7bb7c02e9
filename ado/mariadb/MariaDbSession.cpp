#include <mysql.h>

#include <charconv>
#include <memory>

#include "ado/Error.h"
#include "ado/Session.h"
#include "ado/mariadb/MariaDbColumns.h"
#include "ado/mariadb/MariaDbError.h"
#include "ado/mariadb/MariaDbValues.h"

namespace ado::detail {
namespace {

struct MysqlCloser {
  void operator()(MYSQL* m) const { mysql_close(m); }
};
struct ResultFreer {
  void operator()(MYSQL_RES* r) const { mysql_free_result(r); }
};
using ResultHandle = std::unique_ptr<MYSQL_RES, ResultFreer>;

// Owns the MYSQL handle. Shared by the session and the row sources reading
// from it, so a result outlives an early Close of its connection.
class MariaDbLink {
 public:
  explicit MariaDbLink(MYSQL* m) : handle_(m) {}
  MYSQL* get() const { return handle_.get(); }

 private:
  std::unique_ptr<MYSQL, MysqlCloser> handle_;
};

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

class MariaDbRows : public RowSource {
 public:
  MariaDbRows(std::shared_ptr<MariaDbLink> link, ResultHandle result, bool stored)
      : link_(std::move(link)), result_(std::move(result)), stored_(stored) {
    const unsigned n = mysql_num_fields(result_.get());
    const MYSQL_FIELD* fields = mysql_fetch_fields(result_.get());
    columns_.reserve(n);
    for (unsigned i = 0; i < n; ++i) {
      columns_.push_back(mariaDbField(fields[i]));
    }
  }

  const std::vector<FieldInfo>& columns() const override { return columns_; }

  bool fetch(std::vector<Value>& row) override {
    MYSQL_ROW cells = mysql_fetch_row(result_.get());
    if (cells == nullptr) {
      // A streamed result ends the same way whether it is complete or broke.
      if (!stored_ && mysql_errno(link_->get()) != 0) {
        raiseMariaDbError(link_->get(), Error::Kind::ConnectionLost);
      }
      return false;
    }
    const unsigned long* lengths = mysql_fetch_lengths(result_.get());
    row.clear();
    row.reserve(columns_.size());
    for (size_t i = 0; i < columns_.size(); ++i) {
      row.push_back(mariaDbCellValue(columns_[i].native, cells[i], lengths[i]));
    }
    return true;
  }

  long long count() const override {
    return stored_ ? static_cast<long long>(mysql_num_rows(result_.get())) : -1;
  }

 private:
  std::shared_ptr<MariaDbLink> link_;  // declared first: freed after the result
  ResultHandle result_;
  bool stored_;
  std::vector<FieldInfo> columns_;
};

class MariaDbSession : public Session {
 public:
  explicit MariaDbSession(std::shared_ptr<MariaDbLink> link) : link_(std::move(link)) {}

  std::unique_ptr<RowSource> execute(const std::string& sql, bool clientCursor) override {
    MYSQL* m = link_->get();
    if (mysql_real_query(m, sql.data(), sql.size()) != 0) {
      raiseMariaDbError(m, Error::Kind::Rejected);
    }
    if (mysql_field_count(m) == 0) {
      return nullptr;
    }
    ResultHandle result(clientCursor ? mysql_store_result(m) : mysql_use_result(m));
    if (!result) {
      raiseMariaDbError(m, Error::Kind::Rejected);
    }
    return std::make_unique<MariaDbRows>(link_, std::move(result), clientCursor);
  }

  std::vector<TableEntry> tables() override {
    auto rows = execute(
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

 private:
  std::shared_ptr<MariaDbLink> link_;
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

  const unsigned port = portNumber(login.port);
  const char* database = login.database.empty() ? nullptr : login.database.c_str();
  if (mysql_real_connect(m, login.server.c_str(), login.user.c_str(), login.password.c_str(),
                         database, port, nullptr, 0) == nullptr) {
    raiseMariaDbError(m, Error::Kind::ConnectFailed);
  }
  return std::make_unique<MariaDbSession>(std::move(link));
}

}  // namespace ado::detail
