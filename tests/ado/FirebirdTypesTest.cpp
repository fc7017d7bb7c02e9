// Firebird columns as the layer describes and reads them: every native
// type's ADO code and sizes, and text in any character set read as UTF-8.
#include <gtest/gtest.h>

#include "AdoTestSupport.h"

namespace {

using namespace ado;
using ado_test::firebirdLogin;
using ado_test::rowsOf;
using testing_support::createFirebirdDatabase;
using testing_support::freshTempFolder;

using FirebirdColumns = testing_support::FirebirdPathTest;
using FirebirdText = testing_support::FirebirdPathTest;

struct ColumnCase {
  const char* column;
  const char* typeName;
  int type;
  long long definedSize;
  int precision;
  int scale;
};

// Every column is read under a client cursor and then a server cursor. Both must give the same
// description, so the layer cannot build it differently for the two cursor kinds.
TEST_P(FirebirdColumns, EachNativeTypeHasItsAdoDescription) {
  const std::string path = freshTempFolder("fb_columns") + "/columns.fdb";
  createFirebirdDatabase(
      fb(), path,
      {"CREATE TABLE t (s SMALLINT, i INTEGER, b BIGINT, n4 NUMERIC(4,1), n5 NUMERIC(5,0),"
       " n9 NUMERIC(9,2), n18 NUMERIC(18,4), d7 DECIMAL(7,2), f FLOAT, g DOUBLE PRECISION,"
       " dt DATE, tm TIME, ts TIMESTAMP, bo BOOLEAN, cu CHAR(5), vu VARCHAR(10),"
       " cf CHAR(4) CHARACTER SET UNICODE_FSS, vf VARCHAR(6) CHARACTER SET UNICODE_FSS,"
       " cw CHAR(3) CHARACTER SET WIN1252, vw VARCHAR(10) CHARACTER SET WIN1252,"
       " vn VARCHAR(4) CHARACTER SET NONE, co CHAR(4) CHARACTER SET OCTETS,"
       " vo VARCHAR(8) CHARACTER SET OCTETS, tu BLOB SUB_TYPE TEXT,"
       " tw BLOB SUB_TYPE TEXT CHARACTER SET WIN1251, bb BLOB SUB_TYPE BINARY)"});
  // The entries follow the table's column order and hold one entry per column, which the count
  // check below relies on. Names are upper case because Firebird stores unquoted identifiers that
  // way. Text columns without a character set (CU, VU) come out as wide types like UNICODE_FSS,
  // single-byte sets give adChar/adVarChar, NONE gives adVarChar and OCTETS gives binary.
  // DefinedSize counts characters, not bytes.
  const ColumnCase cases[] = {
      {"S", "SMALLINT", adSmallInt, 2, 5, 0},
      {"I", "INTEGER", adInteger, 4, 10, 0},
      {"B", "BIGINT", adBigInt, 8, 19, 0},
      // Exact numerics report the precision they were declared with, not
      // what their storage (SMALLINT, INTEGER, BIGINT) could hold.
      {"N4", "NUMERIC", adNumeric, 19, 4, 1},
      {"N5", "NUMERIC", adNumeric, 19, 5, 0},
      {"N9", "NUMERIC", adNumeric, 19, 9, 2},
      {"N18", "NUMERIC", adNumeric, 19, 18, 4},
      {"D7", "DECIMAL", adNumeric, 19, 7, 2},
      {"F", "FLOAT", adSingle, 4, 7, 0},
      {"G", "DOUBLE PRECISION", adDouble, 8, 15, 0},
      {"DT", "DATE", adDBDate, 6, 255, 255},
      {"TM", "TIME", adDBTime, 6, 255, 255},
      {"TS", "TIMESTAMP", adDBTimeStamp, 16, 19, 4},
      {"BO", "BOOLEAN", adBoolean, 2, 255, 255},
      {"CU", "CHAR", adWChar, 5, 255, 255},
      {"VU", "VARCHAR", adVarWChar, 10, 255, 255},
      {"CF", "CHAR", adWChar, 4, 255, 255},
      {"VF", "VARCHAR", adVarWChar, 6, 255, 255},
      {"CW", "CHAR", adChar, 3, 255, 255},
      {"VW", "VARCHAR", adVarChar, 10, 255, 255},
      {"VN", "VARCHAR", adVarChar, 4, 255, 255},
      {"CO", "CHAR", adBinary, 4, 255, 255},
      {"VO", "VARCHAR", adVarBinary, 8, 255, 255},
      {"TU", "BLOB SUB_TYPE TEXT", adLongVarChar, 2147483647, 255, 255},
      {"TW", "BLOB SUB_TYPE TEXT", adLongVarChar, 2147483647, 255, 255},
      {"BB", "BLOB SUB_TYPE BINARY", adLongVarBinary, 2147483647, 255, 255},
  };
  Connection c;
  c.Open(firebirdLogin(fb(), path));
  // The same connection is reused for both cursor kinds. Setting CursorLocation between statements
  // changes only the record sets opened afterwards.
  for (int location : {adUseClient, adUseServer}) {
    SCOPED_TRACE(location == adUseClient ? "client cursor" : "server cursor");
    c.CursorLocation = location;
    auto rs = c.Execute("SELECT * FROM t");
    const FieldCollection& f = rs->Fields();
    // ASSERT_EQ returns from the whole test on a mismatch, so a missing or extra column stops the
    // loop before Item lookups can throw.
    ASSERT_EQ(f.count(), static_cast<int>(std::size(cases)));
    for (const ColumnCase& k : cases) {
      SCOPED_TRACE(k.column);
      // Item finds the column by the upper-case name that Firebird reports.
      const Field& field = f.Item(k.column);
      EXPECT_EQ(field.native().typeName, k.typeName);
      EXPECT_EQ(field.Type(), k.type);
      EXPECT_EQ(field.DefinedSize(), k.definedSize);
      EXPECT_EQ(field.Precision(), k.precision);
      EXPECT_EQ(field.NumericScale(), k.scale);
    }
    // The byte length is the character count times the widest UTF8 character. For example,
    // VARCHAR(10) gives 10 × 4 = 40 bytes, while DefinedSize above stays 10.
    EXPECT_EQ(f.Item("VU").native().lengthBytes, 40);
    EXPECT_EQ(f.Item("VU").native().charset, "UTF8");
    EXPECT_EQ(f.Item("TW").native().charset, "WIN1251");
    EXPECT_TRUE(f.Item("VO").native().isBinary);
    EXPECT_TRUE(f.Item("VN").native().isText);
    EXPECT_TRUE(f.Item("TU").native().isText);
    // The native type code is the storage type, yet Precision above reported 9 (declared) rather
    // than the 10 digits an INTEGER holds.
    EXPECT_EQ(f.Item("N9").native().type, 496);  // stored as INTEGER (SQL_LONG)
  }
  // A computed value has no declared precision: its storage's digits stand in.
  auto rs = c.Execute("SELECT CAST(1.5 AS NUMERIC(5,2)) AS X FROM RDB$DATABASE");
  // The declared NUMERIC(5,2) is not what is reported. Precision falls back to 9, while the scale
  // of 2 is still kept.
  EXPECT_EQ(rs->Fields()[0].Precision(), 9);
  EXPECT_EQ(rs->Fields()[0].NumericScale(), 2);
}

// Each value is written with an introducer naming its column's own character set, so the server
// stores the bytes unchanged. Reading them back then tests the conversion to UTF-8 one character
// set at a time.
TEST_P(FirebirdText, EveryCharacterSetArrivesAsUtf8) {
  const std::string path = freshTempFolder("fb_charsets") + "/charsets.fdb";
  createFirebirdDatabase(
      fb(), path,
      {"CREATE TABLE t (id INTEGER, w VARCHAR(10) CHARACTER SET WIN1252,"
       " r VARCHAR(10) CHARACTER SET WIN1251, d CHAR(2) CHARACTER SET DOS866,"
       " k VARCHAR(4) CHARACTER SET KOI8R, l CHAR(2) CHARACTER SET ISO8859_1,"
       " j CHAR(3) CHARACTER SET SJIS_0208, u CHAR(3), n VARCHAR(4) CHARACTER SET NONE,"
       " tr BLOB SUB_TYPE TEXT CHARACTER SET WIN1251, tn BLOB SUB_TYPE TEXT CHARACTER SET NONE)",
       "INSERT INTO t VALUES (1, _WIN1252 x'636166E981', _WIN1251 x'C6E8E2EE',"
       " _DOS866 x'86', _KOI8R x'F6', _ISO8859_1 x'FF', _SJIS_0208 x'93FA967B',"
       " _UTF8 x'C3A9', _NONE x'E9FF', _WIN1251 x'C6', _NONE x'E9')"});
  Connection c;
  // The cursor location is set before Open, so every record set of this connection is a client
  // cursor.
  c.CursorLocation = adUseClient;
  c.Open(firebirdLogin(fb(), path));
  Recordset rs;
  rs.Open("SELECT * FROM t", c);
  const auto rows = rowsOf(rs);
  ASSERT_EQ(rows.size(), 1u);
  // CHAR columns come back padded with spaces to their declared character length. For example, u
  // is CHAR(3) holding one character, so it returns with two trailing spaces, and d, CHAR(2) with
  // one character, gains one space.
  const std::vector<Value> expected = {
      std::int64_t{1},
      Text{"caf\xC3\xA9\xC2\x81"},  // 0x81 is no WIN1252 character: read as Latin-1
      Text{"\xD0\x96\xD0\xB8\xD0\xB2\xD0\xBE"},
      Text{"\xD0\x96 "},
      Text{"\xD0\x96"},
      Text{"\xC3\xBF "},
      Text{"\xE6\x97\xA5\xE6\x9C\xAC "},  // CHAR(3): padding beyond 3 characters dropped
      Text{"\xC3\xA9  "},
      Text{std::string("\xE9\xFF")},  // NONE: the bytes as they are
      Text{"\xD0\x96"},
      Text{"\xE9"},
  };
  // Each failure is tagged with the column's name, so a wrong conversion points at its character
  // set.
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(rows[0][i], expected[i]) << rs.Fields()[static_cast<int>(i)].name();
  }
}

// Each test of both suites runs once for every Firebird path that the macro instantiates.
INSTANTIATE_ON_BOTH_FIREBIRD_PATHS(FirebirdColumns);
INSTANTIATE_ON_BOTH_FIREBIRD_PATHS(FirebirdText);

}  // namespace
