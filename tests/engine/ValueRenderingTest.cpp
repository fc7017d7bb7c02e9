// How values are written for each target: literals, bound parameters, and
// values a target column cannot hold.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "ado/FieldInfo.h"
#include "engine/Dialect.h"
#include "engine/Quoting.h"
#include "engine/Statements.h"
#include "engine/ValueText.h"

namespace {

using namespace ado;
using Kind = engine::RenderedValue::Kind;

// Fills a FieldInfo from the type, size, precision and scale, and lets the dialect plan it. The
// test then uses the first planned column, and at() throws if the plan returns none.
engine::TargetColumn target(const engine::Dialect& dialect, int type, long long size = 10,
                            int precision = 0, int scale = 0) {
  FieldInfo f;
  f.name = "c";
  f.type = type;
  f.definedSize = size;
  f.precision = precision;
  f.numericScale = scale;
  return dialect.PlanColumns({f}).at(0);
}

// One rendering case: the planned column, the value sent into it, the expected text and the
// expected kind.
struct Case {
  engine::TargetColumn column;
  Value value;
  std::string text;  // the literal, or a piece of the reason when refused
  Kind kind;
};

// For each case, Render must give the expected kind. A refused value must have the expected piece
// in its reason, and any other value must have exactly the expected text. The same case is then
// checked against AppendLiteral and, for block dialects, against BindValue.
void expectRendered(const engine::Dialect& dialect, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    const engine::RenderedValue r = dialect.Render(c.value, c.column);
    const std::string what = c.column.type + " <- " + toText(c.value);
    EXPECT_EQ(r.kind, c.kind) << what << ": " << r.text;
    if (c.kind == Kind::Refused) {
      EXPECT_NE(r.refusal.find(c.text), std::string::npos) << what << ": " << r.refusal;
    } else {
      EXPECT_EQ(r.text, c.text) << what;
    }
    // The quick way writes the same literal, or leaves the value to Render.
    std::string quick = "x";
    // AppendLiteral must append only for Literal cases, and then append the same text after what
    // out already holds. Otherwise out must stay unchanged. The "x" seed is what shows it appends
    // rather than overwrites.
    if (dialect.AppendLiteral(c.value, c.column, quick)) {
      EXPECT_EQ(c.kind, Kind::Literal) << what;
      EXPECT_EQ(quick, "x" + c.text) << what;
    } else {
      EXPECT_EQ(quick, "x") << what;
    }
    // Only dialects that send rows in blocks bind values, so the binding checks stop here for the
    // others.
    if (dialect.Groups() != engine::Dialect::RowGroups::Block) {
      continue;
    }
    // A block binds the same value without writing its literal; and the
    // value bound renders as the same literal and binds as itself, which is
    // how a row sent in a block is quoted when it is reported.
    Value taken = c.value;
    // BindValue gets a copy so that the case's own value stays as it was.
    std::vector<Value> bound;
    const bool binds = dialect.BindValue(taken, c.column, bound);
    // A value binds exactly when Render made it a Parameter. A refused value must leave bound
    // empty.
    EXPECT_EQ(binds, c.kind == Kind::Parameter) << what;
    if (!binds) {
      EXPECT_TRUE(bound.empty()) << what;
      continue;
    }
    ASSERT_EQ(bound.size(), 1u) << what;
    EXPECT_EQ(bound[0], r.parameter) << what;
    // Rendering the bound value again must give the same literal and parameter. A row sent in a
    // block is reported from its bound values, so this keeps its report the same as Render's.
    const engine::RenderedValue again = dialect.Render(bound[0], c.column);
    EXPECT_EQ(again.text, r.text) << what;
    EXPECT_EQ(again.parameter, r.parameter) << what;
  }
}

// Builds a DateTime with the leading Time flag false, as in every ordinary time of day here.
Value dateTime(int y, int mo, int d, int h, int mi, int s, int us = 0) {
  return DateTime{{y, mo, d}, {false, h, mi, s, us}};
}

