// Column types of the tables the transfers create, for each source type, in
// both directions.
#include <gtest/gtest.h>

#include <QFile>
#include <algorithm>
#include <filesystem>
#include <set>

#include "ado/FieldInfo.h"
#include "engine/AdoTypeName.h"
#include "engine/Dialect.h"
#include "engine/ExactTypes.h"
#include "engine/TypeRules.h"

namespace {

using namespace ado;

// Builds a source column named "c" with the given type code and defined size, precision and scale.
// The zero defaults serve the date and time cases, which pass no size.
FieldInfo field(int type, long long size = 0, int precision = 0, int scale = 0) {
  FieldInfo f;
  f.name = "c";
  f.type = type;
  f.definedSize = size;
  f.precision = precision;
  f.numericScale = scale;
  return f;
}

// Pairs one source column with the exact target type text expected for it, and with whether the
// planned column must be flagged numeric.
struct Case {
  FieldInfo source;
  const char* type;
  bool numeric;
};

// Labels a failing case by its type code's name, size, precision and scale, e.g. field(adVarChar,
// 10) prints "adVarChar size 10 0,0". A code with no name gives an empty name, so the label starts
// with " size".
std::string describe(const FieldInfo& f) {
  return engine::AdoTypeName(static_cast<std::int16_t>(f.type)) + " size " +
         std::to_string(f.definedSize) + " " + std::to_string(f.precision) + "," +
         std::to_string(f.numericScale);
}

// Plans each source column on its own, so the row-width rule tested at the end never applies here.
// A failed ASSERT_EQ returns from this helper and skips the remaining cases.
void expectTranslations(const engine::Dialect& dialect, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    const auto columns = dialect.PlanColumns({c.source});
    ASSERT_EQ(columns.size(), 1u);
    EXPECT_EQ(columns[0].type, c.type) << describe(c.source);
    EXPECT_EQ(columns[0].numeric, c.numeric) << describe(c.source);
  }
}

// Unnamed codes must give an empty string: gaps between named codes (1, 15, 137), codes past the
// last name (206), negatives, and a named code with the array flag set, which loses its name
// rather than reporting the base name.
TEST(AdoTypeNames, NameEveryCodeAdoNamesAndNothingElse) {
  const std::pair<int, const char*> cases[] = {
      {0, "adEmpty"},
      {2, "adSmallInt"},
      {8, "adBSTR"},
      {11, "adBoolean"},
      {21, "adUnsignedBigInt"},
      {64, "adFileTime"},
      {72, "adGUID"},
      {135, "adDBTimeStamp"},
      {139, "adVarNumeric"},
      {200, "adVarChar"},
      {205, "adLongVarBinary"},
      {1, ""},
      {15, ""},
      {137, ""},
      {206, ""},
      {-1, ""},
      {-32768, ""},
      {0x2000 + 202, ""},  // the array flag
  };
  // The cast keeps every listed code inside int16, -32768 included, matching the parameter
  // AdoTypeName takes.
  for (const auto& [code, name] : cases) {
    EXPECT_EQ(engine::AdoTypeName(static_cast<std::int16_t>(code)), name) << code;
  }
}

