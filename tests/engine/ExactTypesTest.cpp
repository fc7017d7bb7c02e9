// The column types and collations a full-schema copy gives the target, in
// both directions, over the columns-only copy's plan.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ado/FieldInfo.h"
#include "engine/Dialect.h"
#include "engine/ExactTypes.h"
#include "engine/FirebirdDdl.h"
#include "engine/MySqlDdl.h"

namespace {

using namespace engine;

// A source column as its catalogue describes it and as its rows describe it
// (what the columns-only rules plan from).
struct Source {
  ColumnType type;
  ado::FieldInfo field;
};

ado::FieldInfo field(int type, long long size = 0, int precision = 0, int scale = 0) {
  ado::FieldInfo f;
  f.name = "c";
  f.type = type;
  f.definedSize = size;
  f.precision = precision;
  f.numericScale = scale;
  return f;
}

// What the copy makes of `sources`: the type the table declares (as the
// target's DDL writer writes it) and the column the row pump writes.
std::vector<ChosenColumn> choose(const std::vector<Source>& sources, bool toFirebird) {
  std::vector<Column> columns;
  std::vector<ado::FieldInfo> fields;
  for (size_t i = 0; i < sources.size(); ++i) {
    columns.push_back({.name = "c" + std::to_string(i), .type = sources[i].type});
    fields.push_back(sources[i].field);
    fields.back().name = columns.back().name;
  }
  const Dialect& dialect = toFirebird ? FirebirdTarget() : MySqlTarget();
  return ChooseColumnTypes(columns, dialect.PlanColumns(fields), toFirebird);
}

std::string declared(const ChosenColumn& c, bool toFirebird) {
  std::string type = toFirebird ? FirebirdTypeName(c.type) : MySqlTypeName(c.type);
  if (toFirebird && !c.type.collation.empty()) {
    type += " COLLATE " + c.type.collation;
  }
  return type;
}

ColumnType mysqlText(ColumnKind kind, long long chars, const char* collation = "utf8mb4_bin") {
  return {.kind = kind,
          .lengthChars = chars,
          .lengthBytes = chars * 4,
          .characterSet = "utf8mb4",
          .collation = collation};
}

ColumnType firebirdText(ColumnKind kind, long long chars, const char* set = "UTF8",
                        const char* collation = "UTF8") {
  const bool octets = std::string(set) == "OCTETS";
  return {.kind = kind,
          .lengthChars = chars,
          .lengthBytes = octets ? chars : chars * 4,
          .characterSet = set,
          .collation = collation,
          .defaultCollation = std::string(set) == collation};
}

ColumnType decimal(ColumnKind kind, int precision, int scale) {
  return {.kind = kind, .precision = precision, .scale = scale};
}

struct Case {
  Source source;
  const char* declared;
  bool exact;
  ValueForm form;
};

void expectChosen(const std::vector<Case>& cases, bool toFirebird) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.declared);
    const ChosenColumn chosen = choose({c.source}, toFirebird).at(0);
    EXPECT_EQ(declared(chosen, toFirebird), c.declared);
    EXPECT_EQ(chosen.exact, c.exact);
    EXPECT_EQ(chosen.column.form, c.form);
    if (c.exact) {
      // The row pump writes into the type the table declares.
      EXPECT_EQ(chosen.column.type,
                toFirebird ? FirebirdTypeName(chosen.type) : MySqlTypeName(chosen.type));
    } else {
      const Dialect& dialect = toFirebird ? FirebirdTarget() : MySqlTarget();
      EXPECT_EQ(chosen.column.type, dialect.PlanColumns({c.source.field}).at(0).type);
    }
  }
}

