// The steps of both transfers around the rows: the selection guard, the walk
// from the bottom of the list, the overwrite question, list changes, the
// progress bar and the pointer, and the reports of failing rows and of a
// connection lost in the middle of a run.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <algorithm>
#include <string>

#include "app/Dialogs.h"
#include "app/MainWindow.h"
#include "app/Pointer.h"
#include "connections/FirebirdModule.h"
#include "connections/MySqlModule.h"
#include "support/TableReader.h"
#include "support/TestServers.h"
#include "transfer/TransferCommand.h"
#include "transfer/TransferTestSupport.h"
#include "transfer/TransferWindow.h"

namespace {

using namespace testing_support;
using transfer::Direction;

// Builds one multi-row INSERT with rows (i, 'row i'). For n = 2 it gives "INSERT INTO a VALUES (1,
// 'row 1'),(2, 'row 2');". The table name is pasted as given, so callers quote it themselves.
std::string rowsOf(const std::string& table, int n) {
  std::string sql = "INSERT INTO " + table + " VALUES ";
  for (int i = 1; i <= n; ++i) {
    sql += (i > 1 ? "," : "") + ("(" + std::to_string(i) + ", 'row " + std::to_string(i) + "')");
  }
  return sql + ";";
}

// Counts the rows and parses the single cell through its text form. The argument is pasted after
// FROM, so callers pass quoted names, a derived table or a trailing WHERE clause.
long long count(const std::string& login, const std::string& table) {
  const TableData t = readTable(login, "SELECT COUNT(*) FROM " + table);
  return std::stoll(ado::toText(t.rows.at(0).at(0)));
}

using TransferSkeleton = TransferTest;
INSTANTIATE_ON_BOTH_FIREBIRD_PATHS(TransferSkeleton);
using TransferWindow = TransferTest;
INSTANTIATE_ON_BOTH_FIREBIRD_PATHS(TransferWindow);

// No connection is tried here, so neither Firebird path comes into it.
TEST(TransferSelection, WithoutACurrentItemOnlyAsksForASelection) {
  struct Case {
    Direction direction;
    const char* message;
  };
  // Each direction has its own guard wording, and only the ToMySql one ends with "to send.".
  for (const Case& c : {Case{Direction::ToFirebird, "Please select a table"},
                        Case{Direction::ToMySql, "Please select a table to send."}}) {
    FixedLogins nowhere;  // no connection may be tried: these would fail and be reported
    nowhere.mysql = "not a login";
    nowhere.firebird = "not a login";
    app::PlainTableList mysqlList, firebirdList;
    // Both lists get the same state, so the guard trips whichever list the direction reads as its
    // source.
    for (auto* list : {&mysqlList, &firebirdList}) {
      list->AddItem("t");
      list->SetSelected(0, true);  // selected, but nothing clicked yet
    }
    ScriptedDialogs dialogs;
    RecordingHost host;
    transfer::SendTables(c.direction, nowhere, mysqlList, firebirdList, host);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, c.message);
    EXPECT_EQ(dialogs.messages[0].title, app::appTitle());
    EXPECT_EQ(dialogs.messages[0].buttons, app::Buttons::Ok);
    EXPECT_EQ(dialogs.messages[0].icon, app::Icon::None);
    // No pointer change is recorded, so the guard returns before the busy pointer is set.
    EXPECT_TRUE(host.pointers.empty());
  }
}

// This is the opposite state: a current item but no selection. Nothing is shown or copied, yet the
// pointer goes busy and back, so the guard passed and the walk found no selected table.
TEST_P(TransferSkeleton, ACurrentItemWithoutASelectionDoesNothingVisible) {
  TransferFixture fx = fixture("no_selection");
  fx.mysql("CREATE TABLE t (a INT);");
  fx.refreshLists();
  fx.mysqlList.SetListIndex(0);
  ScriptedDialogs dialogs;
  RecordingHost host;
  transfer::SendTables(Direction::ToFirebird, fx.logins, fx.mysqlList, fx.firebirdList, host);
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_TRUE(host.started.isEmpty());
  EXPECT_TRUE(items(fx.firebirdList).isEmpty());
  EXPECT_EQ(host.pointers, (std::vector<int>{app::kBusyPointer, app::kDefaultPointer}));
}

