// The data-access layer against Firebird database files, opened by the
// embedded engine and through a server.
#include <gtest/gtest.h>

#include <algorithm>

#include "AdoTestSupport.h"
#include "ado/Connection.h"
#include "ado/Error.h"
#include "ado/Recordset.h"
#include "connections/ConnectionStrings.h"
#include "support/TestServers.h"

namespace {

using namespace ado;
using ado_test::errorFrom;
using testing_support::createFirebirdDatabase;
using testing_support::FirebirdPath;
using testing_support::freshTempFolder;

using Firebird = testing_support::FirebirdPathTest;

// The folder name holds a semicolon, a quote and a blank, and the file name holds a blank.
// RDB$DATABASE has a single row, so COUNT(*) must come back as the int64 1.
TEST_P(Firebird, OpensPathsHoldingSemicolonsQuotesAndBlanks) {
  const std::string folder = freshTempFolder("fb a;b'c d");
  const std::string path = folder + "/shop db.fdb";
  createFirebirdDatabase(fb(), path, {"CREATE TABLE t (a INTEGER)"});
  Connection c;
  c.Open(fb().login(path));
  auto rs = c.Execute("SELECT COUNT(*) FROM RDB$DATABASE");
  EXPECT_EQ(rs->Fields()[0].Value(), Value(std::int64_t{1}));
}

// A missing file and an empty path must both fail as ConnectFailed with a non-empty description.
// The second open checks that the message names the file.
TEST_P(Firebird, AWrongPathFailsWithTheEnginesMessage) {
  const std::string folder = freshTempFolder("fb_missing");
  for (const std::string& path : {folder + "/nope.fdb", std::string()}) {
    Connection c;
    try {
      c.Open(fb().login(path));
      ADD_FAILURE() << "opened " << path;
    } catch (const Error& e) {
      EXPECT_EQ(e.kind(), Error::Kind::ConnectFailed);
      EXPECT_FALSE(e.description().empty());
    }
  }
  Connection c;
  try {
    c.Open(fb().login(folder + "/nope.fdb"));
  } catch (const Error& e) {
    EXPECT_NE(e.description().find("nope.fdb"), std::string::npos) << e.description();
  }
}

// A server checks the password; the embedded engine opening a file takes any
// (the process's own user decides).
TEST_P(Firebird, OnlyAServerChecksThePassword) {
  // wrong is a copy of the test's access that differs only in its password, which holds a
  // semicolon and a quote.
  const std::string path = freshTempFolder("fb_password") + "/pw.fdb";
  createFirebirdDatabase(fb(), path);
  testing_support::FirebirdAccess wrong = fb();
  wrong.password = "not;the'password";
  Connection c;
  // On the file path the wrong password is taken and the connection opens; only the server path
  // goes on to expect a refusal.
  if (GetParam() == FirebirdPath::File) {
    c.Open(wrong.login(path));
    EXPECT_TRUE(c.IsOpen());
    return;
  }
  const Error e = errorFrom([&] { c.Open(wrong.login(path)); });
  EXPECT_EQ(e.kind(), Error::Kind::ConnectFailed) << e.description();
  EXPECT_NE(e.description().find("Your user name and password are not defined"), std::string::npos)
      << e.description();
  EXPECT_FALSE(c.IsOpen());
}

class FirebirdTypes : public testing_support::FirebirdPathTest {
 protected:
  // Each test gets a fresh database. Row 1 fills all 18 columns with edge values such as the
  // smallest SMALLINT and BIGINT, a WIN1252 byte given through an introducer, and raw octets. Row
  // 2 sets only id, v, c, tx and bl, to empty values.
  void SetUp() override {
    path_ = freshTempFolder("fb_types") + "/types.fdb";
    createFirebirdDatabase(
        fb(), path_,
        {"CREATE TABLE types_t (id INTEGER NOT NULL PRIMARY KEY, s SMALLINT, b BIGINT,"
         " n NUMERIC(18,4), d DECIMAL(7,2), small_n NUMERIC(4,1), g DOUBLE PRECISION, f FLOAT,"
         " v VARCHAR(20), c CHAR(5), w VARCHAR(10) CHARACTER SET WIN1252,"
         " o VARCHAR(4) CHARACTER SET OCTETS, tx BLOB SUB_TYPE TEXT, bl BLOB SUB_TYPE BINARY,"
         " dt DATE, tm TIME, ts TIMESTAMP, flag BOOLEAN)",
         "INSERT INTO types_t VALUES (1, -32768, -9223372036854775808, -12345678901234.5678,"
         " 12345.89, -0.5, 0.1, 1.5, 'Zoë 😀 O''Brien', 'äb', 'caf' || _WIN1252 x'E9',"
         " x'00FF0001', 'long text', x'000102', '2021-08-31', '23:59:58.1234',"
         " '2021-08-31 01:02:03.0001', TRUE)",
         "INSERT INTO types_t (id, v, c, tx, bl) VALUES (2, '', '', '', x'')"});
  }
  std::string path_;
};

// With a client cursor the count is known (2); with a server cursor it is -1. The quoted "TYPES_T"
// matches the unquoted CREATE, whose name is stored in upper case.
TEST_P(FirebirdTypes, ValuesArriveExactly) {
  for (int location : {adUseClient, adUseServer}) {
    SCOPED_TRACE(location == adUseClient ? "client cursor" : "server cursor");
    Connection c;
    c.CursorLocation = location;
    c.Open(fb().login(path_));
    Recordset rs;
    rs.Open("SELECT * FROM \"TYPES_T\" ORDER BY id", c, adOpenStatic, adLockOptimistic);
    EXPECT_EQ(rs.RecordCount(), location == adUseClient ? 2 : -1);
    // f stays bound to the record set, so after MoveNext it reads the next row's values.
    const FieldCollection& f = rs.Fields();
    ASSERT_EQ(f.count(), 18);
    EXPECT_EQ(f.Item("S").Value(), Value(std::int64_t{-32768}));
    EXPECT_EQ(f.Item("B").Value(), Value(std::int64_t{INT64_MIN}));
    EXPECT_EQ(f.Item("N").Value(), Value(Decimal{"-12345678901234.5678"}));
    EXPECT_EQ(f.Item("D").Value(), Value(Decimal{"12345.89"}));
    EXPECT_EQ(f.Item("SMALL_N").Value(), Value(Decimal{"-0.5"}));
    EXPECT_EQ(f.Item("G").Value(), Value(0.1));
    EXPECT_EQ(f.Item("F").Value(), Value(1.5f));
    // Under the NONE connection character set each column comes in its own,
    // and is read as UTF-8.
    EXPECT_EQ(f.Item("V").Value(), Value(Text{"Zo\xC3\xAB \xF0\x9F\x98\x80 O'Brien"}));
    // ä takes two UTF-8 bytes but counts as one character, so "äb" is followed by three blanks to
    // fill the five characters.
    EXPECT_EQ(f.Item("C").Value(), Value(Text{"\xC3\xA4"
                                              "b   "}));  // CHAR(5): five characters
    // The column's single WIN1252 byte comes back as a two-byte UTF-8 sequence.
    EXPECT_EQ(f.Item("W").Value(), Value(Text{"caf\xC3\xA9"}));
    EXPECT_EQ(f.Item("O").Value(), Value(Bytes{std::string("\x00\xFF\x00\x01", 4)}));
    EXPECT_EQ(f.Item("TX").Value(), Value(Text{"long text"}));
    EXPECT_EQ(f.Item("BL").Value(), Value(Bytes{std::string("\x00\x01\x02", 3)}));
    EXPECT_EQ(f.Item("DT").Value(), Value(Date{2021, 8, 31}));
    // The stored fraction .1234 s comes back as 123400, and the timestamp's .0001 s as 100, so the
    // last field counts microseconds.
    EXPECT_EQ(f.Item("TM").Value(), Value(Time{false, 23, 59, 58, 123400}));
    EXPECT_EQ(f.Item("TS").Value(), Value(DateTime{{2021, 8, 31}, {false, 1, 2, 3, 100}}));
    EXPECT_EQ(f.Item("FLAG").Value(), Value(true));
    rs.MoveNext();
    ASSERT_FALSE(rs.Eof());
    // Columns that were never set read as Null, while the empty strings and the empty blob read as
    // empty values, not as Null.
    EXPECT_EQ(f.Item("S").Value(), Value(Null{}));
    EXPECT_EQ(f.Item("DT").Value(), Value(Null{}));
    EXPECT_EQ(f.Item("V").Value(), Value(Text{""}));
    EXPECT_EQ(f.Item("TX").Value(), Value(Text{""}));
    EXPECT_EQ(f.Item("BL").Value(), Value(Bytes{""}));
    rs.MoveNext();
    EXPECT_TRUE(rs.Eof());
    rs.Close();
  }
}

// Types, sizes and native details come from the column descriptions: DefinedSize counts
// characters, 20 and 10 as declared. A UTF8 column maps to the wide types, and a WIN1252 column to
// adVarChar.
TEST_P(FirebirdTypes, FieldsDescribeTheirColumns) {
  Connection c;
  c.CursorLocation = adUseClient;
  c.Open(fb().login(path_));
  auto rs = c.Execute("SELECT * FROM types_t");
  const FieldCollection& f = rs->Fields();
  EXPECT_EQ(f.Item("N").Type(), adNumeric);
  EXPECT_EQ(f.Item("N").Precision(), 18);
  EXPECT_EQ(f.Item("N").NumericScale(), 4);
  EXPECT_EQ(f.Item("D").Precision(), 7);  // as declared, not the storage type's 9
  EXPECT_EQ(f.Item("SMALL_N").Precision(), 4);
  EXPECT_EQ(f.Item("SMALL_N").NumericScale(), 1);
  EXPECT_EQ(f.Item("B").Type(), adBigInt);
  EXPECT_EQ(f.Item("V").Type(), adVarWChar);  // UTF8
  EXPECT_EQ(f.Item("V").DefinedSize(), 20);
  EXPECT_EQ(f.Item("V").native().charset, "UTF8");
  EXPECT_EQ(f.Item("W").native().charset, "WIN1252");
  EXPECT_EQ(f.Item("W").DefinedSize(), 10);
  EXPECT_EQ(f.Item("C").Type(), adWChar);
  EXPECT_EQ(f.Item("W").Type(), adVarChar);
  EXPECT_EQ(f.Item("O").Type(), adVarBinary);
  EXPECT_EQ(f.Item("TX").Type(), adLongVarChar);
  EXPECT_EQ(f.Item("BL").Type(), adLongVarBinary);
  EXPECT_EQ(f.Item("DT").Type(), adDBDate);
  EXPECT_EQ(f.Item("TM").Type(), adDBTime);
  EXPECT_EQ(f.Item("TS").Type(), adDBTimeStamp);
  EXPECT_EQ(f.Item("FLAG").Type(), adBoolean);
  EXPECT_FALSE(f.Item("ID").native().nullable);
  EXPECT_EQ(f.Item("ID").native().table, "TYPES_T");
}

// The piece is 800 × 10 = 8,000 characters, and 25 of them make 200,000. Checking the size and the
// last ten characters shows that the blob arrived whole.
TEST_P(Firebird, LargeBlobsArriveWhole) {
  const std::string path = freshTempFolder("fb_blob") + "/blob.fdb";
  createFirebirdDatabase(fb(), path, {"CREATE TABLE big (tx BLOB SUB_TYPE TEXT)"});
  Connection c;
  c.Open(fb().login(path));
  // 200,000 characters built on the server, far beyond one blob segment: an
  // 8,000-character piece, then the blob from 25 of them (each step copies
  // the blob, so few, long steps).
  c.Execute(
      "EXECUTE BLOCK AS DECLARE b BLOB SUB_TYPE TEXT = ''; DECLARE s VARCHAR(8000) = '';"
      " DECLARE i INTEGER = 0; BEGIN "
      "WHILE (i < 800) DO BEGIN s = s || '0123456789'; i = i + 1; END i = 0; "
      "WHILE (i < 25) DO BEGIN b = b || s; i = i + 1; END "
      "INSERT INTO big VALUES (:b); END");
  auto rs = c.Execute("SELECT tx FROM big");
  const std::string text = toText(rs->Fields()[0].Value());
  ASSERT_EQ(text.size(), 200000u);
  EXPECT_EQ(text.substr(199990), "0123456789");
}

// Short blobs are read as part of their row, long ones through the blob
// calls: lengths on both sides of the bound, in text (UTF8, and NONE, whose
// bytes pass unchanged) and in bytes, come back as they went in.
TEST_P(Firebird, BlobsOfEveryLengthArriveExactly) {
  // Each text column gets the same UTF-8 string, the binary column gets bytes of (i * 7) mod 256,
  // and v gets "x". A last row is all Null.
  const std::string path = freshTempFolder("fb_blob_lengths") + "/blobs.fdb";
  createFirebirdDatabase(fb(), path,
                         {"CREATE TABLE b (id INTEGER, tu BLOB SUB_TYPE TEXT CHARACTER SET"
                          " UTF8, tw BLOB SUB_TYPE TEXT CHARACTER SET NONE,"
                          " bb BLOB SUB_TYPE BINARY, v VARCHAR(4))"});
  Connection c;
  c.Open(fb().login(path));
  std::vector<std::vector<Value>> rows;
  int id = 0;
  for (const size_t length : std::vector<size_t>{0, 1, 1023, 1024, 1025, 4096, 70000}) {
    std::string text;  // `length` bytes of UTF-8, most characters longer than one byte
    // The test keeps 3 bytes of room before adding a character, so the text never passes length.
    // For example, length 4 gives € (3 bytes) and then one 'a'; length 1 gives just "a".
    while (text.size() + 3 <= length) {
      text += text.size() % 5 == 0 ? "\xE2\x82\xAC" : "\xC3\xA9";  // € é
    }
    text.append(length - text.size(), 'a');
    std::string bytes;
    for (size_t i = 0; i < length; ++i) {
      bytes += static_cast<char>((i * 7) % 256);
    }
    rows.push_back({std::int64_t{++id}, Text{text}, Text{text}, Bytes{bytes}, Text{"x"}});
  }
  rows.push_back({std::int64_t{++id}, Null{}, Null{}, Null{}, Null{}});
  for (const auto& row : rows) {
    c.Execute("INSERT INTO b VALUES (?, ?, ?, ?, ?)", row);
  }
  // The same rows are read through a server cursor and then a client cursor. Every value must
  // match, and the row count must too.
  for (const int location : {adUseServer, adUseClient}) {
    c.CursorLocation = location;
    Recordset rs;
    rs.Open("SELECT id, tu, tw, bb, v FROM b ORDER BY id", c);
    size_t r = 0;
    for (; !rs.Eof(); rs.MoveNext(), ++r) {
      ASSERT_LT(r, rows.size());
      for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(rs.Fields()[i].Value(), rows[r][static_cast<size_t>(i)])
            << "row " << r << " column " << rs.Fields()[i].name();
      }
    }
    EXPECT_EQ(r, rows.size());
  }
}

