#pragma once

#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/SchemaStatements.h"
#include "engine/TableDefinition.h"

namespace ado {
class Connection;
}

namespace engine {

// What a full-schema copy reads from the two databases, and the statements
// it runs. Translating the definition is engine/SchemaTranslation.h's work.

// A source table's definition from its catalogue, and the highest value of
// each of its numbering columns (absent for a column without rows). Read
// before the table's rows are, on the same connection. Throws SourceIsAView
// for a view: it has no definition of a table, and its rows arrive as a
// table of its columns alone.
struct SourceSchema {
  TableDefinition definition;
  std::map<std::string, long long> highest;
  // MySQL's NOT NULL date and time columns that hold a date with a zero
  // month or day, which arrives as NULL.
  std::set<std::string> zeroDates;
};
class SourceIsAView : public std::runtime_error {
 public:
  explicit SourceIsAView(const std::string& view)
      : std::runtime_error(view +
                           " is a view: its rows arrive as a table of its columns alone, "
                           "without keys, defaults or anything else of a table's schema.") {}
};
SourceSchema ReadSourceSchema(ado::Connection& source, bool sourceIsFirebird,
                              const std::string& table);

// What the target database holds that a new table's schema must respect:
// its page size (Firebird) and the names already taken, every index and
// constraint name on Firebird, every foreign-key name on MySQL. The names of
// the table `replaced` are left out: the copy drops that table before it
// makes its own (a dry run has not dropped it yet).
struct TargetSchemaFacts {
  int firebirdPageSize = 8192;
  std::vector<std::string> names;
};
TargetSchemaFacts ReadTargetSchemaFacts(ado::Connection& target, bool targetIsFirebird,
                                        const std::string& replaced = {});

// The target's statements for `table`, with its foreign keys apart: those
// wait for every table of the run.
struct SchemaSteps {
  std::string createTable;
  std::vector<SchemaStatement> beforeRows;
  std::vector<SchemaStatement> afterRows;
  std::vector<SchemaStatement> foreignKeys;
};
SchemaSteps WriteSchemaSteps(const TableDefinition& table, bool targetIsFirebird);

// What a MySQL session runs before it copies numbered tables: a copied 0
// stays 0 when the column is made AUTO_INCREMENT, as it was on the source.
std::string KeepZeroNumbersStatement();

}  // namespace engine
