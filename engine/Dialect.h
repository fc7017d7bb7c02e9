#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ado/FieldInfo.h"
#include "ado/Value.h"

namespace engine {

// How the values of a target column are written.
enum class ValueForm {
  Integer,    // SMALLINT, INTEGER, BIGINT
  Exact,      // NUMERIC, DECIMAL of the column's precision and scale
  Float,      // single precision
  Double,     // double precision
  Text,       // characters (UTF-8)
  Binary,     // bytes
  Date,       // a date without time of day
  Time,       // a time of day
  Timestamp,  // a date and time of day
};

// One column of the table created on the target, translated from a source
// column.
struct TargetColumn {
  std::string name;      // the source column's name, unquoted
  std::string type;      // the type as CREATE TABLE writes it after the name
  bool numeric = false;  // written without apostrophes
  ValueForm form = ValueForm::Text;
  int precision = 0;  // Exact: digits in all
  int scale = 0;      // Exact: digits after the point
};

// One value of a row as the target is sent it.
struct RenderedValue {
  enum class Kind {
    Literal,    // `text` goes into the statement as it is
    Parameter,  // bound as a parameter; `text` is its literal, for the reader
    Refused,    // the target column cannot hold it
  };
  Kind kind = Kind::Literal;
  // The value as a literal; for a refused value, as near to one as it gets.
  std::string text;
  ado::Value parameter;  // Parameter: the value bound
  std::string refusal;   // Refused: why
};

struct TypeRule;

// What differs between the two directions: how the target quotes names,
// which column types it is given, and how values are written for it.
class Dialect {
 public:
  virtual ~Dialect() = default;

  // The target database's product name, for messages.
  virtual std::string_view TargetName() const = 0;
  virtual std::string QuoteName(std::string_view name) const = 0;
  // The target columns for the source's columns, one for one: each by the
  // row of TypeRules() that takes its type, then fitted to the target's row.
  virtual std::vector<TargetColumn> PlanColumns(
      const std::vector<ado::FieldInfo>& source) const = 0;
  // The rows that translate a source column's type (engine/TypeRules.h).
  virtual const std::vector<TypeRule>& TypeRules() const = 0;
  // What closes a CREATE TABLE statement after the last column.
  virtual std::string_view CreateTableEnd() const = 0;
  // How the target takes many rows in one statement, which saves a round
  // trip per row (and on MySQL a parse per row).
  enum class RowGroups {
    None,            // one statement per row
    MultiRowInsert,  // one INSERT ... VALUES (...), (...) of rows written as literals
    Block,           // one statement of many INSERTs whose values are all bound (BlockStatement)
  };
  virtual RowGroups Groups() const { return RowGroups::None; }
  // Block: the statement that inserts `rows` rows into `quotedTable`, whose
  // columns are `columns`: one marker per value, row after row, each marker
  // of its column's own type, so that every value reaches its column exactly
  // as through the row's own INSERT.
  virtual std::string BlockStatement(const std::string& /*quotedTable*/,
                                     const std::vector<TargetColumn>& /*columns*/,
                                     size_t /*rows*/) const {
    return {};
  }
  // Block: the most rows one block statement takes for a table of `columns`.
  virtual size_t RowsPerBlock(const std::vector<TargetColumn>& /*columns*/) const { return 0; }
  // Rows sent together are undone together when one of them fails, so that
  // each can then be sent alone; a table that keeps what a statement stored
  // before it failed (no transactions) must get its rows one by one, or those
  // rows would be stored twice. A query whose one value is "YES" when
  // `table`'s storage undoes a failed statement; empty when every table of
  // the target does.
  virtual std::string UndoesFailedStatementsQuery(std::string_view /*table*/) const { return {}; }
  virtual RenderedValue Render(const ado::Value& value, const TargetColumn& column) const = 0;
  // Block: appends the value as Render binds it, without writing its
  // literal, and returns true; false, appending nothing, when Render would
  // not bind it (a value the column cannot hold). May take `value` over.
  virtual bool BindValue(ado::Value& /*value*/, const TargetColumn& /*column*/,
                         std::vector<ado::Value>& /*out*/) const {
    return false;
  }
  // The quick way for the common case: appends the value's literal to `out`
  // and returns true when the value travels as that literal; otherwise
  // appends nothing and Render decides.
  virtual bool AppendLiteral(const ado::Value& /*value*/, const TargetColumn& /*column*/,
                             std::string& /*out*/) const {
    return false;
  }
  // Where the target also takes rows in bulk, a line of fields each: the
  // statement that loads such lines into `quotedTable`, whose columns are
  // `columns`; empty when it has no such way.
  virtual std::string LoadStatement(const std::string& /*quotedTable*/,
                                    const std::vector<TargetColumn>& /*columns*/) const {
    return {};
  }
  // Appends the value as one field of a load line and returns true when the
  // load stores exactly what the row's INSERT does; otherwise appends nothing
  // and the row goes by its INSERT.
  virtual bool AppendLoadField(const ado::Value& /*value*/, const TargetColumn& /*column*/,
                               std::string& /*out*/) const {
    return false;
  }
};

// Tables from MySQL written into Firebird.
const Dialect& FirebirdTarget();
// Tables from Firebird written into MySQL.
const Dialect& MySqlTarget();

}  // namespace engine
