// Both transfers against the real servers: every value of every type arrives
// exactly, in both directions and on a round trip.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "support/TableReader.h"
#include "support/TestServers.h"
#include "transfer/TransferCommand.h"
#include "transfer/TransferTestSupport.h"

namespace {

using namespace testing_support;
using transfer::Direction;

// A text over 64 KB with accents and emoji, and a blob with NUL bytes.
std::string longText() {
  // Appends the whole phrase until the string holds at least 70000 bytes, so the result runs past
  // 70000 by up to one phrase; size() counts UTF-8 bytes, not characters, so the accents and emoji
  // count several each.
  std::string s;
  while (s.size() < 70000) {
    s += "Grüße, Ærø 😀 l’été ` ";
  }
  return s;
}

// Writes `bytes` as an SQL hex literal, two uppercase digits per byte, high half first: "\0a"
// gives X'0061', and an empty string gives X''.
std::string sqlHexOf(const std::string& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out = "X'";
  // Taking each byte as unsigned char keeps bytes above 127 from shifting as negative values, so
  // 0xFF gives "FF".
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out + "'";
}

// 300000 bytes counting 0 to 250 over and over, so a NUL byte starts every run of 251 and the blob
// passes every length limit a short binary column has.
std::string blobWithNuls() {
  std::string b;
  for (int i = 0; i < 300000; ++i) {
    b += static_cast<char>(i % 251);
  }
  return b;
}

// What the value read from the source becomes on the target.
using Expectation = ado::Value (*)(const ado::Value&);

// Firebird keeps a time to the ten-thousandth of a second.
ado::Time toTenThousandths(ado::Time t) {
  // Cuts, never rounds, the microseconds down to a multiple of 100: 999999 becomes 999900, and
  // 123456 becomes 123400.
  t.microsecond -= t.microsecond % 100;
  return t;
}

// The Expectation for MySQL to Firebird: a bool turns into the integer 1 or 0; a time, and the
// time part of a date-time, lose their last two microsecond digits; a date, a number, text, bytes
// and NULL are expected unchanged.
ado::Value toFirebird(const ado::Value& v) {
  if (const auto* b = std::get_if<bool>(&v)) {
    return std::int64_t{*b ? 1 : 0};  // BIT(1) becomes SMALLINT 1 or 0
  }
  if (const auto* t = std::get_if<ado::Time>(&v)) {
    return toTenThousandths(*t);
  }
  if (const auto* dt = std::get_if<ado::DateTime>(&v)) {
    return ado::DateTime{dt->date, toTenThousandths(dt->time)};
  }
  return v;
}

// A Firebird TIME in a MySQL TEXT column: hh:mm:ss, and .ffff when the
// time has a fraction.
std::string timeText(const ado::Time& t) {
  // 23:59:59.999999 gives "23:59:59.9999" and 12:00:00.5 (500000 microseconds) gives
  // "12:00:00.5000"; a fraction under 100 microseconds writes no fraction at all.
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.hour, t.minute, t.second);
  std::string out = text;
  if (t.microsecond / 100 != 0) {
    std::snprintf(text, sizeof text, ".%04d", t.microsecond / 100);
    out += text;
  }
  return out;
}

// The Expectation for Firebird to MySQL: a BOOLEAN arrives as the text "True" or "False", a TIME
// as its timeText, a DATE as a date-time at midnight, and anything else as it was.
ado::Value toMySql(const ado::Value& v) {
  if (const auto* b = std::get_if<bool>(&v)) {
    return ado::Text{*b ? "True" : "False"};
  }
  if (const auto* t = std::get_if<ado::Time>(&v)) {
    return ado::Text{timeText(*t)};
  }
  if (const auto* d = std::get_if<ado::Date>(&v)) {
    return ado::DateTime{*d, {}};
  }
  return v;
}

// Whole values are compared; a failure shows where they part, not all of
// a 300 KB value.
void expectSameValue(const std::string& want, const std::string& got, const std::string& where) {
  // Equal values report nothing; only a mismatch pays for the scan below.
  if (got == want) {
    return;
  }
  // `at` ends on the first byte that differs, or on the shorter length when one value is a prefix
  // of the other.
  size_t at = 0;
  while (at < want.size() && at < got.size() && want[at] == got[at]) {
    ++at;
  }
  // The excerpt starts up to 40 bytes before the split and runs 120 bytes; substr stops at the end
  // of a shorter string.
  const size_t from = at > 40 ? at - 40 : 0;
  ADD_FAILURE() << where << ": the values part at character " << at << " (lengths " << want.size()
                << " and " << got.size() << ")\n  want ..." << want.substr(from, 120)
                << "\n  got  ..." << got.substr(from, 120);
}

