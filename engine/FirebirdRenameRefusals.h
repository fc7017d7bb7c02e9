#pragma once

#include <string>

#include "engine/TableDefinition.h"

namespace ado {
class Connection;
}

namespace engine {

// What keeps a Firebird table from being renamed by copy: each throws
// RenameRefused (engine/FirebirdRename.h) with the table's name, what
// stands in the way and what the user can do about it.

// That `table` is an ordinary table of the current user's; gives the current
// user's name.
std::string RefuseAllButOwnTables(ado::Connection& firebird, const std::string& table);

// That the copy can carry everything of `table` and that nothing else
// depends on it: no computed or array columns, types and identities a
// statement can declare, no triggers or foreign keys, recorded texts of
// defaults, checks and index expressions that say what the table does, no
// view, procedure, trigger or other table using it.
void RefuseWhatACopyCannotCarry(ado::Connection& firebird, const TableDefinition& table);

// "The table T cannot be renamed: why. remedy"
[[noreturn]] void RefuseRename(const std::string& table, const std::string& why,
                               const std::string& remedy);

}  // namespace engine
