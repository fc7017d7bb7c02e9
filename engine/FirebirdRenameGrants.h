#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ado {
class Connection;
}

namespace engine {

// A right granted on a Firebird table (RDB$USER_PRIVILEGES), which a table
// renamed by copy must be granted again.
struct TableGrant {
  std::string grantee, privilege, grantor;
  long long granteeType = 0;  // RDB$USER_TYPE: 8 a user, 13 a role, 1 a view ...
  bool grantOption = false;
  std::optional<std::string> column;
};

// The rights granted on `table`, but those of its owner `owner`, which come
// with any table the owner creates. Throws RenameRefused for a right no
// statement can grant again.
std::vector<TableGrant> ReadGrantsToCarry(ado::Connection& firebird, const std::string& table,
                                          const std::string& owner);

// The GRANT that gives `grant` on `table`, by its grantor when that is not
// `currentUser`.
std::string GrantStatement(const TableGrant& grant, const std::string& table,
                           const std::string& currentUser);

}  // namespace engine