// ASSERT_EQ leaves only this helper, not the test, when the column or row counts differ, so the
// cell loop never indexes past either table. Rows are matched by position, which is why callers
// read both sides with the same ORDER BY.
void expectSameTable(const TableData& source, const TableData& target, Expectation expect) {
  ASSERT_EQ(target.fields.size(), source.fields.size());
  ASSERT_EQ(target.rows.size(), source.rows.size());
  for (size_t j = 0; j < source.fields.size(); ++j) {
    EXPECT_EQ(target.fields[j].name, source.fields[j].name);
  }
  for (size_t r = 0; r < source.rows.size(); ++r) {
    for (size_t j = 0; j < source.fields.size(); ++j) {
      // Both sides go through describeValue, so a cell must match in kind as well as in value: a
      // number is not equal to the same digits as text.
      expectSameValue(describeValue(expect(source.rows[r][j])), describeValue(target.rows[r][j]),
                      "row " + std::to_string(r) + " column " + source.fields[j].name);
    }
  }
}

using ExactTransfers = TransferTest;
// Each TEST_P of this suite runs twice, once on the embedded file and once through the loopback
// server.
INSTANTIATE_ON_BOTH_FIREBIRD_PATHS(ExactTransfers);

// One column per MySQL type, plus two names the quoting must carry: one holding a double quote and
// one holding a backtick, which SQL writes doubled.
const char* kMySqlEveryType = R"sql(
CREATE TABLE `Every Type` (
  id INT PRIMARY KEY,
  ti TINYINT, tu TINYINT UNSIGNED, si SMALLINT, su SMALLINT UNSIGNED,
  mi MEDIUMINT, i INT, iu INT UNSIGNED, bi BIGINT, bu BIGINT UNSIGNED,
  d DECIMAL(18,4), d30 DECIMAL(30,4), d0 DECIMAL(10,0),
  f FLOAT, db DOUBLE,
  b1 BIT(1), b12 BIT(12),
  bin BINARY(4), vb VARBINARY(20), bl BLOB, lb LONGBLOB,
  c CHAR(10), vc VARCHAR(40), e ENUM('a','b'), st SET('x','y'),
  tt TEXT, lt LONGTEXT, js JSON,
  dt DATE, tm TIME(6), dtm DATETIME(6), ts TIMESTAMP(6) NULL,
  `Mixed "Case` VARCHAR(5), `with``tick` INT
);
)sql";