// The walk goes from the bottom of the list: c, then B, then a. c and B match the Firebird list
// ignoring case ("c" against "C"), so each gets the overwrite question. a is absent, so it is
// copied without one.
TEST_P(TransferSkeleton, TablesGoFromTheBottomUpAndTheQuestionDecidesWhatIsReplaced) {
  TransferFixture fx = fixture("overwrite");
  fx.mysql(
      "CREATE TABLE a (id INT, v VARCHAR(10)); CREATE TABLE B (id INT, v VARCHAR(10));"
      "CREATE TABLE c (id INT, v VARCHAR(10));" +
      rowsOf("a", 3) + rowsOf("B", 250) + rowsOf("c", 1));
  fx.firebird({"CREATE TABLE \"B\" (OLD INTEGER)", "INSERT INTO \"B\" VALUES (42)",
               "CREATE TABLE C (OLD INTEGER)", "INSERT INTO C VALUES (7)"});
  fx.refreshLists();
  ASSERT_EQ(items(fx.firebirdList), (QStringList{"B", "C"}));
  selectTables(fx.mysqlList, {"a", "B", "c"});
  ScriptedDialogs dialogs;
  // Answers are used in the order the questions come. No keeps C and skips c, and Yes replaces B.
  dialogs.answers = {app::Answer::No, app::Answer::Yes};  // c: keep C; B: replace B
  RecordingHost host;

  transfer::SendTables(Direction::ToFirebird, fx.logins, fx.mysqlList, fx.firebirdList, host);

  ASSERT_EQ(dialogs.messages.size(), 2u);
  EXPECT_EQ(dialogs.messages[0].text, "Would you like to overwrite c?");
  EXPECT_EQ(dialogs.messages[0].title, "Overwrite?");
  EXPECT_EQ(dialogs.messages[0].buttons, app::Buttons::YesNo);
  EXPECT_EQ(dialogs.messages[1].text, "Would you like to overwrite B?");
  EXPECT_EQ(host.skipped, QStringList{"c"});
  EXPECT_EQ(host.started, (QStringList{"B", "a"}));
  EXPECT_EQ(host.counts, (std::vector<long long>{250, 3}));
  // The table names arrive as the source list shows them.
  EXPECT_EQ(items(fx.firebirdList), (QStringList{"a", "B", "C"}));
  // The copies keep the source's exact letter case, so Firebird needs quoted names to find them.
  EXPECT_EQ(count(fx.logins.firebird, "\"B\""), 250);
  EXPECT_EQ(count(fx.logins.firebird, "\"a\""), 3);
  EXPECT_EQ(count(fx.logins.firebird, "C"), 1) << "the table answered No stays as it was";

  // The bar moves once per percent, reaches 100 and is reset after each table.
  const auto& v = host.progress.values;
  ASSERT_FALSE(v.empty());
  // The values rise until the first reset to 0, and 100 appears once per copied table. With 250
  // and 3 rows, one value per row would give 253 entries, so the bound of 110 shows the bar is set
  // only when its value changes.
  EXPECT_TRUE(std::is_sorted(v.begin(), std::find(v.begin(), v.end(), 0)));
  EXPECT_EQ(std::count(v.begin(), v.end(), 100), 2);
  EXPECT_EQ(v.back(), 0);
  EXPECT_EQ(host.progress.text, "Progress Bar");
  EXPECT_LE(v.size(), 110u) << "set when its value changes, not once per row";
  // Busy from the start to the end of the first table copied.
  EXPECT_EQ(host.pointers.front(), app::kBusyPointer);
  EXPECT_EQ(host.pointers.back(), app::kDefaultPointer);
}

