// Reading cells into values, writing values as text, and naming native column
// types with ADO type codes: pure functions, checked against tables of cases.
#include <gtest/gtest.h>
#include <ibase.h>
#include <mysql.h>

#include "ado/AdoTypes.h"
#include "ado/Value.h"
#include "ado/firebird/FirebirdValues.h"
#include "ado/mariadb/MariaDbValues.h"

namespace {

using namespace ado;

NativeColumn mysqlColumn(int type, bool isUnsigned = false, bool binary = false) {
  NativeColumn c;
  c.type = type;
  c.isUnsigned = isUnsigned;
  c.isBinary = binary;
  c.isText = !binary;
  return c;
}

Value cell(const NativeColumn& c, const std::string& s) {
  return detail::mariaDbCellValue(c, s.data(), static_cast<unsigned long>(s.size()));
}

TEST(MariaDbCells, NullIsNotTheEmptyText) {
  const NativeColumn text = mysqlColumn(MYSQL_TYPE_VAR_STRING);
  EXPECT_EQ(detail::mariaDbCellValue(text, nullptr, 0), Value(Null{}));
  EXPECT_EQ(cell(text, ""), Value(Text{""}));
}

TEST(MariaDbCells, EachKindReadsExactly) {
  struct Case {
    NativeColumn column;
    std::string cell;
    Value expected;
  };
  const Case cases[] = {
      {mysqlColumn(MYSQL_TYPE_LONGLONG), "-9223372036854775808", Value(std::int64_t{INT64_MIN})},
      {mysqlColumn(MYSQL_TYPE_LONGLONG, true), "18446744073709551615",
       Value(std::uint64_t{UINT64_MAX})},
      {mysqlColumn(MYSQL_TYPE_TINY), "-128", Value(std::int64_t{-128})},
      {mysqlColumn(MYSQL_TYPE_NEWDECIMAL), "-0.10", Value(Decimal{"-0.10"})},
      {mysqlColumn(MYSQL_TYPE_DOUBLE), "0.1", Value(0.1)},
      {mysqlColumn(MYSQL_TYPE_FLOAT), "3.14", Value(3.14f)},
      {mysqlColumn(MYSQL_TYPE_DATE), "2021-08-31", Value(Date{2021, 8, 31})},
      {mysqlColumn(MYSQL_TYPE_DATETIME), "2021-08-31 23:59:58.5",
       Value(DateTime{{2021, 8, 31}, {false, 23, 59, 58, 500000}})},
      {mysqlColumn(MYSQL_TYPE_TIME), "-838:59:59", Value(Time{true, 838, 59, 59, 0})},
      {mysqlColumn(MYSQL_TYPE_TIME), "12:00:00.000001", Value(Time{false, 12, 0, 0, 1})},
      // A zero date keeps its zeros; a malformed one keeps its text.
      {mysqlColumn(MYSQL_TYPE_DATETIME), "0000-00-00 00:00:00",
       Value(DateTime{{0, 0, 0}, {false, 0, 0, 0, 0}})},
      {mysqlColumn(MYSQL_TYPE_DATE), "2021-8-31", Value(Text{"2021-8-31"})},
      {mysqlColumn(MYSQL_TYPE_BLOB, false, true), std::string("a\0b", 3),
       Value(Bytes{std::string("a\0b", 3)})},
      {mysqlColumn(MYSQL_TYPE_BLOB), "O'Brien \xF0\x9F\x98\x80",
       Value(Text{"O'Brien \xF0\x9F\x98\x80"})},
      {mysqlColumn(MYSQL_TYPE_BIT, false, true), std::string("\x01", 1),
       Value(Bytes{std::string("\x01", 1)})},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cell(c.column, c.cell), c.expected) << "cell " << c.cell;
  }
}

TEST(ScaledIntegers, WriteExactDecimals) {
  EXPECT_EQ(detail::scaledIntegerText(12345, 2), "123.45");
  EXPECT_EQ(detail::scaledIntegerText(-5, 2), "-0.05");
  EXPECT_EQ(detail::scaledIntegerText(5, 0), "5");
  EXPECT_EQ(detail::scaledIntegerText(0, 3), "0.000");
  EXPECT_EQ(detail::scaledIntegerText(INT64_MIN, 4), "-922337203685477.5808");
  EXPECT_EQ(detail::scaledIntegerText(INT64_MAX, 18), "9.223372036854775807");
}

TEST(ValueText, PlainForms) {
  EXPECT_EQ(toText(Null{}), "");
  EXPECT_EQ(toText(true), "True");
  EXPECT_EQ(toText(std::int64_t{-42}), "-42");
  EXPECT_EQ(toText(0.1), "0.1");
  EXPECT_EQ(toText(1e300), "1e+300");
  EXPECT_EQ(toText(Decimal{"12.50"}), "12.50");
  EXPECT_EQ(toText(DateTime{{2021, 8, 31}, {false, 9, 5, 0, 0}}), "2021-08-31 09:05:00");
  EXPECT_EQ(toText(Time{false, 9, 5, 0, 120000}), "09:05:00.120000");
}