// Four rows: the lowest value or emptiest text of each type, the highest or fullest, a row NULL in
// every column but id, and a row of odd values such as a half second and a bare space.
TEST_P(ExactTransfers, EveryMySqlTypeArrivesInFirebirdExactly) {
  TransferFixture fx = fixture("every_mysql");
  fx.mysql(kMySqlEveryType);
  fx.mysql(
      "INSERT INTO `Every Type` VALUES (1, -128, 0, -32768, 0, -8388608, -2147483648, 0,"
      " -9223372036854775808, 0, -99999999999999.9999, -99999999999999.9999, -9999999999,"
      " -3.4e38, -1.7976931348623157e308, 0, b'000000000000', X'00000000', '', '', '',"
      " '', '', 'a', '', '', '', '{}', '0001-01-01', '00:00:00', '0001-01-01 00:00:00', NULL,"
      " '', 0);"
      "INSERT INTO `Every Type` VALUES (2, 127, 255, 32767, 65535, 8388607, 2147483647,"
      " 4294967295, 9223372036854775807, 9223372036854775807, 99999999999999.9999,"
      " 12345.6789, 9999999999, 1.0000001, 1e-1 + 2e-1, 1, b'101010101010', X'00FF00FF',"
      " X'0001275C0A00', " +
      sqlHexOf(std::string("\0a\0b\xff", 5)) + ", " + sqlHexOf(blobWithNuls()) +
      ", 'abc', 'Ünïcödé 😀 O''Brien \\\\ `', 'b', 'x,y', '2021-08-31',"
      " '" +
      longText() +
      "', '{\"a\": [1, \"é\"]}', '9999-12-31', '23:59:59.999999',"
      " '9999-12-31 23:59:59.999999', '2021-08-31 13:05:09.123456', 'aB\"c', -1);"
      "INSERT INTO `Every Type` (id) VALUES (3);"
      "INSERT INTO `Every Type` VALUES (4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.0001, 0, 0,"
      " 16777216, 1e300, NULL, NULL, NULL, NULL, NULL, NULL, ' ', '1.2', NULL, NULL,"
      " '12:30', '', NULL, '2021-08-31', '12:00:00.5', '2021-08-31 00:00:00', NULL, '', NULL);");
  // The lists are read again so the table just made is there to select.
  fx.refreshLists();
  selectTables(fx.mysqlList, {"Every Type"});
  ScriptedDialogs dialogs;
  RecordingHost host;

  // The sent table must land in the Firebird list; every cell read back from there is compared
  // with the MySQL cell passed through toFirebird.
  transfer::SendTables(Direction::ToFirebird, fx.logins, fx.mysqlList, fx.firebirdList, host);

  // The text after << is only built when the expectation fails, so front() is called only when
  // messages holds something.
  EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages.front().text.toStdString();
  EXPECT_EQ(items(fx.firebirdList), QStringList{"Every Type"});
  const TableData source = readTable(fx.logins.mysql, "SELECT * FROM `Every Type` ORDER BY id");
  const TableData target =
      readTable(fx.logins.firebird, "SELECT * FROM \"Every Type\" ORDER BY \"id\"");
  expectSameTable(source, target, toFirebird);
  // The fixture holds the values it means to: a double that needs 17 digits.
  EXPECT_EQ(describeValue(source.rows[1][source.column("db")]).substr(0, 26),
            "double:0.30000000000000004");
  // Each of the four rows is counted as read and written, and none as rejected.
  ASSERT_EQ(host.finished.size(), 1u);
  EXPECT_EQ(host.finished[0].read, 4);
  EXPECT_EQ(host.finished[0].written, 4);
  EXPECT_EQ(host.finished[0].rejected, 0);
}

// The Firebird types into MySQL; the fourth row holds the tab, newline, backslash-N and NULL text
// that a bulk load would otherwise take as escapes or as NULL.
TEST_P(ExactTransfers, EveryFirebirdTypeArrivesInMySqlExactly) {
  TransferFixture fx = fixture("every_firebird");
  // The fixture's connection has no character set: the WIN1252 column gets
  // the bytes as they stand, so \xE9 is é there.
  fx.firebird({
      "CREATE TABLE \"Every Type\" (ID INTEGER NOT NULL PRIMARY KEY, SI SMALLINT, I INTEGER,"
      " BI BIGINT, N NUMERIC(18,4), N2 NUMERIC(4,2), DC DECIMAL(9,3), F FLOAT,"
      " D DOUBLE PRECISION, C CHAR(10), VC VARCHAR(40), VCW VARCHAR(20) CHARACTER SET WIN1252,"
      " OC CHAR(4) CHARACTER SET OCTETS, OV VARCHAR(20) CHARACTER SET OCTETS,"
      " BT BLOB SUB_TYPE TEXT, BB BLOB SUB_TYPE BINARY, DT DATE, TM TIME, TS TIMESTAMP,"
      " BO BOOLEAN, \"Mixed \"\"Case\" VARCHAR(5))",
      "INSERT INTO \"Every Type\" VALUES (1, -32768, -2147483648, -9223372036854775808,"
      " -99999999999999.9999, -99.99, -999999.999, -3.4e38, -1.7e308,"
      " '', '', '', X'00000000', X'', '', X'', '01/01/0001', '00:00:00',"
      " '01/01/0001 00:00:00', FALSE, '')",
      "INSERT INTO \"Every Type\" VALUES (2, 32767, 2147483647, 9223372036854775807,"
      " 99999999999999.9999, 99.99, 999999.999, 1.0000001, 2.5e-300, 'abc',"
      " 'Ünïcödé 😀 O''Brien \\ `', 'caf\xE9 \x80', X'00FF00FF', X'0001275C0A00',"
      " '2021-08-31', " +
          sqlHexOf(std::string("\0a\0b\xff", 5)) +
          ", '12/31/9999',"
          " '23:59:59.9999', '12/31/9999 23:59:59.9999', TRUE, 'aB\"c')",
      "INSERT INTO \"Every Type\" (ID) VALUES (3)",
      // What bulk loads write as escapes or take as NULL, as values.
      "INSERT INTO \"Every Type\" (ID, C, VC, OV, BT) VALUES (4, 'NULL', 'a\tb\nc\\N\\',"
      " X'095C4E0A005C', '\\N')",
  });
  // The lists are refreshed so the new Firebird table can be selected.
  fx.refreshLists();
  selectTables(fx.firebirdList, {"Every Type"});
  ScriptedDialogs dialogs;
  RecordingHost host;

  transfer::SendTables(Direction::ToMySql, fx.logins, fx.mysqlList, fx.firebirdList, host);

  EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages.front().text.toStdString();
  EXPECT_EQ(items(fx.mysqlList), QStringList{"Every Type"});
  const TableData source =
      readTable(fx.logins.firebird, "SELECT * FROM \"Every Type\" ORDER BY ID");
  const TableData target = readTable(fx.logins.mysql, "SELECT * FROM `Every Type` ORDER BY ID");
  // Each value is expected as toMySql makes it, on top of what the WIN1252 check below adds.
  expectSameTable(source, target, toMySql);
  // The WIN1252 column's bytes were read as characters.
  EXPECT_EQ(describeValue(target.rows[1][target.column("VCW")]), "text:café €");
}

