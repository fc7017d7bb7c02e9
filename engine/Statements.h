#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ado/Value.h"
#include "engine/Dialect.h"

namespace ado {
class FieldCollection;
}

namespace engine {

// "DROP TABLE " and the quoted name.
std::string DropTableStatement(const Dialect& dialect, std::string_view table);

// "CREATE TABLE " and the quoted name, then each column as its quoted name, a
// blank and its type, separated by commas without blanks, then the dialect's
// end.
std::string CreateTableStatement(const Dialect& dialect, std::string_view table,
                                 const std::vector<TargetColumn>& columns);

// One row's INSERT.
struct RowStatement {
  // The statement with every value written as a literal, as a reader can run
  // it: what reports quote.
  std::string text;
  // What is sent when values are bound as parameters (marked "?"); empty
  // when what is sent is `text` itself.
  std::string sent;
  std::vector<ado::Value> parameters;
  // Why the row cannot be written (a value no target column can hold), with
  // the column's name; empty when it can.
  std::string refusal;
};

// "INSERT INTO " and the quoted name, then " VALUES(", the values separated
// by a comma and a blank, and ")". Reuses `out`'s storage.
void BuildRowStatement(const Dialect& dialect, const std::string& quotedTable,
                       const std::vector<TargetColumn>& columns, const ado::FieldCollection& row,
                       RowStatement& out);
// The same from values at hand.
void BuildRowStatement(const Dialect& dialect, const std::string& quotedTable,
                       const std::vector<TargetColumn>& columns, const std::vector<ado::Value>& row,
                       RowStatement& out);

// For a block: appends each of the row's values as its marker takes it
// (Dialect::BindValue), taking them over, and returns true. When a value
// cannot be bound, appends nothing and returns false; `row` then holds each
// value bound before it as it was bound, from which the row's own statement
// (and why it cannot be written) is still written exactly.
bool BindRowValues(const Dialect& dialect, const std::vector<TargetColumn>& columns,
                   std::vector<ado::Value>& row, std::vector<ado::Value>& out);

}  // namespace engine
