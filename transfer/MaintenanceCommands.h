#pragma once

namespace app {
class TableList;
}
namespace connections {
class LoginSource;
}

namespace transfer {

class CommandHost;

enum class Side { MySql, Firebird };

// "Delete Table/s": drops every table selected in `list` (the list of
// `side`'s database), from the bottom of the list up, each with a connection
// opened and closed for it, and takes it off the list once it is gone. No
// question is asked and no completion message shown.
void DeleteTables(Side side, const connections::LoginSource& logins, app::TableList& list,
                  CommandHost& host);

// "Rename Table": asks for the new name of the one table selected in `list`
// and renames it in `side`'s database and in the list. A Firebird table is
// renamed by copy (Firebird has no statement that renames a table); one that
// cannot be moved without losing something is left as it is, with a message
// that says why.
void RenameTable(Side side, const connections::LoginSource& logins, app::TableList& list,
                 CommandHost& host);

}  // namespace transfer
