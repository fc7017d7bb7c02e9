// MariaDB columns as the layer describes and reads them: every native type's
// ADO code and sizes, and its values exact to the bit, through both cursors.
#include <gtest/gtest.h>

#include <cstring>

#include "AdoTestSupport.h"

namespace {

using namespace ado;
using ado_test::mariaDbLogin;
using ado_test::rowsOf;
using testing_support::mysqlExec;

// One expected description for each column: the native type name, then the ADO type code,
// DefinedSize, Precision and NumericScale that the loop below compares against the recordset's
// Field of the same name.
struct ColumnCase {
  const char* column;
  const char* typeName;
  int type;
  long long definedSize;
  int precision;
  int scale;
};

TEST(MariaDbColumns, EachNativeTypeHasItsAdoDescription) {
  mysqlExec(
      "DROP TABLE IF EXISTS ado_columns;"
      "CREATE TABLE ado_columns (ti TINYINT, tu TINYINT UNSIGNED, bo BOOLEAN, si SMALLINT,"
      " su SMALLINT UNSIGNED, yr YEAR, mi MEDIUMINT, mu MEDIUMINT UNSIGNED, i INT,"
      " iu INT UNSIGNED, bi BIGINT, bu BIGINT UNSIGNED, de DECIMAL(10,3), du DECIMAL(5,0) UNSIGNED,"
      " fl FLOAT, db DOUBLE, b1 BIT(1), b9 BIT(9), bn BINARY(5), vb VARBINARY(20), tb TINYBLOB,"
      " bl BLOB, mb MEDIUMBLOB, lb LONGBLOB, ch CHAR(5), chl CHAR(5) CHARACTER SET latin1,"
      " en ENUM('a','bb'), st SET('x','y'), vc VARCHAR(10), vl VARCHAR(10) CHARACTER SET latin1,"
      " tt TINYTEXT, tx TEXT, mt MEDIUMTEXT, lt LONGTEXT, ltl LONGTEXT CHARACTER SET latin1,"
      " js JSON, d DATE, t TIME(3), dt DATETIME(6), ts TIMESTAMP NULL)"
      " DEFAULT CHARSET=utf8mb4;");
  // The ENUM and SET sizes come from their longest value, so 'bb' gives 2 and 'x,y' gives 3. Text
  // sizes count characters, so vc expects 10 even though its native lengthBytes is 40. BOOLEAN
  // expects TINYINT because the server stores it as one. Each latin1 column (chl, vl, ltl) expects
  // exactly what its utf8mb4 counterpart does.
  const ColumnCase cases[] = {
      {"ti", "TINYINT", adTinyInt, 1, 3, 0},
      {"tu", "TINYINT", adUnsignedTinyInt, 1, 3, 0},
      {"bo", "TINYINT", adTinyInt, 1, 3, 0},
      {"si", "SMALLINT", adSmallInt, 2, 5, 0},
      {"su", "SMALLINT", adUnsignedSmallInt, 2, 5, 0},
      {"yr", "YEAR", adUnsignedSmallInt, 2, 5, 0},
      {"mi", "MEDIUMINT", adInteger, 4, 8, 0},
      {"mu", "MEDIUMINT", adUnsignedInt, 4, 8, 0},
      {"i", "INT", adInteger, 4, 10, 0},
      {"iu", "INT", adUnsignedInt, 4, 10, 0},
      {"bi", "BIGINT", adBigInt, 8, 19, 0},
      {"bu", "BIGINT", adUnsignedBigInt, 8, 20, 0},
      {"de", "DECIMAL", adNumeric, 19, 10, 3},
      {"du", "DECIMAL", adNumeric, 19, 5, 0},
      {"fl", "FLOAT", adSingle, 4, 7, 0},
      {"db", "DOUBLE", adDouble, 8, 15, 0},
      {"b1", "BIT", adBoolean, 2, 255, 255},
      {"b9", "BIT", adBinary, 2, 255, 255},
      {"bn", "BINARY", adBinary, 5, 255, 255},
      {"vb", "VARBINARY", adVarBinary, 20, 255, 255},
      {"tb", "TINYBLOB", adLongVarBinary, 255, 255, 255},
      {"bl", "BLOB", adLongVarBinary, 65535, 255, 255},
      {"mb", "MEDIUMBLOB", adLongVarBinary, 16777215, 255, 255},
      {"lb", "LONGBLOB", adLongVarBinary, 2147483647, 255, 255},
      {"ch", "CHAR", adWChar, 5, 255, 255},
      {"chl", "CHAR", adWChar, 5, 255, 255},
      {"en", "ENUM", adWChar, 2, 255, 255},
      {"st", "SET", adWChar, 3, 255, 255},
      {"vc", "VARCHAR", adVarWChar, 10, 255, 255},
      {"vl", "VARCHAR", adVarWChar, 10, 255, 255},
      {"tt", "TINYTEXT", adLongVarWChar, 255, 255, 255},
      {"tx", "TEXT", adLongVarWChar, 65535, 255, 255},
      {"mt", "MEDIUMTEXT", adLongVarWChar, 16777215, 255, 255},
      {"lt", "LONGTEXT", adLongVarWChar, 2147483647, 255, 255},
      {"ltl", "LONGTEXT", adLongVarWChar, 2147483647, 255, 255},
      {"js", "JSON", adLongVarWChar, 2147483647, 255, 255},
      {"d", "DATE", adDBDate, 6, 255, 255},
      {"t", "TIME", adDBTime, 6, 255, 255},
      {"dt", "DATETIME", adDBTimeStamp, 16, 19, 6},
      {"ts", "TIMESTAMP", adDBTimeStamp, 16, 19, 0},
  };
  // Both protocols describe columns alike: a query's (prepared statement)
  // and SHOW's (text).
  Connection c;
  // This is set before Open, and both Execute calls below, the SELECT and the SHOW, run under this
  // client-side cursor.
  c.CursorLocation = adUseClient;
  c.Open(mariaDbLogin());
  auto rs = c.Execute("SELECT * FROM ado_columns");
  const FieldCollection& f = rs->Fields();
  // The count is checked first because the loop only looks columns up by name, so it would not
  // notice an extra column in the result.
  ASSERT_EQ(f.count(), static_cast<int>(std::size(cases)));
  for (const ColumnCase& k : cases) {
    // This names the column in every failed expectation of this pass, since all forty cases share
    // one loop.
    SCOPED_TRACE(k.column);
    const Field& field = f.Item(k.column);
    EXPECT_EQ(field.native().typeName, k.typeName);
    EXPECT_EQ(field.Type(), k.type);
    EXPECT_EQ(field.DefinedSize(), k.definedSize);
    EXPECT_EQ(field.Precision(), k.precision);
    EXPECT_EQ(field.NumericScale(), k.scale);
  }
  // The native description keeps what the ADO view leaves out.
  EXPECT_TRUE(f.Item("tu").native().isUnsigned);
  EXPECT_EQ(f.Item("t").native().scale, 3);
  // BIT(9) appears as adBinary in the ADO view, but its native description keeps the nine-bit
  // width.
  EXPECT_EQ(f.Item("b9").native().precision, 9);  // bits
  EXPECT_TRUE(f.Item("b1").native().isBinary);
  EXPECT_TRUE(f.Item("lb").native().isBinary);
  EXPECT_FALSE(f.Item("lb").native().isText);
  EXPECT_TRUE(f.Item("js").native().isText);
  EXPECT_EQ(f.Item("vc").native().charset, "utf8mb4");
  // utf8mb4 takes up to four bytes for a character, so VARCHAR(10) reports 10 × 4 = 40 bytes and
  // 10 characters.
  EXPECT_EQ(f.Item("vc").native().lengthBytes, 40);
  EXPECT_EQ(f.Item("vc").native().lengthChars, 10);
  // latin1 stores one byte for each character, and the character length is still the declared 5.
  EXPECT_EQ(f.Item("chl").native().lengthChars, 5);

  // SHOW comes back through the text protocol. It must still call its Field column adVarWChar and
  // return one row for each of the table's forty columns.
  auto shown = c.Execute("SHOW COLUMNS FROM ado_columns");
  EXPECT_EQ(shown->Fields().Item("Field").Type(), adVarWChar);
  EXPECT_EQ(shown->RecordCount(), static_cast<long long>(std::size(cases)));
}

// Builds a float from its bit pattern with memcpy rather than a pointer cast, which would break
// aliasing rules. This lets an expectation name one exact float instead of a decimal literal that
// the compiler rounds.
float floatFromBits(std::uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

// The table is built once for the whole suite in SetUpTestSuite, not before each test, because its
// long values are costly to insert.
class MariaDbValues : public ::testing::Test {
 protected:
  // f2's 16777217 needs more mantissa bits than a float has, and g's 0.1 + 0.2 is computed by the
  // server in double precision. Row 1's lb is 150000 × 2 + 1 = 300001 bytes and its lt is 60000
  // repeats plus a dot.
  static void SetUpTestSuite() {
    // Long values are far beyond the first buffer a column gets (64 KiB);
    // row 2 is short again, row 3 null where row 1 was long.
    mysqlExec(
        "DROP TABLE IF EXISTS ado_values;"
        "CREATE TABLE ado_values (id INT PRIMARY KEY, f FLOAT, f2 FLOAT, g DOUBLE, g2 DOUBLE,"
        " bi BIGINT, bu BIGINT UNSIGNED, de DECIMAL(65,30), yr YEAR, d DATE, d0 DATE,"
        " dt DATETIME(6), dt0 DATETIME, tm TIME(6), b1 BIT(1), b9 BIT(9), bn BINARY(4),"
        " en ENUM('a','bb'), st SET('x','y'), js JSON, lb LONGBLOB, lt LONGTEXT)"
        " DEFAULT CHARSET=utf8mb4;"
        "INSERT INTO ado_values VALUES (1, 1.0000001, 16777217, 1e-1 + 2e-1, 4.9e-324,"
        " -9223372036854775808, 18446744073709551615,"
        " -12345678901234567890123456789012345.123456789012345678901234567891, 2155,"
        " '9999-12-31', '0000-00-00', '2021-08-31 23:59:58.000001', '0000-00-00 00:00:00',"
        " '-838:59:58.999999', b'1', b'100000001', X'00FF0000', 'bb', 'x,y',"
        " '{\"a\": [1, \"\\\\u00e9\"]}',"
        " CONCAT(REPEAT(X'00FF', 150000), X'01'), CONCAT(REPEAT('\u00e9\U0001F600', 60000), '.'));"
        "INSERT INTO ado_values (id, d, dt, tm, b1, lb, lt)"
        " VALUES (2, '2021-00-15', '2021-05-00 10:00:00', '00:00:00', b'0', X'00', 'z');"
        "INSERT INTO ado_values (id) VALUES (3);");
  }
};

TEST_F(MariaDbValues, ArriveExactlyThroughBothCursors) {
  // These rebuild row 1's two CONCAT(REPEAT(...)) cells on the client. The blob is 150000 × 2 + 1
  // = 300001 bytes and the text is 60000 × 6 + 1 = 360001 bytes of UTF-8.
  std::string blob;
  for (int i = 0; i < 150000; ++i) {
    blob += std::string("\x00\xFF", 2);
  }
  blob += '\x01';
  std::string text;
  for (int i = 0; i < 60000; ++i) {
    text += "\xC3\xA9\xF0\x9F\x98\x80";
  }
  text += '.';
  // Each cursor location gets its own connection, because CursorLocation must be set before Open
  // takes effect.
  for (int location : {adUseClient, adUseServer}) {
    SCOPED_TRACE(location == adUseClient ? "client cursor" : "server cursor");
    Connection c;
    c.CursorLocation = location;
    c.Open(mariaDbLogin());
    Recordset rs;
    rs.Open("SELECT * FROM ado_values ORDER BY id", c);
    // Cells are indexed in SELECT * order: index 0 is id, 1 is f, and so on up to 21, which is lt.
    const auto rows = rowsOf(rs);
    ASSERT_EQ(rows.size(), 3u);
    const auto& r = rows[0];
    // The text protocol would give 1 and 16777200, and 0.3: read bit for bit.
    EXPECT_EQ(r[1], Value(floatFromBits(0x3F800001)));
    // 16777217 cannot be held by a float, so the stored value is the neighbouring 16777216, and
    // binary reading must return exactly that.
    EXPECT_EQ(r[2], Value(16777216.0f));
    EXPECT_EQ(r[3], Value(0.1 + 0.2));
    EXPECT_EQ(r[4], Value(4.9e-324));
    EXPECT_EQ(r[5], Value(std::int64_t{INT64_MIN}));
    EXPECT_EQ(r[6], Value(std::uint64_t{UINT64_MAX}));
    EXPECT_EQ(
        r[7],
        Value(Decimal{"-12345678901234567890123456789012345.123456789012345678901234567891"}));
    // YEAR arrives as an unsigned 64-bit integer, and 2155 is the top of its range.
    EXPECT_EQ(r[8], Value(std::uint64_t{2155}));
    EXPECT_EQ(r[9], Value(Date{9999, 12, 31}));
    EXPECT_EQ(r[10], Value(Null{}));  // zero date
    // The fraction .000001 becomes 1 microsecond, and the leading false in the time part means it
    // is not negative.
    EXPECT_EQ(r[11], Value(DateTime{{2021, 8, 31}, {false, 23, 59, 58, 1}}));
    EXPECT_EQ(r[12], Value(Null{}));
    // TIME may be negative and run past 24 hours, so the sign is held apart and the hours field
    // carries 838.
    EXPECT_EQ(r[13], Value(Time{true, 838, 59, 58, 999999}));
    EXPECT_EQ(r[14], Value(true));
    // b'100000001' is nine bits and arrives as two bytes, most significant first: the top bit
    // makes 0x01 and the low eight bits make 0x01.
    EXPECT_EQ(r[15], Value(Bytes{std::string("\x01\x01", 2)}));
    EXPECT_EQ(r[16], Value(Bytes{std::string("\x00\xFF\x00\x00", 4)}));
    EXPECT_EQ(r[17], Value(Text{"bb"}));
    EXPECT_EQ(r[18], Value(Text{"x,y"}));
    EXPECT_EQ(r[19], Value(Text{"{\"a\": [1, \"\\u00e9\"]}"}));
    EXPECT_EQ(r[20], Value(Bytes{blob}));
    EXPECT_EQ(r[21], Value(Text{text}));

    const auto& r2 = rows[1];
    EXPECT_EQ(r2[9], Value(Null{}));   // zero month
    EXPECT_EQ(r2[11], Value(Null{}));  // zero day
    EXPECT_EQ(r2[13], Value(Time{false, 0, 0, 0, 0}));
    EXPECT_EQ(r2[14], Value(false));
    // Row 2 follows row 1's 300001-byte blob, and its one-byte value must come back alone, with
    // none of row 1's bytes after it.
    EXPECT_EQ(r2[20], Value(Bytes{std::string(1, '\0')}));
    EXPECT_EQ(r2[21], Value(Text{"z"}));
    // The loop starts at 1 to skip id. Row 3 was inserted with only its id, so every other column
    // is null, including lb and lt, which were long in row 1.
    for (size_t i = 1; i < rows[2].size(); ++i) {
      EXPECT_EQ(rows[2][i], Value(Null{})) << "column " << i;
    }
  }
}

}  // namespace
