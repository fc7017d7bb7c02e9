#pragma once

#include <string>

#include "engine/SchemaStatements.h"
#include "engine/TableDefinition.h"

namespace engine {

// Firebird 3 statements that make the table `table` describes, under its
// name, with the names its constraints and indexes have (the ones the
// database chose are left for it to choose again). Throws
// UnwritableDefinition for what Firebird cannot declare: MySQL's kinds of
// types and counters, an index whose parts run in different directions.
//
// CREATE TABLE declares the columns: domain or full type (length, character
// set, precision and scale, blob sub-type and segment size, array bounds),
// identity with its start, the default and NOT NULL where the column's
// domain does not give them already, a collation other than its character
// set's or domain's. An inactive index is made before the rows and then
// deactivated (Firebird 3 cannot create one inactive), so that it lets in the
// rows it does not check.
TableStatements FirebirdTableStatements(const TableDefinition& table);

// One column as CREATE TABLE declares it.
std::string FirebirdColumnDefinition(const Column& column);

// A type as Firebird writes it, e.g. VARCHAR(12) CHARACTER SET UTF8.
std::string FirebirdTypeName(const ColumnType& type);

// A comment's text as a literal: beyond ASCII it says its characters are
// UTF-8, so that a connection in character set NONE stores them as such.
std::string FirebirdCommentLiteral(const std::string& text);

}  // namespace engine
