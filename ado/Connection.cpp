/*
 * Connection owns a shared Session once Open succeeds, and every other member reaches it through
 * session(), which throws Usage while the connection is closed. Open parses the connection string
 * and picks the MariaDB or Firebird session from the login variant, and OpenAnother reopens from
 * the stored string. Execute passes the cursor location to session().execute; when no row source
 * comes back, the record set stays closed. Prepare shares the session with the PreparedCommand, so
 * the server connection outlives Close. Each transaction call checks the session's own flag before
 * passing the call on.
 */
#include "ado/Connection.h"

#include "ado/Error.h"
#include "ado/Recordset.h"
#include "ado/Session.h"

namespace ado {
namespace {

// Column description for each of the four schema columns: wide variable text with a defined size
// of 128, described natively as UTF-8 VARCHAR.
FieldInfo textColumn(const char* name) {
  FieldInfo f;
  f.name = name;
  f.type = adVarWChar;
  f.definedSize = 128;
  f.native.isText = true;
  f.native.charset = "utf8";
  f.native.typeName = "VARCHAR";
  return f;
}

// A statement run through the session's execute() each time.
class ExecutedEachTime : public detail::PreparedWrite {
 public:
  // Holds a reference, so the session must outlive this object; PreparedCommand keeps it alive
  // through its shared pointer.
  ExecutedEachTime(detail::Session& session, std::string sql)
      : session_(session), sql_(std::move(sql)) {}
  // The span is copied into a vector on each run because execute takes one; false asks for no
  // client-side count, and any row source returned is dropped at once.
  void run(std::span<const Value> values) override {
    session_.execute(sql_, std::vector<Value>(values.begin(), values.end()), false);
  }

 private:
  detail::Session& session_;
  std::string sql_;
};

}  // namespace

// The base session's answer: bulk loading always fails with Usage.
LoadResult detail::Session::loadLocalData(const std::string& /*sql*/, std::string_view /*data*/) {
  throw Error(Error::Kind::Usage,
              "Object or provider is not capable of performing requested operation.");
}

// Re-sends the SQL through execute on every run, so this path keeps nothing prepared between runs.
std::unique_ptr<detail::PreparedWrite> detail::Session::prepareWrite(const std::string& sql) {
  return std::make_unique<ExecutedEachTime>(*this, sql);
}

// session_ is declared before write_, so write_ is destroyed first, while the session it refers to
// is still alive.
PreparedCommand::PreparedCommand(std::shared_ptr<detail::Session> session,
                                 std::unique_ptr<detail::PreparedWrite> write)
    : session_(std::move(session)), write_(std::move(write)) {}
// Defined here, where PreparedWrite is a complete type, so the unique_ptr can delete it.
PreparedCommand::~PreparedCommand() = default;

void PreparedCommand::Execute(std::span<const ado::Value> values) {
  write_->run(values);
}

// The command shares ownership of the session, which keeps it alive after Connection::Close resets
// session_.
std::unique_ptr<PreparedCommand> Connection::Prepare(const std::string& sql) {
  return std::make_unique<PreparedCommand>(session_, session().prepareWrite(sql));
}

bool Connection::IsInProcess() const {
  return session().inProcess();
}

Connection::Connection() = default;
Connection::~Connection() = default;

// The timeouts are copied into the options here, so a later change affects only the next Open.
// connectionString_ is stored only after the session opens, so a failed Open leaves the connection
// closed with no string.
void Connection::Open(const std::string& connectionString) {
  if (session_) {
    throw Error(Error::Kind::Usage, "Operation is not allowed when the object is open.");
  }
  const Login login = parseConnectionString(connectionString);
  detail::SessionOptions options;
  options.commandTimeoutSeconds = CommandTimeout;
  options.connectionTimeoutSeconds = ConnectionTimeout;
  if (const auto* mysql = std::get_if<MySqlLogin>(&login)) {
    session_ = detail::openMariaDb(*mysql, options);
  } else {
    session_ = detail::openFirebird(std::get<FirebirdLogin>(login), options);
  }
  connectionString_ = connectionString;
}

std::unique_ptr<Connection> Connection::OpenAnother() const {
  session();  // refuses a closed connection
  auto other = std::make_unique<Connection>();
  // Properties are copied before Open because Open reads the timeouts there.
  other->CursorLocation = CursorLocation;
  other->CommandTimeout = CommandTimeout;
  other->ConnectionTimeout = ConnectionTimeout;
  other->Open(connectionString_);
  return other;
}

detail::Session& Connection::session() const {
  if (!session_) {
    throw Error(Error::Kind::Usage, "Operation is not allowed when the object is closed.");
  }
  return *session_;
}

std::unique_ptr<Recordset> Connection::Execute(const std::string& sql) {
  return Execute(sql, {});
}

std::unique_ptr<Recordset> Connection::Execute(const std::string& sql,
                                               const std::vector<ado::Value>& parameters) {
  // A client cursor is asked for only when CursorLocation is adUseClient; a statement with no rows
  // returns no source and leaves the record set closed.
  auto rows = session().execute(sql, parameters, CursorLocation == adUseClient);
  auto recordset = std::make_unique<Recordset>();
  if (rows) {
    recordset->attach(std::move(rows));
  }
  return recordset;
}

LoadResult Connection::LoadLocalData(const std::string& sql, std::string_view data) {
  return session().loadLocalData(sql, data);
}

std::unique_ptr<Recordset> Connection::OpenSchema(int schema) {
  if (schema != adSchemaTables) {
    throw Error(Error::Kind::Usage,
                "Object or provider is not capable of performing requested operation.");
  }
  // Catalog and schema are always null; the rows are kept in memory, so reading them needs nothing
  // more from the server.
  std::vector<std::vector<Value>> rows;
  for (auto& table : session().tables()) {
    rows.push_back({Null{}, Null{}, Text{std::move(table.name)}, Text{std::move(table.type)}});
  }
  std::vector<FieldInfo> columns = {textColumn("TABLE_CATALOG"), textColumn("TABLE_SCHEMA"),
                                    textColumn("TABLE_NAME"), textColumn("TABLE_TYPE")};
  auto recordset = std::make_unique<Recordset>();
  recordset->attach(std::make_unique<detail::MemoryRows>(std::move(columns), std::move(rows)));
  return recordset;
}

void Connection::BeginTrans() {
  detail::Session& s = session();
  // Checked here so that nesting is refused with Usage before anything reaches the server.
  if (s.inTransaction()) {
    throw Error(Error::Kind::Usage, "A transaction is already open on this connection.");
  }
  s.beginTransaction();
}

void Connection::CommitTrans() {
  detail::Session& s = session();
  if (!s.inTransaction()) {
    throw Error(Error::Kind::Usage, "No transaction is active.");
  }
  s.commit();
}

void Connection::RollbackTrans() {
  detail::Session& s = session();
  if (!s.inTransaction()) {
    throw Error(Error::Kind::Usage, "No transaction is active.");
  }
  s.rollback();
}

void Connection::Close() {
  if (!session_) {
    throw Error(Error::Kind::Usage, "Operation is not allowed when the object is closed.");
  }
  // Drops only this object's share; other holders of the session, such as a PreparedCommand, keep
  // it open.
  session_.reset();
  connectionString_.clear();
}

}  // namespace ado