// The inner block closes the first connection before the second one opens. A second connection
// reading the 7 shows that each Execute committed.
TEST_P(Firebird, StatementsCommitAndRejectionsCarryTheEnginesMessage) {
  const std::string path = freshTempFolder("fb_exec") + "/exec.fdb";
  createFirebirdDatabase(fb(), path);
  {
    Connection c;
    c.Open(fb().login(path));
    // A statement that returns no rows still gives back a record set, but a closed one.
    EXPECT_FALSE(c.Execute("CREATE TABLE \"Mixed Case\" (a INTEGER)")->IsOpen());
    c.Execute("INSERT INTO \"Mixed Case\" VALUES (7)");
    try {
      c.Execute("INSERT INTO \"Mixed Case\" VALUES ('not a number')");
      FAIL() << "no error";
    } catch (const Error& e) {
      EXPECT_EQ(e.kind(), Error::Kind::Rejected);
      // A value of the wrong type is refused by the engine: the error's kind is Rejected, and its
      // code and text are the engine's own.
      EXPECT_EQ(e.code(), 335544334);  // isc_convert_error
      EXPECT_NE(e.description().find("conversion error"), std::string::npos) << e.description();
    }
  }
  // A new connection sees what the first committed.
  Connection c;
  c.Open(fb().login(path));
  auto rs = c.Execute("SELECT a FROM \"Mixed Case\"");
  EXPECT_EQ(rs->Fields()[0].Value(), Value(std::int64_t{7}));
  rs->MoveNext();
  EXPECT_TRUE(rs->Eof());
}

