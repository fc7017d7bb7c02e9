#pragma once

#include <string>

#include "engine/TableDefinition.h"

namespace ado {
class Connection;
}

namespace engine {

// The definition of the table `table` (its exact name; trailing blanks do not
// count, as in Firebird) in the open Firebird connection, read from the
// catalogue (RDB$RELATIONS, RDB$RELATION_FIELDS, RDB$FIELDS, RDB$INDICES,
// RDB$INDEX_SEGMENTS, RDB$RELATION_CONSTRAINTS, RDB$REF_CONSTRAINTS,
// RDB$CHECK_CONSTRAINTS, RDB$TRIGGERS, RDB$GENERATORS) and the generators'
// current values. Run it in a transaction of the caller's to read one
// snapshot of the catalogue.
//
// Left out, being no part of a table's definition: the rights granted on it,
// triggers other than the one that numbers a column from a generator, NOT
// NULL constraints' own names (INTEG_n), and index statistics. Over a
// connection in character set NONE the recorded texts (defaults, checks,
// expressions) hold a '?' for each character Firebird could not record.
//
// Throws TableNotFound when the database has no table by that name (a view
// is not one), ado::Error with the server's message when a read fails.
TableDefinition ReadFirebirdTableDefinition(ado::Connection& firebird, const std::string& table);

}  // namespace engine
