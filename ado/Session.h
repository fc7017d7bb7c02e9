#pragma once

// The seam between the ADO-shaped objects (Connection, Recordset) and the two
// client libraries. Nothing outside ado/ includes this file.

#include <exception>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ado/FieldInfo.h"
#include "ado/LoadResult.h"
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

// A statement that writes rows, prepared once and run with one row's values
// after another in the session's explicit transaction (or, with none open,
// each run in one of its own).
class PreparedWrite {
 public:
  virtual ~PreparedWrite() = default;
  virtual void run(std::span<const Value> values) = 0;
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
  // Runs one statement with `parameters` bound to its '?' markers in order.
  // Returns its rows when it produces rows, else nullptr. The rows are always
  // streamed from the server; with `counted` a query's rows are counted first
  // in the same snapshot of the data, so that count() is exact. A row source
  // keeps what it needs of the session alive by itself.
  virtual std::unique_ptr<RowSource> execute(const std::string& sql,
                                             const std::vector<Value>& parameters,
                                             bool counted) = 0;
  // Runs `sql`, a LOAD DATA LOCAL INFILE statement, sending `data` as its
  // file. Returns the rows it added and the warnings it met. Only MariaDB
  // has it.
  virtual LoadResult loadLocalData(const std::string& sql, std::string_view data);
  // `sql` prepared for runs with values; by default each run is an
  // execute() of its own.
  virtual std::unique_ptr<PreparedWrite> prepareWrite(const std::string& sql);
  // The database is opened by an engine in this process: a statement costs no
  // trip to a server.
  virtual bool inProcess() { return false; }
  // Every table-like object, in the catalogue's order.
  virtual std::vector<TableEntry> tables() = 0;

  // An explicit transaction: while it is open every statement runs in it;
  // otherwise each statement commits on its own.
  virtual bool inTransaction() const = 0;
  virtual void beginTransaction() = 0;
  virtual void commit() = 0;
  virtual void rollback() = 0;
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

// Reads one row ahead of its source, so that the source reaches its end (and
// gives its connection back) as soon as the last row is current, not one
// fetch later: a one-row result leaves its connection free at once. An error
// met while reading ahead comes with the next fetch.
class LookaheadRows : public RowSource {
 public:
  explicit LookaheadRows(std::unique_ptr<RowSource> source) : source_(std::move(source)) {}
  const std::vector<FieldInfo>& columns() const override { return source_->columns(); }
  bool fetch(std::vector<Value>& row) override;
  long long count() const override { return source_->count(); }

 private:
  void readAhead();

  std::unique_ptr<RowSource> source_;
  bool started_ = false;
  bool hasNext_ = false;
  std::vector<Value> next_;
  std::exception_ptr failure_;
};

// Statements whose rows a client-side cursor counts first: queries, as
// opposed to SHOW, EXPLAIN, CALL and the like, which are read whole.
bool isQuery(const std::string& sql);

// `sql` without the blanks and semicolons a statement may end with, so that it
// can be nested in another statement.
std::string withoutTerminator(const std::string& sql);

}  // namespace ado::detail
