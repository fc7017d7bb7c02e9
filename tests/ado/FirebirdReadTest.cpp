// Reading from Firebird: counted and streamed record sets over one snapshot
// of the data, and lost connections told apart.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>

#include "AdoTestSupport.h"

namespace {

using namespace ado;
using ado_test::errorFrom;
using ado_test::firebirdLogin;
using ado_test::residentBytes;
using ado_test::rowsOf;
using testing_support::createFirebirdDatabase;
using testing_support::FirebirdPath;
using testing_support::freshTempFolder;

// This is also the highest id in the table. Tests that add rows use kBigRows + 1 and then delete
// every id above kBigRows, so the shared table is restored.
constexpr long long kBigRows = 100000;

// 100,000 rows of 1,000 bytes: some 100 MB when held whole. Made once for
// each path in a test program (each test runs in a program of its own).
class FirebirdBigTable : public testing_support::FirebirdPathTest {
 protected:
  // An empty map entry means the database for this path has not been made yet in this program. The
  // EXECUTE BLOCK inserts ids 1 to kBigRows, each padded with 1000 copies of one letter, where 65
  // + i mod 26 cycles through A to Z.
  void SetUp() override {
    std::string& path = paths_[GetParam()];
    if (path.empty()) {
      path =
          freshTempFolder("fb_big_" + testing_support::firebirdPathName(GetParam())) + "/big.fdb";
      createFirebirdDatabase(
          fb(), path,
          {"CREATE TABLE big (id INTEGER NOT NULL PRIMARY KEY,"
           " pad VARCHAR(1000) CHARACTER SET OCTETS)",
           "EXECUTE BLOCK AS DECLARE i INTEGER = 1; BEGIN WHILE (i <= " + std::to_string(kBigRows) +
               ") DO BEGIN INSERT INTO big VALUES (:i, LPAD('', 1000, ASCII_CHAR(65 + MOD(:i, "
               "26)))); i = i + 1; END END"});
    }
    path_ = path;
  }
  // CURRENT_CONNECTION is the engine's id for the calling attachment; it is read here as a 64-bit
  // integer.
  static std::int64_t attachmentId(Connection& c) {
    auto rs = c.Execute("SELECT CURRENT_CONNECTION FROM RDB$DATABASE");
    return std::get<std::int64_t>(rs->Fields()[0].Value());
  }
  std::string login() const { return firebirdLogin(fb(), path_); }
  std::string path_;