// MySQL's TIME holds 25:00:00 and -01:00:00, but Firebird refuses both. Each refused row gets its
// own warning, the other rows still arrive, and the finished counts split 2 written and 2
// rejected.
TEST_P(TransferSkeleton, ARowFirebirdCannotTakeIsReportedWithItsStatementAndTheRestArrive) {
  TransferFixture fx = fixture("refused_rows");
  fx.mysql(
      "CREATE TABLE times (id INT, at TIME);"
      "INSERT INTO times VALUES (1, '10:00:00'), (2, '25:00:00'), (3, '-01:00:00'),"
      " (4, '23:59:59');");
  fx.refreshLists();
  selectTables(fx.mysqlList, {"times"});
  ScriptedDialogs dialogs;
  RecordingHost host;

  transfer::SendTables(Direction::ToFirebird, fx.logins, fx.mysqlList, fx.firebirdList, host);

  ASSERT_EQ(dialogs.messages.size(), 2u);
  const QString first = dialogs.messages[0].text;
  EXPECT_EQ(dialogs.messages[0].title, "Application Error");
  EXPECT_EQ(dialogs.messages[0].icon, app::Icon::Warning);
  EXPECT_TRUE(first.contains("in Quillfen2021/08/31.Form2.PushButton3_Click at line 302"))
      << first.toStdString();
  // The failing statement comes last, after two carriage returns, written with its literal values
  // as it could be run again.
  EXPECT_TRUE(first.endsWith("\r\rsql: INSERT INTO \"times\" VALUES(2, '25:00:00')"))
      << first.toStdString();
  EXPECT_TRUE(first.startsWith("Row 2, column \"at\": the time 25:00:00")) << first.toStdString();
  EXPECT_TRUE(dialogs.messages[1].text.endsWith("VALUES(3, '-01:00:00')"));
  const TableData arrived =
      readTable(fx.logins.firebird, "SELECT \"id\" FROM \"times\" ORDER BY 1");
  ASSERT_EQ(arrived.rows.size(), 2u);
  EXPECT_EQ(describeValue(arrived.rows[1][0]), "num:4");
  ASSERT_EQ(host.finished.size(), 1u);
  EXPECT_EQ(host.finished[0].rejected, 2);
  EXPECT_EQ(host.finished[0].written, 2);
}

// The MySQL table is created after the lists were filled, so the copy treats it as absent. Its
// CREATE fails with "already exists", and the rows then go into the existing VARCHAR(3) NOT NULL
// table. 'ab' fits, NULL is refused, and 'abcdef' is too long, which leaves one row.
TEST_P(TransferSkeleton, ATableMySqlHasButDoesNotListTakesTheRowsItAccepts) {
  TransferFixture fx = fixture("unlisted_target");
  fx.firebird({"CREATE TABLE T (V VARCHAR(10))", "INSERT INTO T VALUES ('ab')",
               "INSERT INTO T VALUES (NULL)", "INSERT INTO T VALUES ('abcdef')"});
  fx.refreshLists();
  // Created after the lists were filled: the MySQL list does not show it.
  fx.mysql("CREATE TABLE T (V VARCHAR(3) NOT NULL);");
  selectTables(fx.firebirdList, {"T"});
  ScriptedDialogs dialogs;
  RecordingHost host;

  transfer::SendTables(Direction::ToMySql, fx.logins, fx.mysqlList, fx.firebirdList, host);

  ASSERT_EQ(dialogs.messages.size(), 3u);
  const auto texts = dialogs.texts();
  EXPECT_TRUE(texts[0].contains("already exists")) << texts[0].toStdString();
  EXPECT_TRUE(texts[0].contains("PushButton4_Click at line 210"));
  // The quoted CREATE shows that the copy asks for TEXT for the Firebird VARCHAR(10) column.
  EXPECT_TRUE(texts[0].endsWith("sql: CREATE TABLE `T`(`V` TEXT);"));
  EXPECT_TRUE(texts[1].contains("cannot be null")) << texts[1].toStdString();
  EXPECT_TRUE(texts[1].contains("at line 260"));
  EXPECT_TRUE(texts[1].endsWith("sql: INSERT INTO `T` VALUES(NULL)"));
  EXPECT_TRUE(texts[2].contains("Data too long")) << texts[2].toStdString();
  EXPECT_TRUE(texts[2].endsWith("sql: INSERT INTO `T` VALUES('abcdef')"));
  EXPECT_EQ(count(fx.logins.mysql, "T"), 1);
  EXPECT_EQ(items(fx.mysqlList), QStringList{"T"}) << "the table holds rows now";
}

