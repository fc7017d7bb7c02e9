#pragma once

#include <string>

#include "engine/TableDefinition.h"

namespace ado {
class Connection;
}

namespace engine {

// The definition of the table `table` (its exact name, letter case
// included) in the open MySQL/MariaDB connection's current database, read
// from information_schema: TABLES (storage engine, default character set,
// comment, the AUTO_INCREMENT counter), COLUMNS (COLUMN_TYPE, character set,
// collation, defaults, EXTRA: auto_increment, ON UPDATE, generated columns;
// comments), STATISTICS (every index, prefix lengths, directions, comments),
// CHECK_CONSTRAINTS, REFERENTIAL_CONSTRAINTS with KEY_COLUMN_USAGE. Texts
// the catalogue records with backslash escapes come with their string
// literals written for the program's sessions (backslashes plain).
//
// Written for MariaDB's information_schema (CHECK_CONSTRAINTS with TABLE_NAME
// and LEVEL). Left out: partitions, table options other than the engine and
// character set (row format, key block size), invisible columns' and
// ignored indexes' flags, and the rights granted. A binary column's default
// is recorded in the column's character set, so bytes that are no character
// there arrive as '?'.
//
// Throws TableNotFound when the database has no such table (a view is not
// one), ado::Error with the server's message when a read fails.
TableDefinition ReadMySqlTableDefinition(ado::Connection& mysql, const std::string& table);

}  // namespace engine
