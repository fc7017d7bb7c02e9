/*
 * Checks whether the current Firebird login opens, and lists the database's tables into the
 * application's table list, with the connection string read from the LoginSource at each call. The
 * list is cleared only after Open succeeds, so a failed login leaves the earlier entries in place.
 */
#include "connections/FirebirdModule.h"

#include <QString>

#include "ado/Connection.h"
#include "ado/Recordset.h"
#include "app/TableList.h"
#include "connections/CanOpen.h"
#include "connections/LoginSource.h"

namespace connections {

bool FirebirdCanConnect(const LoginSource& logins) {
  return CanOpen(logins.FirebirdConnectionString());
}

void FillFirebirdTableList(const LoginSource& logins, app::TableList& list) {
  ado::Connection connection;
  connection.CursorLocation = ado::adUseClient;
  connection.Open(logins.FirebirdConnectionString());
  list.Clear();
  auto tables = connection.OpenSchema(ado::adSchemaTables);
  while (!tables->Eof()) {
    const QString name =
        QString::fromStdString(ado::toText(tables->Fields().Item("TABLE_NAME").Value()));
    // A name shorter than four characters gives an empty mid(), so it is kept.
    if (name.mid(3, 1) != QLatin1String("$")) {
      list.AddItem(name);
    }
    tables->MoveNext();
  }
  tables->Close();
  connection.Close();
}

}  // namespace connections
