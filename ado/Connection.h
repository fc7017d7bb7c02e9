#pragma once

#include <memory>
#include <string>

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
}
class Recordset;

// A connection to a MySQL/MariaDB server or a Firebird database, opened from one
// of the program's two connection-string formats.
class Connection {
 public:
  // Properties read when they take effect: the timeouts at Open, the cursor
  // location whenever a statement or record set is opened.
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
  // adSchemaTables: one row per table-like object (user tables, views, system
  // tables) with the columns TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, TABLE_TYPE.
  std::unique_ptr<Recordset> OpenSchema(int schema);
  // Ends this object's use of the connection. Record sets still open on it keep
  // reading; the server connection ends when the last of them is closed.
  void Close();
  bool IsOpen() const { return session_ != nullptr; }

 private:
  friend class Recordset;
  detail::Session& session() const;

  std::shared_ptr<detail::Session> session_;
};

}  // namespace ado
