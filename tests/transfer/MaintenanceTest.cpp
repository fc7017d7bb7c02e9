// Deleting and renaming tables on both sides, against the real servers.
#include <gtest/gtest.h>

#include <string>

#include "app/Dialogs.h"
#include "app/Pointer.h"
#include "connections/FirebirdModule.h"
#include "connections/MySqlModule.h"
#include "support/TableReader.h"
#include "support/TestServers.h"
#include "transfer/MaintenanceCommands.h"
#include "transfer/TransferTestSupport.h"

namespace {

using namespace testing_support;
using transfer::Side;

// Reads the names the MySQL server holds now, apart from the widget list the command edited, so
// each test can check the server and the list separately.
QStringList mysqlTables(const TransferFixture& fx) {
  app::PlainTableList list;
  FixedLogins logins = fx.logins;
  connections::FillMySqlTableList(logins, list);
  return items(list);
}

// Does the same for Firebird, so a test can tell a table that is gone from the server from one
// only dropped from the list.
QStringList firebirdTables(const TransferFixture& fx) {
  app::PlainTableList list;
  connections::FillFirebirdTableList(fx.logins, list);
  return items(list);
}

using DeleteTables = TransferTest;
INSTANTIATE_ON_BOTH_FIREBIRD_PATHS(DeleteTables);
using RenameTables = TransferTest;
INSTANTIATE_ON_BOTH_FIREBIRD_PATHS(RenameTables);

// The names hold a blank and an embedded quote character, written doubled in each dialect's
// CREATE, so the DROP must quote them. KEEP is left unselected to show that only selected tables
// go. Each DeleteTables call sets the busy pointer and then the default once, so two calls record
// four entries.
TEST_P(DeleteTables, SelectedTablesGoFromTheBottomUpOnBothSidesWithoutAQuestion) {
  TransferFixture fx = fixture("delete_both");
  fx.mysql(
      "CREATE TABLE a (x INT); CREATE TABLE `b c` (x INT); CREATE TABLE `d``e` (x INT);"
      "CREATE TABLE keep (x INT);");
  fx.firebird({"CREATE TABLE A (X INTEGER)", "CREATE TABLE \"b c\" (X INTEGER)",
               "CREATE TABLE \"d\"\"e\" (X INTEGER)", "CREATE TABLE KEEP (X INTEGER)"});
  fx.refreshLists();
  selectTables(fx.mysqlList, {"a", "b c", "d`e"});
  selectTables(fx.firebirdList, {"A", "b c", "d\"e"});
  ScriptedDialogs dialogs;
  RecordingHost host;

  transfer::DeleteTables(Side::MySql, fx.logins, fx.mysqlList, host);
  transfer::DeleteTables(Side::Firebird, fx.logins, fx.firebirdList, host);

  // The text after << is built only when the check fails, so front() is read only when a message
  // exists.
  EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages.front().text.toStdString();
  EXPECT_EQ(items(fx.mysqlList), QStringList{"keep"});
  EXPECT_EQ(items(fx.firebirdList), QStringList{"KEEP"});
  EXPECT_EQ(mysqlTables(fx), QStringList{"keep"});
  EXPECT_EQ(firebirdTables(fx), QStringList{"KEEP"});
  EXPECT_EQ(host.pointers, (std::vector<int>{app::kBusyPointer, app::kDefaultPointer,
                                             app::kBusyPointer, app::kDefaultPointer}));
}

// The guard answers a selected item that has no current item with "Please select a table" under
// the application title.
TEST_P(DeleteTables, GuardsAndNothingSelected) {
  TransferFixture fx = fixture("delete_guard");
  fx.mysql("CREATE TABLE a (x INT);");
  fx.refreshLists();
  ScriptedDialogs dialogs;
  RecordingHost host;
  // Nothing clicked yet.
  fx.mysqlList.SetSelected(0, true);
  transfer::DeleteTables(Side::MySql, fx.logins, fx.mysqlList, host);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, "Please select a table");
  EXPECT_EQ(dialogs.messages[0].title, app::appTitle());
  // A current item but no selection: nothing opened (a login that cannot
  // open would be reported), nothing changed.
  fx.mysqlList.SetSelected(0, false);
  fx.mysqlList.SetListIndex(0);
  // This login cannot open. If the second call tried to connect, it would add a report and the
  // size check below would fail.
  FixedLogins nowhere;
  nowhere.mysql = "not a login";
  transfer::DeleteTables(Side::MySql, nowhere, fx.mysqlList, host);
  EXPECT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(items(fx.mysqlList), QStringList{"a"});
}

