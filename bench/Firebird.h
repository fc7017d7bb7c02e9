#pragma once

#include <ibase.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

// Throws std::runtime_error with the engine's messages for a failed call.
[[noreturn]] void ThrowFirebird(const ISC_STATUS* status, std::string_view what);

// One attachment to a Firebird database as SYSDBA, with UTF8 as the
// connection character set: a file path opens the file through the embedded
// engine, "host/port:path" reaches it through a Firebird server. SYSDBA's
// password comes from QF_FIREBIRD_PASSWORD when it is set.
class FirebirdDb {
 public:
  explicit FirebirdDb(const std::string& path);
  ~FirebirdDb();
  FirebirdDb(const FirebirdDb&) = delete;
  FirebirdDb& operator=(const FirebirdDb&) = delete;

  isc_db_handle* handle() { return &db_; }
  // Runs a statement in a transaction of its own and commits it.
  void execute(const std::string& sql);
  // The first row of a query whose columns are all text (CAST them);
  // nullopt for NULL.
  std::vector<std::optional<std::string>> firstRow(const std::string& sql);
  bool hasTable(std::string_view name);

 private:
  isc_db_handle db_ = 0;
};

// A read-write transaction, rolled back unless committed.
class FirebirdTransaction {
 public:
  explicit FirebirdTransaction(FirebirdDb& db);
  ~FirebirdTransaction();
  FirebirdTransaction(const FirebirdTransaction&) = delete;
  FirebirdTransaction& operator=(const FirebirdTransaction&) = delete;

  isc_tr_handle* handle() { return &tr_; }
  void commit();

 private:
  isc_tr_handle tr_ = 0;
};

}  // namespace bench