// Every value Firebird accepts is a Parameter, and the text is the literal used when the row is
// reported. Dates are written month/day/year. Fractions are cut to four digits, so 999999
// microseconds gives .9999 and 50 microseconds gives no fraction. Decimals are normalised, so
// "-0.0000" becomes "0". The unsigned maximum is refused because it is larger than the target can
// hold.
TEST(ValueRendering, FirebirdGetsEveryValueExactlyAsItsColumnHoldsIt) {
  const auto& fb = engine::FirebirdTarget();
  const auto text = target(fb, adVarWChar);
  const auto blob = target(fb, adLongVarBinary);
  const auto bigint = target(fb, adUnsignedBigInt, 8);
  const auto smallint = target(fb, adBoolean, 2);
  // Precision 18 and scale 4 leave 14 digits before the point. So "1.23456" is refused for its
  // fifth decimal, and "123456789012345.5" is refused for its fifteen integer digits.
  const auto numeric = target(fb, adNumeric, 19, 18, 4);
  const auto wide = target(fb, adNumeric, 19, 30, 20);  // NUMERIC(18,18)
  const auto dbl = target(fb, adDouble, 8);
  const auto flt = target(fb, adSingle, 4);
  const auto date = target(fb, adDBDate);
  const auto time = target(fb, adDBTime);
  const auto stamp = target(fb, adDBTimeStamp);
  const std::uint64_t largest = std::numeric_limits<std::uint64_t>::max();
  expectRendered(
      fb,
      {
          {text, Null{}, "NULL", Kind::Parameter},
          // The empty text is not NULL, and text that reads as a date stays text.
          {text, Text{""}, "''", Kind::Parameter},
          {text, Text{"O'Brien"}, "'O''Brien'", Kind::Parameter},
          {text, Text{"2021-08-31"}, "'2021-08-31'", Kind::Parameter},
          {text, Text{"12:30"}, "'12:30'", Kind::Parameter},
          {text, Text{"a\\b`c\"d"}, "'a\\b`c\"d'", Kind::Parameter},
          {blob, Bytes{std::string("\0\xff\x10", 3)}, "X'00FF10'", Kind::Parameter},
          {blob, Bytes{""}, "X''", Kind::Parameter},
          {bigint, std::int64_t{-9223372036854775807 - 1}, "-9223372036854775808", Kind::Parameter},
          {bigint, std::uint64_t{9223372036854775807}, "9223372036854775807", Kind::Parameter},
          {bigint, largest, "18446744073709551615 is larger than", Kind::Refused},
          {smallint, true, "1", Kind::Parameter},
          {smallint, false, "0", Kind::Parameter},
          {numeric, Decimal{"12.50"}, "12.5", Kind::Parameter},
          {numeric, Decimal{"-99999999999999.9999"}, "-99999999999999.9999", Kind::Parameter},
          {numeric, Decimal{"-0.0000"}, "0", Kind::Parameter},
          {numeric, Decimal{"1.23456"}, "without losing digits", Kind::Refused},
          {numeric, Decimal{"123456789012345.5"}, "without losing digits", Kind::Refused},
          {wide, Decimal{"0.123456789012345678"}, "0.123456789012345678", Kind::Parameter},
          {wide, Decimal{"1.5"}, "does not fit", Kind::Refused},
          {dbl, 0.1 + 0.2, "0.30000000000000004", Kind::Parameter},
          {dbl, 1e300, "1e+300", Kind::Parameter},
          {dbl, -2.5, "-2.5", Kind::Parameter},
          {flt, 1.0000001f, "1.0000001", Kind::Parameter},
          {flt, 16777216.0f, "16777216", Kind::Parameter},
          {date, Date{1, 1, 1}, "'01/01/0001'", Kind::Parameter},
          {date, Date{9999, 12, 31}, "'12/31/9999'", Kind::Parameter},
          {stamp, dateTime(2021, 8, 31, 13, 5, 9), "'08/31/2021 13:05:09'", Kind::Parameter},
          // Ten-thousandths are what Firebird keeps; the rest is cut, not rounded.
          {stamp, dateTime(2021, 8, 31, 23, 59, 59, 999999), "'08/31/2021 23:59:59.9999'",
           Kind::Parameter},
          {stamp, dateTime(2021, 8, 31, 0, 0, 0, 50), "'08/31/2021 00:00:00'", Kind::Parameter},
          {time, Time{false, 23, 59, 59, 120000}, "'23:59:59.1200'", Kind::Parameter},
          {time, Time{false, 24, 0, 0, 0}, "outside the times of day", Kind::Refused},
          {time, Time{true, 0, 0, 1, 0}, "outside the times of day", Kind::Refused},
      });
}

