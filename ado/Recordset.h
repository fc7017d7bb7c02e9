#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ado/Connection.h"
#include "ado/FieldInfo.h"
#include "ado/Value.h"

namespace ado {

namespace detail {
class RowSource;
class Session;
}  // namespace detail

class Recordset;

// One column of a record set, with the value of the current row.
class Field {
 public:
  const std::string& name() const { return info_->name; }
  int Type() const { return info_->type; }
  long long DefinedSize() const { return info_->definedSize; }
  int Precision() const { return info_->precision; }
  int NumericScale() const { return info_->numericScale; }
  const NativeColumn& native() const { return info_->native; }
  const FieldInfo& info() const { return *info_; }
  // The current row's value. Throws when there is no current row.
  const ado::Value& Value() const;

 private:
  friend class Recordset;
  Field(const FieldInfo* info, const Recordset* owner, size_t index)
      : info_(info), owner_(owner), index_(index) {}
  const FieldInfo* info_;
  const Recordset* owner_;
  size_t index_;
};

class FieldCollection {
 public:
  int count() const { return static_cast<int>(fields_.size()); }
  const Field& operator[](int index) const;
  // By name, ignoring letter case as ADO does.
  const Field& Item(const std::string& name) const;

 private:
  friend class Recordset;
  std::vector<Field> fields_;
};

// Rows of one statement, read front to back.
class Recordset {
 public:
  Recordset();
  ~Recordset();
  Recordset(const Recordset&) = delete;
  Recordset& operator=(const Recordset&) = delete;

  // Opens the rows of `source` (a statement) on `connection`. With the
  // connection's client-side cursor RecordCount is exact from the start (see
  // Connection::CursorLocation); with the server-side cursor it is -1.
  void Open(const std::string& source, Connection& connection, int cursorType = adOpenForwardOnly,
            int lockType = adLockReadOnly);
  const FieldCollection& Fields() const;
  long long RecordCount() const;
  // True when there is no current row (after the last, or no rows at all).
  bool Eof() const;
  void MoveNext();
  // Hands the current row's values over to `row` (whatever it held is
  // dropped) and moves to the next row: a reader that keeps the rows it reads
  // need not copy them.
  void TakeRowAndMoveNext(std::vector<ado::Value>& row);
  void Close();
  bool IsOpen() const { return rows_ != nullptr; }

 private:
  friend class Connection;
  friend class Field;
  void attach(std::unique_ptr<detail::RowSource> rows);
  void requireOpen() const;
  void readRow();

  std::unique_ptr<detail::RowSource> rows_;
  FieldCollection fields_;
  std::vector<ado::Value> current_;
  bool eof_ = true;
};

}  // namespace ado
