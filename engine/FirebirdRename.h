#pragma once

#include <stdexcept>
#include <string>

namespace ado {
class Connection;
}

namespace engine {

// Why a table cannot be renamed without losing something. The text names the
// table and what stands in the way, and says what the user can do about it.
class RenameRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Renames the table `oldName` to `newName` in the open Firebird connection
// `firebird` (no transaction of the caller's may be open on it). Both are
// exact names: letter case, blanks and double quotes count; trailing blanks
// do not, as in Firebird itself.
//
// Firebird 3 has no statement that renames a table, so the table is built
// again under the new name and the old one dropped:
//   1. CREATE TABLE with the same columns in the same order: a column based on
//      a domain of the user's keeps that domain, any other gets its full type
//      written out (length, character set, collation, precision and scale,
//      blob sub-type and segment size); the column's own NOT NULL, DEFAULT
//      text and COLLATE; identity columns with their start value. Inactive
//      indices are made now and deactivated, so that the rows they do not
//      check arrive all the same.
//   2. INSERT INTO new SELECT ... FROM old, in one transaction: the server
//      copies every row.
//   3. The primary key, the unique constraints, the check constraints (their
//      own text, added after the rows, as Firebird never checks the rows a
//      table holds already), the other indices (ascending or descending,
//      unique, several columns, COMPUTED BY), the identity's current value,
//      the comments on the table, its columns and indices, and the rights
//      granted on it, with their grantors.
//   4. DROP TABLE old.
// The table's definition is read and written as a TableDefinition
// (engine/FirebirdDefinitionReader.h, engine/FirebirdDdl.h); what only a
// rename needs (the owner, the rights granted on the table, what depends on
// it) is read here.
// Index and constraint names are database-wide in Firebird and the old ones
// exist until the last step, so the new table's get new names: where the
// engine chose the name (INTEG_n, RDB$PRIMARYn), it chooses again; a name the
// user gave has the old table's name in it replaced by the new one (PK_ORDERS
// becomes PK_INVOICES), or else a suffix _2, _3, ... that makes it unused.
// A NOT NULL constraint's own name is not kept.
//
// Throws RenameRefused, with nothing changed, when the table cannot move
// without loss or cannot move now: there is no such table, or it is a view, a
// system, external or global temporary table; it belongs to another user (the
// copy would be the current user's); a view, procedure, function, package,
// trigger, domain, another table's check constraint or computed column uses
// it; a foreign key points to it or from it; it has triggers or computed or
// array columns; the recorded text of a default, check constraint or index
// expression holds characters beyond ASCII or a '?' (over a connection in
// character set NONE, Firebird records '?' for each of those characters, so
// the text cannot be carried, or no longer says what the old table does); a
// check constraint reads the table itself; another connection that shows in
// the monitoring tables is using it (its DROP would wait for that connection
// without a time limit); old and new names are the same.
// Throws ado::Error, with the server's message, when a step fails: the new
// name taken or too long, no right to create or drop tables, a row the new
// table refuses, a check constraint that names the old table.
// In every case nothing of the new table is left and the old table is as it
// was. Rows other connections commit to the old table while it is being copied
// are not carried: rename a table when no one else writes to it. A connection
// the monitoring tables do not show (another user's, to a user who is not an
// administrator; one that only prepared a statement) makes the final DROP wait
// until it lets the table go.
void RenameFirebirdTable(ado::Connection& firebird, const std::string& oldName,
                         const std::string& newName);

}  // namespace engine