// MySQL refuses to drop parent while child still refers to it, so one report comes back and the
// walk goes on.
TEST_P(DeleteTables, ATableTheServerKeepsStaysInTheListAndAClosedLoginIsReportedOncePerTable) {
  TransferFixture fx = fixture("delete_fails");
  fx.mysql(
      "CREATE TABLE parent (id INT PRIMARY KEY) ENGINE=InnoDB;"
      "CREATE TABLE child (id INT, FOREIGN KEY (id) REFERENCES parent (id)) ENGINE=InnoDB;"
      "CREATE TABLE z (x INT);");
  fx.refreshLists();
  // From the bottom up: z goes, parent is refused while child still refers
  // to it, then child goes. (From the top down all three would go.)
  selectTables(fx.mysqlList, {"child", "parent", "z"});
  ScriptedDialogs dialogs;
  RecordingHost host;
  transfer::DeleteTables(Side::MySql, fx.logins, fx.mysqlList, host);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  // The report carries the server's own error text and names the handler it came from. Unlike a
  // refused transfer row, it quotes no "sql: " statement.
  EXPECT_TRUE(dialogs.messages[0].text.contains("foreign key constraint"))
      << dialogs.messages[0].text.toStdString();
  EXPECT_TRUE(dialogs.messages[0].text.contains("PushButton1_Click at line 120"));
  EXPECT_FALSE(dialogs.messages[0].text.contains("sql: "));
  // Only the table the server kept stays in the list. The others leave the list only after their
  // DROP succeeds.
  EXPECT_EQ(items(fx.mysqlList), QStringList{"parent"}) << "the table the server kept stays";
  EXPECT_EQ(mysqlTables(fx), QStringList{"parent"});

  // Two selected tables, a login that does not open: one report for each.
  dialogs.messages.clear();
  // The first refresh rebuilds both lists. Clearing the Firebird selection before the CREATEs and
  // refreshing again leaves T1 and T2 listed and unselected.
  fx.refreshLists();
  selectTables(fx.firebirdList, {});
  fx.firebird({"CREATE TABLE T1 (X INTEGER)", "CREATE TABLE T2 (X INTEGER)"});
  fx.refreshLists();
  selectTables(fx.firebirdList, {"T1", "T2"});
  FixedLogins broken = fx.logins;
  // The login points at a database file that is not there. Each selected table makes its own
  // attempt, so two tables give two reports and both stay listed.
  broken.firebird = testFirebirdLogin(fx.firebirdAccess, fx.firebirdPath + ".missing");
  transfer::DeleteTables(Side::Firebird, broken, fx.firebirdList, host);
  ASSERT_EQ(dialogs.messages.size(), 2u);
  EXPECT_TRUE(dialogs.messages[0].text.contains("PushButton5_Click at line 116"));
  EXPECT_EQ(items(fx.firebirdList), (QStringList{"T1", "T2"}));
}

// A rename changes the table both on the server and in the list. The prompt names the current
// table, and the default answer is that table's name.
TEST_P(RenameTables, MySqlRenamesOnTheServerAndInTheList) {
  TransferFixture fx = fixture("rename_mysql");
  fx.mysql("CREATE TABLE alpha (x INT); INSERT INTO alpha VALUES (1); CREATE TABLE mid (x INT);");
  fx.refreshLists();
  selectTables(fx.mysqlList, {"alpha"});
  ScriptedDialogs dialogs;
  // The new name holds backquotes, so the RENAME must quote it for the server to create exactly
  // this name.
  dialogs.inputAnswers = {"zeta `quoted` name"};
  RecordingHost host;
  transfer::RenameTable(Side::MySql, fx.logins, fx.mysqlList, host);
  EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages.front().text.toStdString();
  ASSERT_EQ(dialogs.inputs.size(), 1u);
  EXPECT_EQ(dialogs.inputs[0].prompt, "Enter new name of alpha:");
  EXPECT_EQ(dialogs.inputs[0].title, app::appTitle());
  EXPECT_EQ(dialogs.inputs[0].defaultAnswer, "alpha");
  EXPECT_EQ(items(fx.mysqlList), (QStringList{"mid", "zeta `quoted` name"}));
  EXPECT_EQ(mysqlTables(fx), (QStringList{"mid", "zeta `quoted` name"}));
  EXPECT_EQ(host.pointers, (std::vector<int>{app::kBusyPointer, app::kDefaultPointer}));
}