// A target that cannot open ends the run with one report for all three tables. No table starts,
// and the pointer is restored.
TEST_P(TransferSkeleton, ALoginThatDoesNotOpenIsReportedOnceForTheWholeRun) {
  TransferFixture fx = fixture("no_login");
  fx.mysql("CREATE TABLE a (x INT); CREATE TABLE b (x INT); CREATE TABLE c (x INT);");
  fx.refreshLists();
  selectTables(fx.mysqlList, {"a", "b", "c"});
  fx.logins.firebird = testFirebirdLogin(fx.firebirdAccess, fx.firebirdPath + ".missing");
  ScriptedDialogs dialogs;
  RecordingHost host;
  transfer::SendTables(Direction::ToFirebird, fx.logins, fx.mysqlList, fx.firebirdList, host);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_TRUE(dialogs.messages[0].text.contains("PushButton3_Click at line 116"))
      << dialogs.messages[0].text.toStdString();
  EXPECT_TRUE(host.started.isEmpty());
  EXPECT_EQ(host.pointers.back(), app::kDefaultPointer);
}

// A name past Firebird's limit makes the CREATE fail. That one failure counts all three rows as
// rejected and marks the table failed, without one more report per row.
TEST_P(TransferSkeleton, ATableTheTargetCannotCreateIsReportedOnceAndNotListed) {
  TransferFixture fx = fixture("no_create");
  // Firebird names hold at most 31 bytes.
  const std::string name = "a_table_name_longer_than_firebird_allows";
  fx.mysql("CREATE TABLE " + name + " (x INT); INSERT INTO " + name + " VALUES (1), (2), (3);");
  fx.refreshLists();
  selectTables(fx.mysqlList, {QString::fromStdString(name)});
  ScriptedDialogs dialogs;
  RecordingHost host;
  transfer::SendTables(Direction::ToFirebird, fx.logins, fx.mysqlList, fx.firebirdList, host);
  ASSERT_EQ(dialogs.messages.size(), 1u) << "one report, not one more per row";
  EXPECT_TRUE(dialogs.messages[0].text.contains("PushButton3_Click at line 224"))
      << dialogs.messages[0].text.toStdString();
  EXPECT_TRUE(items(fx.firebirdList).isEmpty()) << "the list shows no table that is not there";
  ASSERT_EQ(host.finished.size(), 1u);
  EXPECT_EQ(host.finished[0].rejected, 3);
  EXPECT_TRUE(host.finished[0].failed);
}

// In Firebird, row 1500 is the only one too long for MySQL's VARCHAR(3); every other value is
// 'ok'. Under both engines exactly 2499 rows must land, with no ID twice and none with ID 1500.
TEST_P(TransferSkeleton, ABatchHoldingARefusedRowLandsEveryOtherRowAndReportsThatOne) {
  // MyISAM keeps the rows a statement stored before it failed: rows sent
  // together could then be stored twice.
  for (const std::string engine : {"InnoDB", "MyISAM"}) {
    // Each engine gets its own fixture name, so the second pass does not meet the first pass's
    // table.
    TransferFixture fx = fixture("batch_fallback_" + engine);
    fx.firebird({"CREATE TABLE T (ID INTEGER, V VARCHAR(10))",
                 "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 2500) DO BEGIN"
                 " I = I + 1; INSERT INTO T VALUES (:I, IIF(:I = 1500, 'too long', 'ok'));"
                 " END END"});
    fx.refreshLists();
    // Created after the lists were filled: the copy's CREATE fails and the
    // rows go into this table, which refuses one of them.
    fx.mysql("CREATE TABLE T (ID INT, V VARCHAR(3)) ENGINE = " + engine + ";");
    selectTables(fx.firebirdList, {"T"});
    ScriptedDialogs dialogs;
    RecordingHost host;
    transfer::SendTables(Direction::ToMySql, fx.logins, fx.mysqlList, fx.firebirdList, host);
    ASSERT_EQ(dialogs.messages.size(), 2u) << engine;
    EXPECT_TRUE(dialogs.messages[0].text.contains("already exists"));
    EXPECT_TRUE(dialogs.messages[1].text.contains("Data too long"))
        << dialogs.messages[1].text.toStdString();
    EXPECT_TRUE(
        dialogs.messages[1].text.endsWith("sql: INSERT INTO `T` VALUES('1500', 'too long')"));
    EXPECT_EQ(count(fx.logins.mysql, "T"), 2499) << engine;
    // Counting distinct IDs catches rows stored twice, which a batch partly stored before it
    // failed and then sent again row by row would leave.
    EXPECT_EQ(count(fx.logins.mysql, "(SELECT DISTINCT ID FROM T) d"), 2499) << engine;
    EXPECT_EQ(count(fx.logins.mysql, "T WHERE ID = 1500"), 0) << engine;
    ASSERT_EQ(host.finished.size(), 1u);
    EXPECT_EQ(host.finished[0].written, 2499);
    EXPECT_EQ(host.finished[0].rejected, 1);
  }
}