// The parameter is the value the column keeps. A Boolean becomes the integer 1, an unsigned
// integer becomes signed, "007.10" becomes "7.1" and 456789 microseconds is cut to 456700. Text of
// 100000 characters comes through unchanged.
TEST(ValueRendering, FirebirdParametersCarryTheValueTheColumnKeeps) {
  const auto& fb = engine::FirebirdTarget();
  auto bound = [&](const engine::TargetColumn& c, const Value& v) {
    return fb.Render(v, c).parameter;
  };
  EXPECT_EQ(bound(target(fb, adBoolean, 2), true), Value(std::int64_t{1}));
  EXPECT_EQ(bound(target(fb, adUnsignedBigInt, 8), std::uint64_t{42}), Value(std::int64_t{42}));
  EXPECT_EQ(bound(target(fb, adNumeric, 19, 10, 2), Decimal{"007.10"}), Value(Decimal{"7.1"}));
  EXPECT_EQ(bound(target(fb, adDouble, 8), 0.1), Value(0.1));
  EXPECT_EQ(bound(target(fb, adDBTime), Time{false, 1, 2, 3, 456789}),
            Value(Time{false, 1, 2, 3, 456700}));
  const std::string big(100000, 'x');
  EXPECT_EQ(bound(target(fb, adLongVarWChar), Text{big}), Value(Text{big}));
}