// Toward Firebird, unsigned integers widen to the next signed type (adUnsignedInt gives BIGINT),
// while adUnsignedBigInt stays BIGINT. Precision is capped at 18 and scale at the capped
// precision, so (30,4) gives NUMERIC(18,4) and (65,30) gives NUMERIC(18,18). Size 0 still yields
// VARCHAR(1).
TEST(TypeTranslation, MySqlColumnsBecomeFirebirdColumnsThatHoldEveryValue) {
  expectTranslations(
      engine::FirebirdTarget(),
      {
          {field(adVarWChar, 255), "VARCHAR(255) CHARACTER SET UTF8", false},
          {field(adWChar, 5), "VARCHAR(5) CHARACTER SET UTF8", false},  // CHAR, ENUM, SET
          {field(adVarWChar, 8191), "VARCHAR(8191) CHARACTER SET UTF8", false},
          // Beyond Firebird's longest UTF8 VARCHAR.
          {field(adVarWChar, 8192), "BLOB SUB_TYPE TEXT CHARACTER SET UTF8", false},
          {field(adLongVarWChar, 65535), "BLOB SUB_TYPE TEXT CHARACTER SET UTF8", false},
          {field(adLongVarChar, 2147483647), "BLOB SUB_TYPE TEXT CHARACTER SET UTF8", false},
          {field(adLongVarBinary, 65535), "BLOB SUB_TYPE BINARY", false},
          {field(adBinary, 16), "CHAR(16) CHARACTER SET OCTETS", false},
          {field(adVarBinary, 300), "VARCHAR(300) CHARACTER SET OCTETS", false},
          {field(adVarBinary, 65532), "BLOB SUB_TYPE BINARY", false},
          {field(adTinyInt, 1), "SMALLINT", true},
          {field(adUnsignedTinyInt, 1), "SMALLINT", true},
          {field(adSmallInt, 2), "SMALLINT", true},
          {field(adBoolean, 2), "SMALLINT", true},
          {field(adUnsignedSmallInt, 2), "INTEGER", true},
          {field(adInteger, 4), "INTEGER", true},
          {field(adUnsignedInt, 4), "BIGINT", true},
          {field(adBigInt, 8), "BIGINT", true},
          {field(adUnsignedBigInt, 8), "BIGINT", true},
          {field(adNumeric, 19, 10, 2), "NUMERIC(10,2)", true},
          {field(adNumeric, 19, 18, 4), "NUMERIC(18,4)", true},
          {field(adNumeric, 19, 30, 4), "NUMERIC(18,4)", true},
          {field(adNumeric, 19, 65, 30), "NUMERIC(18,18)", true},
          {field(adDecimal, 19, 9, 3), "DECIMAL(9,3)", true},
          {field(adSingle, 4), "FLOAT", true},
          {field(adDouble, 8), "DOUBLE PRECISION", true},
          {field(adDBDate), "DATE", false},
          {field(adDBTime), "TIME", false},
          {field(adDBTimeStamp), "TIMESTAMP", false},
          // Anything else keeps its text.
          {field(adGUID, 38), "VARCHAR(38) CHARACTER SET UTF8", false},
          {field(137, 12), "VARCHAR(12) CHARACTER SET UTF8", false},
          {field(adEmpty, 0), "VARCHAR(1) CHARACTER SET UTF8", false},
      });
}

// Toward MySQL, every character string becomes TEXT whatever its size, and no column is flagged
// numeric. adBinary stays fixed-width only at small sizes: 16 gives BINARY(16) but 1000 gives
// VARBINARY(1000).
TEST(TypeTranslation, FirebirdColumnsBecomeMySqlColumnsThatHoldEveryValue) {
  expectTranslations(engine::MySqlTarget(),
                     {
                         {field(adChar, 10), "TEXT", false},
                         {field(adVarChar, 10), "TEXT", false},
                         {field(adWChar, 10), "TEXT", false},
                         {field(adVarWChar, 8191), "TEXT", false},
                         {field(adLongVarChar, 2147483647), "LONGTEXT", false},
                         {field(adLongVarBinary, 2147483647), "LONGBLOB", false},
                         {field(adBinary, 16), "BINARY(16)", false},
                         {field(adBinary, 1000), "VARBINARY(1000)", false},
                         {field(adVarBinary, 300), "VARBINARY(300)", false},
                         {field(adSmallInt, 2), "SMALLINT", false},
                         {field(adInteger, 4), "INT", false},
                         {field(adBigInt, 8), "BIGINT", false},
                         {field(adNumeric, 19, 18, 4), "DECIMAL(18,4)", false},
                         {field(adNumeric, 19, 4, 0), "DECIMAL(4,0)", false},
                         {field(adSingle, 4), "FLOAT", false},
                         {field(adDouble, 8), "DOUBLE", false},
                         {field(adDBDate), "DATETIME", false},
                         {field(adDBTimeStamp), "DATETIME(4)", false},
                         // TIME and BOOLEAN keep their text.
                         {field(adDBTime), "TEXT", false},
                         {field(adBoolean, 2), "TEXT", false},
                     });
}