// BIG2 is at the bottom of the list, so it is copied first. Connections are killed at row 12500 of
// BIG2, before BIG1 starts.
TEST_P(TransferSkeleton, ALostTargetConnectionIsReportedOnceAndEndsTheRun) {
  TransferFixture fx = fixture("lost_target");
  fx.firebird({"CREATE TABLE BIG1 (ID INTEGER, V VARCHAR(20))",
               "CREATE TABLE BIG2 (ID INTEGER, V VARCHAR(20))",
               "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 15000) DO BEGIN"
               " I = I + 1; INSERT INTO BIG1 VALUES (:I, 'row'); INSERT INTO BIG2 VALUES"
               " (:I, 'row'); END END"});
  fx.refreshLists();
  selectTables(fx.firebirdList, {"BIG1", "BIG2"});
  ScriptedDialogs dialogs;
  RecordingHost host;
  host.onRow = [&](long long done, long long) {
    if (done == 12500) {
      // Every connection to the test's database but the fixture's own.
      const std::string ids = mysqlQueryValue(
          "SELECT GROUP_CONCAT(ID) FROM information_schema.PROCESSLIST WHERE DB = '" +
          fx.mysqlDatabase + "' AND ID <> CONNECTION_ID()");
      // Walks the comma-separated ids. For the last id, find returns npos, substr takes the rest,
      // and start jumps to the end. For "7,9" it kills 7 and then 9. An empty result runs no KILL.
      size_t start = 0;
      while (start < ids.size()) {
        const size_t comma = ids.find(',', start);
        mysqlExec("KILL " + ids.substr(start, comma - start));
        start = comma == std::string::npos ? ids.size() : comma + 1;
      }
    }
  };

  transfer::SendTables(Direction::ToMySql, fx.logins, fx.mysqlList, fx.firebirdList, host);

  ASSERT_EQ(dialogs.messages.size(), 1u) << dialogs.messages.back().text.toStdString();
  const QString report = dialogs.messages[0].text;
  EXPECT_TRUE(report.contains("PushButton4_Click at line 260")) << report.toStdString();
  // The statement quoted is one row's, as a reader can run it.
  EXPECT_TRUE(report.contains(
      QRegularExpression("\\r\\rsql: INSERT INTO `BIG2` VALUES\\('1[0-9]{4}', 'row'\\)$")))
      << report.toStdString();
  EXPECT_TRUE(report.contains("rows read were not kept")) << report.toStdString();
  // BIG1 never starts, the read count equals written plus rejected, and the rows of the first
  // commit stay on the server.
  EXPECT_EQ(host.started, QStringList{"BIG2"}) << "the run ends with the table it was copying";
  ASSERT_EQ(host.finished.size(), 1u);
  EXPECT_EQ(host.finished[0].written, 10000) << "the first commit holds";
  EXPECT_EQ(host.finished[0].read, host.finished[0].written + host.finished[0].rejected);
  EXPECT_EQ(count(fx.logins.mysql, "BIG2"), 10000);
  EXPECT_EQ(host.progress.value, 0);
  EXPECT_EQ(host.pointers.back(), app::kDefaultPointer);
}