FieldInfo described(NativeColumn n, void (*describe)(FieldInfo&)) {
  FieldInfo f;
  f.native = std::move(n);
  describe(f);
  return f;
}

TEST(AdoTypeCodes, MySqlColumns) {
  struct Case {
    const char* what;
    NativeColumn n;
    int type;
    long long size;
  };
  auto col = [](int type, long long bytes, long long chars, bool u, bool bin) {
    NativeColumn n;
    n.type = type;
    n.lengthBytes = bytes;
    n.lengthChars = chars;
    n.isUnsigned = u;
    n.isBinary = bin;
    n.isText = !bin;
    return n;
  };
  const Case cases[] = {
      {"INT", col(MYSQL_TYPE_LONG, 11, 0, false, false), adInteger, 4},
      {"INT UNSIGNED", col(MYSQL_TYPE_LONG, 10, 0, true, false), adUnsignedInt, 4},
      {"BIGINT", col(MYSQL_TYPE_LONGLONG, 20, 0, false, false), adBigInt, 8},
      {"TINYINT", col(MYSQL_TYPE_TINY, 4, 0, false, false), adTinyInt, 1},
      {"VARCHAR(40) utf8mb4", col(MYSQL_TYPE_VAR_STRING, 160, 40, false, false), adVarWChar, 40},
      {"VARBINARY(16)", col(MYSQL_TYPE_VAR_STRING, 16, 16, false, true), adVarBinary, 16},
      {"TEXT", col(MYSQL_TYPE_BLOB, 262140, 65535, false, false), adLongVarWChar, 65535},
      {"LONGBLOB", col(MYSQL_TYPE_BLOB, 4294967295LL, 4294967295LL, false, true), adLongVarBinary,
       2147483647},
      {"DATE", col(MYSQL_TYPE_DATE, 10, 0, false, false), adDBDate, 6},
      {"DATETIME", col(MYSQL_TYPE_DATETIME, 19, 0, false, false), adDBTimeStamp, 16},
      {"TIME", col(MYSQL_TYPE_TIME, 10, 0, false, false), adDBTime, 6},
      {"DOUBLE", col(MYSQL_TYPE_DOUBLE, 22, 0, false, false), adDouble, 8},
      {"FLOAT", col(MYSQL_TYPE_FLOAT, 12, 0, false, false), adSingle, 4},
      {"BIT(1)", col(MYSQL_TYPE_BIT, 1, 0, false, true), adBoolean, 2},
  };
  for (const Case& c : cases) {
    const FieldInfo f = described(c.n, describeMySqlAdoType);
    EXPECT_EQ(f.type, c.type) << c.what;
    EXPECT_EQ(f.definedSize, c.size) << c.what;
  }
  NativeColumn decimal = col(MYSQL_TYPE_NEWDECIMAL, 14, 0, false, false);
  decimal.precision = 12;
  decimal.scale = 2;
  const FieldInfo d = described(decimal, describeMySqlAdoType);
  EXPECT_EQ(d.type, adNumeric);
  EXPECT_EQ(d.precision, 12);
  EXPECT_EQ(d.numericScale, 2);
}

TEST(AdoTypeCodes, FirebirdColumns) {
  struct Case {
    const char* what;
    int type, subType, scale, precision;
    bool text;
    int expected;
    int expectedPrecision;
  };
  const Case cases[] = {
      {"SMALLINT", SQL_SHORT, 0, 0, 0, false, adSmallInt, 5},
      {"INTEGER", SQL_LONG, 0, 0, 0, false, adInteger, 10},
      {"BIGINT", SQL_INT64, 0, 0, 0, false, adBigInt, 19},
      {"NUMERIC(12,2)", SQL_INT64, 1, 2, 12, false, adNumeric, 12},
      {"DECIMAL(9,2) precision unknown", SQL_LONG, 2, 2, 0, false, adNumeric, 9},
      {"NUMERIC(4,0)", SQL_SHORT, 1, 0, 4, false, adNumeric, 4},
      {"DOUBLE PRECISION", SQL_DOUBLE, 0, 0, 0, false, adDouble, 15},
      {"TIMESTAMP", SQL_TIMESTAMP, 0, 4, 0, false, adDBTimeStamp, 19},
      {"BLOB SUB_TYPE TEXT", SQL_BLOB, 1, 0, 0, true, adLongVarChar, 255},
      {"BLOB binary", SQL_BLOB, 0, 0, 0, false, adLongVarBinary, 255},
      {"BOOLEAN", SQL_BOOLEAN, 0, 0, 0, false, adBoolean, 255},
      {"VARCHAR", SQL_VARYING, 0, 0, 0, true, adVarChar, 255},
      {"CHAR", SQL_TEXT, 0, 0, 0, true, adChar, 255},
  };
  for (const Case& c : cases) {
    NativeColumn n;
    n.type = c.type;
    n.subType = c.subType;
    n.scale = c.scale;
    n.precision = c.precision;
    n.isText = c.text;
    n.isBinary = !c.text;
    const FieldInfo f = described(n, describeFirebirdAdoType);
    EXPECT_EQ(f.type, c.expected) << c.what;
    EXPECT_EQ(f.precision, c.expectedPrecision) << c.what;
  }
}

}  // namespace
