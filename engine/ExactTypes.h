#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Dialect.h"
#include "engine/TableDefinition.h"

namespace engine {

// The column types a full-schema copy gives its target: the source column's
// own type where the target has one that holds every value of it, else the
// type the columns-only copy gives (engine/TypeRules.h). Text keeps its
// comparison: the target's collation keeps apart the values the source's
// keeps apart.

// A target column chosen by an exact rule.
struct ExactType {
  ColumnType type;
  ValueForm form = ValueForm::Text;
};

// One row of an exact translation table: the source kinds it takes, the
// type it chooses (nothing where the source column's values would not all
// fit, or where the column is one of the kind's another row takes), and how
// the README's second mapping table names both. A column gets the type of
// the first row that takes its kind and chooses one.
struct ExactTypeRule {
  std::vector<ColumnKind> kinds;
  std::optional<ExactType> (*choose)(const Column& source);
  std::string_view sourceTypes;
  std::string_view targetTypes;
};

// MySQL columns into Firebird, Firebird columns into MySQL.
const std::vector<ExactTypeRule>& ExactRulesToFirebird();
const std::vector<ExactTypeRule>& ExactRulesToMySql();

// The README's table of `rules`, ending with the line for every other type.
std::string ExactMappingTable(const std::vector<ExactTypeRule>& rules, std::string_view from,
                              std::string_view to);

// The type and value form a column gets, one for one with `source`:
// `planned` are the columns-only copy's columns for the same source columns
// (Dialect::PlanColumns). A column no exact rule takes keeps its planned
// column, whose type is then read back into a ColumnType. For MySQL a row
// whose exact strings (text or bytes) would not fit its 65,535 bytes gives
// its widest ones their planned type back; for Firebird exact text stays in
// the row only where the plan kept a string there. `toFirebird` names the
// target.
struct ChosenColumn {
  ColumnType type;
  TargetColumn column;  // what the row pump writes
  bool exact = false;   // chosen by an exact rule
};
std::vector<ChosenColumn> ChooseColumnTypes(const std::vector<Column>& source,
                                            const std::vector<TargetColumn>& planned,
                                            bool toFirebird);

// A planned column's type (as the columns-only rules write it) as a
// ColumnType for the target's DDL writer.
ColumnType PlannedColumnType(const TargetColumn& planned);

// The target collation that compares a source column's text alike, keeping
// apart what the source keeps apart; empty for the character set's own.
std::string FirebirdCollationFor(const ColumnType& mysqlType);
std::string MySqlCollationFor(const ColumnType& firebirdType);

}  // namespace engine
