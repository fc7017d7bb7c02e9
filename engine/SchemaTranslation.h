#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/Dialect.h"
#include "engine/SchemaStatements.h"
#include "engine/TableDefinition.h"

namespace engine {

// The names a target database already has for its indexes and constraints,
// and those given out since, so that a name is used once: Firebird's are
// unique in the whole database (at most 31 bytes), MySQL's foreign keys'
// in the database and its indexes' in their table (at most 64 characters,
// letter case not counting).
class NameBook {
 public:
  explicit NameBook(bool firebird) : firebird_(firebird) {}

  void Take(const std::string& name);
  bool Taken(const std::string& name) const;
  // The target takes `name` as it is.
  bool Fits(const std::string& name) const;
  // `wanted` when it fits and is free, else a name made from it that does;
  // either way taken from then on.
  std::string Give(const std::string& wanted);
  // The names given, in order.
  const std::vector<std::string>& Given() const { return given_; }

 private:
  std::string key(const std::string& name) const;
  bool firebird_;
  std::set<std::string> taken_;
  std::vector<std::string> given_;
};

// What a full-schema copy of one table needs beyond its definition.
struct TranslationContext {
  bool toFirebird = true;
  // The source tables copied in the same run: a foreign key to any other
  // table is left off.
  std::set<std::string> runTables;
  // Firebird's page size, a quarter of which bounds an index key.
  int firebirdPageSize = 8192;
  // The highest value of each numbering column of the source table, by
  // column name; a column without rows has none.
  std::map<std::string, long long> highest;
  // Index and constraint names of the target database (Firebird), or its
  // foreign-key names (MySQL).
  NameBook* names = nullptr;
  // NOT NULL columns of the source whose zero dates arrive as NULL: they
  // lose their NOT NULL, so that no row is refused for it.
  std::set<std::string> zeroDates;
};

// The target's table for a source table, and what could not come along.
struct TranslatedTable {
  TableDefinition definition;
  std::vector<TargetColumn> columns;  // for the row pump, one for one
  // One line each for an element left off: which, and why.
  std::vector<std::string> leftOff;
  // One line each for an element whose name the target could not take.
  std::vector<std::string> renamed;
};

// Translates `source` for the other database: exact types where it has them
// (engine/ExactTypes.h) over `planned`, the columns-only columns; NOT NULL;
// literal defaults and the current date, time, timestamp and user in the
// target's words; identities and AUTO_INCREMENT as the target numbers rows,
// restarted past the highest value and the source's counter; keys and
// indexes whose key fits the target's limit, text compared alike; foreign
// keys to tables of the run with their rules; comments. Checks, computed
// columns' expressions, other default expressions, ON UPDATE, prefix-less
// MySQL index kinds and Firebird expression indexes are left off.
TranslatedTable TranslateTable(const TableDefinition& source,
                               const std::vector<TargetColumn>& planned,
                               TranslationContext& context);

// The bytes an index's key takes on the target and the most it may take,
// for the target's columns `columns`.
struct KeySize {
  long long bytes = 0;
  long long limit = 0;
  bool indexable = true;  // false: a part the target cannot index at all
};
KeySize TargetKeySize(const Index& index, const std::vector<Column>& columns, bool firebird,
                      int firebirdPageSize);

}  // namespace engine
