// Faults in the middle of the work, on the real servers: the source stays as
// it was, every source row is on the target exactly or named in a report,
// and one fault gives one report, not one per row that follows.
#include <gtest/gtest.h>

#include <QProcess>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "ado/Connection.h"
#include "ado/Recordset.h"
#include "app/Dialogs.h"
#include "engine/RowPump.h"
#include "support/PrivateFirebirdServer.h"
#include "support/PrivateMariaDb.h"
#include "support/TableReader.h"
#include "support/TestServers.h"
#include "transfer/TransferCommand.h"
#include "transfer/TransferTestSupport.h"

namespace {

using namespace testing_support;
using transfer::Direction;

long long count(const std::string& login, const std::string& table) {
  return std::stoll(
      ado::toText(readTable(login, "SELECT COUNT(*) FROM " + table).rows.at(0).at(0)));
}

std::string firebirdRows(const std::string& table, int n) {
  return "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < " + std::to_string(n) +
         ") DO BEGIN I = I + 1; INSERT INTO " + table + " VALUES (:I, 'row ' || :I); END END";
}

std::string mysqlRows(const std::string& table, int n) {
  return "SET SESSION max_recursive_iterations = 10000000; INSERT INTO " + table +
         " WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
         std::to_string(n) + ") SELECT i, CONCAT('row ', i) FROM n;";
}

using FaultMatrix = TransferTest;
INSTANTIATE_ON_BOTH_FIREBIRD_PATHS(FaultMatrix);

TEST_P(FaultMatrix, ATargetTableInUseIsReportedOnceAndKeptAsItWas) {
  TransferFixture fx = fixture("locked_target");
  fx.mysql("CREATE TABLE T (ID INT, V VARCHAR(20)); INSERT INTO T VALUES (1, 'new');");
  fx.firebird({"CREATE TABLE T (ID INTEGER, V VARCHAR(20))", "INSERT INTO T VALUES (9, 'old')"});
  fx.refreshLists();
  selectTables(fx.mysqlList, {"T"});
  // Another connection reads the Firebird table in a transaction still open.
  ado::Connection reader;
  reader.Open(fx.logins.firebird);
  reader.BeginTrans();
  auto open = reader.Execute("SELECT * FROM T");
  ScriptedDialogs dialogs;
  dialogs.answers = {app::Answer::Yes};
  RecordingHost host;

  transfer::SendTables(Direction::ToFirebird, fx.logins, fx.mysqlList, fx.firebirdList, host);

  ASSERT_EQ(dialogs.messages.size(), 2u);  // the question, then one report
  EXPECT_TRUE(dialogs.messages[1].text.contains("lock time-out"))
      << dialogs.messages[1].text.toStdString();
  EXPECT_TRUE(dialogs.messages[1].text.contains("PushButton3_Click at line 144"));
  open->Close();
  reader.RollbackTrans();
  reader.Close();
  EXPECT_EQ(describeValue(readTable(fx.logins.firebird, "SELECT ID FROM T").rows.at(0).at(0)),
            "num:9")
      << "nothing was added to the table that could not be replaced";
  EXPECT_EQ(count(fx.logins.firebird, "T"), 1);
  EXPECT_EQ(items(fx.firebirdList), QStringList{"T"});
  ASSERT_EQ(host.finished.size(), 1u);
  EXPECT_TRUE(host.finished[0].failed);

  // The same on MySQL: another session holds the table.
  ado::Connection holder;
  holder.Open(fx.logins.mysql);
  holder.BeginTrans();
  holder.Execute("SELECT * FROM T");
  selectTables(fx.firebirdList, {"T"});
  dialogs.messages.clear();
  dialogs.answers = {app::Answer::Yes};
  transfer::SendTables(Direction::ToMySql, fx.logins, fx.mysqlList, fx.firebirdList, host);
  ASSERT_EQ(dialogs.messages.size(), 2u);
  EXPECT_TRUE(dialogs.messages[1].text.contains("Lock wait timeout"))
      << dialogs.messages[1].text.toStdString();
  holder.RollbackTrans();
  holder.Close();
  EXPECT_EQ(describeValue(readTable(fx.logins.mysql, "SELECT ID FROM T").rows.at(0).at(0)),
            "num:1");
}

TEST_P(FaultMatrix, AFirebirdFileGoneOrReadOnlyAfterTheLoginIsReportedOnce) {
  TransferFixture fx = fixture("file_faults");
  fx.mysql("CREATE TABLE a (id INT, v VARCHAR(20)); CREATE TABLE b (id INT, v VARCHAR(20));" +
           mysqlRows("a", 100) + mysqlRows("b", 100));
  fx.refreshLists();
  selectTables(fx.mysqlList, {"a", "b"});
  ScriptedDialogs dialogs;
  RecordingHost host;

  // Read-only: the engine refuses every change; one report, for the table
  // that could not be created, and none for its rows.
  const FirebirdAccess& fb = fx.firebirdAccess;
  QProcess gfix;
  gfix.start("gfix", {"-mode", "read_only", "-user", QString::fromStdString(fb.user), "-password",
                      QString::fromStdString(fb.password),
                      QString::fromStdString(fb.database(fx.firebirdPath))});
  ASSERT_TRUE(gfix.waitForFinished(30000));
  ASSERT_EQ(gfix.exitCode(), 0) << gfix.readAllStandardError().toStdString();
  transfer::SendTables(Direction::ToFirebird, fx.logins, fx.mysqlList, fx.firebirdList, host);
  ASSERT_EQ(dialogs.messages.size(), 2u) << "one report per table";
  for (const auto& m : dialogs.messages) {
    EXPECT_TRUE(m.text.contains("read-only")) << m.text.toStdString();
    EXPECT_TRUE(m.text.contains("at line 224")) << m.text.toStdString();
  }
  EXPECT_TRUE(items(fx.firebirdList).isEmpty());

  // Gone: the login no longer opens; one report for the whole run.
  dialogs.messages.clear();
  std::filesystem::remove(fx.firebirdPath);
  transfer::SendTables(Direction::ToFirebird, fx.logins, fx.mysqlList, fx.firebirdList, host);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_TRUE(dialogs.messages[0].text.contains("at line 116"));
  EXPECT_EQ(count(fx.logins.mysql, "a"), 100) << "the source is as it was";
  EXPECT_EQ(count(fx.logins.mysql, "b"), 100);
}

TEST_P(FaultMatrix, ValuesNoTargetColumnHoldsAreReportedWithTheirRows) {
  TransferFixture fx = fixture("bad_values");
  fx.mysql(
      "SET SESSION sql_mode = '';"
      "CREATE TABLE m (id INT, big BIGINT UNSIGNED, day DATE, span TIME);"
      "INSERT INTO m VALUES (1, 18446744073709551615, '2021-08-31', '01:00:00'),"
      " (2, 5, '0000-00-00', '02:00:00'), (3, 6, '2021-09-01', '30:00:00'),"
      " (4, 7, '2021-09-02', '03:00:00');");
  // A NONE column holds bytes that are no UTF-8: MySQL's utf8mb4 cannot take them.
  fx.firebird({"CREATE TABLE F (ID INTEGER, V VARCHAR(10) CHARACTER SET NONE)",
               "INSERT INTO F VALUES (1, 'fine')", "INSERT INTO F VALUES (2, 'bad \xFF\xFE')",
               "INSERT INTO F VALUES (3, 'fine too')"});
  fx.refreshLists();
  selectTables(fx.mysqlList, {"m"});
  ScriptedDialogs dialogs;
  RecordingHost host;
  transfer::SendTables(Direction::ToFirebird, fx.logins, fx.mysqlList, fx.firebirdList, host);
  const auto texts = dialogs.texts();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_TRUE(texts[0].startsWith("Row 1, column \"big\"")) << texts[0].toStdString();
  EXPECT_TRUE(texts[1].startsWith("Row 3, column \"span\"")) << texts[1].toStdString();
  const TableData m = readTable(fx.logins.firebird, "SELECT \"id\", \"day\" FROM \"m\" ORDER BY 1");
  ASSERT_EQ(m.rows.size(), 2u);
  EXPECT_EQ(describeValue(m.rows[0][1]), "NULL") << "a zero date arrives as NULL";

  dialogs.messages.clear();
  selectTables(fx.firebirdList, {"F"});
  transfer::SendTables(Direction::ToMySql, fx.logins, fx.mysqlList, fx.firebirdList, host);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_TRUE(dialogs.messages[0].text.contains("Incorrect string value"))
      << dialogs.messages[0].text.toStdString();
  EXPECT_TRUE(dialogs.messages[0].text.contains("sql: INSERT INTO `F` VALUES('2', 'bad "));
  EXPECT_EQ(count(fx.logins.mysql, "F"), 2);
}

// A MySQL table of the name made behind the program's back: its CREATE
// TABLE fails and the rows go into that table, one of them too long for its
// column. MariaDB would store that value cut short with a warning in a bulk
// load; it is reported with its row instead, and its neighbours arrive.
TEST_P(FaultMatrix, AValueTheTargetWouldCutIsReportedNotStoredCut) {
  TransferFixture fx = fixture("cut_values");
  fx.firebird({"CREATE TABLE C (ID INTEGER, V VARCHAR(10))", "INSERT INTO C VALUES (1, 'ab')",
               "INSERT INTO C VALUES (2, 'too long')", "INSERT INTO C VALUES (3, 'cd')"});
  fx.refreshLists();
  fx.mysql("CREATE TABLE C (ID INT, V VARCHAR(4));");
  selectTables(fx.firebirdList, {"C"});
  ScriptedDialogs dialogs;
  RecordingHost host;

  transfer::SendTables(Direction::ToMySql, fx.logins, fx.mysqlList, fx.firebirdList, host);

  QStringList rowReports;
  for (const QString& text : dialogs.texts()) {
    if (text.contains("sql: INSERT")) {
      rowReports << text;
    }
  }
  ASSERT_EQ(rowReports.size(), 1) << rowReports.join("\n").toStdString();
  EXPECT_TRUE(rowReports[0].contains("Data too long")) << rowReports[0].toStdString();
  EXPECT_TRUE(rowReports[0].contains("sql: INSERT INTO `C` VALUES('2', 'too long')"))
      << rowReports[0].toStdString();
  const TableData c = readTable(fx.logins.mysql, "SELECT ID, V FROM C ORDER BY ID");
  ASSERT_EQ(c.rows.size(), 2u);
  EXPECT_EQ(describeValue(c.rows[0][1]), "text:ab");
  EXPECT_EQ(describeValue(c.rows[1][1]), "text:cd");
  ASSERT_EQ(host.finished.size(), 1u);
  EXPECT_EQ(host.finished[0].written, 2);
  EXPECT_EQ(host.finished[0].rejected, 1);
}

TEST_P(FaultMatrix, AMariaDbServerKilledInTheMiddleCostsOneReport) {
  PrivateMariaDb server("killed");
  // As the target: the rows committed before the kill are there after the
  // server comes back; the others are named by the report.
  TransferFixture fx = fixture("killed_target");
  fx.logins.mysql = server.login("quillfen_test");
  fx.firebird({"CREATE TABLE BIG (ID INTEGER, V VARCHAR(20))", firebirdRows("BIG", 60000),
               "CREATE TABLE NEXT_ONE (ID INTEGER, V VARCHAR(20))"});
  fx.refreshLists();
  selectTables(fx.firebirdList, {"BIG", "NEXT_ONE"});
  ScriptedDialogs dialogs;
  RecordingHost host;
  host.onRow = [&](long long done, long long) {
    if (done == 35000) {
      server.kill();
    }
  };
  transfer::SendTables(Direction::ToMySql, fx.logins, fx.mysqlList, fx.firebirdList, host);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  const QString report = dialogs.messages[0].text;
  EXPECT_TRUE(report.contains("PushButton4_Click at line 260")) << report.toStdString();
  EXPECT_TRUE(report.contains("rows read were not kept")) << report.toStdString();
  // From the bottom of the list up: the empty table first, then the run ends
  // with the one the server died under.
  EXPECT_EQ(host.started, (QStringList{"NEXT_ONE", "BIG"}));
  ASSERT_EQ(host.finished.size(), 2u);
  const transfer::TableOutcome& big = host.finished[1];
  EXPECT_EQ(big.read, big.written + big.rejected);
  server.resume();
  EXPECT_EQ(std::stoll(server.value("SELECT COUNT(*) FROM quillfen_test.BIG")), big.written);
  EXPECT_GE(big.written, 30000) << "three commits held";
  EXPECT_EQ(count(fx.logins.firebird, "BIG"), 60000) << "the source is as it was";

  // As the source: what was read arrived; one report.
  TransferFixture fx2 = fixture("killed_source");
  fx2.logins.mysql = server.login("quillfen_test");
  server.exec("USE quillfen_test; CREATE TABLE src (id INT, v VARCHAR(40));" +
              mysqlRows("src", 300000));
  fx2.refreshLists();
  selectTables(fx2.mysqlList, {"src"});
  dialogs.messages.clear();
  host.finished.clear();
  host.onRow = [&](long long done, long long) {
    if (done == 1000) {
      server.kill();
    }
  };
  transfer::SendTables(Direction::ToFirebird, fx2.logins, fx2.mysqlList, fx2.firebirdList, host);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_TRUE(dialogs.messages[0].text.contains("PushButton3_Click at line 304"))
      << dialogs.messages[0].text.toStdString();
  ASSERT_EQ(host.finished.size(), 1u);
  EXPECT_LT(host.finished[0].read, 300000);
  EXPECT_EQ(host.finished[0].written, host.finished[0].read);
  EXPECT_EQ(count(fx2.logins.firebird, "\"src\""), host.finished[0].written);
}

// A Firebird table of the name made behind the program's back: its CREATE
// TABLE fails and the rows go into that table, whose CHECK and NOT NULL
// refuse two rows in the middle. The server's own refusal names each of them
// with its statement; every other row arrives once.
TEST_P(FaultMatrix, RowsTheFirebirdTableRefusesAreReportedWithTheirRowsAndTheRestArrive) {
  TransferFixture fx = fixture("refused_by_target");
  fx.mysql(
      "CREATE TABLE t (id INT, qty INT, note VARCHAR(20));"
      "SET SESSION max_recursive_iterations = 100000;"
      "INSERT INTO t WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n"
      " WHERE i < 3000) SELECT i, IF(i = 1234, -5, i), IF(i = 2345, NULL, CONCAT('row ', i))"
      " FROM n;");
  fx.refreshLists();
  fx.firebird(
      {"CREATE TABLE \"t\" (\"id\" INTEGER, \"qty\" INTEGER CHECK (\"qty\" > 0),"
       " \"note\" VARCHAR(20) NOT NULL)"});
  selectTables(fx.mysqlList, {"t"});
  ScriptedDialogs dialogs;
  RecordingHost host;

  transfer::SendTables(Direction::ToFirebird, fx.logins, fx.mysqlList, fx.firebirdList, host);

  const auto texts = dialogs.texts();
  ASSERT_EQ(texts.size(), 3u) << texts.back().toStdString();
  EXPECT_TRUE(texts[0].contains("already exists")) << texts[0].toStdString();
  EXPECT_TRUE(texts[0].contains("PushButton3_Click at line 224")) << texts[0].toStdString();
  const struct {
    const char* why;
    const char* sql;
  } refused[] = {
      {"CHECK constraint", "sql: INSERT INTO \"t\" VALUES(1234, -5, 'row 1234')"},
      {"validation error for column", "sql: INSERT INTO \"t\" VALUES(2345, 2345, NULL)"},
  };
  for (size_t i = 0; i < std::size(refused); ++i) {
    const QString& text = texts[i + 1];
    EXPECT_TRUE(text.contains(refused[i].why)) << text.toStdString();
    EXPECT_TRUE(text.contains("PushButton3_Click at line 302")) << text.toStdString();
    EXPECT_TRUE(text.endsWith(refused[i].sql)) << text.toStdString();
  }
  EXPECT_EQ(count(fx.logins.firebird, "\"t\""), 2998);
  EXPECT_EQ(count(fx.logins.firebird, "(SELECT DISTINCT \"id\" FROM \"t\") d"), 2998)
      << "no row arrived twice";
  EXPECT_EQ(count(fx.logins.firebird, "\"t\" WHERE \"id\" IN (1234, 2345)"), 0);
  EXPECT_EQ(count(fx.logins.firebird, "\"t\" WHERE \"note\" = 'row ' || \"id\""), 2998)
      << "each row arrived whole";
  ASSERT_EQ(host.finished.size(), 1u);
  EXPECT_EQ(host.finished[0].read, 3000);
  EXPECT_EQ(host.finished[0].written, 2998);
  EXPECT_EQ(host.finished[0].rejected, 2);
  EXPECT_EQ(items(fx.firebirdList), QStringList{"t"}) << "the table holds rows now";
}

// A table of that name the target already has, whose columns are named
// otherwise: each row's own INSERT fits it, though rows sent many at once
// name the columns, and fail. Every row arrives all the same.
TEST_P(FaultMatrix, AFirebirdTableWhoseColumnsAreNamedOtherwiseTakesEveryRow) {
  TransferFixture fx = fixture("other_names");
  fx.mysql(
      "CREATE TABLE t (id INT, note VARCHAR(20));"
      "SET SESSION max_recursive_iterations = 100000;"
      "INSERT INTO t WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n"
      " WHERE i < 1000) SELECT i, CONCAT('row ', i) FROM n;");
  fx.refreshLists();
  fx.firebird({"CREATE TABLE \"t\" (NUM INTEGER, LABEL VARCHAR(20))"});
  selectTables(fx.mysqlList, {"t"});
  ScriptedDialogs dialogs;
  RecordingHost host;

  transfer::SendTables(Direction::ToFirebird, fx.logins, fx.mysqlList, fx.firebirdList, host);

  ASSERT_EQ(dialogs.texts().size(), 1u) << dialogs.texts().back().toStdString();
  EXPECT_TRUE(dialogs.texts()[0].contains("already exists")) << dialogs.texts()[0].toStdString();
  EXPECT_EQ(count(fx.logins.firebird, "\"t\" WHERE LABEL = 'row ' || NUM"), 1000);
  EXPECT_EQ(count(fx.logins.firebird, "(SELECT DISTINCT NUM FROM \"t\") d"), 1000);
  ASSERT_EQ(host.finished.size(), 1u);
  EXPECT_EQ(host.finished[0].written, 1000);
  EXPECT_EQ(host.finished[0].rejected, 0);
}

// Ends the test program when a run is not over within `seconds`: a copy that
// hangs after its server died fails its test instead of holding up the suite.
class Deadline {
 public:
  Deadline(int seconds, std::string what)
      : thread_([this, seconds, what = std::move(what)] {
          std::unique_lock<std::mutex> lock(mutex_);
          if (!met_.wait_for(lock, std::chrono::seconds(seconds), [this] { return over_; })) {
            std::fprintf(stderr, "%s did not end within %d s\n", what.c_str(), seconds);
            std::_Exit(1);
          }
        }) {}
  ~Deadline() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      over_ = true;
    }
    met_.notify_all();
    thread_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable met_;
  bool over_ = false;
  std::thread thread_;
};

