#pragma once

namespace app {
class TableList;
}

namespace connections {

class LoginSource;

// True when a MySQL connection opens with the current login. Never fails and
// shows nothing.
bool MySqlCanConnect(const LoginSource& logins);

// Empties `list` once the connection is open and fills it with the tables and
// views of the MySQL database, leaving out names that begin with "sys" in any
// letter case. Pending window events are handled for each row. Failures pass
// to the caller; names added before a failure stay.
void FillMySqlTableList(const LoginSource& logins, app::TableList& list);

}  // namespace connections
