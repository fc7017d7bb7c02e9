#pragma once

namespace app {
class TableList;
}
namespace connections {
class LoginSource;
}

namespace transfer {

class TransferHost;

// The two transfers: "Send Table/s To Firebird" copies the tables selected in
// the MySQL list into the Firebird database, "Send Table/s To MySQL" the
// tables selected in the Firebird list into the MySQL database. For each
// selected table, from the bottom of its list up: the question before
// replacing a table the other list shows, DROP, CREATE TABLE with translated
// column types, one INSERT per row with the progress bar moving, and the name
// added to the other list. Every step runs under the error report; a row the
// target refuses is reported with its statement and the copy goes on.
enum class Direction { ToFirebird, ToMySql };

void SendTables(Direction direction, const connections::LoginSource& logins,
                app::TableList& mysqlList, app::TableList& firebirdList, TransferHost& host);

}  // namespace transfer
