// Pure functions of the layer, checked against tables of cases: text-protocol
// cells into values, values as text, Firebird character sets into UTF-8, and
// the statement text a client-side cursor counts.
#include <gtest/gtest.h>

#include "AdoTestSupport.h"
#include "ado/Session.h"
#include "ado/Value.h"
#include "ado/firebird/FirebirdCharsets.h"
#include "ado/firebird/FirebirdTypes.h"
#include "ado/mariadb/MariaDbTypes.h"

namespace {

using namespace ado;
using detail::MariaDbDecode;

// Sets only the decode kind and the unsigned flag; every other member of the column keeps its
// default.
detail::MariaDbColumn column(MariaDbDecode decode, bool isUnsigned = false) {
  detail::MariaDbColumn c;
  c.decode = decode;
  c.info.native.isUnsigned = isUnsigned;
  return c;
}

// Passes a pointer and a length rather than a C string, so cells holding NUL bytes arrive whole.
Value cell(const detail::MariaDbColumn& c, const std::string& s) {
  return detail::mariaDbTextValue(c, s.data(), static_cast<unsigned long>(s.size()));
}

TEST(MariaDbCells, NullIsNotTheEmptyText) {
  const auto text = column(MariaDbDecode::Text);
  // A null pointer marks SQL NULL, while a real pointer with length 0 is the empty text.
  EXPECT_EQ(detail::mariaDbTextValue(text, nullptr, 0), Value(Null{}));
  EXPECT_EQ(cell(text, ""), Value(Text{""}));
}

// Statements that are not queries (SHOW and the like) come as text.
TEST(MariaDbCells, EachKindReadsExactly) {
  struct Case {
    detail::MariaDbColumn column;
    std::string cell;
    Value expected;
  };
  // The unsigned flag on an Integer column selects uint64, which is needed for values above
  // INT64_MAX. A fraction of ".5" becomes 500000 microseconds. "0000-01-01" stays a date because
  // only a zero month or day makes it null. A Boolean cell is one raw byte.
  const Case cases[] = {
      {column(MariaDbDecode::Integer), "-9223372036854775808", Value(std::int64_t{INT64_MIN})},
      {column(MariaDbDecode::Integer, true), "18446744073709551615",
       Value(std::uint64_t{UINT64_MAX})},
      {column(MariaDbDecode::Decimal), "-0.10", Value(Decimal{"-0.10"})},
      {column(MariaDbDecode::Double), "0.1", Value(0.1)},
      {column(MariaDbDecode::Float), "3.14", Value(3.14f)},
      {column(MariaDbDecode::Date), "2021-08-31", Value(Date{2021, 8, 31})},
      {column(MariaDbDecode::DateTime), "2021-08-31 23:59:58.5",
       Value(DateTime{{2021, 8, 31}, {false, 23, 59, 58, 500000}})},
      {column(MariaDbDecode::Time), "-838:59:59", Value(Time{true, 838, 59, 59, 0})},
      {column(MariaDbDecode::Time), "12:00:00.000001", Value(Time{false, 12, 0, 0, 1})},
      // Zero dates, and dates with a zero month or day, are no dates: null.
      {column(MariaDbDecode::DateTime), "0000-00-00 00:00:00", Value(Null{})},
      {column(MariaDbDecode::Date), "0000-00-00", Value(Null{})},
      {column(MariaDbDecode::Date), "2021-00-15", Value(Null{})},
      {column(MariaDbDecode::Date), "2021-05-00", Value(Null{})},
      {column(MariaDbDecode::Date), "0000-01-01", Value(Date{0, 1, 1})},
      // A malformed cell keeps its text.
      {column(MariaDbDecode::Date), "2021-8-31", Value(Text{"2021-8-31"})},
      {column(MariaDbDecode::Bytes), std::string("a\0b", 3), Value(Bytes{std::string("a\0b", 3)})},
      {column(MariaDbDecode::Text), "O'Brien \xF0\x9F\x98\x80",
       Value(Text{"O'Brien \xF0\x9F\x98\x80"})},
      {column(MariaDbDecode::Boolean), std::string("\x01", 1), Value(true)},
      {column(MariaDbDecode::Boolean), std::string("\x00", 1), Value(false)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cell(c.column, c.cell), c.expected) << "cell " << c.cell;
  }
}

// The integer is written as value ÷ 10^scale with exactly `scale` digits after the point. So -5 at
// scale 2 gets padding zeros ("-0.05"), and scale 0 has no point at all.
TEST(ScaledIntegers, WriteExactDecimals) {
  EXPECT_EQ(detail::scaledIntegerText(12345, 2), "123.45");
  EXPECT_EQ(detail::scaledIntegerText(-5, 2), "-0.05");
  EXPECT_EQ(detail::scaledIntegerText(5, 0), "5");
  EXPECT_EQ(detail::scaledIntegerText(0, 3), "0.000");
  EXPECT_EQ(detail::scaledIntegerText(INT64_MIN, 4), "-922337203685477.5808");
  EXPECT_EQ(detail::scaledIntegerText(INT64_MAX, 18), "9.223372036854775807");
}

// Null prints as nothing and booleans as "True". A double prints in its shortest form with an
// exponent when large, a Decimal keeps its trailing zero, and times show six fraction digits.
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

// Every single-byte character set reads each of its bytes; a byte the set
// does not define reads as Latin-1 would read it.
TEST(FirebirdCharsets, TextArrivesAsUtf8) {
  struct Case {
    const char* charset;
    int id;
    std::string bytes;
    std::string utf8;
  };
  const Case cases[] = {
      {"WIN1252", 53, "caf\xE9 \x80", "caf\xC3\xA9 \xE2\x82\xAC"},
      {"WIN1252 undefined 0x81", 53, "a\x81z", "a\xC2\x81z"},
      {"ISO8859_1", 21, "\xFF", "\xC3\xBF"},
      {"ISO8859_2", 22, "\xB1", "\xC4\x85"},
      {"WIN1251", 52, "\xC6", "\xD0\x96"},
      {"DOS866", 48, "\x86", "\xD0\x96"},
      {"KOI8R", 63, "\xF6", "\xD0\x96"},
      {"DOS437", 10, "\x82", "\xC3\xA9"},
      {"ASCII above 0x7F", 2, "a\xE9", "a\xC3\xA9"},
      {"SJIS_0208", 5, "\x93\xFA\x96\x7B", "\xE6\x97\xA5\xE6\x9C\xAC"},
      {"SJIS_0208 cut off", 5, "a\x93", "a\xC2\x93"},
      {"UTF8", 4, "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
      {"UNICODE_FSS", 3, "\xC3\xA9", "\xC3\xA9"},
      {"NONE", 0, std::string("\xE9\x00", 2), std::string("\xE9\x00", 2)},
      {"OCTETS", 1, std::string("\x00\xFF", 2), std::string("\x00\xFF", 2)},
      {"unknown", 250, "\xE9", "\xC3\xA9"},
  };
  // The numeric id picks the character set; the name field only labels a failure.
  for (const Case& c : cases) {
    EXPECT_EQ(detail::firebirdTextToUtf8(c.id, c.bytes), c.utf8) << c.charset;
  }
}

TEST(StatementText, QueriesAreToldFromOtherStatements) {
  // A query may be preceded by whitespace, a block or line comment, or a parenthesis, and may
  // start with WITH or VALUES.
  for (const char* query : {"SELECT 1", "  select * from t", "(SELECT 1) UNION (SELECT 2)",
                            "WITH a AS (SELECT 1) SELECT * FROM a", "/* note */ SELECT 1",
                            "-- note\nSELECT 1", "VALUES (1)"}) {
    EXPECT_TRUE(detail::isQuery(query)) << query;
  }
  // SELECTED fails because the keyword must end as a whole word. Only the leading keyword counts,
  // so INSERT ... SELECT and EXPLAIN SELECT are not queries. The empty statement is not one
  // either.
  for (const char* other : {"SHOW TABLES;", "INSERT INTO t SELECT 1", "SELECTED",
                            "EXPLAIN SELECT 1", "CALL p()", "", "UPDATE t SET a = 1"}) {
    EXPECT_FALSE(detail::isQuery(other)) << other;
  }
  // Every trailing semicolon and the whitespace around it is removed. A semicolon inside a quoted
  // literal is kept.
  EXPECT_EQ(detail::withoutTerminator("SELECT 1 ; \n;"), "SELECT 1");
  EXPECT_EQ(detail::withoutTerminator("SELECT ';'"), "SELECT ';'");
}

}  // namespace