// Tables, a quoted lower-case name, a view and system tables from both the RDB$ and MON$ families
// must all appear. The map keeps the last type seen for each name.
TEST_P(Firebird, CatalogueListsEveryTableLikeObjectWithoutPadding) {
  const std::string path = freshTempFolder("fb_cat") + "/cat.fdb";
  createFirebirdDatabase(
      fb(), path,
      {"CREATE TABLE orders (a INTEGER)", "CREATE TABLE \"lower case name\" (a INTEGER)",
       "CREATE VIEW v_orders AS SELECT a FROM orders"});
  Connection c;
  c.CursorLocation = adUseClient;
  c.Open(fb().login(path));
  auto rs = c.OpenSchema(adSchemaTables);
  std::map<std::string, std::string> types;
  for (; !rs->Eof(); rs->MoveNext()) {
    types[toText(rs->Fields().Item("TABLE_NAME").Value())] =
        toText(rs->Fields().Item("TABLE_TYPE").Value());
  }
  EXPECT_EQ(types["ORDERS"], "TABLE");
  EXPECT_EQ(types["lower case name"], "TABLE");
  EXPECT_EQ(types["V_ORDERS"], "VIEW");
  EXPECT_EQ(types["RDB$RELATIONS"], "SYSTEM TABLE");
  EXPECT_EQ(types["MON$STATEMENTS"], "SYSTEM TABLE");
  // Firebird stores names in fixed-width columns, so any trailing blank left on a name fails the
  // test.
  for (const auto& [name, type] : types) {
    EXPECT_TRUE(name.empty() || name.back() != ' ') << "padded: [" << name << "]";
  }
}

// Both suites run once for each Firebird path, the embedded file path and the server.
INSTANTIATE_ON_BOTH_FIREBIRD_PATHS(Firebird);
INSTANTIATE_ON_BOTH_FIREBIRD_PATHS(FirebirdTypes);

}  // namespace
