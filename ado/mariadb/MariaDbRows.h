#pragma once

#include <memory>
#include <vector>

#include "ado/Session.h"
#include "ado/mariadb/MariaDbLink.h"
#include "ado/mariadb/MariaDbSnapshot.h"
#include "ado/mariadb/MariaDbTypes.h"

namespace ado::detail {

// Rows of the text protocol (SHOW and other statements that are not queries),
// either stored whole by the library or streamed from the server.
class MariaDbTextRows : public RowSource {
 public:
  MariaDbTextRows(std::shared_ptr<MariaDbLink> link, ResultHandle result, bool stored);
  const std::vector<FieldInfo>& columns() const override { return fields_; }
  bool fetch(std::vector<Value>& row) override;
  long long count() const override;

 private:
  std::shared_ptr<MariaDbLink> link_;  // declared first: freed after the result
  ResultHandle result_;
  bool stored_;
  std::vector<MariaDbColumn> columns_;
  std::vector<FieldInfo> fields_;
};

// Rows of an executed prepared statement, streamed one at a time through the
// binary protocol, which gives every value exactly (floating-point values
// bit for bit). `snapshot`, when given, is the transaction the rows are read
// in; it ends as soon as the last row is read.
class MariaDbStatementRows : public RowSource {
 public:
  MariaDbStatementRows(std::shared_ptr<MariaDbLink> link, StatementHandle stmt, long long count,
                       std::unique_ptr<MariaDbSnapshot> snapshot);
  ~MariaDbStatementRows() override;
  const std::vector<FieldInfo>& columns() const override { return fields_; }
  bool fetch(std::vector<Value>& row) override;
  long long count() const override { return count_; }

 private:
  // One column's receiving buffer; grown when a value does not fit.
  struct Cell {
    std::vector<char> data;
    unsigned long length = 0;
    my_bool isNull = 0;
    my_bool truncated = 0;
  };
  void bindCells();
  void fetchTruncated();
  void finish();

  std::shared_ptr<MariaDbLink> link_;  // declared first: closed after the statement
  std::unique_ptr<MariaDbSnapshot> snapshot_;
  StatementHandle stmt_;
  long long count_;
  bool done_ = false;
  std::vector<MariaDbColumn> columns_;
  std::vector<FieldInfo> fields_;
  std::vector<Cell> cells_;
  std::vector<MYSQL_BIND> binds_;
};

}  // namespace ado::detail
