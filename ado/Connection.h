#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ado/LoadResult.h"
#include "ado/Value.h"

namespace ado {

enum CursorLocationEnum : int { adUseServer = 2, adUseClient = 3 };
enum CursorTypeEnum : int {
  adOpenForwardOnly = 0,
  adOpenKeyset = 1,
  adOpenDynamic = 2,
  adOpenStatic = 3
};
enum LockTypeEnum : int {
  adLockReadOnly = 1,
  adLockPessimistic = 2,
  adLockOptimistic = 3,
  adLockBatchOptimistic = 4
};
enum SchemaEnum : int { adSchemaTables = 20 };

namespace detail {
class Session;
class PreparedWrite;
}  // namespace detail
class Recordset;

// A prepared statement (Connection::Prepare).
class PreparedCommand {
 public:
  PreparedCommand(std::shared_ptr<detail::Session> session,
                  std::unique_ptr<detail::PreparedWrite> write);
  ~PreparedCommand();
  PreparedCommand(const PreparedCommand&) = delete;
  PreparedCommand& operator=(const PreparedCommand&) = delete;
  // Runs the statement with `values` bound to its markers, in order.
  void Execute(std::span<const ado::Value> values);

 private:
  std::shared_ptr<detail::Session> session_;  // kept open while the statement is
  std::unique_ptr<detail::PreparedWrite> write_;
};

// A connection to a MySQL/MariaDB server or a Firebird database, opened from one
// of the program's two connection-string formats.
class Connection {
 public:
  // Properties read when they take effect: the timeouts at Open, the cursor
  // location whenever a statement or record set is opened. A query's rows are
  // streamed from the server, never held whole. With the client-side cursor
  // (adUseClient) they are first counted in the same snapshot of the data as
  // they are then read, so RecordCount is exact before the first row. Rows
  // that cannot be counted that way (a MariaDB query giving two columns the
  // same name) and those of other statements (SHOW TABLES) are read whole.
  // A MariaDB connection takes no other statement while a record set still
  // streams rows from it (the record set reads one row ahead, so a one-row
  // result frees it at once); closing such a record set early reads the rest
  // of its rows off the network. A MariaDB server waits CommandTimeout
  // seconds (0: a year) for a reader that pauses, or its own setting if longer.
  int CursorLocation = adUseServer;
  long CommandTimeout = 30;     // seconds, 0 = no limit
  long ConnectionTimeout = 15;  // seconds, 0 = no limit

  Connection();
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  void Open(const std::string& connectionString);
  // Runs one statement. A statement that returns rows gives an open record set;
  // any other gives a closed one.
  std::unique_ptr<Recordset> Execute(const std::string& sql);
  // The same with values bound to the statement's '?' markers, in order. Each
  // value reaches the server as itself, never as literal text: any size of
  // text or bytes (NUL bytes included), exact decimals, dates and times with
  // their fractions. The server converts it to the column's type, or refuses
  // it (Error::Kind::Rejected with the server's message) when the column
  // cannot hold it. Text is UTF-8. A statement that writes rows with values
  // (INSERT, UPDATE, DELETE, and on Firebird EXECUTE BLOCK and EXECUTE
  // PROCEDURE) is prepared once and kept for the next time it
  // runs, the last few of them for as long as the connection is open. On
  // Firebird those hold their tables in use: no other connection can drop or
  // alter them meanwhile (this one can; its own DDL lets them go).
  std::unique_ptr<Recordset> Execute(const std::string& sql,
                                     const std::vector<ado::Value>& parameters);
  // Not part of ADO: runs `sql`, a LOAD DATA LOCAL INFILE statement, with
  // `data` as the file it names (no file is read), and says what it did. A
  // MariaDB server turns a value it cannot take into a warning here, not a
  // refusal: the caller decides what a warning costs. Error::Kind::Usage on
  // a Firebird connection.
  LoadResult LoadLocalData(const std::string& sql, std::string_view data);
  // Not part of ADO: `sql`, a statement that writes one row from its '?'
  // markers, prepared for running again and again with other values, each
  // bound as Execute binds them, in the transaction open at each run; it keeps
  // the server connection open after Close. Errors as Execute's.
  std::unique_ptr<PreparedCommand> Prepare(const std::string& sql);
  // Not part of ADO: another connection to the same database with the same
  // login, timeouts and cursor location, opened now.
  std::unique_ptr<Connection> OpenAnother() const;
  // Not part of ADO: whether the database is opened by an engine inside this
  // process (a Firebird file opened directly), where a statement costs no
  // trip to a server and many small ones are as cheap as few large ones.
  bool IsInProcess() const;
  // adSchemaTables: one row per table-like object (user tables, views, system
  // tables) with the columns TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, TABLE_TYPE.
  std::unique_ptr<Recordset> OpenSchema(int schema);
  // Ends this object's use of the connection. Record sets still open on it keep
  // reading; the server connection ends when the last of them is closed. An
  // explicit transaction still open is rolled back, once no record set reads
  // in it any more.
  void Close();
  bool IsOpen() const { return session_ != nullptr; }

  // An explicit transaction. Without one every statement commits on its own;
  // while one is open, every Execute runs in it. A statement the server
  // refuses inside it undoes only its own changes: the transaction goes on.
  // Transactions do not nest. On Firebird, a table created inside a
  // transaction cannot take rows before that transaction commits.
  void BeginTrans();
  void CommitTrans();
  void RollbackTrans();

 private:
  friend class Recordset;
  detail::Session& session() const;

  std::shared_ptr<detail::Session> session_;
  std::string connectionString_;  // what the connection was opened with
};

}  // namespace ado
