#pragma once

#include <string>

#include "engine/SchemaStatements.h"
#include "engine/TableDefinition.h"

namespace engine {

// MySQL/MariaDB statements that make the table `table` describes, under its
// name, for the program's own sessions (NO_BACKSLASH_ESCAPES: a literal's
// backslashes are plain characters). Throws UnwritableDefinition for what
// MySQL cannot declare: Firebird's kinds of types and counters.
//
// CREATE TABLE declares the columns with their full types, character sets
// and collations, NOT NULL, defaults, ON UPDATE, comments and their own
// CHECKs (MariaDB keeps a column's check with the column: added later it
// would be the table's), and the table's storage engine and default
// character set. AUTO_INCREMENT comes after the keys, as MySQL numbers only
// a column that leads an index; it is added by restating the whole column.
// The table's comment is a statement of its own.
TableStatements MySqlTableStatements(const TableDefinition& table);

// One column as CREATE TABLE declares it, with the column's own checks of
// `table`.
std::string MySqlColumnDefinition(const TableDefinition& table, const Column& column);

// A type as MySQL writes it, e.g. DECIMAL(9,2) UNSIGNED or VARCHAR(12)
// CHARACTER SET utf8mb4 COLLATE utf8mb4_bin.
std::string MySqlTypeName(const ColumnType& type);

}  // namespace engine
