/*
 * Finds the column sets that can tell a table's rows apart, and builds the SQL each database
 * orders such a key column by. RowKeys takes the primary key when each of its parts names a
 * column, then each unique key and active unique index that allNotNullColumns accepts, naming
 * their columns through columnsOf. The two KeyOrder functions use isText to cast only character
 * columns to their UTF-8 bytes and leave every other type as it is. FirebirdOrderable turns away
 * long text and long binary columns.
 */
#include "engine/ComparisonKey.h"

#include <algorithm>
#include <cstdint>

namespace engine {
namespace {

// An index with no parts, a part that is an expression, or a part whose column is missing from
// table.columns or may be NULL makes the index fail.
bool allNotNullColumns(const TableDefinition& table, const Index& index) {
  if (index.parts.empty()) {
    return false;
  }
  for (const IndexPart& part : index.parts) {
    if (part.column.empty()) {
      return false;  // an expression
    }
    const auto column = std::find_if(table.columns.begin(), table.columns.end(),
                                     [&](const Column& c) { return c.name == part.column; });
    if (column == table.columns.end() || !column->notNull) {
      return false;
    }
  }
  return true;
}

// Names are kept in the index's part order; callers pass only indexes already checked to have no
// expression parts.
std::vector<std::string> columnsOf(const Index& index) {
  std::vector<std::string> names;
  for (const IndexPart& part : index.parts) {
    names.push_back(part.column);
  }
  return names;
}

// Only these six ADO character types count as text; every other type, binary included, is ordered
// as it is.
bool isText(const ado::FieldInfo& f) {
  switch (static_cast<std::int16_t>(f.type)) {
    case ado::adChar:
    case ado::adWChar:
    case ado::adVarChar:
    case ado::adVarWChar:
    case ado::adLongVarChar:
    case ado::adLongVarWChar:
      return true;
    default:
      return false;
  }
}

}  // namespace

// Keys come out as primary key, then unique keys, then unique indexes; columns covered by both a
// key and an index appear more than once.
std::vector<std::vector<std::string>> RowKeys(const TableDefinition& table) {
  std::vector<std::vector<std::string>> keys;
  // A primary key's columns are NOT NULL whatever they were declared.
  if (table.primaryKey && !table.primaryKey->index.parts.empty() &&
      std::all_of(table.primaryKey->index.parts.begin(), table.primaryKey->index.parts.end(),
                  [](const IndexPart& p) { return !p.column.empty(); })) {
    keys.push_back(columnsOf(table.primaryKey->index));
  }
  for (const Key& key : table.uniqueKeys) {
    if (allNotNullColumns(table, key.index)) {
      keys.push_back(columnsOf(key.index));
    }
  }
  for (const Index& index : table.indexes) {
    // Inactive unique indexes are skipped even when their columns qualify.
    if (index.unique && !index.inactive && allNotNullColumns(table, index)) {
      keys.push_back(columnsOf(index));
    }
  }
  return keys;
}

std::string MySqlKeyOrder(const std::string& quotedColumn, const ado::FieldInfo& column) {
  if (isText(column)) {
    // Converting to utf8mb4 and then to BINARY orders by the UTF-8 bytes, whatever the column's
    // own character set or collation.
    return "CAST(CONVERT(" + quotedColumn + " USING utf8mb4) AS BINARY)";
  }
  return quotedColumn;
}

std::string FirebirdKeyOrder(const std::string& quotedColumn, const ado::FieldInfo& column) {
  if (!isText(column)) {
    return quotedColumn;
  }
  // Firebird's longest string is 32765 bytes; a UTF8 one holds 8191
  // characters.
  const long long characters = std::clamp<long long>(column.definedSize, 1, 8191);
  const std::string octets =
      "VARCHAR(" + std::to_string(characters * 4) + ") CHARACTER SET OCTETS)";
  if (column.native.charset == "NONE") {
    return "CAST(" + quotedColumn + " AS " + octets;  // its bytes are all it has
  }
  return "CAST(CAST(" + quotedColumn + " AS VARCHAR(" + std::to_string(characters) +
         ") CHARACTER SET UTF8) AS " + octets;
}

bool FirebirdOrderable(const ado::FieldInfo& column) {
  const auto type = static_cast<std::int16_t>(column.type);
  return type != ado::adLongVarChar && type != ado::adLongVarWChar && type != ado::adLongVarBinary;
}

}  // namespace engine
