/*
 * Helps the transfer tests read and drive table lists, and builds each test's own pair of
 * databases. The fixture constructor recreates a MySQL database and a Firebird file named after
 * the test, then fills in the logins for both. refreshLists is meant to run after the fixture SQL,
 * so the two lists show the catalogues as they are then. fixture() adds the Firebird path's name
 * to the database names, so each parameter run gets databases of its own.
 */
#include "transfer/TransferTestSupport.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "connections/FirebirdModule.h"
#include "connections/MySqlModule.h"
#include "support/TestServers.h"

namespace testing_support {

// Reads the items through the list's own index API, in the order the list holds them.
QStringList items(const app::TableList& list) {
  QStringList out;
  for (int i = 0; i < list.ListCount(); ++i) {
    out << list.List(i);
  }
  return out;
}

// Throws on the first unknown name and leaves any names before it selected. The current item is
// the first name given, not the lowest index. With no names, the current index is set to -1.
void selectTables(app::PlainTableList& list, const QStringList& names) {
  int first = -1;
  for (const QString& name : names) {
    const int index = list.IndexOf(name);
    if (index < 0) {
      throw std::runtime_error("no table " + name.toStdString() + " in the list");
    }
    list.SetSelected(index, true);
    if (first < 0) {
      first = index;
    }
  }
  list.SetListIndex(first);
}

TransferFixture::TransferFixture(const std::string& name, const FirebirdAccess& firebird)
    : firebirdAccess(firebird),
      mysqlDatabase("xfer_" + name),
      firebirdPath(freshTempFolder("xfer_" + name) + "/target.fdb") {
  // Dropping before creating lets a rerun start from an empty database even when an earlier run
  // left one behind.
  mysqlExec("DROP DATABASE IF EXISTS `" + mysqlDatabase + "`; CREATE DATABASE `" + mysqlDatabase +
            "` CHARACTER SET utf8mb4;");
  createFirebirdDatabase(firebirdAccess, firebirdPath);
  logins.mysql = testMySqlLogin(mysqlDatabase);
  logins.firebird = testFirebirdLogin(firebirdAccess, firebirdPath);
}

void TransferFixture::mysql(const std::string& sql) const {
  mysqlExec(sql, mysqlDatabase);
}

void TransferFixture::firebird(const std::vector<std::string>& statements) const {
  firebirdExec(firebirdAccess, firebirdPath, statements);
}

void TransferFixture::refreshLists() {
  connections::FillMySqlTableList(logins, mysqlList);
  connections::FillFirebirdTableList(logins, firebirdList);
}

TransferFixture TransferTest::fixture(const std::string& name) const {
  std::string path = firebirdPathName(GetParam());
  // Lowercasing makes the suffix the same whatever the case of the path's name. The suffix names
  // both the MySQL database and the temporary folder.
  std::transform(path.begin(), path.end(), path.begin(), ::tolower);
  return TransferFixture(name + "_" + path, GetParam());
}

}  // namespace testing_support