// MySQL gets every accepted value as a quoted literal, numbers included, so -5 is written '-5'.
// Decimals keep their trailing zeros. A date is written with its midnight. Booleans are written
// 'True' and 'False'. Bytes are written as X'..' hex.
TEST(ValueRendering, MySqlGetsQuotedLiteralsThatTheServerReadsExactly) {
  const auto& my = engine::MySqlTarget();
  const auto text = target(my, adVarChar);
  const auto longBlob = target(my, adLongVarBinary);
  const auto dbl = target(my, adDouble, 8);
  const auto flt = target(my, adSingle, 4);
  const auto numeric = target(my, adNumeric, 19, 18, 4);
  const auto integer = target(my, adInteger, 4);
  const auto stamp = target(my, adDBTimeStamp);
  const auto date = target(my, adDBDate);
  const auto time = target(my, adDBTime);
  const auto boolean = target(my, adBoolean, 2);
  expectRendered(
      my, {
              {text, Null{}, "NULL", Kind::Literal},
              {text, Text{""}, "''", Kind::Literal},
              {text, Text{"O'Brien"}, "'O''Brien'", Kind::Literal},
              // The session sends a backslash unchanged; back-ticks mean nothing in a literal.
              {text, Text{"a\\b`c"}, "'a\\b`c'", Kind::Literal},
              {text, Text{"2021-08-31"}, "'2021-08-31'", Kind::Literal},
              {text, Text{"-5"}, "'-5'", Kind::Literal},
              {integer, std::int64_t{-5}, "'-5'", Kind::Literal},
              {numeric, Decimal{"-12.5000"}, "'-12.5000'", Kind::Literal},
              {dbl, 0.1 + 0.2, "'0.30000000000000004'", Kind::Literal},
              {dbl, 5e-324, "'5e-324'", Kind::Literal},
              {flt, 1.0000001f, "'1.0000001'", Kind::Literal},
              {longBlob, Bytes{std::string("\0'\\", 3)}, "X'00275C'", Kind::Literal},
              {date, Date{2021, 8, 31}, "'2021-08-31 00:00:00'", Kind::Literal},
              {stamp, dateTime(1, 1, 1, 0, 0, 0), "'0001-01-01 00:00:00'", Kind::Literal},
              {stamp, dateTime(2021, 8, 31, 13, 5, 9, 123400), "'2021-08-31 13:05:09.1234'",
               Kind::Literal},
              {time, Time{false, 13, 5, 9, 0}, "'13:05:09'", Kind::Literal},
              {time, Time{false, 13, 5, 9, 500000}, "'13:05:09.5000'", Kind::Literal},
              {boolean, true, "'True'", Kind::Literal},
              {boolean, false, "'False'", Kind::Literal},
              // A byte column takes any value as the bytes of its text; bytes
              // go as bytes into any column.
              {target(my, adVarBinary), Text{"ab"}, "X'6162'", Kind::Literal},
              {target(my, adVarBinary), std::int64_t{7}, "X'37'", Kind::Literal},
              {text, Bytes{"\x01"}, "X'01'", Kind::Literal},
          });
  // Values too long for a statement travel as parameters: bytes into a byte
  // column whatever they were.
  const std::string big((1 << 20) + 1, 'x');
  // big is one byte over 1<<20 (1,048,576) bytes. Text of this size into a long text column is
  // sent as a parameter rather than a literal.
  EXPECT_EQ(my.Render(Text{big}, target(my, adLongVarChar)).kind, Kind::Parameter);
  EXPECT_EQ(my.Render(Bytes{big}, longBlob).kind, Kind::Parameter);
  // Text into a byte column is bound as Bytes. Its text is still written as a hex literal, where
  // 'x' (0x78) shows as 7878.
  const engine::RenderedValue asBytes = my.Render(Text{big}, longBlob);
  EXPECT_EQ(asBytes.kind, Kind::Parameter);
  EXPECT_EQ(asBytes.parameter, Value(Bytes{big}));
  EXPECT_EQ(asBytes.text.substr(0, 6), "X'7878");
}

// AppendLoadField writes one field of a load line after what out holds, or returns false and
// leaves out unchanged. The row then goes by its INSERT instead.
TEST(ValueRendering, MySqlLoadLinesCarryTheInsertsValuesOrLeaveThemToIt) {
  const auto& my = engine::MySqlTarget();
  const auto text = target(my, adVarWChar);
  const auto bytes = target(my, adVarBinary);
  const auto number = target(my, adInteger, 4);
  struct LoadCase {
    engine::TargetColumn column;
    Value value;
    const char* field;  // nullptr: the value goes by the row's INSERT
  };
  // NULL is written as \N. Tab, newline, backslash and NUL are written as backslash escapes. The
  // text "\N" gets its backslash doubled so it is not read as NULL. Bytes are written as bare hex,
  // but text into a byte column cannot go by the load line.
  const LoadCase cases[] = {
      {text, Null{}, "\\N"},
      {text, Text{""}, ""},
      {text, Text{"a\tb\nc\\d"}, "a\\tb\\nc\\\\d"},
      {text, Text{std::string("nul\0byte", 8)}, "nul\\0byte"},
      {text, Text{"\\N"}, "\\\\N"},
      // Valid UTF-8 anywhere, also after a long ASCII run.
      {text, Text{"plain ascii run Zoë 😀"}, "plain ascii run Zoë 😀"},
      // Not UTF-8: a cut sequence, an overlong form, a surrogate, a byte
      // past the last code point; at the start, after eight ASCII bytes
      // and at the end.
      {text, Text{"abcdefgh\xC3"}, nullptr},
      {text,
       Text{"\xC0\x80"
            "abcdefgh"},
       nullptr},
      {text, Text{"abcdefgh\xED\xA0\x80"}, nullptr},
      {text, Text{"abcdefghijklmnop\xF4\x90\x80\x80"}, nullptr},
      {text, Text{"abcdefghijklmno\xFF"}, nullptr},
      {bytes, Bytes{std::string("\x00\xFF\t", 3)}, "00FF09"},
      {bytes, Text{"not bytes"}, nullptr},
      {number, std::int64_t{-42}, "-42"},
  };
  for (const LoadCase& c : cases) {
    std::string out = "x";
    const bool loads = my.AppendLoadField(c.value, c.column, out);
    EXPECT_EQ(loads, c.field != nullptr) << c.column.type << " <- " << toText(c.value);
    EXPECT_EQ(out, c.field ? "x" + std::string(c.field) : "x")
        << c.column.type << " <- " << toText(c.value);
  }
}