// Every column of the single row must arrive whole although, as UTF8, the row is too wide for one
// Firebird row.
TEST_P(ExactTransfers, ARowWiderThanFirebirdAllowsStillArrivesWhole) {
  TransferFixture fx = fixture("wide_row");
  // 10 x 2,000 latin1 characters fit a MySQL row; as UTF8 in Firebird they
  // would need 80,000 bytes, more than a Firebird row holds.
  std::string columns = "id INT";
  // The loop adds ten VARCHAR(2000) columns and, for each, a value of 2000 two-byte characters.
  std::string values = "1";
  for (int i = 0; i < 10; ++i) {
    columns += ", c" + std::to_string(i) + " VARCHAR(2000)";
    values += ", REPEAT('é', 2000)";
  }
  // latin1 keeps each 'é' to one byte on the MySQL side, so the row fits there.
  fx.mysql("CREATE TABLE wide (" + columns + ") CHARACTER SET latin1; INSERT INTO wide VALUES (" +
           values + ");");
  fx.refreshLists();
  selectTables(fx.mysqlList, {"wide"});
  ScriptedDialogs dialogs;
  RecordingHost host;
  transfer::SendTables(Direction::ToFirebird, fx.logins, fx.mysqlList, fx.firebirdList, host);
  EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages.front().text.toStdString();
  expectSameTable(readTable(fx.logins.mysql, "SELECT * FROM wide"),
                  readTable(fx.logins.firebird, "SELECT * FROM \"wide\""), toFirebird);
}

// A table of many rows: into a file they go one prepared INSERT each and
// commit at the end; into a server, two connections take turns with blocks
// of them. Either way every row arrives once, with every value.
TEST_P(ExactTransfers, ATableOfManyRowsArrivesWholeEachRowOnce) {
  // 7000 rows; the note is NULL on every 97th row, and its length changes from row to row.
  TransferFixture fx = fixture("many_rows");
  fx.mysql(
      "CREATE TABLE many (id INT, note TEXT, amount DECIMAL(12,2), at DATETIME(3));"
      "SET SESSION max_recursive_iterations = 100000;"
      "INSERT INTO many WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n"
      " WHERE i < 7000) SELECT i, IF(i % 97 = 0, NULL, CONCAT(REPEAT('é', i % 50), i)),"
      " (i * 37 % 100000) / 100 - 500, TIMESTAMPADD(SECOND, i * 3607, '2001-02-03 04:05:06.789')"
      " FROM n;");
  fx.refreshLists();
  selectTables(fx.mysqlList, {"many"});
  ScriptedDialogs dialogs;
  RecordingHost host;
  transfer::SendTables(Direction::ToFirebird, fx.logins, fx.mysqlList, fx.firebirdList, host);
  EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages.front().text.toStdString();
  const TableData target = readTable(fx.logins.firebird, "SELECT * FROM \"many\" ORDER BY \"id\"");
  // The row count is asserted first, so a short or doubled table fails here before the
  // cell-by-cell compare.
  ASSERT_EQ(target.rows.size(), 7000u);
  expectSameTable(readTable(fx.logins.mysql, "SELECT * FROM many ORDER BY id"), target, toFirebird);
  ASSERT_EQ(host.finished.size(), 1u);
  // Written matching 7000 with nothing rejected shows no block of rows was lost or sent twice.
  EXPECT_EQ(host.finished[0].written, 7000);
  EXPECT_EQ(host.finished[0].rejected, 0);
}