// With no current item the first guard message appears. With two selected, and with none selected,
// the count is not one, so both cases give the same "just one" message.
TEST_P(RenameTables, MySqlRefusalsAndCancelLeaveEverythingAsItWas) {
  TransferFixture fx = fixture("rename_mysql_no");
  fx.mysql("CREATE TABLE a (x INT); CREATE TABLE b (x INT);");
  fx.refreshLists();
  ScriptedDialogs dialogs;
  RecordingHost host;
  // Nothing clicked yet.
  transfer::RenameTable(Side::MySql, fx.logins, fx.mysqlList, host);
  // Two selected, then none selected but a current item.
  selectTables(fx.mysqlList, {"a", "b"});
  transfer::RenameTable(Side::MySql, fx.logins, fx.mysqlList, host);
  fx.mysqlList.SetSelected(0, false);
  fx.mysqlList.SetSelected(1, false);
  transfer::RenameTable(Side::MySql, fx.logins, fx.mysqlList, host);
  EXPECT_EQ(dialogs.texts(),
            (std::vector<QString>{"Please select a table", "Please select just one table to rename",
                                  "Please select just one table to rename"}));
  // Cancelled, then the same name, then a name that exists: nothing changes.
  fx.mysqlList.SetSelected(0, true);
  dialogs.messages.clear();
  // Each RenameTable call takes the next answer. An empty answer counts as cancelled and shows
  // nothing. "a" and "b" both reach the server, which reports that the name already exists.
  dialogs.inputAnswers = {"", "a", "b", "x`; DROP TABLE b; --"};
  transfer::RenameTable(Side::MySql, fx.logins, fx.mysqlList, host);
  EXPECT_TRUE(dialogs.messages.empty());
  transfer::RenameTable(Side::MySql, fx.logins, fx.mysqlList, host);
  transfer::RenameTable(Side::MySql, fx.logins, fx.mysqlList, host);
  ASSERT_EQ(dialogs.messages.size(), 2u);
  EXPECT_TRUE(dialogs.messages[0].text.contains("already exists"))
      << dialogs.messages[0].text.toStdString();
  EXPECT_TRUE(dialogs.messages[0].text.contains("PushButton6_Click at line 128"));
  EXPECT_TRUE(dialogs.messages[1].text.contains("already exists"));
  EXPECT_EQ(items(fx.mysqlList), (QStringList{"a", "b"}));
  // A name that tries to end the statement is just a name.
  transfer::RenameTable(Side::MySql, fx.logins, fx.mysqlList, host);
  EXPECT_EQ(dialogs.messages.size(), 2u);
  EXPECT_EQ(mysqlTables(fx), (QStringList{"b", "x`; DROP TABLE b; --"}));
  EXPECT_EQ(items(fx.mysqlList), (QStringList{"b", "x`; DROP TABLE b; --"}));
}