// Firebird names are wrapped in double quotes with each inner double quote doubled. MySQL names
// are wrapped in back-ticks with each inner back-tick doubled. The other quote character passes
// through unchanged, and the empty name still becomes a quoted name.
TEST(Quoting, EveryNameStaysOneName) {
  const std::pair<std::string, std::string> firebird[] = {
      {"ORDERS", "\"ORDERS\""},
      {"Order Lines", "\"Order Lines\""},
      {"a\"b", "\"a\"\"b\""},
      {"\"", "\"\"\"\""},
      {"", "\"\""},
      {"x`y'z", "\"x`y'z\""},
  };
  for (const auto& [name, quoted] : firebird) {
    EXPECT_EQ(engine::QuoteFirebirdName(name), quoted);
  }
  const std::pair<std::string, std::string> mysql[] = {
      {"orders", "`orders`"},
      {"a`b", "`a``b`"},
      {"``", "``````"},
      {"x\"y'z", "`x\"y'z`"},
  };
  for (const auto& [name, quoted] : mysql) {
    EXPECT_EQ(engine::QuoteMySqlName(name), quoted);
  }
}

TEST(Statements, CreateAndInsertHaveTheirFixedShape) {
  std::vector<FieldInfo> fields(4);
  fields[0].name = "ID";
  fields[0].type = adInteger;
  fields[1].name = "NOTE";
  fields[1].type = adVarWChar;
  fields[1].definedSize = 255;
  fields[2].name = "PRICE";
  fields[2].type = adNumeric;
  fields[2].precision = 10;
  fields[2].numericScale = 2;
  fields[3].name = "CREATED";
  fields[3].type = adDBTimeStamp;
  const std::vector<Value> row = {std::int64_t{1}, Text{"O'Brien"}, Decimal{"12.50"},
                                  dateTime(2021, 8, 31, 13, 5, 9)};
  const std::vector<Value> nullNote = {std::int64_t{1}, Null{}, Decimal{"12.50"},
                                       dateTime(2021, 8, 31, 13, 5, 9)};

  const auto& fb = engine::FirebirdTarget();
  const auto fbColumns = fb.PlanColumns(fields);
  // The Firebird column plan gives INTEGER, VARCHAR(255) CHARACTER SET UTF8, NUMERIC(10,2) and
  // TIMESTAMP.
  EXPECT_EQ(engine::CreateTableStatement(fb, "ORDERS", fbColumns),
            "CREATE TABLE \"ORDERS\"(\"ID\" INTEGER,\"NOTE\" VARCHAR(255) CHARACTER SET "
            "UTF8,\"PRICE\" NUMERIC(10,2),\"CREATED\" TIMESTAMP)");
  engine::RowStatement s;
  engine::BuildRowStatement(fb, fb.QuoteName("ORDERS"), fbColumns, row, s);
  // The text carries Firebird literals for reporting, while the statement sent has one ? marker
  // per column and four parameters.
  EXPECT_EQ(s.text, "INSERT INTO \"ORDERS\" VALUES(1, 'O''Brien', 12.5, '08/31/2021 13:05:09')");
  EXPECT_EQ(s.sent, "INSERT INTO \"ORDERS\" VALUES(?, ?, ?, ?)");
  EXPECT_EQ(s.parameters.size(), 4u);
  EXPECT_TRUE(s.refusal.empty());

  const auto& my = engine::MySqlTarget();
  const auto myColumns = my.PlanColumns(fields);
  // The MySQL plan turns the wide VARCHAR into TEXT and the timestamp into DATETIME(4), and its
  // statement ends with a semicolon.
  EXPECT_EQ(engine::CreateTableStatement(my, "ORDERS", myColumns),
            "CREATE TABLE `ORDERS`(`ID` INT,`NOTE` TEXT,`PRICE` DECIMAL(10,2),`CREATED` "
            "DATETIME(4));");
  // The same RowStatement is reused. sent and parameters must come back empty, so
  // BuildRowStatement must reset what the Firebird row left in them.
  engine::BuildRowStatement(my, my.QuoteName("ORDERS"), myColumns, nullNote, s);
  EXPECT_EQ(s.text, "INSERT INTO `ORDERS` VALUES('1', NULL, '12.50', '2021-08-31 13:05:09')");
  EXPECT_TRUE(s.sent.empty()) << "sent as its text";
  EXPECT_TRUE(s.parameters.empty());

  // Names in DROP TABLE are quoted in the same way as in CREATE TABLE.
  EXPECT_EQ(engine::DropTableStatement(fb, "Order \"Lines\""),
            "DROP TABLE \"Order \"\"Lines\"\"\"");
  EXPECT_EQ(engine::DropTableStatement(my, "a`b"), "DROP TABLE `a``b`");
}