// A name holding both a double quote and a backtick, taken to Firebird and then back into a second
// MySQL database.
TEST_P(ExactTransfers, NamesWithQuotesOfEitherKindCrossBothWays) {
  TransferFixture there = fixture("quoted_names");
  TransferFixture back = fixture("quoted_names_back");
  there.mysql(
      "CREATE TABLE `Q\"uo``te d` (`c\"1` INT, `c``2` VARCHAR(5), `Mixed Case` INT);"
      "INSERT INTO `Q\"uo``te d` VALUES (1, 'x', 2);");
  there.refreshLists();
  // The name as the lists show it: one backtick, where the SQL above writes two.
  const QString name = QStringLiteral("Q\"uo`te d");
  selectTables(there.mysqlList, {name});
  ScriptedDialogs dialogs;
  RecordingHost host;
  transfer::SendTables(Direction::ToFirebird, there.logins, there.mysqlList, there.firebirdList,
                       host);
  // The second fixture opens the Firebird file the first one wrote into.
  back.logins.firebird = there.logins.firebird;
  back.refreshLists();
  // The table must be listed under its exact name once it is in Firebird.
  EXPECT_EQ(items(back.firebirdList), QStringList{name});
  selectTables(back.firebirdList, {name});
  transfer::SendTables(Direction::ToMySql, back.logins, back.mysqlList, back.firebirdList, host);
  EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages.front().text.toStdString();
  EXPECT_EQ(items(back.mysqlList), QStringList{name});
  // Both reads come from MySQL, so the identity Expectation applies.
  expectSameTable(readTable(there.logins.mysql, "SELECT * FROM `Q\"uo``te d`"),
                  readTable(back.logins.mysql, "SELECT * FROM `Q\"uo``te d`"),
                  [](const ado::Value& v) { return v; });
}

// MySQL to Firebird and back: every value must come home exactly as it left, with negative zero,
// 1e-300, NULLs, empty blobs and a long text among them.
TEST_P(ExactTransfers, ARoundTripThroughFirebirdGivesBackEveryValue) {
  TransferFixture there = fixture("round_trip");
  TransferFixture back = fixture("round_trip_back");
  there.mysql(
      "CREATE TABLE orders (id BIGINT, note VARCHAR(100), price DECIMAL(12,2), weight DOUBLE,"
      " at DATETIME(4), picture BLOB, memo MEDIUMTEXT);"
      "INSERT INTO orders VALUES (1, 'O''Brien', 12.50, 0.1, '2021-08-31 13:05:09.1234',"
      " X'00FF', 'x'), (2, '', 0, -0.0, '0001-01-01 00:00:00', X'', ''),"
      " (3, NULL, NULL, NULL, NULL, NULL, NULL), (-9223372036854775808, '\\\\', -0.01, 1e-300,"
      " '9999-12-31 23:59:59.9999', X'00', '" +
      longText() + "');");
  there.refreshLists();
  selectTables(there.mysqlList, {"orders"});
  ScriptedDialogs dialogs;
  RecordingHost host;
  transfer::SendTables(Direction::ToFirebird, there.logins, there.mysqlList, there.firebirdList,
                       host);

  // Back from that Firebird file into a second MySQL database.
  back.logins.firebird = there.logins.firebird;
  // With the first fixture's Firebird login, this list shows the tables sent there.
  back.refreshLists();
  selectTables(back.firebirdList, {"orders"});
  transfer::SendTables(Direction::ToMySql, back.logins, back.mysqlList, back.firebirdList, host);

  EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages.front().text.toStdString();
  const TableData original = readTable(there.logins.mysql, "SELECT * FROM orders ORDER BY id");
  const TableData returned = readTable(back.logins.mysql, "SELECT * FROM orders ORDER BY id");
  // The two MySQL reads share ORDER BY id, so row positions line up.
  expectSameTable(original, returned, [](const ado::Value& v) { return v; });
}

}  // namespace