// Every 16-bit type code, named by ADO or not, goes to the same column type
// it went to when types were found by their names: this table is the
// whole of that, for a column of 10 (digits 10, scale 2).
TEST(TypeTranslation, EveryTypeCodeHasOneTargetTypeInEachDirection) {
  // One row of the expected table: a type code and its Firebird and MySQL target types for a
  // column of size 10, precision 10, scale 2.
  struct Expected {
    int code;
    const char* firebird;
    const char* mysql;
  };
  // What a size-10 column gets toward Firebird for every text code and every code with no row.
  const char* const kUtf8 = "VARCHAR(10) CHARACTER SET UTF8";
  const Expected named[] = {
      {adSmallInt, "SMALLINT", "SMALLINT"},
      {adInteger, "INTEGER", "INT"},
      {adSingle, "FLOAT", "FLOAT"},
      {adDouble, "DOUBLE PRECISION", "DOUBLE"},
      {adCurrency, "NUMERIC(10,2)", "DECIMAL(10,2)"},
      {adDate, "DATE", "DATETIME"},
      {adBoolean, "SMALLINT", "TEXT"},
      {adDecimal, "DECIMAL(10,2)", "DECIMAL(10,2)"},
      {adTinyInt, "SMALLINT", "SMALLINT"},
      {adUnsignedTinyInt, "SMALLINT", "SMALLINT"},
      {adUnsignedSmallInt, "INTEGER", "SMALLINT"},
      {adUnsignedInt, "BIGINT", "INT"},
      {adBigInt, "BIGINT", "BIGINT"},
      {adUnsignedBigInt, "BIGINT", "BIGINT"},
      {adBinary, "CHAR(10) CHARACTER SET OCTETS", "BINARY(10)"},
      {adChar, kUtf8, "TEXT"},
      {adWChar, kUtf8, "TEXT"},
      {adNumeric, "NUMERIC(10,2)", "DECIMAL(10,2)"},
      {adDBDate, "DATE", "DATETIME"},
      {adDBTime, "TIME", "TEXT"},
      {adDBTimeStamp, "TIMESTAMP", "DATETIME(4)"},
      {adVarNumeric, "NUMERIC(10,2)", "DECIMAL(10,2)"},
      {adVarChar, kUtf8, "TEXT"},
      {adLongVarChar, "BLOB SUB_TYPE TEXT CHARACTER SET UTF8", "LONGTEXT"},
      {adVarWChar, kUtf8, "TEXT"},
      {adLongVarWChar, "BLOB SUB_TYPE TEXT CHARACTER SET UTF8", "LONGTEXT"},
      {adVarBinary, "VARCHAR(10) CHARACTER SET OCTETS", "VARBINARY(10)"},
      {adLongVarBinary, "BLOB SUB_TYPE BINARY", "LONGBLOB"},
  };
  // The range covers each int16 value more than twice, so codes beyond 16 bits must fold onto
  // their truncated value: 65538 and -65534 both truncate to 2, the adSmallInt code, and must give
  // SMALLINT.
  for (int code = -70000; code <= 70000; ++code) {
    const auto* row = std::find_if(std::begin(named), std::end(named), [&](const Expected& e) {
      return e.code == static_cast<std::int16_t>(code);
    });
    // Codes count as 16-bit numbers; every other code keeps its text.
    const Expected expected = row != std::end(named) ? *row : Expected{code, kUtf8, "TEXT"};
    // Size 10, precision 10 and scale 2 are what produce the (10), (10,2) and CHAR(10) forms
    // listed in the table.
    const FieldInfo f = field(code, 10, 10, 2);
    // ASSERT rather than EXPECT stops the test at the first mismatching code instead of reporting
    // up to 140,001 failures.
    ASSERT_EQ(engine::FirebirdTarget().PlanColumns({f}).at(0).type, expected.firebird) << code;
    ASSERT_EQ(engine::MySqlTarget().PlanColumns({f}).at(0).type, expected.mysql) << code;
  }
  // A code in two rows would be taken by whichever comes first.
  for (const engine::Dialect* dialect : {&engine::FirebirdTarget(), &engine::MySqlTarget()}) {
    // Collects each dialect's codes across all its rules. insert reports false for a code already
    // seen, which would make a later rule unreachable for that code.
    std::set<std::int16_t> seen;
    const auto& rules = dialect->TypeRules();
    for (const engine::TypeRule& rule : rules) {
      for (const std::int16_t code : rule.codes) {
        EXPECT_TRUE(seen.insert(code).second) << dialect->TargetName() << " " << code;
      }
    }
    // A rule with no codes is the catch-all, so it must come last for the codes listed before it
    // to be matched.
    EXPECT_TRUE(rules.back().codes.empty()) << "the last row takes every other code";
  }
}

