// Reading from MariaDB: counted and streamed record sets over one snapshot of
// the data, lost connections told apart, and what every session sets up.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "AdoTestSupport.h"

namespace {

using namespace ado;
using ado_test::errorFrom;
using ado_test::mariaDbLogin;
using ado_test::residentBytes;
using ado_test::rowsOf;
using testing_support::mysqlExec;
using testing_support::mysqlQueryValue;

constexpr long long kBigRows = 200000;

// 200,000 rows of about 1 KB: some 200 MB when held whole.
class MariaDbBigTable : public ::testing::Test {
 protected:
  // Runs once for the whole suite, so the tests share this table. The sequence table seq_1_to_N
  // gives ids 1…200,000, and each pad is 1000 copies of one letter chosen by id modulo 26.
  static void SetUpTestSuite() {
    mysqlExec(
        "DROP TABLE IF EXISTS ado_big;"
        "CREATE TABLE ado_big (id INT PRIMARY KEY, pad VARCHAR(1000)) ENGINE=InnoDB;"
        "INSERT INTO ado_big SELECT seq, REPEAT(CHAR(65 + seq % 26), 1000) FROM seq_1_to_" +
        std::to_string(kBigRows) + ";");
  }
  // Returns the server's session id, which another session needs in order to KILL this one.
  static std::string connectionId(Connection& c) {
    auto rs = c.Execute("SELECT CONNECTION_ID()");
    return toText(rs->Fields()[0].Value());
  }
};

TEST_F(MariaDbBigTable, RecordCountIsExactBeforeTheFirstRowAndRowsAreStreamed) {
  Connection c;
  c.CursorLocation = adUseClient;
  c.Open(mariaDbLogin());
  const long long before = residentBytes();
  Recordset rs;
  // A static, read-only client cursor, whose count must be exact before any row is read.
  rs.Open("SELECT * FROM ado_big ORDER BY id;", c, adOpenStatic, adLockReadOnly);
  EXPECT_EQ(rs.RecordCount(), kBigRows);
  // 50ll << 20 is 52,428,800 bytes, about a quarter of the 200 MB table. So a count known at open
  // time must not come from holding every row.
  EXPECT_LT(residentBytes() - before, 50ll << 20) << "the rows are held in memory";
  long long n = 0;
  for (; !rs.Eof(); rs.MoveNext()) {
    ++n;
    // The check is repeated at row 100,000, so rows already passed must not pile up in memory
    // either.
    if (n == kBigRows / 2) {
      EXPECT_LT(residentBytes() - before, 50ll << 20) << "the rows read are kept";
    }
  }
  EXPECT_EQ(n, kBigRows);
}

TEST_F(MariaDbBigTable, RowsAddedAfterOpeningAreNotSeen) {
  Connection c;
  c.CursorLocation = adUseClient;
  c.Open(mariaDbLogin());
  Recordset rs;
  rs.Open("SELECT id FROM ado_big", c);
  // Another session adds the row after the open and it commits at once, yet the open record set
  // must keep both its count and its rows at 200,000.
  mysqlExec("INSERT INTO ado_big VALUES (" + std::to_string(kBigRows + 1) + ", 'late')");
  long long n = 0;
  for (; !rs.Eof(); rs.MoveNext()) {
    ++n;
  }
  EXPECT_EQ(n, kBigRows);
  EXPECT_EQ(rs.RecordCount(), kBigRows);
  rs.Close();
  // Reopening takes a new snapshot, so the late row is now counted.
  rs.Open("SELECT id FROM ado_big", c);
  EXPECT_EQ(rs.RecordCount(), kBigRows + 1);
  rs.Close();
  // Removes the late row so the other tests of the suite still find 200,000 rows.
  mysqlExec("DELETE FROM ado_big WHERE id > " + std::to_string(kBigRows));
}

TEST_F(MariaDbBigTable, KillingTheConnectionMidReadIsALostConnection) {
  Connection c;
  c.Open(mariaDbLogin());
  const std::string id = connectionId(c);
  for (int location : {adUseClient, adUseServer}) {
    SCOPED_TRACE(location == adUseClient ? "client cursor" : "server cursor");
    Connection reader;
    reader.CursorLocation = location;
    reader.Open(mariaDbLogin());
    const std::string readerId = connectionId(reader);
    Recordset rs;
    rs.Open("SELECT * FROM ado_big", reader);
    // One row is read before the kill, so the failure comes in the middle of the read.
    rs.MoveNext();
    mysqlExec("KILL CONNECTION " + readerId);
    const Error e = errorFrom([&] {
      // Reading to the end must throw, and errorFrom catches the Error.
      for (; !rs.Eof(); rs.MoveNext()) {
      }
    });
    EXPECT_EQ(e.kind(), Error::Kind::ConnectionLost) << e.description();
    EXPECT_TRUE(e.code() == 2013 || e.code() == 1927 || e.code() == 2006) << e.code();
    EXPECT_FALSE(e.description().empty());
  }
  // Killing each reader left c's session untouched.
  EXPECT_EQ(connectionId(c), id);  // other connections live on
}

TEST(MariaDbLostConnection, KillingTheConnectionBetweenWritesIsALostConnection) {
  mysqlExec("DROP TABLE IF EXISTS ado_kill; CREATE TABLE ado_kill (id INT);");
  // The kill is tested both in autocommit and inside an open transaction.
  for (bool inTransaction : {false, true}) {
    SCOPED_TRACE(inTransaction ? "in a transaction" : "autocommit");
    Connection c;
    c.Open(mariaDbLogin());
    if (inTransaction) {
      c.BeginTrans();
    }
    c.Execute("INSERT INTO ado_kill VALUES (?)", {std::int64_t{1}});
    auto rs = c.Execute("SELECT CONNECTION_ID()");
    const std::string id = toText(rs->Fields()[0].Value());
    rs->Close();
    mysqlExec("KILL CONNECTION " + id);
    // One statement binds a value and the other is plain text. Both must report a lost connection,
    // not a refused statement.
    for (const char* sql : {"INSERT INTO ado_kill VALUES (?)", "INSERT INTO ado_kill VALUES (2)"}) {
      const Error e = errorFrom([&] {
        if (std::string(sql).find('?') != std::string::npos) {
          c.Execute(sql, {std::int64_t{2}});
        } else {
          c.Execute(sql);
        }
      });
      EXPECT_EQ(e.kind(), Error::Kind::ConnectionLost) << e.description();
      EXPECT_TRUE(e.code() == 2006 || e.code() == 2013 || e.code() == 1927) << e.code();
      EXPECT_FALSE(e.description().empty());
    }
  }
}

TEST(MariaDbCounting, CountAndRowsAgreeWhileOthersWrite) {
  mysqlExec("DROP TABLE IF EXISTS ado_busy; CREATE TABLE ado_busy (id INT) ENGINE=InnoDB;");
  Connection c;
  c.CursorLocation = adUseClient;
  c.Open(mariaDbLogin());
  Connection w;
  w.Open(mariaDbLogin());
  std::atomic<bool> stop{false};
  std::atomic<long> written{0};
  // The writer uses its own connection w. Any Error sets written far below zero, which ends the
  // reading rounds and makes the final check fail.
  std::thread writer([&] {
    try {
      for (std::int64_t i = 0; !stop; ++i) {
        w.Execute("INSERT INTO ado_busy VALUES (?)", {i});
        ++written;
      }
    } catch (const Error&) {
      written = -1000000;
    }
  });
  // Rounds go on until the writer has written a few thousand rows meanwhile.
  for (int round = 0; written >= 0 && (round < 30 || written < 3000); ++round) {
    Recordset rs;
    rs.Open("SELECT id FROM ado_busy", c);
    const long long counted = rs.RecordCount();
    // The count must equal the rows then read, even though rows commit between opening and
    // reading.
    ASSERT_EQ(static_cast<long long>(rowsOf(rs).size()), counted) << "round " << round;
  }
  stop = true;
  writer.join();
  EXPECT_GE(written, 3000) << "the writer failed";
}

TEST(MariaDbCounting, QueriesThatCannotBeNestedAreCountedByReading) {
  mysqlExec(
      "DROP TABLE IF EXISTS ado_nest; CREATE TABLE ado_nest (id INT);"
      "INSERT INTO ado_nest VALUES (1), (2), (3);");
  Connection c;
  c.CursorLocation = adUseClient;
  c.Open(mariaDbLogin());
  // Two columns named id: a derived table refuses them.
  auto rs = c.Execute("SELECT a.id, b.id FROM ado_nest a JOIN ado_nest b ON b.id = a.id");
  // The count is still exact though it cannot come from wrapping the query.
  EXPECT_EQ(rs->RecordCount(), 3);
  EXPECT_EQ(rowsOf(*rs).size(), 3u);
}

TEST(MariaDbCounting, TheConnectionTakesStatementsOnceTheRowsAreRead) {
  mysqlExec(
      "DROP TABLE IF EXISTS ado_after; CREATE TABLE ado_after (id INT) ENGINE=InnoDB;"
      "INSERT INTO ado_after VALUES (1);");
  Connection c;
  c.CursorLocation = adUseClient;
  c.Open(mariaDbLogin());
  Recordset rs;
  rs.Open("SELECT id FROM ado_after", c);
  // One MoveNext passes the only row, so Eof is reached while the record set remains open.
  rs.MoveNext();
  ASSERT_TRUE(rs.Eof());
  // The record set is still open, but its read-only snapshot is over.
  c.Execute("INSERT INTO ado_after VALUES (2)");
  // Another session counts 2 rows, so the insert on the reading connection was committed.
  EXPECT_EQ(mysqlQueryValue("SELECT COUNT(*) FROM ado_after"), "2");
}

TEST(MariaDbSession, EverySessionRefusesClippingAndKeepsBackslashes) {
  mysqlExec(
      "DROP TABLE IF EXISTS ado_mode;"
      "CREATE TABLE ado_mode (v VARCHAR(3)) ENGINE=MyISAM;");
  Connection c;
  c.Open(mariaDbLogin());
  auto mode = c.Execute("SELECT @@SESSION.sql_mode");
  const std::string modes = toText(mode->Fields()[0].Value());
  // The session must hold both modes the layer adds, alongside the server's default modes.
  EXPECT_NE(modes.find("NO_BACKSLASH_ESCAPES"), std::string::npos) << modes;
  EXPECT_NE(modes.find("STRICT_ALL_TABLES"), std::string::npos) << modes;
  EXPECT_NE(modes.find("STRICT_TRANS_TABLES"), std::string::npos) << "the server's own are kept";
  // With NO_BACKSLASH_ESCAPES the SQL literal 'a\n' is stored as three characters, a backslash
  // among them, not as a newline.
  c.Execute("INSERT INTO ado_mode VALUES ('a\\n')");
  // Past the first row, only STRICT_ALL_TABLES stops clipping in a table
  // without transactions.
  const Error e = errorFrom([&] { c.Execute("INSERT INTO ado_mode VALUES ('b'), ('abcd')"); });
  EXPECT_EQ(e.code(), 1406) << e.description();
  EXPECT_EQ(mysqlQueryValue("SELECT GROUP_CONCAT(HEX(v) ORDER BY v) FROM ado_mode"), "615C6E,62");
}

TEST(MariaDbSession, TheServerWaitsForAReaderAsLongAsACommandMayTake) {
  struct Case {
    long commandTimeout;
    const char* waits;
  };
  const std::string defaultWrite = mysqlQueryValue("SELECT @@GLOBAL.net_write_timeout");
  // CommandTimeout 600 sets both waits to 600. A value of 0 sets 31,536,000 seconds (365 ×
  // 86,400). A value of 1 leaves the server's global values as they are.
  for (const Case& k : {Case{600, "600,600"}, Case{1, nullptr}, Case{0, "31536000,31536000"}}) {
    Connection c;
    c.CommandTimeout = k.commandTimeout;
    c.Open(mariaDbLogin());
    auto rs =
        c.Execute("SELECT CONCAT(@@SESSION.net_write_timeout, ',', @@SESSION.net_read_timeout)");
    const std::string expected =
        k.waits ? k.waits
                : defaultWrite + "," + mysqlQueryValue("SELECT @@GLOBAL.net_read_timeout");
    EXPECT_EQ(toText(rs->Fields()[0].Value()), expected) << "CommandTimeout " << k.commandTimeout;
  }
}

}  // namespace