 private:
  // The map is static, so later tests in the same program reuse the database their path already
  // made.
  static inline std::map<FirebirdPath, std::string> paths_;
};

// 40ll << 20 is 41,943,040 bytes, well under the roughly 100 MB the rows would fill. The count
// must be exact right after Open, and memory must stay under the bound both after Open and after
// reading every row.
TEST_P(FirebirdBigTable, RecordCountIsExactBeforeTheFirstRowAndRowsAreStreamed) {
  Connection c;
  c.CursorLocation = adUseClient;
  c.Open(login());
  const long long before = residentBytes();
  Recordset rs;
  rs.Open("SELECT * FROM big ORDER BY id;", c, adOpenStatic, adLockReadOnly);
  EXPECT_EQ(rs.RecordCount(), kBigRows);
  EXPECT_LT(residentBytes() - before, 40ll << 20) << "the rows are held in memory";
  long long n = 0;
  for (; !rs.Eof(); rs.MoveNext()) {
    ++n;
  }
  EXPECT_LT(residentBytes() - before, 40ll << 20) << "the rows read are kept";
  EXPECT_EQ(n, kBigRows);
}

// rs is opened before the other connection inserts, so reading it must still give kBigRows rows; a
// fresh Open counts the new row.
TEST_P(FirebirdBigTable, RowsAddedAfterOpeningAreNotSeen) {
  Connection c;
  c.CursorLocation = adUseClient;
  c.Open(login());
  Connection other;
  other.Open(login());
  Recordset rs;
  rs.Open("SELECT id FROM big", c);
  other.Execute("INSERT INTO big (id) VALUES (?)", {std::int64_t{kBigRows + 1}});
  EXPECT_EQ(static_cast<long long>(rowsOf(rs).size()), kBigRows);
  rs.Close();
  rs.Open("SELECT id FROM big", c);
  EXPECT_EQ(rs.RecordCount(), kBigRows + 1);
  rs.Close();
  // The final delete removes the added row, so the shared table is back to kBigRows rows for the
  // later tests in this program.
  other.Execute("DELETE FROM big WHERE id > ?", {std::int64_t{kBigRows}});
}

// For each cursor location, one row is read first and then the reader's attachment is deleted.
// Reading on and writing must both then fail as ConnectionLost; errorFrom records a failure when
// no error comes.
TEST_P(FirebirdBigTable, EndingTheAttachmentMidReadIsALostConnection) {
  Connection admin;
  admin.Open(login());
  for (int location : {adUseClient, adUseServer}) {
    SCOPED_TRACE(location == adUseClient ? "client cursor" : "server cursor");
    Connection reader;
    reader.CursorLocation = location;
    reader.Open(login());
    const std::int64_t id = attachmentId(reader);
    Recordset rs;
    rs.Open("SELECT * FROM big", reader);
    rs.MoveNext();
    // Firebird's way of killing a connection.
    admin.Execute("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = ?", {id});
    const Error read = errorFrom([&] {
      for (; !rs.Eof(); rs.MoveNext()) {
      }
    });
    EXPECT_EQ(read.kind(), Error::Kind::ConnectionLost) << read.description();
    EXPECT_NE(read.code(), 0);
    const Error write = errorFrom([&] { reader.Execute("DELETE FROM big WHERE id < 0"); });
    EXPECT_EQ(write.kind(), Error::Kind::ConnectionLost) << write.description();
  }
}

using FirebirdCounting = testing_support::FirebirdPathTest;

// The writer thread alone uses w, and the main thread alone uses c. When any insert fails, written
// is set to -1,000,000: this ends the loop, and the final check then fails.
TEST_P(FirebirdCounting, CountAndRowsAgreeWhileOthersWrite) {
  const std::string path = freshTempFolder("fb_busy") + "/busy.fdb";
  createFirebirdDatabase(fb(), path, {"CREATE TABLE busy (id INTEGER)"});
  Connection c;
  c.CursorLocation = adUseClient;
  c.Open(firebirdLogin(fb(), path));
  Connection w;
  w.Open(firebirdLogin(fb(), path));
  std::atomic<bool> stop{false};
  std::atomic<long> written{0};
  std::thread writer([&] {
    try {
      for (std::int64_t i = 0; !stop; ++i) {
        w.Execute("INSERT INTO busy VALUES (?)", {i});
        ++written;
      }
    } catch (const Error&) {
      written = -1000000;
    }
  });
  // The loop runs at least 30 rounds and goes on until 1000 rows have been written. In each round
  // the count taken at Open must equal the number of rows read.
  for (int round = 0; written >= 0 && (round < 30 || written < 1000); ++round) {
    Recordset rs;
    rs.Open("SELECT id FROM busy", c);
    const long long counted = rs.RecordCount();
    ASSERT_EQ(static_cast<long long>(rowsOf(rs).size()), counted) << "round " << round;
  }
  stop = true;
  writer.join();
  EXPECT_GE(written, 1000) << "the writer failed";
}

// These are unnamed, repeated and CTE-sourced columns of the same name; each query must still
// report one record and yield one row.
TEST_P(FirebirdCounting, UnnamedAndRepeatedColumnsAreCounted) {
  const std::string path = freshTempFolder("fb_nest") + "/nest.fdb";
  createFirebirdDatabase(fb(), path);
  Connection c;
  c.CursorLocation = adUseClient;
  c.Open(firebirdLogin(fb(), path));
  for (const char* sql : {"SELECT 1, 1 FROM RDB$DATABASE",
                          "SELECT r.RDB$RELATION_ID, r.RDB$RELATION_ID FROM RDB$DATABASE r",
                          "WITH x AS (SELECT 1 AS a FROM RDB$DATABASE) SELECT a, a FROM x"}) {
    auto rs = c.Execute(sql);
    EXPECT_EQ(rs->RecordCount(), 1) << sql;
    EXPECT_EQ(rowsOf(*rs).size(), 1u) << sql;
  }
}

// Each test in both suites runs once for each Firebird path.
INSTANTIATE_ON_BOTH_FIREBIRD_PATHS(FirebirdBigTable);
INSTANTIATE_ON_BOTH_FIREBIRD_PATHS(FirebirdCounting);

}  // namespace
