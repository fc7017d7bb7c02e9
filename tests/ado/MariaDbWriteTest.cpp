// Writing to MariaDB: values bound to statement markers, and explicit
// transactions.
#include <gtest/gtest.h>

#include "AdoTestSupport.h"

namespace {

using namespace ado;
using ado_test::errorFrom;
using ado_test::mariaDbLogin;
using ado_test::rowsOf;
using testing_support::mysqlExec;
using testing_support::mysqlQueryValue;

// Reads through a new client-cursor connection, separate from the one that wrote, and returns
// every row as values.
std::vector<std::vector<Value>> selectAll(const std::string& sql) {
  Connection c;
  c.CursorLocation = adUseClient;
  c.Open(mariaDbLogin());
  Recordset rs;
  rs.Open(sql, c);
  return rowsOf(rs);
}

// Repeats a fragment holding a single quote, a backslash, double quotes and multibyte characters
// until the result reaches at least `bytes`. It can overshoot by less than one fragment.
std::string longText(size_t bytes) {
  std::string s;
  while (s.size() < bytes) {
    s += "Zo\xC3\xAB \xF0\x9F\x98\x80 O'Brien \\ \"quoted\" ";
  }
  return s;
}

// Byte i is (i × 7) mod 256, so bytes 0 and 256 are NUL and byte 37 is 3. Because 7 is odd, each
// run of 256 bytes holds every byte value once.
std::string bytesWithNul(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) {
    s[i] = static_cast<char>((i * 7) % 256);
  }
  return s;
}

TEST(MariaDbParameters, EveryKindOfValueRoundTrips) {
  mysqlExec(
      "DROP TABLE IF EXISTS ado_params;"
      "CREATE TABLE ado_params (id INT PRIMARY KEY, n BIGINT, u BIGINT UNSIGNED, f FLOAT,"
      " g DOUBLE, de DECIMAL(30,9), b BOOLEAN, b1 BIT(1), d DATE, t TIME(6), dt DATETIME(6),"
      " v VARCHAR(100), vb VARBINARY(16), tx LONGTEXT, bl LONGBLOB, nn VARCHAR(5))"
      " DEFAULT CHARSET=utf8mb4;");
  // 3 << 20 is 3 MiB of text, and 1 << 20 below is 1 MiB of blob.
  const std::string text = longText(3 << 20);  // sent in pieces
  const std::string blob = bytesWithNul(1 << 20);
  // The values are listed in column order, one for each marker, with index 0 going into id and the
  // last, a null, into nn.
  const std::vector<Value> values = {
      std::int64_t{1},
      std::int64_t{INT64_MIN},
      std::uint64_t{UINT64_MAX},
      1.00000012f,
      0.1 + 0.2,
      Decimal{"-123456789012345678901.123456789"},
      true,
      true,
      Date{2021, 8, 31},
      Time{true, 838, 59, 58, 999999},
      DateTime{{1999, 12, 31}, {false, 23, 59, 59, 123456}},
      Text{"caf\xC3\xA9 \xF0\x9F\x98\x80 'a' \\n"},
      Bytes{std::string("\x00\xFF\x00\x27\x5C", 5)},
      Text{text},
      Bytes{blob},
      Null{},
  };
  Connection c;
  c.Open(mariaDbLogin());
  auto result = c.Execute(
      "INSERT INTO ado_params VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)", values);
  // An INSERT yields no rows, so the recordset it returns is closed.
  EXPECT_FALSE(result->IsOpen());

  const auto rows = selectAll("SELECT * FROM ado_params");
  ASSERT_EQ(rows.size(), 1u);
  std::vector<Value> expected = values;
  // BIT(1) at index 7 still reads back as true; only the BOOLEAN column comes back as the integer
  // 1.
  expected[6] = std::int64_t{1};  // BOOLEAN is TINYINT
  for (size_t i = 0; i < values.size(); ++i) {
    EXPECT_EQ(rows[0][i], expected[i]) << "column " << i;
  }
}