TEST(ExactTypes, MySqlColumnsKeepTheirTypesInFirebirdWhereEveryValueFits) {
  const std::vector<Case> cases = {
      {{mysqlText(ColumnKind::VarChar, 40), field(ado::adVarWChar, 40)},
       "VARCHAR(40) CHARACTER SET \"UTF8\"",
       true,
       ValueForm::Text},
      {{mysqlText(ColumnKind::Char, 3, "utf8mb4_uca1400_as_ci"), field(ado::adWChar, 3)},
       "CHAR(3) CHARACTER SET \"UTF8\" COLLATE UNICODE_CI",
       true,
       ValueForm::Text},
      // Firebird's longest UTF8 VARCHAR, and one character more: a text blob.
      {{mysqlText(ColumnKind::VarChar, 8191), field(ado::adVarWChar, 8191)},
       "VARCHAR(8191) CHARACTER SET \"UTF8\"",
       true,
       ValueForm::Text},
      {{mysqlText(ColumnKind::VarChar, 8192), field(ado::adVarWChar, 8192)},
       "BLOB SUB_TYPE 1 CHARACTER SET \"UTF8\"",
       false,
       ValueForm::Text},
      // Firebird keeps 18 digits: DECIMAL(19,2) goes as the columns-only
      // copy sends it, with its too-long values refused row by row.
      {{decimal(ColumnKind::Decimal, 18, 4), field(ado::adNumeric, 0, 18, 4)},
       "DECIMAL(18,4)",
       true,
       ValueForm::Exact},
      {{decimal(ColumnKind::Decimal, 1, 0), field(ado::adNumeric, 0, 1, 0)},
       "DECIMAL(1,0)",
       true,
       ValueForm::Exact},
      {{decimal(ColumnKind::Decimal, 19, 2), field(ado::adNumeric, 0, 19, 2)},
       "NUMERIC(18,2)",
       false,
       ValueForm::Exact},
      {{{.kind = ColumnKind::Date}, field(ado::adDBDate)}, "DATE", true, ValueForm::Date},
      // The columns-only types: the same, or the only Firebird has.
      {{{.kind = ColumnKind::DateTime, .scale = 6}, field(ado::adDBTimeStamp)},
       "TIMESTAMP",
       false,
       ValueForm::Timestamp},
      {{{.kind = ColumnKind::Time}, field(ado::adDBTime)}, "TIME", false, ValueForm::Time},
      {{{.kind = ColumnKind::Integer}, field(ado::adInteger)},
       "INTEGER",
       false,
       ValueForm::Integer},
      {{{.kind = ColumnKind::VarBinary, .lengthChars = 9, .lengthBytes = 9},
        field(ado::adVarBinary, 9)},
       "VARCHAR(9) CHARACTER SET \"OCTETS\"",
       false,
       ValueForm::Binary},
      {{{.kind = ColumnKind::Enum, .lengthChars = 5, .members = {"small", "large"}},
        field(ado::adVarWChar, 5)},
       "VARCHAR(5) CHARACTER SET \"UTF8\"",
       false,
       ValueForm::Text},
  };
  expectChosen(cases, true);
}

TEST(ExactTypes, FirebirdColumnsKeepTheirTypesInMySqlWhereEveryValueFits) {
  const std::vector<Case> cases = {
      {{firebirdText(ColumnKind::Char, 10), field(ado::adWChar, 10)},
       "CHAR(10) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin",
       true,
       ValueForm::Text},
      {{firebirdText(ColumnKind::VarChar, 100, "UTF8", "UNICODE_CI_AI"),
        field(ado::adVarWChar, 100)},
       "VARCHAR(100) CHARACTER SET utf8mb4 COLLATE utf8mb4_uca1400_ai_ci",
       true,
       ValueForm::Text},
      // MySQL's longest CHAR and utf8mb4 VARCHAR, and one character more.
      {{firebirdText(ColumnKind::Char, 255, "WIN1252", "PXW_INTL"), field(ado::adWChar, 255)},
       "CHAR(255) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin",
       true,
       ValueForm::Text},
      {{firebirdText(ColumnKind::Char, 256, "WIN1252", "WIN1252"), field(ado::adWChar, 256)},
       "TEXT",
       false,
       ValueForm::Text},
      {{firebirdText(ColumnKind::VarChar, 16383, "WIN1252", "WIN1252"),
        field(ado::adVarWChar, 16383)},
       "VARCHAR(16383) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin",
       true,
       ValueForm::Text},
      {{firebirdText(ColumnKind::VarChar, 16384, "WIN1252", "WIN1252"),
        field(ado::adVarWChar, 16384)},
       "TEXT",
       false,
       ValueForm::Text},
      // Bytes: OCTETS, and NONE, whose values need not be characters.
      {{firebirdText(ColumnKind::Char, 16, "OCTETS", "OCTETS"), field(ado::adBinary, 16)},
       "BINARY(16)",
       true,
       ValueForm::Binary},
      {{firebirdText(ColumnKind::VarChar, 300, "OCTETS", "OCTETS"), field(ado::adVarBinary, 300)},
       "VARBINARY(300)",
       true,
       ValueForm::Binary},
      {{firebirdText(ColumnKind::Char, 300, "OCTETS", "OCTETS"), field(ado::adBinary, 300)},
       "VARBINARY(300)",
       true,
       ValueForm::Binary},
      {{firebirdText(ColumnKind::VarChar, 20, "NONE", "NONE"), field(ado::adVarChar, 20)},
       "TEXT",
       false,
       ValueForm::Text},
      // A NUMERIC(4,2) is kept in a SMALLINT and takes 327.67; a DECIMAL(4,2)
      // in an INTEGER, as are 5 to 9 digits; 10 to 18 digits in a BIGINT.
      {{decimal(ColumnKind::Numeric, 4, 2), field(ado::adNumeric, 0, 4, 2)},
       "DECIMAL(5,2)",
       true,
       ValueForm::Exact},
      {{decimal(ColumnKind::Decimal, 4, 2), field(ado::adDecimal, 0, 4, 2)},
       "DECIMAL(10,2)",
       true,
       ValueForm::Exact},
      {{decimal(ColumnKind::Numeric, 9, 3), field(ado::adNumeric, 0, 9, 3)},
       "DECIMAL(10,3)",
       true,
       ValueForm::Exact},
      {{decimal(ColumnKind::Numeric, 10, 0), field(ado::adNumeric, 0, 10, 0)},
       "DECIMAL(19,0)",
       true,
       ValueForm::Exact},
      {{decimal(ColumnKind::Decimal, 18, 18), field(ado::adDecimal, 0, 18, 18)},
       "DECIMAL(19,18)",
       true,
       ValueForm::Exact},
      {{{.kind = ColumnKind::Date}, field(ado::adDBDate)}, "DATE", true, ValueForm::Date},
      {{{.kind = ColumnKind::Time}, field(ado::adDBTime)}, "TIME(4)", true, ValueForm::Time},
      {{{.kind = ColumnKind::Timestamp}, field(ado::adDBTimeStamp)},
       "DATETIME(4)",
       true,
       ValueForm::Timestamp},
      {{{.kind = ColumnKind::Boolean}, field(ado::adBoolean)},
       "TINYINT(1)",
       true,
       ValueForm::Integer},
      {{{.kind = ColumnKind::Integer}, field(ado::adInteger)}, "INT", false, ValueForm::Integer},
      {{{.kind = ColumnKind::Blob, .characterSet = "UTF8", .blobSubType = 1},
        field(ado::adLongVarWChar)},
       "LONGTEXT",
       false,
       ValueForm::Text},
  };
  expectChosen(cases, false);
}