TEST_P(TransferSkeleton, ALostSourceConnectionIsReportedOnceAndWhatArrivedStays) {
  TransferFixture fx = fixture("lost_source");
  fx.mysql(
      "CREATE TABLE big (id INT, v VARCHAR(200));"
      "SET SESSION max_recursive_iterations = 1000000;"
      "INSERT INTO big WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n"
      " WHERE i < 200000) SELECT i, REPEAT('x', 200) FROM n;");
  fx.refreshLists();
  selectTables(fx.mysqlList, {"big"});
  ScriptedDialogs dialogs;
  RecordingHost host;
  host.onRow = [&](long long done, long long) {
    if (done == 10) {
      // LIMIT 1 picks one connection on the test database other than this query's own; the test
      // expects that to be the one reading the source rows.
      mysqlExec("KILL " +
                mysqlQueryValue("SELECT ID FROM information_schema.PROCESSLIST WHERE DB = '" +
                                fx.mysqlDatabase + "' AND ID <> CONNECTION_ID() LIMIT 1"));
    }
  };

  transfer::SendTables(Direction::ToFirebird, fx.logins, fx.mysqlList, fx.firebirdList, host);

  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_TRUE(dialogs.messages[0].text.contains("PushButton3_Click at line 304"))
      << dialogs.messages[0].text.toStdString();
  ASSERT_EQ(host.finished.size(), 1u);
  // The run stops early, and every row read before the loss is written and stays in Firebird.
  EXPECT_LT(host.finished[0].read, 200000);
  EXPECT_EQ(host.finished[0].rejected, 0);
  EXPECT_EQ(count(fx.logins.firebird, "\"big\""), host.finished[0].written);
  EXPECT_EQ(host.finished[0].written, host.finished[0].read);
}

TEST_P(TransferSkeleton, AskedToEndTheCopyKeepsEveryRowSentAndStops) {
  TransferFixture fx = fixture("stop");
  fx.mysql("CREATE TABLE a (id INT, v VARCHAR(10)); CREATE TABLE b (id INT, v VARCHAR(10));" +
           rowsOf("a", 10) + rowsOf("b", 3000));
  fx.refreshLists();
  selectTables(fx.mysqlList, {"a", "b"});
  ScriptedDialogs dialogs;
  RecordingHost host;
  long long rowsSeen = 0;
  // rowsSeen follows the row count of the table being copied. b is at the bottom and goes first,
  // so the stop asks at 2500 rows of b, and a never starts.
  host.onRow = [&](long long done, long long) { rowsSeen = done; };
  host.stop = [&] { return rowsSeen >= 2500; };

  transfer::SendTables(Direction::ToFirebird, fx.logins, fx.mysqlList, fx.firebirdList, host);

  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_EQ(host.started, QStringList{"b"}) << "no table after the one being copied";
  ASSERT_EQ(host.finished.size(), 1u);
  EXPECT_EQ(host.finished[0].written, 2500);
  // The rows written before the stop are all committed, and only b is added to the Firebird list.
  EXPECT_EQ(count(fx.logins.firebird, "\"b\""), 2500) << "rows beyond the last commit are kept";
  EXPECT_EQ(items(fx.firebirdList), QStringList{"b"});
}

// The form is closed while the overwrite question is on screen. Although the answer is Yes, the
// table keeps its single row 5, and the end-program hook runs exactly once.
TEST_P(TransferWindow, ClosingTheWindowDuringTheQuestionLeavesTheTableAlone) {
  TransferFixture fx = fixture("window_close");
  fx.mysql("CREATE TABLE t (a INT); INSERT INTO t VALUES (1);");
  fx.firebird({"CREATE TABLE \"t\" (A INTEGER)", "INSERT INTO \"t\" VALUES (5)"});
  int ended = 0;
  // The hook is swapped for a counter so closing the form does not end the test process. After the
  // block it is set back to QApplication::exit.
  app::SetEndProgramForTesting([&] { ++ended; });
  {
    transfer::TransferWindow form;
    form.SetLogins(&fx.logins);
    form.mysqlTables->AddItem("t");
    form.firebirdTables->AddItem("t");
    form.mysqlTables->setCurrentRow(0);
    form.mysqlTables->SetSelected(0, true);
    ScriptedDialogs dialogs;
    dialogs.whileShown = [&](const ScriptedDialogs::Message&) { form.close(); };
    dialogs.answers = {app::Answer::Yes};
    form.sendToFirebirdButton->click();
    EXPECT_EQ(dialogs.messages.size(), 1u);
  }
  app::SetEndProgramForTesting([] { QApplication::exit(0); });
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(count(fx.logins.firebird, "\"t\""), 1);
  EXPECT_EQ(describeValue(readTable(fx.logins.firebird, "SELECT A FROM \"t\"").rows[0][0]),
            "num:5");
}