// Writes two uppercase hex digits for each byte, high nibble first, so 0xA7 becomes "A7", matching
// SQL's HEX().
std::string hex(const std::string& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

TEST(MariaDbParameters, ValuesTogetherLargerThanTheLargestPacketArriveWhole) {
  // The server's limit is read at run time, so the sizes below follow whatever it is configured
  // to.
  const auto packet = std::stoull(mysqlQueryValue("SELECT @@max_allowed_packet"));
  // MyISAM: InnoDB refuses blobs this size against its default redo log.
  mysqlExec(
      "DROP TABLE IF EXISTS ado_huge; CREATE TABLE ado_huge (a LONGBLOB, b LONGBLOB) "
      "ENGINE=MyISAM;");
  // Each value is two thirds of the packet limit, so each fits alone, but together they come to
  // 4/3 of it and cannot travel in one packet.
  const std::string blob = bytesWithNul(static_cast<size_t>(packet) * 2 / 3);
  Connection c;
  c.Open(mariaDbLogin());
  c.Execute("INSERT INTO ado_huge VALUES (?, ?)", {Bytes{blob}, Bytes{blob.substr(1)}});
  EXPECT_EQ(mysqlQueryValue("SELECT CONCAT(LENGTH(a), ' ', LENGTH(b)) FROM ado_huge"),
            std::to_string(blob.size()) + " " + std::to_string(blob.size() - 1));
  // Samples across the pieces the values travelled in, and their very ends.
  for (size_t at : {size_t{0}, (size_t{1} << 20) - 2, size_t{5} << 20, blob.size() - 9}) {
    EXPECT_EQ(mysqlQueryValue("SELECT CONCAT(HEX(SUBSTRING(a, " + std::to_string(at + 1) +
                              ", 8)), HEX(SUBSTRING(b, " + std::to_string(at + 1) +
                              ", 8))) FROM ado_huge"),
              hex(blob.substr(at, 8)) + hex(blob.substr(at + 1, 8)))
        << "at " << at;
  }
  // One value alone may not exceed it.
  const Error e = errorFrom(
      [&] { c.Execute("INSERT INTO ado_huge (a) VALUES (?)", {Bytes{bytesWithNul(packet + 1)}}); });
  EXPECT_EQ(e.kind(), Error::Kind::Rejected);
  EXPECT_NE(e.description().find("max_allowed_packet"), std::string::npos) << e.description();
}

TEST(MariaDbParameters, ValuesAColumnCannotHoldAreRefusedWithTheServersWords) {
  mysqlExec(
      "DROP TABLE IF EXISTS ado_refuse;"
      "CREATE TABLE ado_refuse (t TINYINT, v VARCHAR(5), d DATE) ENGINE=MyISAM;");
  Connection c;
  c.Open(mariaDbLogin());
  struct Case {
    const char* sql;
    Value value;
    int code;
    const char* words;
  };
  // Each case pairs a value the column cannot hold with the server error code and the phrase its
  // message must contain.
  const Case cases[] = {
      {"INSERT INTO ado_refuse (t) VALUES (?)", std::int64_t{300}, 1264, "Out of range value"},
      {"INSERT INTO ado_refuse (v) VALUES (?)", Text{"too long"}, 1406, "Data too long"},
      {"INSERT INTO ado_refuse (d) VALUES (?)", Text{"not a date"}, 1292, "Incorrect date value"},
  };
  for (const Case& k : cases) {
    const Error e = errorFrom([&] { c.Execute(k.sql, {k.value}); });
    EXPECT_EQ(e.kind(), Error::Kind::Rejected) << k.sql;
    EXPECT_EQ(e.code(), k.code) << e.description();
    EXPECT_NE(e.description().find(k.words), std::string::npos) << e.description();
  }
  // Nothing was clipped in: even a table without transactions stays empty.
  EXPECT_EQ(mysqlQueryValue("SELECT COUNT(*) FROM ado_refuse"), "0");

  // Two values for a statement with one marker: this must fail with the Usage kind rather than
  // being sent as a Rejected statement.
  const Error count = errorFrom([&] {
    c.Execute("INSERT INTO ado_refuse (t) VALUES (?)", {Null{}, Null{}});
  });
  EXPECT_EQ(count.kind(), Error::Kind::Usage) << count.description();
}

TEST(MariaDbParameters, QueriesTakeParametersAndCountWithThem) {
  mysqlExec(
      "DROP TABLE IF EXISTS ado_pq; CREATE TABLE ado_pq (id INT, name VARCHAR(10));"
      "INSERT INTO ado_pq VALUES (1, 'a'), (2, 'b'), (3, 'b'), (4, 'c');");
  Connection c;
  c.CursorLocation = adUseClient;
  c.Open(mariaDbLogin());
  // Markers are bound in order. name = 'b' matches ids 2 and 3, and id > 1 keeps both, so the
  // client cursor counts 2.
  auto rs = c.Execute("SELECT id FROM ado_pq WHERE name = ? AND id > ? ORDER BY id",
                      {Text{"b"}, std::int64_t{1}});
  EXPECT_EQ(rs->RecordCount(), 2);
  EXPECT_EQ(rowsOf(*rs), (std::vector<std::vector<Value>>{{std::int64_t{2}}, {std::int64_t{3}}}));
}

// A statement run again (once per row, say) is prepared once; it takes values
// of other kinds the next time, and follows its table when that changes.
TEST(MariaDbParameters, AStatementRunAgainTakesNewValuesAndFollowsItsTable) {
  mysqlExec("DROP TABLE IF EXISTS ado_again; CREATE TABLE ado_again (v VARCHAR(10));");
  Connection c;
  c.Open(mariaDbLogin());
  const std::string insert = "INSERT INTO ado_again (v) VALUES (?)";
  // Five kinds of value go into one VARCHAR through the same statement text. The Decimal arrives
  // as "3.5", the Bytes as "b", and the null as SQL NULL.
  for (const Value& v : {Value(Text{"a"}), Value(std::int64_t{2}), Value(Null{}),
                         Value(Decimal{"3.5"}), Value(Bytes{"b"})}) {
    c.Execute(insert, {v});
  }
  EXPECT_EQ(mysqlQueryValue("SELECT GROUP_CONCAT(COALESCE(v, '-') SEPARATOR ' ') FROM ado_again"),
            "a 2 - 3.5 b");
  // The table is recreated with a new first column. The statement names only v, so id takes its
  // default of 7 and CONCAT gives "7after".
  c.Execute("DROP TABLE ado_again");
  c.Execute("CREATE TABLE ado_again (id INT DEFAULT 7, v VARCHAR(10))");
  c.Execute(insert, {Text{"after"}});
  EXPECT_EQ(mysqlQueryValue("SELECT CONCAT(id, v) FROM ado_again"), "7after");
}

// The table is recreated before each test, and it is InnoDB so that its rows can be rolled back.
class MariaDbTransactions : public ::testing::Test {
 protected:
  void SetUp() override {
    mysqlExec(
        "DROP TABLE IF EXISTS ado_tx; CREATE TABLE ado_tx (id INT PRIMARY KEY) ENGINE=InnoDB;");
  }
  // Reads through mysqlQueryValue rather than the test's connection. It gives '-' for an empty
  // table, because GROUP_CONCAT over no rows is NULL.
  static std::string ids() {
    return mysqlQueryValue("SELECT COALESCE(GROUP_CONCAT(id ORDER BY id), '-') FROM ado_tx");
  }
};

TEST_F(MariaDbTransactions, ARefusedStatementUndoesOnlyItself) {
  Connection c;
  c.Open(mariaDbLogin());
  c.BeginTrans();
  c.Execute("INSERT INTO ado_tx VALUES (?)", {std::int64_t{1}});
  // This statement stores 2 and then hits the duplicate 1. The server undoes only this statement,
  // so 2 is gone but the earlier 1 stays within the transaction.
  const Error e = errorFrom([&] {
    c.Execute("INSERT INTO ado_tx VALUES (?), (?)", {std::int64_t{2}, std::int64_t{1}});
  });
  EXPECT_EQ(e.code(), 1062) << e.description();  // duplicate key
  c.Execute("INSERT INTO ado_tx VALUES (3)");
  EXPECT_EQ(ids(), "-");  // nothing is seen from outside before the commit
  c.CommitTrans();
  EXPECT_EQ(ids(), "1,3");
}

TEST_F(MariaDbTransactions, RollbackUndoesAndStatementsCommitOnTheirOwnAgain) {
  Connection c;
  c.Open(mariaDbLogin());
  c.BeginTrans();
  c.Execute("INSERT INTO ado_tx VALUES (1)");
  c.RollbackTrans();
  EXPECT_EQ(ids(), "-");
  c.Execute("INSERT INTO ado_tx VALUES (?)", {std::int64_t{2}});
  EXPECT_EQ(ids(), "2");
}

TEST_F(MariaDbTransactions, QueriesInsideSeeAndCountTheTransactionsRows) {
  Connection c;
  c.CursorLocation = adUseClient;
  c.Open(mariaDbLogin());
  c.BeginTrans();
  c.Execute("INSERT INTO ado_tx VALUES (1), (2)");
  {
    Recordset rs;
    rs.Open("SELECT id FROM ado_tx", c);
    // The count includes the two rows this open transaction inserted but has not yet committed.
    EXPECT_EQ(rs.RecordCount(), 2);
    EXPECT_EQ(rowsOf(rs).size(), 2u);
    rs.Close();
  }
  c.Execute("INSERT INTO ado_tx VALUES (3)");  // the query did not end the transaction
  c.CommitTrans();
  EXPECT_EQ(ids(), "1,2,3");
}

TEST_F(MariaDbTransactions, ClosingTheConnectionRollsBack) {
  Connection c;
  c.Open(mariaDbLogin());
  c.BeginTrans();
  c.Execute("INSERT INTO ado_tx VALUES (1)");
  // The connection is closed with the transaction still open and no CommitTrans.
  c.Close();
  EXPECT_EQ(ids(), "-");
}

TEST_F(MariaDbTransactions, TransactionsDoNotNestAndNeedBeginning) {
  Connection c;
  c.Open(mariaDbLogin());
  // Commit and rollback with no transaction begun, and a second BeginTrans, are each refused as
  // Usage errors.
  EXPECT_EQ(errorFrom([&] { c.CommitTrans(); }).kind(), Error::Kind::Usage);
  EXPECT_EQ(errorFrom([&] { c.RollbackTrans(); }).kind(), Error::Kind::Usage);
  c.BeginTrans();
  EXPECT_EQ(errorFrom([&] { c.BeginTrans(); }).kind(), Error::Kind::Usage);
}

}  // namespace
