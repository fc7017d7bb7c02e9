/*
 * Checks whether the current MySQL login opens, and fills the table list from SHOW TABLES, with
 * the connection string read from the LoginSource at each call.
 */
#include "connections/MySqlModule.h"

#include <QApplication>

#include "ado/Connection.h"
#include "ado/Recordset.h"
#include "app/TableList.h"
#include "connections/CanOpen.h"
#include "connections/LoginSource.h"

namespace connections {

bool MySqlCanConnect(const LoginSource& logins) {
  return CanOpen(logins.MySqlConnectionString());
}

void FillMySqlTableList(const LoginSource& logins, app::TableList& list) {
  ado::Connection connection;
  connection.CursorLocation = ado::adUseClient;
  connection.Open(logins.MySqlConnectionString());
  list.Clear();
  auto tables = connection.Execute("SHOW TABLES;");
  // The loop runs RecordCount times instead of testing Eof, so it depends on the count the
  // client-side cursor, chosen before Open, reports up front.
  const long long n = tables->RecordCount();
  for (long long i = 1; i <= n; ++i) {
    // Button clicks and other window events can run between rows, while the list is only partly
    // filled.
    QApplication::processEvents();
    const QString name = QString::fromStdString(ado::toText(tables->Fields()[0].Value()));
    if (name.left(3).toLower() != QLatin1String("sys")) {
      list.AddItem(name);
    }
    tables->MoveNext();
  }
  tables->Close();
  connection.Close();
}

}  // namespace connections