// Seconds since `start`.
double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A Firebird server of the test's own dies (SIGKILL) in the middle of a
// table. Only a server can die under a copy; a file opened directly goes
// with the program.
TEST(FirebirdServerFaults, KilledUnderTheTargetTableCostsOneReportAndKeepsTheCommittedRows) {
  PrivateFirebirdServer server("killed_target");
  // Past the first commit, short of the second.
  const long long commit = engine::PumpOptions{}.rowsPerCommit;
  const long long total = commit * 5 / 2;
  TransferFixture fx("fb_killed_target", server.access());
  fx.mysql(
      "CREATE TABLE big (id INT, v VARCHAR(20)); CREATE TABLE a_rest (id INT, v VARCHAR(20));" +
      mysqlRows("big", static_cast<int>(total)) + mysqlRows("a_rest", 10));
  fx.refreshLists();
  // From the bottom of the list up: big first; a_rest would come next.
  selectTables(fx.mysqlList, {"a_rest", "big"});
  ScriptedDialogs dialogs;
  RecordingHost host;
  std::chrono::steady_clock::time_point killed;
  host.onRow = [&](long long done, long long) {
    if (done == commit * 3 / 2) {
      server.kill();
      killed = std::chrono::steady_clock::now();
    }
  };
  {
    Deadline deadline(120, "the copy into the killed server");
    transfer::SendTables(Direction::ToFirebird, fx.logins, fx.mysqlList, fx.firebirdList, host);
  }
  EXPECT_LT(secondsSince(killed), 15.0) << "the run ends soon after the server died";
  ASSERT_EQ(dialogs.messages.size(), 1u) << dialogs.messages.back().text.toStdString();
  const QString report = dialogs.messages[0].text;
  EXPECT_TRUE(report.contains("PushButton3_Click at line 302")) << report.toStdString();
  EXPECT_TRUE(report.contains("rows read were not kept")) << report.toStdString();
  EXPECT_EQ(host.started, QStringList{"big"}) << "the run ends with the table it was copying";
  ASSERT_EQ(host.finished.size(), 1u);
  const transfer::TableOutcome& big = host.finished[0];
  EXPECT_EQ(big.read, big.written + big.rejected);
  EXPECT_GE(big.written, commit) << "the first commit holds";
  EXPECT_LT(big.written, total);
  server.resume();
  EXPECT_EQ(count(fx.logins.firebird, "\"big\""), big.written)
      << "the rows counted as written are in the table";
  EXPECT_EQ(count(fx.logins.mysql, "big"), total) << "the source is as it was";
}