namespace {

// Reads a whole file in binary, 64 KB at a time; it throws only when the file will not open.
std::string fileText(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) {
    throw std::runtime_error("cannot read " + path);
  }
  std::string text;
  char buf[65536];
  size_t n = 0;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
    text.append(buf, n);
  }
  std::fclose(f);
  return text;
}

// Each side is quoted in its own way, backticks for MySQL and double quotes for Firebird. There is
// no ORDER BY, so rows are compared in the order each server returns them.
void expectEveryListedTableCopied(const std::string& sourceLogin, const std::string& targetLogin,
                                  const QStringList& tables, bool intoFirebird) {
  for (const QString& name : tables) {
    const std::string t = name.toStdString();
    const std::string sourceSql =
        "SELECT * FROM " + (intoFirebird ? "`" + t + "`" : "\"" + t + "\"");
    const std::string targetSql =
        "SELECT * FROM " + (intoFirebird ? "\"" + t + "\"" : "`" + t + "`");
    // Failures inside expectSameTable are labelled with the table's name.
    SCOPED_TRACE(t);
    expectSameTable(readTable(sourceLogin, sourceSql), readTable(targetLogin, targetSql),
                    intoFirebird ? toFirebird : toMySql);
  }
}

}  // namespace

// The shipped demo script goes into MySQL and across, then the shipped Firebird sample comes back
// into MySQL.
TEST_P(ExactTransfers, TheDemoDatabasesCrossWholeBothWays) {
  TransferFixture fx = fixture("demo");
  fx.mysql(fileText(std::string(QUILLFEN_SOURCE_DIR) + "/resources/demo-mysql.sql"));
  // The sample database as the program ships it, copied so it stays as it is
  // (and so that a server may open the copy).
  const std::string sample = fx.firebirdPath + ".sample.fdb";
  // copy_file with default options throws if the target exists, so a file left over from an
  // earlier run stops the test.
  std::filesystem::copy_file(programFolder() + "/Samples/sample.fdb", sample);
  FixedLogins fromSample = fx.logins;
  // The login for the copy goes by the same path as this test's own Firebird file.
  fromSample.firebird = testFirebirdLogin(fb(), sample);

  fx.refreshLists();
  // Every listed MySQL table is selected and sent together.
  const QStringList mysqlTables = items(fx.mysqlList);
  ASSERT_FALSE(mysqlTables.isEmpty());
  selectTables(fx.mysqlList, mysqlTables);
  ScriptedDialogs dialogs;
  RecordingHost host;
  transfer::SendTables(Direction::ToFirebird, fx.logins, fx.mysqlList, fx.firebirdList, host);
  EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages.front().text.toStdString();
  // The Firebird list must show the same names in the same order.
  EXPECT_EQ(items(fx.firebirdList), mysqlTables);
  expectEveryListedTableCopied(fx.logins.mysql, fx.logins.firebird, mysqlTables, true);

  // The sample's tables (and its view) into a MySQL database of their own.
  TransferFixture back = fixture("demo_back");
  // The second fixture reads from the sample copy and writes into a MySQL database of its own.
  back.logins.firebird = fromSample.firebird;
  back.refreshLists();
  const QStringList sampleTables = items(back.firebirdList);
  ASSERT_FALSE(sampleTables.isEmpty());
  selectTables(back.firebirdList, sampleTables);
  transfer::SendTables(Direction::ToMySql, back.logins, back.mysqlList, back.firebirdList, host);
  EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages.front().text.toStdString();
  // Every table and the view in the sample must arrive under its own name, in list order.
  EXPECT_EQ(items(back.mysqlList), sampleTables);
  expectEveryListedTableCopied(back.logins.firebird, back.logins.mysql, sampleTables, false);
}
