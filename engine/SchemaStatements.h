#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

// What a statement of a DDL writer makes.
enum class SchemaElement {
  PrimaryKey,
  UniqueKey,
  Index,
  Check,
  ForeignKey,
  Comment,
  Identity,         // what numbers a column, where CREATE TABLE cannot say it
  IdentityRestart,  // the counter set to go on where the source's was
};

struct SchemaStatement {
  SchemaElement element;
  // The name of what it makes or comments on: the constraint's or index's,
  // the table's, or table.column; empty for a constraint the database names.
  std::string name;
  std::string sql;
  bool operator==(const SchemaStatement&) const = default;
};

// The statements that make a table, each on its own so that keys can be
// made once the rows are in and a statement that fails is reported alone.
// Run createTable, then beforeRows, then copy the rows, then afterRows in
// their order (keys, indexes, checks, foreign keys, comments, identities,
// counter restarts).
struct TableStatements {
  std::string createTable;
  std::vector<SchemaStatement> beforeRows;
  std::vector<SchemaStatement> afterRows;
};

// A definition holds something the target database has no way to say (a
// type, a rule, an identity of the other database's kind): the definition
// must be translated first.
class UnwritableDefinition : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

}  // namespace engine