// The Firebird rename takes the table from the selected entry, "Old Name", even though the prompt
// names the current item OTHER. The data moves with the table.
TEST_P(RenameTables, FirebirdRenamesTheTableItselfAndTheSelectedEntry) {
  TransferFixture fx = fixture("rename_firebird");
  fx.firebird({"CREATE TABLE \"Old Name\" (ID INTEGER NOT NULL PRIMARY KEY, V VARCHAR(10))",
               "INSERT INTO \"Old Name\" VALUES (1, 'one')", "CREATE TABLE OTHER (X INTEGER)"});
  fx.refreshLists();
  selectTables(fx.firebirdList, {"Old Name"});
  fx.firebirdList.SetListIndex(fx.firebirdList.IndexOf("OTHER"));  // current, not selected
  ScriptedDialogs dialogs;
  // The list entry and the server name both come back without the trailing blanks.
  dialogs.inputAnswers = {"New \"Name\"  "};  // Firebird drops the blanks at the end
  RecordingHost host;
  transfer::RenameTable(Side::Firebird, fx.logins, fx.firebirdList, host);
  EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages.front().text.toStdString();
  ASSERT_EQ(dialogs.inputs.size(), 1u);
  EXPECT_EQ(dialogs.inputs[0].prompt, "Enter new name of OTHER:");
  EXPECT_EQ(dialogs.inputs[0].defaultAnswer, "Old Name");
  EXPECT_EQ(items(fx.firebirdList), (QStringList{"New \"Name\"", "OTHER"}));
  EXPECT_EQ(firebirdTables(fx), (QStringList{"New \"Name\"", "OTHER"}));
  // Inside a quoted Firebird name each embedded double quote is doubled, so this selects from New
  // "Name".
  const TableData moved = readTable(fx.logins.firebird, "SELECT * FROM \"New \"\"Name\"\"\"");
  ASSERT_EQ(moved.rows.size(), 1u);
  EXPECT_EQ(describeValue(moved.rows[0][1]), "text:one");
  EXPECT_EQ(host.pointers, (std::vector<int>{app::kBusyPointer, app::kDefaultPointer}));
}

// Firebird checks the selection count before the current item, and its messages end with a full
// stop, unlike the MySQL ones.
TEST_P(RenameTables, FirebirdGuardsRefusalsAndFailuresLeaveTheListAsItWas) {
  TransferFixture fx = fixture("rename_firebird_no");
  fx.firebird({"CREATE TABLE T (X INTEGER)", "CREATE TABLE U (X INTEGER)",
               "CREATE VIEW V AS SELECT X FROM T"});
  fx.refreshLists();
  ScriptedDialogs dialogs;
  RecordingHost host;
  // The count is tested first, then the current item.
  transfer::RenameTable(Side::Firebird, fx.logins, fx.firebirdList, host);
  fx.firebirdList.SetSelected(fx.firebirdList.IndexOf("T"), true);
  transfer::RenameTable(Side::Firebird, fx.logins, fx.firebirdList, host);
  EXPECT_EQ(dialogs.texts(), (std::vector<QString>{"Please select just one table to rename.",
                                                   "Please select a table to rename."}));
  // A view depends on T: refused with a message that says so.
  dialogs.messages.clear();
  fx.firebirdList.SetListIndex(fx.firebirdList.IndexOf("T"));
  // The answers are used in order: T2 for the rename the view blocks, an empty one for the cancel,
  // and U for the name that exists.
  dialogs.inputAnswers = {"T2", "", "U"};
  transfer::RenameTable(Side::Firebird, fx.logins, fx.firebirdList, host);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_TRUE(dialogs.messages[0].text.contains("V")) << dialogs.messages[0].text.toStdString();
  EXPECT_EQ(dialogs.messages[0].icon, app::Icon::None);
  // Cancelled: nothing.
  transfer::RenameTable(Side::Firebird, fx.logins, fx.firebirdList, host);
  EXPECT_EQ(dialogs.messages.size(), 1u);
  // U exists: the database refuses, reported.
  fx.firebird({"DROP VIEW V"});
  transfer::RenameTable(Side::Firebird, fx.logins, fx.firebirdList, host);
  ASSERT_EQ(dialogs.messages.size(), 2u);
  EXPECT_TRUE(dialogs.messages[1].text.contains("PushButton7_Click at line 120"))
      << dialogs.messages[1].text.toStdString();
  // The list was filled while V existed and nothing refreshes it here, so it still shows V while
  // the server holds only T and U.
  EXPECT_EQ(items(fx.firebirdList), (QStringList{"T", "U", "V"}));
  EXPECT_EQ(firebirdTables(fx), (QStringList{"T", "U"}));
}

}  // namespace