// A refused value leaves the reason naming the quoted column and the value. The text is still
// built, with the refused time written as '25:00:00'.
TEST(Statements, ARowWithAValueTheTargetCannotHoldNamesTheColumnAndIsNotSent) {
  std::vector<FieldInfo> fields(2);
  fields[0].name = "ID";
  fields[0].type = adInteger;
  fields[1].name = "AT";
  fields[1].type = adDBTime;
  const auto& fb = engine::FirebirdTarget();
  engine::RowStatement s;
  engine::BuildRowStatement(fb, "\"T\"", fb.PlanColumns(fields),
                            {std::int64_t{7}, Time{false, 25, 0, 0, 0}}, s);
  EXPECT_NE(s.refusal.find("\"AT\""), std::string::npos) << s.refusal;
  EXPECT_NE(s.refusal.find("25:00:00"), std::string::npos) << s.refusal;
  EXPECT_EQ(s.text, "INSERT INTO \"T\" VALUES(7, '25:00:00')");
}

// A block of two rows numbers its markers P0 to P3 across the rows. Each marker is typed as its
// own column, with the table and column names quoted. Each row gets one INSERT.
TEST(Statements, ABlockInsertsItsRowsWithMarkersOfEachColumnsOwnType) {
  std::vector<FieldInfo> fields(2);
  fields[0].name = "ID";
  fields[0].type = adInteger;
  fields[1].name = "Note \"x\"";
  fields[1].type = adVarWChar;
  fields[1].definedSize = 20;
  const auto& fb = engine::FirebirdTarget();
  const auto columns = fb.PlanColumns(fields);
  ASSERT_EQ(fb.Groups(), engine::Dialect::RowGroups::Block);
  EXPECT_EQ(fb.BlockStatement("\"T\"", columns, 2),
            "EXECUTE BLOCK (P0 TYPE OF COLUMN \"T\".\"ID\" = ?, P1 TYPE OF COLUMN "
            "\"T\".\"Note \"\"x\"\"\" = ?, P2 TYPE OF COLUMN \"T\".\"ID\" = ?, P3 TYPE OF COLUMN "
            "\"T\".\"Note \"\"x\"\"\" = ?)\nAS BEGIN\nINSERT INTO \"T\" VALUES(:P0, :P1);\n"
            "INSERT INTO \"T\" VALUES(:P2, :P3);\nEND");
  // The engine allows 256 contexts (one per INSERT) in a statement, and a
  // wide table gets fewer rows to a block.
  EXPECT_LE(fb.RowsPerBlock(columns), 255u);
  EXPECT_GE(fb.RowsPerBlock(columns), 100u);
  // A thousand columns must give fewer rows per block than two columns do.
  EXPECT_LT(fb.RowsPerBlock(std::vector<engine::TargetColumn>(1000, columns[0])),
            fb.RowsPerBlock(columns));

  // A row with a value the column cannot hold binds nothing, and keeps what
  // it had bound before as bound, so that its statement reads as before.
  std::vector<FieldInfo> timed(3);
  timed[0].name = "N";
  timed[0].type = adNumeric;
  timed[0].precision = 6;
  timed[0].numericScale = 2;
  timed[1].name = "S";
  timed[1].type = adVarWChar;
  timed[1].definedSize = 10;
  timed[2].name = "AT";
  timed[2].type = adDBTime;
  const auto timedColumns = fb.PlanColumns(timed);
  std::vector<Value> row = {Decimal{"1.5"}, Text{"kept"}, Time{false, 25, 0, 0, 0}};
  std::vector<Value> out = {std::int64_t{99}};
  // N and S fit but AT does not, so BindRowValues returns false. Out keeps only its earlier 99 and
  // gets none of this row's values.
  EXPECT_FALSE(engine::BindRowValues(fb, timedColumns, row, out));
  EXPECT_EQ(out, std::vector<Value>{std::int64_t{99}});
  engine::RowStatement s;
  // The statement built from the same row still reads 1.5 and 'kept', and its reason names the AT
  // column.
  engine::BuildRowStatement(fb, "\"T\"", timedColumns, row, s);
  EXPECT_EQ(s.text, "INSERT INTO \"T\" VALUES(1.5, 'kept', '25:00:00')");
  EXPECT_NE(s.refusal.find("\"AT\""), std::string::npos) << s.refusal;

  row = {Decimal{"1.5"}, Text{"kept"}, Time{false, 1, 2, 3, 0}};
  // Once every value fits, the row's three values are appended after the 99.
  EXPECT_TRUE(engine::BindRowValues(fb, timedColumns, row, out));
  EXPECT_EQ(out, (std::vector<Value>{std::int64_t{99}, Decimal{"1.5"}, Text{"kept"},
                                     Time{false, 1, 2, 3, 0}}));
}

