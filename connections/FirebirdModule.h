#pragma once

namespace app {
class TableList;
}

namespace connections {

class LoginSource;

// True when a Firebird connection opens with the current login. Never fails
// and shows nothing.
bool FirebirdCanConnect(const LoginSource& logins);

// Empties `list` once the connection is open and fills it with every
// table-like object of the database (user tables, views, system tables),
// leaving out names whose fourth character is "$" (the engine's own tables).
// Failures pass to the caller.
void FillFirebirdTableList(const LoginSource& logins, app::TableList& list);

}  // namespace connections
