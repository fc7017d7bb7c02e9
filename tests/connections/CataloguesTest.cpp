// The silent connectivity checks and the two table catalogues, against the
// real servers.
#include <gtest/gtest.h>

#include <QStringList>

#include "ado/Error.h"
#include "connections/FirebirdModule.h"
#include "connections/MySqlModule.h"
#include "support/FixedLogins.h"
#include "support/ScriptedDialogs.h"
#include "support/TestServers.h"
#include "transfer/ListBox.h"

namespace {

using namespace connections;
using testing_support::FixedLogins;
using testing_support::testFirebirdLogin;
using testing_support::testMySqlLogin;

// Copies a TableList's entries in index order into a QStringList so a whole list can be compared
// in one expectation.
QStringList items(const app::TableList& list) {
  QStringList out;
  for (int i = 0; i < list.ListCount(); ++i) {
    out << list.List(i);
  }
  return out;
}

// MySqlCanConnect returns true for the test login and false for a wrong password and for a closed
// port. Each bad login differs from the good one in one part only, and no box is shown in any
// case.
TEST(Checks, TellWhetherAMySqlLoginWorksWithoutShowingAnything) {
  testing_support::ScriptedDialogs dialogs;
  const auto s = testing_support::mysqlServer();
  FixedLogins logins;
  logins.mysql = testMySqlLogin(s.database);
  EXPECT_TRUE(MySqlCanConnect(logins));
  logins.mysql = connections::MySqlConnectionString(s.host, s.user, "wrong", s.database, s.port);
  EXPECT_FALSE(MySqlCanConnect(logins));
  logins.mysql =
      connections::MySqlConnectionString(s.host, s.user, s.password, s.database, s.closedPort);
  EXPECT_FALSE(MySqlCanConnect(logins));
  EXPECT_TRUE(dialogs.messages.empty());
}

using FirebirdChecks = testing_support::FirebirdPathTest;

// Runs once per Firebird path. A missing file fails on both, while the wrong-password and
// closed-port cases run only on the server path.
TEST_P(FirebirdChecks, TellWhetherAFirebirdLoginWorksWithoutShowingAnything) {
  testing_support::ScriptedDialogs dialogs;
  const std::string fbPath = testing_support::freshTempFolder("checks") + "/ok.fdb";
  testing_support::createFirebirdDatabase(fb(), fbPath);
  FixedLogins logins;
  logins.firebird = testFirebirdLogin(fb(), fbPath);
  EXPECT_TRUE(FirebirdCanConnect(logins));
  logins.firebird = testFirebirdLogin(fb(), fbPath + ".missing");
  EXPECT_FALSE(FirebirdCanConnect(logins));
  if (GetParam() == testing_support::FirebirdPath::Server) {
    testing_support::FirebirdAccess wrong = fb();
    wrong.password = "wrong";
    logins.firebird = testFirebirdLogin(wrong, fbPath);
    EXPECT_FALSE(FirebirdCanConnect(logins)) << "the server checks the password";
    wrong = fb();
    wrong.port = testing_support::firebirdServer().closedPort;
    logins.firebird = testFirebirdLogin(wrong, fbPath);
    EXPECT_FALSE(FirebirdCanConnect(logins)) << "no server listens there";
  }
  EXPECT_TRUE(dialogs.messages.empty());
}

// Names whose first three letters are sys in any case (Sys_users, SYSTEM, sys) are left out.
// my_sys, with sys later, and sy, shorter than three letters, stay, as does the view v_sy. The
// expected order is alphabetical without regard to case.
TEST(MySqlCatalogue, LeavesOutNamesBeginningWithSysInAnyCase) {
  testing_support::mysqlExec(
      "DROP DATABASE IF EXISTS cat_filters; CREATE DATABASE cat_filters;"
      "CREATE TABLE cat_filters.Sys_users (a INT); CREATE TABLE cat_filters.`SYSTEM` (a INT);"
      "CREATE TABLE cat_filters.sys (a INT); CREATE TABLE cat_filters.my_sys (a INT);"
      "CREATE TABLE cat_filters.sy (a INT); CREATE TABLE cat_filters.`Order Lines` (a INT);"
      "CREATE VIEW cat_filters.v_sy AS SELECT a FROM cat_filters.sy;");
  FixedLogins logins;
  logins.mysql = testMySqlLogin("cat_filters");
  transfer::ListBox list;
  FillMySqlTableList(logins, list);
  EXPECT_EQ(items(list), (QStringList{"my_sys", "Order Lines", "sy", "v_sy"}));
  // Filling again starts from an empty list.
  FillMySqlTableList(logins, list);
  EXPECT_EQ(items(list), (QStringList{"my_sys", "Order Lines", "sy", "v_sy"}));
}

// An empty database clears the old entry. A login that fails throws ado::Error and the list keeps
// its old item, so a failed fill does not empty it.
TEST(MySqlCatalogue, EmptyDatabaseAndFailuresBeforeOpening) {
  testing_support::mysqlExec("DROP DATABASE IF EXISTS cat_empty; CREATE DATABASE cat_empty;");
  FixedLogins logins;
  logins.mysql = testMySqlLogin("cat_empty");
  transfer::ListBox list;
  list.AddItem("old");
  FillMySqlTableList(logins, list);
  EXPECT_EQ(list.ListCount(), 0);

  // A login that does not open leaves the list as it was.
  list.AddItem("old");
  const auto s = testing_support::mysqlServer();
  logins.mysql = connections::MySqlConnectionString(s.host, s.user, "wrong", "cat_empty", s.port);
  EXPECT_THROW(FillMySqlTableList(logins, list), ado::Error);
  EXPECT_EQ(items(list), QStringList{"old"});
}

using FirebirdCatalogue = testing_support::FirebirdPathTest;

// Only the fourth character decides: ABC$ is dropped, while A$B, ORDERS$ and AB stay because any
// dollar sign they have sits elsewhere. The expected order again ignores case, which puts "order
// lines" before ORDERS$.
TEST_P(FirebirdCatalogue, LeavesOutNamesWhoseFourthCharacterIsDollar) {
  const std::string path = testing_support::freshTempFolder("fb_catalogue") + "/cat.fdb";
  testing_support::createFirebirdDatabase(
      fb(), path,
      {"CREATE TABLE \"ABC$\" (a INTEGER)", "CREATE TABLE \"A$B\" (a INTEGER)",
       "CREATE TABLE \"ORDERS$\" (a INTEGER)", "CREATE TABLE AB (a INTEGER)",
       "CREATE TABLE \"order lines\" (a INTEGER)", "CREATE VIEW V_AB AS SELECT a FROM AB"});
  FixedLogins logins;
  logins.firebird = testFirebirdLogin(fb(), path);
  transfer::ListBox list;
  list.AddItem("old");
  FillFirebirdTableList(logins, list);
  // The engine's own RDB$, MON$ and SEC$ tables are gone; names carry no padding.
  EXPECT_EQ(items(list), (QStringList{"A$B", "AB", "order lines", "ORDERS$", "V_AB"}));
  // A second fill still gives five, not ten, so each fill replaces the entries instead of adding
  // to them.
  FillFirebirdTableList(logins, list);
  EXPECT_EQ(list.ListCount(), 5);
}

// A new database holds only the engine's own tables, so the filtered list is empty. A missing file
// throws and leaves the old item in place.
TEST_P(FirebirdCatalogue, DatabaseWithOnlySystemTablesGivesAnEmptyList) {
  const std::string path = testing_support::freshTempFolder("fb_catalogue_empty") + "/e.fdb";
  testing_support::createFirebirdDatabase(fb(), path);
  FixedLogins logins;
  logins.firebird = testFirebirdLogin(fb(), path);
  transfer::ListBox list;
  FillFirebirdTableList(logins, list);
  EXPECT_EQ(list.ListCount(), 0);

  list.AddItem("old");
  logins.firebird = testFirebirdLogin(fb(), path + ".missing");
  EXPECT_THROW(FillFirebirdTableList(logins, list), ado::Error);
  EXPECT_EQ(items(list), QStringList{"old"});
}

// Each parameterised suite is run once for every Firebird path, one of them the Server path.
INSTANTIATE_ON_BOTH_FIREBIRD_PATHS(FirebirdChecks);
INSTANTIATE_ON_BOTH_FIREBIRD_PATHS(FirebirdCatalogue);

}  // namespace