TEST(ExactTypes, AComputedColumnIsCopiedAsThePlainColumnItReadsAs) {
  for (const bool toFirebird : {true, false}) {
    std::vector<Column> columns = {{.name = "c",
                                    .type = toFirebird ? mysqlText(ColumnKind::VarChar, 10)
                                                       : firebirdText(ColumnKind::VarChar, 10),
                                    .computed = ComputedColumn{.expression = "a || b"}}};
    const Dialect& dialect = toFirebird ? FirebirdTarget() : MySqlTarget();
    const auto planned = dialect.PlanColumns({field(ado::adVarWChar, 10)});
    const ChosenColumn chosen = ChooseColumnTypes(columns, planned, toFirebird).at(0);
    EXPECT_FALSE(chosen.exact) << toFirebird;
    EXPECT_EQ(chosen.column.type, planned.at(0).type) << toFirebird;
  }
}

// MySQL counts 65,535 bytes a row, a utf8mb4 character four of them: the
// widest VARCHARs go back to TEXT until the row fits, and no further.
TEST(ExactTypes, AMySqlRowTooWideForItsVarCharsGivesTheWidestBackTheirPlannedType) {
  const Source wide{firebirdText(ColumnKind::VarChar, 4000), field(ado::adVarWChar, 4000)};
  const Source wider{firebirdText(ColumnKind::VarChar, 6000), field(ado::adVarWChar, 6000)};
  const Source number{{.kind = ColumnKind::Integer}, field(ado::adInteger)};
  const Source bytes{firebirdText(ColumnKind::VarChar, 20000, "OCTETS", "OCTETS"),
                     field(ado::adVarBinary, 20000)};
  const struct {
    std::vector<Source> row;
    std::vector<const char*> declared;
  } cases[] = {
      // 4 x 16,002 + 24,002 bytes: the 6,000 goes; then 64,008 fit.
      {{wide, wider, number, wide, wide, wide},
       {"VARCHAR(4000) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin", "TEXT", "INT",
        "VARCHAR(4000) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin",
        "VARCHAR(4000) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin",
        "VARCHAR(4000) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin"}},
      // The longest VARCHAR alone fits; beside a number it does not.
      {{{firebirdText(ColumnKind::VarChar, 16383), field(ado::adVarWChar, 16383)}},
       {"VARCHAR(16383) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin"}},
      {{{firebirdText(ColumnKind::VarChar, 16383), field(ado::adVarWChar, 16383)}, number},
       {"TEXT", "INT"}},
      // Bytes count as well: 20,002 + 3 x 16,002 do not fit, the widest text
      // goes first.
      {{bytes, wide, wider, wide},
       {"VARBINARY(20000)", "VARCHAR(4000) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin", "TEXT",
        "VARCHAR(4000) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin"}},
  };
  for (const auto& c : cases) {
    const std::vector<ChosenColumn> chosen = choose(c.row, false);
    ASSERT_EQ(chosen.size(), c.declared.size());
    for (size_t i = 0; i < chosen.size(); ++i) {
      EXPECT_EQ(MySqlTypeName(chosen[i].type), c.declared[i]) << i;
    }
  }
}