// FitDecimal drops leading and trailing zeros, so "-0012.3400" gives "-12.34". Negative zero gives
// "0", and ".5" gives "0.5". It refuses a value with more integer digits than precision minus
// scale, such as "100.00" at (4,2). It also refuses one with a nonzero digit past the scale, such
// as "1.005", while "1.000" fits. The empty text and the exponent form "1e5" are refused.
TEST(ValueText, ExactDecimalsFitOrAreRefused) {
  struct Fit {
    const char* text;
    int precision, scale;
    const char* fitted;  // nullptr: refused
  };
  const Fit cases[] = {
      {"12.50", 10, 2, "12.5"},  {"-0012.3400", 6, 2, "-12.34"},
      {"0.00", 4, 2, "0"},       {"-0.00", 4, 2, "0"},
      {".5", 2, 1, "0.5"},       {"99.99", 4, 2, "99.99"},
      {"100.00", 4, 2, nullptr}, {"1.005", 4, 2, nullptr},
      {"1.000", 4, 2, "1"},      {"", 4, 2, nullptr},
      {"1e5", 9, 0, nullptr},    {"12", 2, 0, "12"},
  };
  // A refused case must give no value. value_or lets a wrongly refused case fail with a readable
  // message instead of throwing.
  for (const Fit& c : cases) {
    const auto fitted = engine::FitDecimal(c.text, c.precision, c.scale);
    if (c.fitted == nullptr) {
      EXPECT_FALSE(fitted.has_value()) << c.text;
    } else {
      EXPECT_EQ(fitted.value_or("<refused>"), c.fitted) << c.text;
    }
  }
}

}  // namespace
