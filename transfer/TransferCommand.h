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

struct TransferOptions {
  // Each table arrives with its keys, indexes, defaults, numbering, foreign
  // keys (to tables of the same run) and comments, its columns in the
  // source's own types where the target has them: read from the source's
  // catalogue, the table made before its rows, its keys and the rest after
  // them, the foreign keys once every table's rows are in. A part that
  // cannot come along, or fails on the target, is reported and the copy goes
  // on; renamed keys and indexes are told to the host. Otherwise a table
  // arrives as its columns only, of the columns-only rules' types.
  bool fullSchema = false;
  // Every statement that would change the target is told to the host
  // (TransferHost::StatementPlanned) instead of run; no row is copied, and
  // neither database is changed.
  bool dryRun = false;
};

void SendTables(Direction direction, const connections::LoginSource& logins,
                app::TableList& mysqlList, app::TableList& firebirdList, TransferHost& host,
                const TransferOptions& options = {});

}  // namespace transfer