// The README's mapping tables are the rules' own words.
TEST(TypeTranslation, TheReadmeShowsTheRulesMappingTables) {
  // This file is tests/engine/ of the source tree.
  const std::filesystem::path source = std::filesystem::path(__FILE__).parent_path() / "../..";
  // The README is found relative to this source file's compiled path, two levels up, so this test
  // needs the source tree present where it was built.
  QFile readme(QString::fromStdString((source / "README.md").string()));
  ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
  const std::string text = readme.readAll().toStdString();
  for (const std::string& table :
       {engine::MappingTable(engine::FirebirdTarget().TypeRules(), "MySQL", "Firebird"),
        engine::MappingTable(engine::MySqlTarget().TypeRules(), "Firebird", "MySQL"),
        // The full schema's exact types.
        engine::ExactMappingTable(engine::ExactRulesToFirebird(), "MySQL", "Firebird, full schema"),
        engine::ExactMappingTable(engine::ExactRulesToMySql(), "Firebird", "MySQL, full schema")}) {
    // Requiring a blank line before and a newline after makes each generated table match only as a
    // whole block, verbatim.
    EXPECT_NE(text.find("\n\n" + table + "\n"), std::string::npos)
        << "README.md lacks this table, or has it otherwise:\n"
        << table;
  }
}

// Twelve such columns would not fit, so the planner must turn some wide strings into blobs while
// leaving the rest as strings.
TEST(TypeTranslation, WideRowsTurnTheWidestStringsIntoBlobsUntilTheTargetTakesThem) {
  // Ten UTF8 VARCHAR(2000) need 80,000 bytes; Firebird takes 64 KB a row.
  std::vector<FieldInfo> wide(10, field(adVarWChar, 2000));
  // The integer adds width but must never be converted.
  wide.push_back(field(adInteger, 4));
  int blobs = 0;
  for (const auto& c : engine::FirebirdTarget().PlanColumns(wide)) {
    // Each converted VARCHAR(2000) counts toward the number that had to go.
    if (c.type == "BLOB SUB_TYPE TEXT CHARACTER SET UTF8") {
      ++blobs;
    } else {
      EXPECT_TRUE(c.type == "VARCHAR(2000) CHARACTER SET UTF8" || c.type == "INTEGER") << c.type;
    }
  }
  // Two must go (eight of them fit); the rest stay strings.
  EXPECT_GE(blobs, 2);
  // Up to three is accepted, leaving the planner room to convert one more than the strict minimum.
  EXPECT_LE(blobs, 3);

  // MySQL likewise for byte strings: three VARBINARY(30000) are too wide.
  std::vector<FieldInfo> bytes(3, field(adVarBinary, 30000));
  // Three VARBINARY(30000) need 90,000 bytes, over MySQL's 65,535-byte row limit, while two need
  // 60,000 and fit.
  int longBlobs = 0;
  for (const auto& c : engine::MySqlTarget().PlanColumns(bytes)) {
    longBlobs += c.type == "LONGBLOB" ? 1 : 0;
  }
  // Exactly one must become LONGBLOB: converting more would be needless, and converting none would
  // leave the row too wide.
  EXPECT_EQ(longBlobs, 1);
}

}  // namespace