TEST(FirebirdServerFaults, KilledUnderTheSourceTableCostsOneReportAndWhatWasReadArrives) {
  PrivateFirebirdServer server("killed_source");
  const int total = 50000;
  TransferFixture fx("fb_killed_source", server.access());
  fx.firebird({"CREATE TABLE BIG (ID INTEGER, V VARCHAR(20))", firebirdRows("BIG", total),
               "CREATE TABLE A_REST (ID INTEGER, V VARCHAR(20))", firebirdRows("A_REST", 10)});
  fx.refreshLists();
  selectTables(fx.firebirdList, {"A_REST", "BIG"});
  ScriptedDialogs dialogs;
  RecordingHost host;
  std::chrono::steady_clock::time_point killed;
  host.onRow = [&](long long done, long long) {
    if (done == 1000) {
      server.kill();
      killed = std::chrono::steady_clock::now();
    }
  };
  {
    Deadline deadline(120, "the copy out of the killed server");
    transfer::SendTables(Direction::ToMySql, fx.logins, fx.mysqlList, fx.firebirdList, host);
  }
  EXPECT_LT(secondsSince(killed), 15.0) << "the run ends soon after the server died";
  ASSERT_EQ(dialogs.messages.size(), 1u) << dialogs.messages.back().text.toStdString();
  EXPECT_TRUE(dialogs.messages[0].text.contains("PushButton4_Click at line 262"))
      << dialogs.messages[0].text.toStdString();
  EXPECT_EQ(host.started, QStringList{"BIG"}) << "the run ends with the table it was copying";
  ASSERT_EQ(host.finished.size(), 1u);
  const transfer::TableOutcome& big = host.finished[0];
  EXPECT_GE(big.read, 1000);
  EXPECT_LT(big.read, total);
  EXPECT_EQ(big.rejected, 0);
  EXPECT_EQ(big.written, big.read) << "every row read was kept";
  EXPECT_EQ(count(fx.logins.mysql, "BIG"), big.written);
  server.resume();
  EXPECT_EQ(count(fx.logins.firebird, "BIG"), total) << "the source is as it was";
}

}  // namespace
