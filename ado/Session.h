#pragma once

// The seam between the ADO-shaped objects (Connection, Recordset) and the two
// client libraries. Nothing outside ado/ includes this file.

#include <memory>
#include <string>
#include <vector>

#include "ado/FieldInfo.h"
#include "ado/Login.h"
#include "ado/Value.h"

namespace ado::detail {

// Rows of a result, read front to back.
class RowSource {
 public:
  virtual ~RowSource() = default;
  virtual const std::vector<FieldInfo>& columns() const = 0;
  // Reads the next row into `row` (one value per column); false at the end.
  virtual bool fetch(std::vector<Value>& row) = 0;
  // The exact number of rows when it is known before reading, else -1.
  virtual long long count() const = 0;
};

struct SessionOptions {
  long commandTimeoutSeconds = 30;     // 0: no limit
  long connectionTimeoutSeconds = 15;  // 0: no limit
};

struct TableEntry {
  std::string name;  // without any padding
  std::string type;  // "TABLE", "VIEW", "SYSTEM TABLE"
};

// One open connection to a server or database file.
class Session {
 public:
  virtual ~Session() = default;
  // Runs one statement. Returns its rows when it produces rows, else nullptr.
  // With a client-side cursor the rows are read whole (and counted) before
  // this returns; otherwise they are read from the server as they are used.
  // A row source keeps what it needs of the session alive by itself.
  virtual std::unique_ptr<RowSource> execute(const std::string& sql, bool clientCursor) = 0;
  // Every table-like object, in the catalogue's order.
  virtual std::vector<TableEntry> tables() = 0;
};

std::unique_ptr<Session> openMariaDb(const MySqlLogin& login, const SessionOptions& options);
std::unique_ptr<Session> openFirebird(const FirebirdLogin& login, const SessionOptions& options);

// Rows held in memory (catalogues, and results a client-side cursor reads whole).
class MemoryRows : public RowSource {
 public:
  MemoryRows(std::vector<FieldInfo> columns, std::vector<std::vector<Value>> rows)
      : columns_(std::move(columns)), rows_(std::move(rows)) {}
  // Reads every row of `source`.
  static std::unique_ptr<MemoryRows> readAll(RowSource& source);

  const std::vector<FieldInfo>& columns() const override { return columns_; }
  bool fetch(std::vector<Value>& row) override;
  long long count() const override { return static_cast<long long>(rows_.size()); }

 private:
  std::vector<FieldInfo> columns_;
  std::vector<std::vector<Value>> rows_;
  size_t next_ = 0;
};

}  // namespace ado::detail
