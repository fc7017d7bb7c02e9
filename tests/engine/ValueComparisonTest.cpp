// Values of the two sides compared under the copy rules, the order of key
// values, the digest of rows without a key, and how a difference is shown.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "ado/FieldInfo.h"
#include "engine/DifferenceText.h"
#include "engine/RowDigest.h"
#include "engine/ValueComparison.h"

namespace {

using namespace ado;
using engine::ComparedAs;
using engine::Side;

FieldInfo column(int type) {
  FieldInfo f;
  f.name = "c";
  f.type = type;
  return f;
}

std::string describe(const Value& v) {
  return isNull(v) ? "NULL" : toText(v);
}

// Each row pairs a MySQL column type with a Firebird one and gives the kind of comparison the pair
// must get. Mixed pairs such as a float into a double or binary into wide text get the kind of the
// wider side, and the last row shows a date paired with an integer falling back to Text.
TEST(ValueComparison, ColumnPairsCompareAsWhatTheCopyBetweenThemKeepsExact) {
  const struct {
    int mysql, firebird;
    ComparedAs as;
  } cases[] = {
      {adInteger, adInteger, ComparedAs::Number},
      {adBoolean, adSmallInt, ComparedAs::Number},  // BIT(1) into SMALLINT
      {adNumeric, adNumeric, ComparedAs::Number},
      {adUnsignedBigInt, adBigInt, ComparedAs::Number},
      {adSingle, adSingle, ComparedAs::Float},
      {adDouble, adDouble, ComparedAs::Double},
      {adSingle, adDouble, ComparedAs::Double},
      {adVarWChar, adVarWChar, ComparedAs::Text},
      {adLongVarWChar, adDBTime, ComparedAs::Text},   // Firebird TIME into TEXT
      {adLongVarWChar, adBoolean, ComparedAs::Text},  // Firebird BOOLEAN into TEXT
      {adVarBinary, adVarBinary, ComparedAs::Bytes},
      {adBinary, adVarWChar, ComparedAs::Bytes},
      {adDBDate, adDBDate, ComparedAs::Date},
      {adDBTimeStamp, adDBDate, ComparedAs::DateTime},  // Firebird DATE into DATETIME
      {adDBTimeStamp, adDBTimeStamp, ComparedAs::DateTime},
      {adDBTime, adDBTime, ComparedAs::Time},
      {adDBDate, adInteger, ComparedAs::Text},
  };
  // The two type codes are streamed so that a failing row can be told from the others.
  for (const auto& c : cases) {
    EXPECT_EQ(engine::ComparisonOf(column(c.mysql), column(c.firebird)), c.as)
        << c.mysql << " / " << c.firebird;
  }
}

// Each case gives a reason, the comparison kind, one value from each side and whether the two
// count as the same. NULL differs from the empty text, but a zero MySQL date matches NULL. Numbers
// match by value whatever their form, so "-007.10" equals "-7.1" and true equals 1. Floats and
// doubles match only bit for bit, so -0.0 differs from 0.0. Text matches only byte for byte, with
// case and trailing blanks counted.
TEST(ValueComparison, ValuesAreTheSameExactlyWhenTheCopyKeepsThemSo) {
  const DateTime noon{{2021, 8, 31}, {false, 12, 0, 0, 0}};
  const struct {
    const char* why;
    ComparedAs as;
    Value mysql, firebird;
    bool same;
  } cases[] = {
      {"NULL is NULL", ComparedAs::Text, Null{}, Null{}, true},
      {"NULL is not ''", ComparedAs::Text, Null{}, Text{""}, false},
      {"'' is ''", ComparedAs::Text, Text{""}, Text{""}, true},
      {"a zero date is NULL", ComparedAs::DateTime, DateTime{{0, 0, 0}, {}}, Null{}, true},
      {"a zero date is NULL", ComparedAs::Date, Date{2021, 0, 0}, Null{}, true},
      {"a date is not NULL", ComparedAs::Date, Date{2021, 8, 31}, Null{}, false},
      {"text by its characters", ComparedAs::Text, Text{"a"}, Text{"A"}, false},
      {"text by its characters", ComparedAs::Text, Text{"caf\xC3\xA9"}, Text{"cafe\xCC\x81"},
       false},
      {"trailing blanks count", ComparedAs::Text, Text{"a "}, Text{"a"}, false},
      {"same text", ComparedAs::Text, Text{"Zo\xC3\xAB"}, Text{"Zo\xC3\xAB"}, true},
      {"bytes by their bytes", ComparedAs::Bytes, Bytes{std::string("\0\xFF", 2)},
       Bytes{std::string("\0\xFF", 2)}, true},
      {"bytes by their bytes", ComparedAs::Bytes, Bytes{std::string("\0\xFF", 2)},
       Bytes{std::string("\0\xFE", 2)}, false},
      {"text into bytes keeps its UTF-8", ComparedAs::Bytes, Bytes{"\xC3\xA9"}, Text{"\xC3\xA9"},
       true},
      {"digit for digit", ComparedAs::Number, Decimal{"12.50"}, Decimal{"12.5"}, true},
      {"digit for digit", ComparedAs::Number, Decimal{"12.50"}, Decimal{"12.51"}, false},
      {"leading zeros and signs", ComparedAs::Number, Decimal{"-0.00"}, std::int64_t{0}, true},
      {"leading zeros and signs", ComparedAs::Number, Decimal{"-007.10"}, Decimal{"-7.1"}, true},
      {"a sign counts", ComparedAs::Number, Decimal{"-1"}, std::int64_t{1}, false},
      {"unsigned and signed", ComparedAs::Number, std::uint64_t{9223372036854775807ULL},
       std::int64_t{9223372036854775807LL}, true},
      {"BIT(1) as SMALLINT", ComparedAs::Number, true, std::int64_t{1}, true},
      {"BIT(1) as SMALLINT", ComparedAs::Number, false, std::int64_t{1}, false},
      {"floats by their bits", ComparedAs::Float, 1.0000001f, 1.0f, false},
      {"floats by their bits", ComparedAs::Float, 16777216.0f, 16777216.0f, true},
      {"doubles by their bits", ComparedAs::Double, 0.1 + 0.2, 0.3, false},
      {"doubles by their bits", ComparedAs::Double, -0.0, 0.0, false},
      {"a float widened exactly", ComparedAs::Double, 0.1f, static_cast<double>(0.1f), true},
      {"a float widened exactly", ComparedAs::Double, 0.1f, 0.1, false},
      {"fractions at 1/10000 s", ComparedAs::DateTime,
       DateTime{{2021, 8, 31}, {false, 1, 2, 3, 123456}},
       DateTime{{2021, 8, 31}, {false, 1, 2, 3, 123400}}, true},
      {"fractions at 1/10000 s", ComparedAs::DateTime,
       DateTime{{2021, 8, 31}, {false, 1, 2, 3, 123456}},
       DateTime{{2021, 8, 31}, {false, 1, 2, 3, 123500}}, false},
      {"fractions at 1/10000 s", ComparedAs::Time, Time{false, 23, 59, 59, 999999},
       Time{false, 23, 59, 59, 999900}, true},
      {"a date is its midnight", ComparedAs::DateTime, DateTime{{2021, 8, 31}, {}},
       Date{2021, 8, 31}, true},
      {"a date is its midnight", ComparedAs::DateTime, noon, Date{2021, 8, 31}, false},
      {"TIME as the copy's text", ComparedAs::Text, Text{"10:20:30.1230"},
       Time{false, 10, 20, 30, 123000}, true},
      {"TIME as the copy's text", ComparedAs::Text, Text{"10:20:30.123"},
       Time{false, 10, 20, 30, 123000}, false},
      {"TIME as the copy's text", ComparedAs::Text, Text{"10:20:30"}, Time{false, 10, 20, 30, 0},
       true},
      {"BOOLEAN as the copy's text", ComparedAs::Text, Text{"True"}, true, true},
      {"BOOLEAN as the copy's text", ComparedAs::Text, Text{"False"}, false, true},
      {"BOOLEAN as the copy's text", ComparedAs::Text, Text{"true"}, true, false},
      {"a number in a text column", ComparedAs::Text, std::int64_t{42}, Text{"42"}, true},
      {"a value of another kind", ComparedAs::Number, Text{"1"}, std::int64_t{1}, false},
  };
  for (const auto& c : cases) {
    // The reason and both values are attached to any failure raised in this pass of the loop.
    SCOPED_TRACE(std::string(c.why) + ": " + describe(c.mysql) + " / " + describe(c.firebird));
    // A Firebird TIME compared as Text must equal the copy's own text with four fraction digits,
    // so "10:20:30.1230" matches 123000 microseconds and "10:20:30.123" does not.
    EXPECT_EQ(engine::SameUnderCopyRules(c.mysql, c.firebird, c.as), c.same);
    // The forms a digest is made of agree with the comparison.
    std::string mysqlForm, firebirdForm;
    // Each value is reduced to its compared form for its own side. A digest built from these forms
    // can only match when the comparison does, so the forms must be equal exactly when
    // SameUnderCopyRules says the values are the same. For example, 123456 and 123400 microseconds
    // both cut to 1234 ten-thousandths and give equal forms, while 123500 cuts to 1235 and does
    // not.
    engine::AppendComparedForm(c.mysql, Side::MySql, c.as, mysqlForm);
    engine::AppendComparedForm(c.firebird, Side::Firebird, c.as, firebirdForm);
    EXPECT_EQ(mysqlForm == firebirdForm, c.same);
  }
}

// Each case must order strictly in one direction, flip its sign when the sides are swapped, and
// compare equal to itself across sides. Text orders by bytes, so "B" (0x42) comes before "a"
// (0x61). NULL comes before the empty text. Time orders by its value, so 9 hours comes before 100
// hours and a time flagged true comes before zero. A signed maximum comes before the unsigned
// maximum.
TEST(ValueComparison, KeyValuesOrderAsBothServersSortThem) {
  // Each row: a comes strictly before b.
  const struct {
    ComparedAs as;
    Value a, b;
  } cases[] = {
      {ComparedAs::Text, Text{"B"}, Text{"a"}},  // by bytes, not ignoring case
      {ComparedAs::Text, Text{"a"}, Text{"b"}},
      {ComparedAs::Text, Text{"b"}, Text{"\xC3\xA9"}},  // é after every ASCII letter
      {ComparedAs::Text, Text{"a"}, Text{"ab"}},
      {ComparedAs::Text, Null{}, Text{""}},
      {ComparedAs::Bytes, Bytes{std::string("\x7F")}, Bytes{std::string("\x80")}},
      {ComparedAs::Number, std::int64_t{9}, std::int64_t{10}},
      {ComparedAs::Number, Decimal{"9.99"}, Decimal{"10"}},
      {ComparedAs::Number, Decimal{"-10"}, Decimal{"-9"}},
      {ComparedAs::Number, Decimal{"-0.5"}, std::int64_t{0}},
      {ComparedAs::Number, Decimal{"2.05"}, Decimal{"2.5"}},
      {ComparedAs::Number, std::int64_t{9223372036854775807LL},
       std::uint64_t{18446744073709551615ULL}},
      {ComparedAs::Double, -1.5, 0.25},
      {ComparedAs::Double, 2.0, 10.0},
      {ComparedAs::Time, Time{true, 1, 0, 0, 0}, Time{false, 0, 0, 0, 0}},
      {ComparedAs::Time, Time{false, 9, 0, 0, 0}, Time{false, 100, 0, 0, 0}},
      {ComparedAs::DateTime, Date{999, 12, 31}, DateTime{{2021, 1, 1}, {}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(describe(c.a) + " < " + describe(c.b));
    // The MySQL value is passed first and the Firebird value second, so a result below zero means
    // a sorts before b.
    EXPECT_LT(engine::CompareKeyValues(c.a, Side::MySql, c.b, Side::Firebird, c.as), 0);
    // Swapping both the operands and their sides must reverse the sign, not just give some nonzero
    // result.
    EXPECT_GT(engine::CompareKeyValues(c.b, Side::Firebird, c.a, Side::MySql, c.as), 0);
    // The same value taken on both sides must compare equal, even though each side may reach its
    // compared form by a different path.
    EXPECT_EQ(engine::CompareKeyValues(c.a, Side::MySql, c.a, Side::Firebird, c.as), 0);
  }
}

TEST(RowDigest, IsTheSipHashOfEachRowSummedWhateverTheOrder) {
  // The reference implementation's first vectors: key 00..0F, messages of
  // no byte and of the one byte 00.
  EXPECT_EQ(engine::SipHash24(0x0706050403020100ULL, 0x0F0E0D0C0B0A0908ULL, ""),
            0x726fdb47dd0e0e31ULL);
  EXPECT_EQ(
      engine::SipHash24(0x0706050403020100ULL, 0x0F0E0D0C0B0A0908ULL, std::string_view("\0", 1)),
      0x74f839c593dc67fdULL);

  // Builds a digest by adding each row string in the order given, so the checks below can vary
  // only the order or the contents.
  auto digest = [](std::initializer_list<const char*> rows) {
    engine::RowDigest d;
    for (const char* row : rows) {
      d.Add(row);
    }
    return d;
  };
  // The same three rows in another order must give an equal digest.
  EXPECT_EQ(digest({"a", "b", "c"}), digest({"c", "a", "b"}));
  EXPECT_NE(digest({"a", "b", "c"}), digest({"a", "b", "d"}));
  // A row added twice is not the same as another row added twice, so a duplicate row changes the
  // digest.
  EXPECT_NE(digest({"a", "a", "b"}), digest({"a", "b", "b"}));
  // An empty row still counts as a row and changes the digest. rows() counts each row added.
  EXPECT_NE(digest({"a", "b"}), digest({"a", "b", ""}));
  EXPECT_EQ(digest({"a", "b"}).rows(), 2);
}

TEST(DifferenceText, ValuesAreShownExactlyAndLongOnesAroundTheirFirstDifference) {
  // Text is single-quoted with an inner quote doubled and a tab written as \x09. Bytes are written
  // as X'..' hex, and a Decimal keeps its trailing zeros as given.
  EXPECT_EQ(engine::ShownValue(Null{}), "NULL");
  EXPECT_EQ(engine::ShownValue(Text{""}), "''");
  EXPECT_EQ(engine::ShownValue(Text{"it's\ta"}), "'it''s\\x09a'");
  EXPECT_EQ(engine::ShownValue(Bytes{std::string("\0\xFF", 2)}), "X'00FF'");
  EXPECT_EQ(engine::ShownValue(Decimal{"12.50"}), "12.50");

  // With no width given, short values are shown whole and at stays 0.
  const engine::ShownPair shortPair = engine::ShowDifference(Text{"abc"}, Text{"abd"});
  EXPECT_EQ(shortPair.mysql, "'abc'");
  EXPECT_EQ(shortPair.firebird, "'abd'");
  EXPECT_EQ(shortPair.at, 0);

  // 50,000 characters, two bytes each, the 40,001st different.
  std::string mysql;
  // The loop gives 100000 bytes. Byte 80000 starts the 40,001st character, and replacing its two
  // bytes with one "x" makes the Firebird text a byte shorter.
  for (int i = 0; i < 50000; ++i) {
    mysql += "\xC3\xA9";
  }
  std::string firebird = mysql;
  firebird.replace(80000, 2, "x");
  // With a width of 30, each side shows 30 characters with a marker at both cut ends. The MySQL
  // side shows 60 bytes, which is 30 characters. The Firebird side shows 10 characters before the
  // "x" and 19 after it. Both windows start at the same character, ten characters before the
  // difference.
  const engine::ShownPair pair = engine::ShowDifference(Text{mysql}, Text{firebird}, 30);
  EXPECT_EQ(pair.at, 40001);
  EXPECT_EQ(pair.mysql, "'\xE2\x80\xA6" + mysql.substr(0, 60) + "\xE2\x80\xA6'");
  EXPECT_EQ(pair.firebird,
            "'\xE2\x80\xA6" + mysql.substr(0, 20) + "x" + mysql.substr(0, 38) + "\xE2\x80\xA6'");
  // Bytes keep their X'..', cut in the same place of both.
  const engine::ShownPair bytes = engine::ShowDifference(
      Bytes{std::string(100, '\x01')}, Bytes{std::string(99, '\x01') + "\x02"}, 20);
  EXPECT_EQ(bytes.mysql, "X'\xE2\x80\xA6" "01010101010101010101'");
  EXPECT_EQ(bytes.at, 200);
}

}  // namespace