// Firebird's rows are planned by the columns-only rules, which make text
// blobs of the widest strings of a row too wide: exact text stays in the
// row exactly where they left a string.
TEST(ExactTypes, FirebirdTextStaysInTheRowWhereTheColumnsOnlyPlanKeptIt) {
  std::vector<Source> row(10, {mysqlText(ColumnKind::VarChar, 2000), field(ado::adVarWChar, 2000)});
  row.push_back({mysqlText(ColumnKind::Char, 2000), field(ado::adWChar, 2000)});
  std::vector<Column> columns;
  std::vector<ado::FieldInfo> fields;
  for (const Source& s : row) {
    columns.push_back({.name = "c" + std::to_string(columns.size()), .type = s.type});
    fields.push_back(s.field);
  }
  const auto planned = FirebirdTarget().PlanColumns(fields);
  const auto chosen = ChooseColumnTypes(columns, planned, true);
  int blobs = 0;
  for (size_t i = 0; i < chosen.size(); ++i) {
    const bool blob = planned[i].type.rfind("BLOB", 0) == 0;
    blobs += blob ? 1 : 0;
    EXPECT_EQ(chosen[i].exact, !blob) << i;
    EXPECT_EQ(chosen[i].type.kind, blob ? ColumnKind::Blob : columns[i].type.kind) << i;
  }
  EXPECT_GT(blobs, 0);
}

// Text compares on the target as on the source, and where the target has no
// collation that does, in one that keeps apart at least every pair of values
// the source keeps apart: a unique key that holds on the source holds there.
TEST(ExactTypes, TextIsComparedInACollationThatKeepsApartWhatTheSourceKeepsApart) {
  const struct {
    const char* mysql;
    const char* firebird;
  } toFirebird[] = {
      {"", ""},
      {"binary", ""},
      {"utf8mb4_bin", ""},
      {"utf8mb4_nopad_bin", ""},
      {"utf8mb4_0900_bin", ""},
      // general_ci takes ß for s, while UNICODE_CI_AI takes it for ss and
      // would merge 'straße' and 'strasse': only the binary order is safe.
      {"utf8mb4_general_ci", ""},
      {"utf8mb3_general_ci", ""},
      {"latin1_swedish_ci", ""},
      {"latin1_general_cs", ""},
      // A language's own order is not the root one.
      {"utf8mb4_german2_ci", ""},
      {"utf8mb4_uca1400_swedish_ai_ci", ""},
      {"utf8mb4_unicode_ci", "UNICODE_CI_AI"},
      {"utf8mb4_unicode_520_ci", "UNICODE_CI_AI"},
      {"utf8mb4_unicode_nopad_ci", "UNICODE_CI_AI"},
      {"utf8mb4_0900_ai_ci", "UNICODE_CI_AI"},
      {"utf8mb4_uca1400_ai_ci", "UNICODE_CI_AI"},
      {"UTF8MB4_UCA1400_AI_CI", "UNICODE_CI_AI"},
      {"utf8mb4_uca1400_as_ci", "UNICODE_CI"},
      {"utf8mb4_0900_as_ci", "UNICODE_CI"},
      {"utf8mb4_uca1400_as_cs", "UNICODE"},
      {"utf8mb4_0900_as_cs", "UNICODE"},
      // Case counts, accents do not: UNICODE tells both apart.
      {"utf8mb4_uca1400_ai_cs", "UNICODE"},
  };
  for (const auto& c : toFirebird) {
    EXPECT_EQ(FirebirdCollationFor({.kind = ColumnKind::VarChar, .collation = c.mysql}), c.firebird)
        << c.mysql;
  }
  const struct {
    const char* firebird;
    const char* mysql;
  } toMySql[] = {
      {"UTF8", "utf8mb4_bin"},
      {"", "utf8mb4_bin"},
      {"UCS_BASIC", "utf8mb4_bin"},
      {"OCTETS", "utf8mb4_bin"},
      {"UNICODE", "utf8mb4_uca1400_as_cs"},
      {"UNICODE_CI", "utf8mb4_uca1400_as_ci"},
      {"UNICODE_CI_AI", "utf8mb4_uca1400_ai_ci"},
      {"unicode_ci_ai", "utf8mb4_uca1400_ai_ci"},
      // Case- and accent-blind orders of single-byte sets MySQL lacks.
      {"PXW_INTL", "utf8mb4_bin"},
      {"WIN_PTBR", "utf8mb4_bin"},
  };
  for (const auto& c : toMySql) {
    EXPECT_EQ(MySqlCollationFor({.kind = ColumnKind::VarChar, .collation = c.firebird}), c.mysql)
        << c.firebird;
  }
}

}  // namespace
