/*
 * Drops or renames the tables selected in a table list, in the MySQL or Firebird database that
 * `side` picks. Every action runs as a numbered `app::Routine` step or test, and that number names
 * the action in the error report. Deletion walks the list from the bottom up and opens a fresh
 * connection for each selected table. It removes a list item only after its DROP returned.
 * Renaming needs exactly one selected table and a non-empty new name. The busy pointer is set only
 * once the selection checks pass, and restoring it is the last step.
 */
#include "transfer/MaintenanceCommands.h"

#include <QString>
#include <string>

#include "ado/Connection.h"
#include "ado/Recordset.h"
#include "app/Dialogs.h"
#include "app/ErrorReport.h"
#include "app/Pointer.h"
#include "app/TableList.h"
#include "connections/LoginSource.h"
#include "engine/Dialect.h"
#include "engine/FirebirdRename.h"
#include "engine/Quoting.h"
#include "engine/Statements.h"
#include "transfer/TransferHost.h"
#include "transfer/TransferWindowReportNames.h"

namespace transfer {
namespace {

// Shows an OK-only message box, titled with the application title and parented to the host's
// window.
void notice(CommandHost& host, const QString& text) {
  app::dialogs().message(host.Window(), text, app::appTitle(), app::Buttons::Ok, app::Icon::None);
}

// For the table orders this yields "Enter new name of orders:".
QString newNamePrompt(const QString& name) {
  return QStringLiteral("Enter new name of ") + name + QStringLiteral(":");
}

}  // namespace

void DeleteTables(Side side, const connections::LoginSource& logins, app::TableList& list,
                  CommandHost& host) {
  const bool mysql = side == Side::MySql;
  app::Routine r(host.Window(),
                 mysql ? report_names::kDeleteMySqlTables : report_names::kDeleteFirebirdTables);
  const engine::Dialect& dialect = mysql ? engine::MySqlTarget() : engine::FirebirdTarget();
  // A ListIndex of -1 means the list has no current item. The command returns before the busy
  // pointer is set, so the pointer stays as it was.
  if (r.test(106, [&] { return list.ListIndex() == -1; })) {
    r.step(130, [&] { notice(host, QStringLiteral("Please select a table")); });
    return;
  }
  r.step(108, [&] { host.SetPointer(app::kBusyPointer); });
  int count = 0;
  r.step(110, [&] { count = list.ListCount(); });
  // From the bottom up: removing an item never moves one still to be visited.
  for (int i = count - 1; i >= 0 && !host.StopRequested(); --i) {
    r.step(112, [&] { host.Events(); });
    if (!r.test(114, [&] { return list.Selected(i); })) {
      continue;
    }
    // The connection is local to the iteration, so each selected table gets its own connection,
    // opened and then closed.
    ado::Connection connection;
    r.step(116, [&] {
      connection.Open(mysql ? logins.MySqlConnectionString() : logins.FirebirdConnectionString());
    });
    // A table whose connection did not open is reported once, not once per
    // step that needs the connection.
    if (!connection.IsOpen()) {
      continue;
    }
    QString name;
    r.step(118, [&] { name = list.List(i); });
    bool dropped = false;
    // `dropped` becomes true only when Execute returns instead of throwing out of the lambda.
    r.step(120, [&] {
      connection.Execute(engine::DropTableStatement(dialect, name.toStdString()));
      dropped = true;
    });
    // The list shows what the database holds: a table the server kept stays.
    if (dropped) {
      r.step(122, [&] { list.RemoveItem(i); });
    }
    r.step(124, [&] { connection.Close(); });
  }
  r.step(128, [&] { host.SetPointer(app::kDefaultPointer); });
}

namespace {

void renameMySqlTable(const connections::LoginSource& logins, app::TableList& list,
                      CommandHost& host) {
  app::Routine r(host.Window(), report_names::kRenameMySqlTable);
  if (r.test(102, [&] { return list.ListIndex() == -1; })) {
    r.step(140, [&] { notice(host, QStringLiteral("Please select a table")); });
    return;
  }
  int count = 0;
  QString oldName;
  int index = -1;
  int items = 0;
  r.step(104, [&] { items = list.ListCount(); });
  // The loop counts the selected items and keeps the name and index of the last one found. The
  // check below accepts only a count of exactly one.
  for (int i = 0; i < items; ++i) {
    if (r.test(106, [&] { return list.Selected(i); })) {
      r.step(108, [&] { oldName = list.List(i); });
      r.step(110, [&] { index = i; });
      r.step(112, [&] { ++count; });
    }
  }
  // With two tables selected, count is 2: the message is shown and nothing changes.
  if (r.test(116, [&] { return count != 1; })) {
    r.step(138, [&] { notice(host, QStringLiteral("Please select just one table to rename")); });
    return;
  }
  QString answer;
  r.step(118, [&] {
    answer = app::dialogs().input(host.Window(), newNamePrompt(oldName), app::appTitle(), oldName);
  });
  // An empty answer ends the command with neither the database nor the list changed.
  if (r.test(120, [&] { return answer.isEmpty(); })) {
    return;
  }
  r.step(122, [&] { host.SetPointer(app::kBusyPointer); });
  std::string sql;
  // Both the old and the new name pass through the MySQL quoting before they are built into the
  // statement.
  r.step(124, [&] {
    sql = "RENAME TABLE " + engine::QuoteMySqlName(oldName.toStdString()) + " TO " +
          engine::QuoteMySqlName(answer.toStdString());
  });
  ado::Connection connection;
  r.step(126, [&] { connection.Open(logins.MySqlConnectionString()); });
  bool renamed = false;
  // When the connection did not open, `renamed` stays false and the list is left as it was.
  if (connection.IsOpen()) {
    r.step(128, [&] {
      connection.Execute(sql);
      renamed = true;
    });
    r.step(130, [&] { connection.Close(); });
  }
  if (renamed) {
    r.step(132, [&] { list.RemoveItem(index); });
    r.step(134, [&] { list.AddItem(answer); });
  }
  r.step(136, [&] { host.SetPointer(app::kDefaultPointer); });
}

void renameFirebirdTable(const connections::LoginSource& logins, app::TableList& list,
                         CommandHost& host) {
  app::Routine r(host.Window(), report_names::kRenameFirebirdTable);
  // The count is taken from the list each time the lambda is called.
  auto selectedCount = [&] {
    int n = 0;
    for (int i = 0; i < list.ListCount(); ++i) {
      n += list.Selected(i) ? 1 : 0;
    }
    return n;
  };
  // Unlike the MySQL path, this one checks the number of selected items before it checks for a
  // current item.
  if (r.test(100, [&] { return selectedCount() != 1; })) {
    r.step(128, [&] { notice(host, QStringLiteral("Please select just one table to rename.")); });
    return;
  }
  if (r.test(102, [&] { return list.ListIndex() == -1; })) {
    r.step(126, [&] { notice(host, QStringLiteral("Please select a table to rename.")); });
    return;
  }
  // Busy while the input box is open, too.
  r.step(104, [&] { host.SetPointer(app::kBusyPointer); });
  QString oldName;
  int index = -1;
  int items = 0;
  r.step(106, [&] { items = list.ListCount(); });
  for (int i = 0; i < items; ++i) {
    if (r.test(108, [&] { return list.Selected(i); })) {
      r.step(110, [&] { oldName = list.List(i); });
      r.step(112, [&] { index = i; });
    }
  }
  QString answer;
  // The prompt names the current item; the selected one is renamed.
  r.step(116, [&] {
    // The prompt names the current item, while the default text is the selected table's name.
    answer = app::dialogs().input(host.Window(), newNamePrompt(list.List(list.ListIndex())),
                                  app::appTitle(), oldName);
  });
  if (!r.test(118, [&] { return answer.isEmpty(); })) {
    bool renamed = false;
    // A RenameRefused exception is caught here, so its text is shown and `renamed` stays false.
    // The connection is then closed either way.
    r.step(120, [&] {
      ado::Connection connection;
      connection.Open(logins.FirebirdConnectionString());
      try {
        engine::RenameFirebirdTable(connection, oldName.toStdString(), answer.toStdString());
        renamed = true;
      } catch (const engine::RenameRefused& refused) {
        notice(host, QString::fromStdString(refused.what()));
      }
      connection.Close();
    });
    if (renamed) {
      // Firebird drops the blanks a name ends with; the list shows the name
      // the table has.
      QString created = answer;
      // Trailing blanks are chopped one at a time, so the answer "orders2  " is listed as
      // "orders2".
      while (created.endsWith(QLatin1Char(' '))) {
        created.chop(1);
      }
      r.step(120, [&] { list.RemoveItem(index); });
      r.step(122, [&] { list.AddItem(created); });
    }
  }
  r.step(124, [&] { host.SetPointer(app::kDefaultPointer); });
}

}  // namespace

void RenameTable(Side side, const connections::LoginSource& logins, app::TableList& list,
                 CommandHost& host) {
  // Any side other than MySql takes the Firebird path.
  if (side == Side::MySql) {
    renameMySqlTable(logins, list, host);
  } else {
    renameFirebirdTable(logins, list, host);
  }
}

}  // namespace transfer