// The list gets focus but no row is clicked, so ListIndex has no current item and both buttons
// give their guard message.
TEST_P(TransferWindow, SendButtonsAskForASelectionUntilAListItemIsClicked) {
  TransferFixture fx = fixture("window_guard");
  fx.mysql("CREATE TABLE t (a INT); INSERT INTO t VALUES (1);");
  transfer::TransferWindow form;
  form.SetLogins(&fx.logins);
  fx.refreshLists();
  form.mysqlTables->AddItem("t");
  form.firebirdTables->AddItem("t");
  form.show();
  form.mysqlTables->setFocus();
  QApplication::processEvents();
  ScriptedDialogs dialogs;
  form.sendToFirebirdButton->click();
  form.sendToMySqlButton->click();
  EXPECT_EQ(dialogs.texts(),
            (std::vector<QString>{"Please select a table", "Please select a table to send."}));
}

TEST_P(TransferWindow, TheSendButtonsCopyTheSelectedTablesAndUpdateTheOtherList) {
  TransferFixture fx = fixture("window_send");
  fx.mysql("CREATE TABLE people (id INT, name VARCHAR(20)); INSERT INTO people VALUES (1, 'Zoë');");
  fx.firebird(
      {"CREATE TABLE STOCK (ID INTEGER, QTY NUMERIC(9,2))", "INSERT INTO STOCK VALUES (1, 2.5)"});
  transfer::TransferWindow form;
  form.SetLogins(&fx.logins);
  connections::FillMySqlTableList(fx.logins, *form.mysqlTables);
  connections::FillFirebirdTableList(fx.logins, *form.firebirdTables);
  form.show();
  ScriptedDialogs dialogs;
  form.mysqlTables->setCurrentRow(0);  // as a click on "people" does
  form.sendToFirebirdButton->click();
  // Sending to Firebird added "people" ahead of STOCK, so STOCK is now the last row.
  form.firebirdTables->setCurrentRow(form.firebirdTables->count() - 1);  // "STOCK", after "people"
  ASSERT_EQ(form.firebirdTables->List(form.firebirdTables->ListIndex()), "STOCK");
  form.sendToMySqlButton->click();
  EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages.front().text.toStdString();
  EXPECT_EQ(items(*form.firebirdTables), (QStringList{"people", "STOCK"}));
  EXPECT_EQ(items(*form.mysqlTables), (QStringList{"people", "STOCK"}));
  EXPECT_EQ(count(fx.logins.firebird, "\"people\""), 1);
  EXPECT_EQ(describeValue(readTable(fx.logins.mysql, "SELECT QTY FROM STOCK").rows[0][0]),
            "num:2.5");
  EXPECT_EQ(form.progressBar->Value(), 0);
  EXPECT_EQ(form.progressBar->Text(), "Progress Bar");
  EXPECT_EQ(form.MousePointer(), app::kDefaultPointer);
}

