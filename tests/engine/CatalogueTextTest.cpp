// What the catalogue readers make of the texts the catalogues record:
// defaults, checks and expressions, MySQL's column types, and the trigger by
// which an older Firebird table numbers its rows.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/ColumnDefaults.h"
#include "engine/FirebirdGeneratorTrigger.h"
#include "engine/MySqlColumnType.h"
#include "engine/SqlTokens.h"

namespace {

using namespace engine;

// Pins how ClassifyDefault sorts recorded defaults under kMySqlSessionSyntax. NULL in any letter
// case gives Null. Numbers, quoted strings (doubled quotes, a character-set introducer, hex and
// bit forms, a DATE literal) and TRUE give Literal. The current date, time, timestamp and user
// spellings give their own kinds, with or without parentheses and a precision. Anything else gives
// Expression, including an unclosed call such as "now(" and two adjacent strings after an
// introducer.
TEST(CatalogueText, DefaultsAreSortedByWhatTheyGive) {
  // Each row pairs a recorded default text with the kind it must classify as.
  const struct {
    const char* text;
    DefaultKind kind;
  } cases[] = {
      {"NULL", DefaultKind::Null},
      {"null", DefaultKind::Null},
      {"0", DefaultKind::Literal},
      {"-12.50", DefaultKind::Literal},
      {"+1e3", DefaultKind::Literal},
      {"'none'", DefaultKind::Literal},
      {"'it''s'", DefaultKind::Literal},
      {"''", DefaultKind::Literal},
      {"_UTF8 'Ærø'", DefaultKind::Literal},
      {"X'00FF'", DefaultKind::Literal},
      {"_UTF8 X'C3A9'", DefaultKind::Literal},
      {"b'101'", DefaultKind::Literal},
      {"DATE '2021-08-31'", DefaultKind::Literal},
      {"TRUE", DefaultKind::Literal},
      {"CURRENT_DATE", DefaultKind::CurrentDate},
      {"curdate()", DefaultKind::CurrentDate},
      {"CURRENT_TIME", DefaultKind::CurrentTime},
      {"curtime(2)", DefaultKind::CurrentTime},
      {"LOCALTIME", DefaultKind::CurrentTime},
      {"CURRENT_TIMESTAMP", DefaultKind::CurrentTimestamp},
      {"current_timestamp(3)", DefaultKind::CurrentTimestamp},
      {"now()", DefaultKind::CurrentTimestamp},
      {"LOCALTIMESTAMP", DefaultKind::CurrentTimestamp},
      {"CURRENT_USER", DefaultKind::CurrentUser},
      {"current_user()", DefaultKind::CurrentUser},
      {"USER", DefaultKind::CurrentUser},
      // Anything else is an expression, also what only looks like the above.
      {"CURRENT_ROLE", DefaultKind::Expression},
      {"CURRENT_CONNECTION", DefaultKind::Expression},
      {"(`qty` * 2)", DefaultKind::Expression},
      {"current_timestamp() + interval 1 day", DefaultKind::Expression},
      {"1 + 1", DefaultKind::Expression},
      {"'a' || 'b'", DefaultKind::Expression},
      {"NULL_VALUE", DefaultKind::Expression},
      {"uuid()", DefaultKind::Expression},
      {"now(", DefaultKind::Expression},
      {"_UTF8 'a' 'b'", DefaultKind::Expression},
  };
  // The text is streamed into each expectation so a failure names the default that was
  // misclassified.
  for (const auto& c : cases) {
    EXPECT_EQ(ClassifyDefault(c.text, kMySqlSessionSyntax), c.kind) << c.text;
  }
}

// WithoutEnclosingParentheses trims surrounding whitespace and removes one pair only when the
// opening parenthesis is closed by the last character. Parentheses inside single-quoted strings,
// double-quoted names or a trailing line comment do not count. So "((A))" loses one pair to "(A)".
// "(A) + (B)" is kept, because its first ")" closes before the end. "(A > 0) -- )" is kept,
// because its last ")" sits in a comment. Empty text stays empty.
TEST(CatalogueText, EnclosingParenthesesComeOffOnlyWhenTheyEncloseTheWhole) {
  const std::pair<const char*, const char*> cases[] = {
      {"(PRICE < 1000)", "PRICE < 1000"},
      {"  ( A > 0 )  ", "A > 0"},
      {"(UPPER(NOTE))", "UPPER(NOTE)"},
      {"((A))", "(A)"},
      {"(A) + (B)", "(A) + (B)"},
      {"A > 0", "A > 0"},
      {"(X <> ')')", "X <> ')'"},
      {"(X <> '(') AND (Y = 1)", "(X <> '(') AND (Y = 1)"},
      {"(\"a)\" > 0)", "\"a)\" > 0"},
      {"(A > 0) -- )", "(A > 0) -- )"},
      {"", ""},
  };
  for (const auto& [text, inner] : cases) {
    // kFirebirdSyntax decides which characters count as inside a string or a comment.
    EXPECT_EQ(WithoutEnclosingParentheses(text, kFirebirdSyntax), inner) << text;
  }
}

// Inside single-quoted strings, WithStringsRequoted decodes backslash escapes and writes quotes
// doubled. An escaped backslash becomes one backslash, \' becomes '', and \t becomes a real tab.
// \% stays as written. Text outside strings, such as a backquoted name holding a quote, is left
// untouched.
TEST(CatalogueText, StringsRecordedWithBackslashEscapesAreRequotedPlain) {
  const std::pair<const char*, const char*> cases[] = {
      {R"('it''s a\\b')", R"('it''s a\b')"},
      {R"('it\'s')", R"('it''s')"},
      {R"(`a` <> 'x\\y' and `b` = 'z')", R"(`a` <> 'x\y' and `b` = 'z')"},
      {R"('100\%')", R"('100\%')"},
      {"'tab\\tz'", "'tab\tz'"},
      {"(`qty` * 2)", "(`qty` * 2)"},
      {"`it's` + 1", "`it's` + 1"},
  };
  for (const auto& [recorded, plain] : cases) {
    EXPECT_EQ(WithStringsRequoted(recorded, kMySqlCatalogueSyntax), plain) << recorded;
  }
}

// AfterLeadingWord skips leading whitespace, matches the keyword without regard to letter case,
// and returns what follows with its leading whitespace removed. The keyword must end the word: "("
// ends it in "check(A > 0)", while "CHECKED" gives nullopt. Text that does not begin with the
// keyword also gives nullopt.
TEST(CatalogueText, LeadingKeywordsComeOffWholeWordsOnly) {
  EXPECT_EQ(AfterLeadingWord("DEFAULT 'none'", "DEFAULT"), "'none'");
  EXPECT_EQ(AfterLeadingWord("  default\n0", "DEFAULT"), "0");
  EXPECT_EQ(AfterLeadingWord("check(A > 0)", "CHECK"), "(A > 0)");
  EXPECT_EQ(AfterLeadingWord("CHECKED", "CHECK"), std::nullopt);
  EXPECT_EQ(AfterLeadingWord("0", "DEFAULT"), std::nullopt);
}

// MySqlColumnType reads a bare type name together with its full column-type text. Each expected
// ColumnType sets only the fields that text carries, so any extra field the reader fills makes the
// == comparison fail.
TEST(CatalogueText, MySqlColumnTypesGiveKindParametersAndFlags) {
  // Builds an Enum with the given members; the set case reuses it and then changes the kind to
  // Set.
  auto members = [](std::vector<std::string> m) {
    ColumnType t;
    t.kind = ColumnKind::Enum;
    t.members = std::move(m);
    return t;
  };
  // For int(10) the parenthesised number is a display width, not a precision.
  ColumnType unsignedInt{ColumnKind::Integer};
  unsignedInt.isUnsigned = true;
  unsignedInt.displayWidth = 10;
  ColumnType zeroFilled{ColumnKind::Integer};
  zeroFilled.isUnsigned = zeroFilled.zeroFill = true;
  zeroFilled.displayWidth = 5;
  ColumnType decimal{ColumnKind::Decimal};
  // decimal(9,2) gives precision 9 and scale 2, and float(7,3) fills the same two fields.
  decimal.precision = 9;
  decimal.scale = 2;
  ColumnType floatMD{ColumnKind::Float};
  floatMD.precision = 7;
  floatMD.scale = 3;
  // The fractional-second digits of datetime(3) go into scale.
  ColumnType datetime3{ColumnKind::DateTime};
  datetime3.scale = 3;
  // varchar(12) sets only lengthChars, while binary(4) sets both lengthChars and lengthBytes to 4.
  ColumnType varchar{ColumnKind::VarChar};
  varchar.lengthChars = 12;
  ColumnType binary{ColumnKind::Binary};
  binary.lengthChars = binary.lengthBytes = 4;
  // The bit count of bit(3) is kept in precision.
  ColumnType bit{ColumnKind::Bit};
  bit.precision = 3;
  ColumnType year{ColumnKind::Year};
  year.displayWidth = 4;
  ColumnType set = members({"x", "y"});
  set.kind = ColumnKind::Set;
  // A name the reader does not know gives Other, with the name kept in otherType.
  ColumnType uuid{ColumnKind::Other};
  uuid.otherType = "uuid";

  // The enum row checks member decoding: 'b''c' gives b'c, an escaped backslash gives one
  // backslash, and '' is kept as an empty member.
  const struct {
    const char* dataType;
    const char* columnType;
    ColumnType type;
  } cases[] = {
      {"int", "int(10) unsigned", unsignedInt},
      {"int", "int(5) unsigned zerofill", zeroFilled},
      {"decimal", "decimal(9,2)", decimal},
      {"float", "float(7,3)", floatMD},
      {"double", "double", ColumnType{ColumnKind::Double}},
      {"datetime", "datetime(3)", datetime3},
      {"varchar", "varchar(12)", varchar},
      {"binary", "binary(4)", binary},
      {"bit", "bit(3)", bit},
      {"year", "year(4)", year},
      {"longtext", "longtext", ColumnType{ColumnKind::LongText}},
      {"enum", R"(enum('a','b''c','x\\y',''))", members({"a", "b'c", "x\\y", ""})},
      {"set", "set('x','y')", set},
      {"uuid", "uuid", uuid},
  };
  for (const auto& c : cases) {
    // Compared with == so that every field counts; the column-type text names the failing row.
    EXPECT_TRUE(MySqlColumnType(c.dataType, c.columnType) == c.type) << c.columnType;
  }
}

// MatchGeneratorTrigger accepts only a body whose single statement is IF (NEW.col IS NULL) THEN
// NEW.col = GEN_ID(gen, step) or NEXT VALUE FOR gen. It returns the column, the generator and the
// step, which is 0 for NEXT VALUE FOR. Unquoted names come back upper-cased, quoted ones as
// written, and comments are skipped. No guard, a second statement, another column, an extra
// condition, GEN_ID step 0, arithmetic after the call, and empty text all give nullopt.
TEST(CatalogueText, TheGeneratorTriggerIdiomIsToldFromOtherTriggers) {
  const struct {
    const char* source;
    std::optional<GeneratorFill> fill;
  } cases[] = {
      {"AS\nBEGIN\n  IF (NEW.ID IS NULL) THEN NEW.ID = GEN_ID(GEN_T_ID, 1);\nEND",
       GeneratorFill{"ID", "GEN_T_ID", 1}},
      {"as begin if (new.id is null) then begin new.id = next value for gen_t; end end",
       GeneratorFill{"ID", "GEN_T", 0}},
      {"AS BEGIN /* number */ IF (NEW.\"Id\" IS NULL) THEN -- the row\n"
       "NEW.\"Id\" = GEN_ID(\"Gen x\", 10); END",
       GeneratorFill{"Id", "Gen x", 10}},
      // A trigger that does more, or something else, is a trigger of its own.
      {"AS BEGIN NEW.ID = GEN_ID(G, 1); END", std::nullopt},
      {"AS BEGIN IF (NEW.ID IS NULL) THEN NEW.ID = GEN_ID(G, 1); NEW.X = 1; END", std::nullopt},
      {"AS BEGIN IF (NEW.ID IS NULL) THEN NEW.OTHER = GEN_ID(G, 1); END", std::nullopt},
      {"AS BEGIN IF (NEW.ID IS NULL OR NEW.ID = 0) THEN NEW.ID = GEN_ID(G, 1); END", std::nullopt},
      {"AS BEGIN IF (NEW.ID IS NULL) THEN NEW.ID = GEN_ID(G, 0); END", std::nullopt},
      {"AS BEGIN IF (NEW.ID IS NULL) THEN NEW.ID = GEN_ID(G, 1) + 1; END", std::nullopt},
      {"AS BEGIN NEW.X = NEW.X + 1; END", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto fill = MatchGeneratorTrigger(c.source);
    // ASSERT ends the test here, so c.fill is never dereferenced below when it is empty.
    ASSERT_EQ(fill.has_value(), c.fill.has_value()) << c.source;
    if (fill) {
      EXPECT_EQ(fill->column, c.fill->column) << c.source;
      EXPECT_EQ(fill->generator, c.fill->generator) << c.source;
      EXPECT_EQ(fill->step, c.fill->step) << c.source;
      // What the writer makes of it reads back the same.
      const auto again = MatchGeneratorTrigger(GeneratorTriggerSource(*fill));
      // The written source is printed so that writer output the matcher rejects is visible. Quoted
      // names and step 0 must survive the round trip unchanged.
      ASSERT_TRUE(again.has_value()) << GeneratorTriggerSource(*fill);
      EXPECT_EQ(again->column, fill->column);
      EXPECT_EQ(again->generator, fill->generator);
      EXPECT_EQ(again->step, fill->step);
    }
  }
}

}  // namespace