// Checked, the box brings the keys along; what the target had to name
// otherwise is said once, in one box at the end of the command.
TEST_P(TransferWindow, TheFullSchemaBoxBringsTheKeysAndSaysWhatWasRenamed) {
  TransferFixture fx = fixture("window_full");
  fx.mysql(
      "CREATE TABLE keyed (id INT PRIMARY KEY, v INT,"
      " KEY ix_an_index_name_well_over_thirty_one_bytes (v));"
      "INSERT INTO keyed VALUES (1, 10), (2, 20);");
  transfer::TransferWindow form;
  form.SetLogins(&fx.logins);
  form.mysqlTables->AddItem("keyed");
  form.mysqlTables->setCurrentRow(0);
  form.fullSchemaCheckBox->setChecked(true);
  form.show();
  ScriptedDialogs dialogs;
  form.sendToFirebirdButton->click();
  form.fullSchemaCheckBox->setChecked(false);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  // The renames are collected into a single box for the command, starting "On the target:". The
  // primary key arrives as one constraint on "keyed".
  EXPECT_TRUE(dialogs.messages[0].text.startsWith("On the target:\n"));
  EXPECT_TRUE(
      dialogs.messages[0].text.contains("ix_an_index_name_well_over_thirty_one_bytes is "
                                        "named"))
      << dialogs.messages[0].text.toStdString();
  EXPECT_EQ(count(fx.logins.firebird, "\"keyed\""), 2);
  EXPECT_EQ(describeValue(readTable(fx.logins.firebird,
                                    "SELECT COUNT(*) FROM RDB$RELATION_CONSTRAINTS WHERE "
                                    "RDB$RELATION_NAME = 'keyed' AND RDB$CONSTRAINT_TYPE = "
                                    "'PRIMARY KEY'")
                              .rows[0][0]),
            "num:1");
}

TEST_P(TransferWindow, TheWindowKeepsHandlingEventsWhileRowsAreCopied) {
  TransferFixture fx = fixture("window_events");
  fx.mysql(
      "CREATE TABLE big (id INT, v VARCHAR(20)); SET SESSION max_recursive_iterations = 100000;"
      "INSERT INTO big WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n"
      " WHERE i < 30000) SELECT i, 'row' FROM n;");
  transfer::TransferWindow form;
  form.SetLogins(&fx.logins);
  form.mysqlTables->AddItem("big");
  form.mysqlTables->setCurrentRow(0);
  form.show();
  ScriptedDialogs dialogs;
  int ticks = 0;
  std::vector<int> barSeen;
  QTimer timer;
  // A 1 ms timer fires only while events are processed, so more than one tick and a bar value
  // strictly between 0 and 100 show the copy let the event loop run.
  QObject::connect(&timer, &QTimer::timeout, [&] {
    ++ticks;
    barSeen.push_back(form.progressBar->Value());
  });
  timer.start(1);
  form.sendToFirebirdButton->click();
  timer.stop();
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_EQ(count(fx.logins.firebird, "\"big\""), 30000);
  EXPECT_GT(ticks, 1) << "pending events ran during the copy";
  EXPECT_TRUE(std::any_of(barSeen.begin(), barSeen.end(), [](int v) { return v > 0 && v < 100; }))
      << "the bar was seen moving";
}

TEST_P(TransferWindow, WhileATransferRunsTheOtherCommandsRefuseToStart) {
  TransferFixture fx = fixture("window_busy");
  fx.mysql("CREATE TABLE t (a INT); INSERT INTO t VALUES (1);");
  fx.firebird({"CREATE TABLE \"t\" (A INTEGER)"});
  transfer::TransferWindow form;
  form.SetLogins(&fx.logins);
  form.mysqlTables->AddItem("t");
  form.firebirdTables->AddItem("t");
  form.mysqlTables->setCurrentRow(0);
  form.mysqlTables->SetSelected(0, true);
  ScriptedDialogs dialogs;
  // The question only appears inside the running send, so the clicks made here meet the busy
  // state.
  dialogs.whileShown = [&](const ScriptedDialogs::Message& m) {
    if (m.title == "Overwrite?") {
      // The question is on screen: the transfer is still running.
      EXPECT_TRUE(form.CommandRunning());
      // The Firebird list has no current row, so a send that started would add "Please select a
      // table to send." The single message shows it refused.
      form.sendToMySqlButton->click();
      form.deselectAllFirebirdButton->click();
      form.selectAllMySqlButton->click();
    }
  };
  // No leaves the Firebird table as it was. After the command the form is no longer busy, and the
  // MySQL selection is unchanged.
  dialogs.answers = {app::Answer::No};
  form.sendToFirebirdButton->click();
  EXPECT_EQ(dialogs.messages.size(), 1u) << "nothing else started";
  EXPECT_FALSE(form.CommandRunning());
  EXPECT_TRUE(form.mysqlTables->Selected(0));
}

}  // namespace
