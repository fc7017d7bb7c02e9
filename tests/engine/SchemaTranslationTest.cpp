// A source table's definition translated for the other database: defaults,
// numbering, keys within the target's key size, foreign keys and names.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "ado/FieldInfo.h"
#include "engine/Dialect.h"
#include "engine/FirebirdDdl.h"
#include "engine/MySqlDdl.h"
#include "engine/SchemaTranslation.h"

namespace {

using namespace engine;

// The field a source column's rows describe, for the columns-only plan.
ado::FieldInfo fieldFor(const Column& c) {
  // Builds the field a recordset would describe for the column, so a column plan can be made
  // without a server. Char and VarChar in OCTETS become binary of the same length. Bit becomes a
  // one-byte varbinary. Every kind not listed, Float and the text and blob kinds among them,
  // becomes a long wide text.
  ado::FieldInfo f;
  f.name = c.name;
  // Only the Char and VarChar cases read this flag.
  const bool octets = c.type.characterSet == "OCTETS";
  switch (c.type.kind) {
    case ColumnKind::TinyInt:
      f.type = ado::adTinyInt;
      break;
    case ColumnKind::SmallInt:
      f.type = ado::adSmallInt;
      break;
    case ColumnKind::Integer:
      f.type = ado::adInteger;
      break;
    case ColumnKind::BigInt:
      f.type = ado::adBigInt;
      break;
    case ColumnKind::Double:
      f.type = ado::adDouble;
      break;
    case ColumnKind::Numeric:
    case ColumnKind::Decimal:
      f.type = ado::adNumeric;
      f.precision = c.type.precision;
      f.numericScale = c.type.scale;
      break;
    case ColumnKind::Boolean:
      f.type = ado::adBoolean;
      break;
    case ColumnKind::Date:
      f.type = ado::adDBDate;
      break;
    case ColumnKind::Time:
      f.type = ado::adDBTime;
      break;
    case ColumnKind::Timestamp:
    case ColumnKind::DateTime:
      f.type = ado::adDBTimeStamp;
      break;
    case ColumnKind::Char:
      f.type = octets ? ado::adBinary : ado::adWChar;
      f.definedSize = c.type.lengthChars;
      break;
    case ColumnKind::VarChar:
      f.type = octets ? ado::adVarBinary : ado::adVarWChar;
      f.definedSize = c.type.lengthChars;
      break;
    case ColumnKind::Bit:
      f.type = ado::adVarBinary;
      f.definedSize = 1;
      break;
    default:
      f.type = ado::adLongVarWChar;
      break;
  }
  return f;
}

// Plans the target's columns from the fields fieldFor makes, then translates the source with that
// plan. The context picks the target, and its name book, highest values and run tables go into
// TranslateTable. A context passed to several calls carries its name book across them.
TranslatedTable translate(const TableDefinition& source, TranslationContext& context) {
  std::vector<ado::FieldInfo> fields;
  for (const Column& c : source.columns) {
    fields.push_back(fieldFor(c));
  }
  const Dialect& target = context.toFirebird ? FirebirdTarget() : MySqlTarget();
  return TranslateTable(source, target.PlanColumns(fields), context);
}

// A context left at its defaults apart from the direction: no shared name book, no highest values,
// and no run tables.
TranslatedTable translate(const TableDefinition& source, bool toFirebird) {
  TranslationContext context;
  context.toFirebird = toFirebird;
  return translate(source, context);
}

// Four bytes a character, as utf8mb4 counts them: 768 characters are 3,072 bytes, InnoDB's whole
// key.
ColumnType mysqlVarChar(long long chars) {
  return {.kind = ColumnKind::VarChar,
          .lengthChars = chars,
          .lengthBytes = chars * 4,
          .characterSet = "utf8mb4",
          .collation = "utf8mb4_bin"};
}

// Also four bytes a character in UTF8. The key size cases pass UNICODE or UNICODE_CI_AI as the
// collation, which count six bytes a character.
ColumnType firebirdVarChar(long long chars, const char* collation = "UTF8") {
  return {.kind = ColumnKind::VarChar,
          .lengthChars = chars,
          .lengthBytes = chars * 4,
          .characterSet = "UTF8",
          .collation = collation};
}

// An integer with no display width.
const ColumnType kInteger{.kind = ColumnKind::Integer};

// An index over whole columns in the given order: no prefix and no descending part. Its name is IX
// unless one is given.
Index over(std::vector<std::string> columns, bool unique = false, const char* name = "IX") {
  Index x{.name = name, .unique = unique};
  for (std::string& c : columns) {
    x.parts.push_back({.column = std::move(c)});
  }
  return x;
}

// Joins lines for failure messages, one per line.
std::string lines(const std::vector<std::string>& all) {
  std::string out;
  for (const std::string& l : all) {
    out += l + "\n";
  }
  return out;
}

// For each direction, a default is kept as a literal, becomes the target's own current date, time,
// timestamp or user, or is left off with one line. Into Firebird: zero dates, a zero month, a bit
// literal and a general expression are left off, and TRUE on a TINYINT(1) becomes 1.
TEST(SchemaTranslation, DefaultsAreLiteralsOrTheTargetsOwnCurrentValuesOrLeftOffWithALine) {
  const ColumnType datetime{.kind = ColumnKind::DateTime};
  const ColumnType timestamp{.kind = ColumnKind::Timestamp};
  const ColumnType date{.kind = ColumnKind::Date};
  const ColumnType time{.kind = ColumnKind::Time};
  const struct {
    bool toFirebird;
    ColumnType type;
    ColumnDefault from;
    std::optional<ColumnDefault> to;  // nothing: left off
  } cases[] = {
      // MySQL into Firebird.
      {true, kInteger, {DefaultKind::Literal, "5"}, ColumnDefault{DefaultKind::Literal, "5"}},
      {true, kInteger, {DefaultKind::Literal, "-5"}, ColumnDefault{DefaultKind::Literal, "-5"}},
      {true,
       mysqlVarChar(9),
       {DefaultKind::Literal, "'it''s'"},
       ColumnDefault{DefaultKind::Literal, "'it''s'"}},
      {true,
       mysqlVarChar(9),
       {DefaultKind::Literal, "_utf8mb4'caf\xC3\xA9'"},
       // Beyond ASCII as its UTF-8 bytes, which Firebird records whole
       // whatever the connection's character set.
       ColumnDefault{DefaultKind::Literal, "_UTF8 X'636166C3A9'"}},
      {true,
       {.kind = ColumnKind::TinyInt, .displayWidth = 1},
       {DefaultKind::Literal, "TRUE"},
       ColumnDefault{DefaultKind::Literal, "1"}},
      {true,
       date,
       {DefaultKind::Literal, "'2024-02-29'"},
       ColumnDefault{DefaultKind::Literal, "'2024-02-29'"}},
      {true, datetime, {DefaultKind::Literal, "'0000-00-00 00:00:00'"}, std::nullopt},
      {true, date, {DefaultKind::Literal, "'0000-00-00'"}, std::nullopt},
      {true, date, {DefaultKind::Literal, "'2024-00-10'"}, std::nullopt},
      {true,
       {.kind = ColumnKind::Bit, .precision = 1},
       {DefaultKind::Literal, "b'1'"},
       std::nullopt},
      {true, kInteger, {DefaultKind::Null, "NULL"}, ColumnDefault{DefaultKind::Null, "NULL"}},
      {true,
       date,
       {DefaultKind::CurrentDate, "curdate()"},
       ColumnDefault{DefaultKind::CurrentDate, "CURRENT_DATE"}},
      {true,
       time,
       {DefaultKind::CurrentTime, "curtime()"},
       ColumnDefault{DefaultKind::CurrentTime, "CURRENT_TIME"}},
      {true,
       datetime,
       {DefaultKind::CurrentTimestamp, "current_timestamp(6)"},
       ColumnDefault{DefaultKind::CurrentTimestamp, "CURRENT_TIMESTAMP"}},
      {true,
       mysqlVarChar(80),
       {DefaultKind::CurrentUser, "current_user()"},
       ColumnDefault{DefaultKind::CurrentUser, "CURRENT_USER"}},
      {true, kInteger, {DefaultKind::Expression, "(floor(rand() * 6))"}, std::nullopt},
      // Firebird into MySQL.
      {false, kInteger, {DefaultKind::Literal, "0"}, ColumnDefault{DefaultKind::Literal, "0"}},
      {false,
       firebirdVarChar(9),
       {DefaultKind::Literal, "'a\\b'"},
       ColumnDefault{DefaultKind::Literal, "'a\\b'"}},
      {false,
       {.kind = ColumnKind::Boolean},
       {DefaultKind::Literal, "TRUE"},
       ColumnDefault{DefaultKind::Literal, "TRUE"}},
      {false,
       timestamp,
       {DefaultKind::Literal, "'2024-02-29 10:11:12'"},
       ColumnDefault{DefaultKind::Literal, "'2024-02-29 10:11:12'"}},
      {false,
       timestamp,
       {DefaultKind::CurrentTimestamp, "CURRENT_TIMESTAMP"},
       ColumnDefault{DefaultKind::CurrentTimestamp, "current_timestamp(4)"}},
      {false,
       date,
       {DefaultKind::CurrentDate, "CURRENT_DATE"},
       ColumnDefault{DefaultKind::Expression, "curdate()"}},
      {false,
       time,
       {DefaultKind::CurrentTime, "CURRENT_TIME"},
       ColumnDefault{DefaultKind::Expression, "curtime(4)"}},
      // Firebird reads these words into a date or time as each row is stored.
      {false,
       timestamp,
       {DefaultKind::Literal, "'NOW'"},
       ColumnDefault{DefaultKind::CurrentTimestamp, "current_timestamp(4)"}},
      {false,
       date,
       {DefaultKind::Literal, "'today'"},
       ColumnDefault{DefaultKind::Expression, "curdate()"}},
      {false, date, {DefaultKind::Literal, "'TOMORROW'"}, std::nullopt},
      {false,
       firebirdVarChar(9),
       {DefaultKind::Literal, "'NOW'"},
       ColumnDefault{DefaultKind::Literal, "'NOW'"}},
      {false,
       firebirdVarChar(31),
       {DefaultKind::CurrentUser, "CURRENT_USER"},
       ColumnDefault{DefaultKind::Expression, "current_user()"}},
      {false, firebirdVarChar(31), {DefaultKind::Expression, "CURRENT_ROLE"}, std::nullopt},
  };
  // The trace names the direction and the source text, so a failing case shows which one it was.
  for (const auto& c : cases) {
    SCOPED_TRACE((c.toFirebird ? "into Firebird: " : "into MySQL: ") + c.from.text);
    // Each case is a one-column table T with column C, so any line in leftOff can only be about C.
    const TableDefinition source{
        .name = "T", .columns = {{.name = "C", .type = c.type, .defaultValue = c.from}}};
    const TranslatedTable t = translate(source, c.toFirebird);
    ASSERT_EQ(t.definition.columns.size(), 1u);
    // ColumnDefault compares kind and text both, so a kept literal whose kind changes would fail
    // here.
    EXPECT_EQ(t.definition.columns[0].defaultValue, c.to);
    if (c.to) {
      // A default that is kept, changed or not, adds no line.
      EXPECT_TRUE(t.leftOff.empty()) << lines(t.leftOff);
    } else {
      // One line that names the column and what its default was.
      ASSERT_EQ(t.leftOff.size(), 1u) << lines(t.leftOff);
      // The line quotes the source text exactly, for example "the default of C (b'1')" for the bit
      // case.
      EXPECT_NE(t.leftOff[0].find("the default of C (" + c.from.text + ")"), std::string::npos)
          << t.leftOff[0];
    }
  }
}

// The next row on the target gets a number past every copied row and past
// what the source would have given next; the DDL writers set the counter so.
TEST(SchemaTranslation, NumberingGoesOnPastTheCopiedRowsAndTheSourcesCounter) {
  // next is the larger of highest + 1 and the source's next value. highest 120 with next 50 gives
  // 121; highest 120 with next 500 gives 500. Into Firebird the restart is one below next; into
  // MySQL the table option is next itself.
  const struct {
    bool toFirebird;
    Identity from;
    std::optional<long long> highest;  // of the copied rows
    long long next;
    const char* restart;  // the target's statement that sets the counter
  } cases[] = {
      {true,
       {.kind = IdentityKind::AutoIncrement, .nextValue = 101},
       100,
       101,
       R"(ALTER TABLE "T" ALTER COLUMN "ID" RESTART WITH 100)"},
      // Rows given their numbers outside the counter.
      {true,
       {.kind = IdentityKind::AutoIncrement, .nextValue = 50},
       120,
       121,
       R"(ALTER TABLE "T" ALTER COLUMN "ID" RESTART WITH 120)"},
      // Rows deleted at the end: the counter stays ahead of them.
      {true,
       {.kind = IdentityKind::AutoIncrement, .nextValue = 500},
       120,
       500,
       R"(ALTER TABLE "T" ALTER COLUMN "ID" RESTART WITH 499)"},
      {true,
       {.kind = IdentityKind::AutoIncrement, .nextValue = 1},
       std::nullopt,
       1,
       R"(ALTER TABLE "T" ALTER COLUMN "ID" RESTART WITH 0)"},
      {false,
       {.kind = IdentityKind::ByDefault, .generator = "RDB$1", .nextValue = 11},
       10,
       11,
       "AUTO_INCREMENT=11"},
      {false,
       {.kind = IdentityKind::Always, .generator = "RDB$2", .increment = 5, .nextValue = 105},
       200,
       201,
       "AUTO_INCREMENT=201"},
      {false,
       {.kind = IdentityKind::GeneratorTrigger,
        .generator = "GEN_T",
        .trigger = "T_BI",
        .nextValue = 1001},
       5,
       1001,
       "AUTO_INCREMENT=1001"},
      {false,
       {.kind = IdentityKind::ByDefault, .generator = "RDB$3", .nextValue = 1},
       std::nullopt,
       1,
       "AUTO_INCREMENT=1"},
  };
  // Each case is a table T whose one column ID is numbered and is the primary key. A MySQL target
  // therefore gets its counter as a table option.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.restart);
    const TableDefinition source{
        .name = "T",
        .columns = {{.name = "ID", .type = kInteger, .notNull = true, .identity = c.from}},
        .primaryKey = Key{.name = "PK_T", .index = over({"ID"}, true, "PK_T")}};
    TranslationContext context;
    context.toFirebird = c.toFirebird;
    // With no highest value recorded, only the source's counter decides: next 1 in both
    // directions' empty cases.
    if (c.highest) {
      context.highest["ID"] = *c.highest;
    }
    const TranslatedTable t = translate(source, context);
    ASSERT_TRUE(t.definition.columns.at(0).identity);
    const Identity& id = *t.definition.columns[0].identity;
    // Whatever the source kind, generator trigger included, the target gets one kind: a BY DEFAULT
    // identity in Firebird, AUTO_INCREMENT in MySQL, stepping by 1.
    EXPECT_EQ(id.kind, c.toFirebird ? IdentityKind::ByDefault : IdentityKind::AutoIncrement);
    EXPECT_EQ(id.increment, 1);
    // A step the target cannot keep is said, not dropped silently.
    EXPECT_EQ(t.leftOff.size(), c.from.increment != 1 ? 1u : 0u) << lines(t.leftOff);
    // The Always case with step 5 is an example: highest 200 passes the source's 105, so next is
    // 201.
    EXPECT_EQ(id.nextValue, c.next);
    const TableStatements s =
        c.toFirebird ? FirebirdTableStatements(t.definition) : MySqlTableStatements(t.definition);
    if (!c.toFirebird) {
      // Numbering a primary key of numbers, MySQL takes the counter with the
      // table.
      EXPECT_NE(s.createTable.find(std::string(") ") + c.restart), std::string::npos)
          << s.createTable;
      // So no separate IdentityRestart statement follows the rows.
      EXPECT_TRUE(std::none_of(s.afterRows.begin(), s.afterRows.end(), [](const auto& x) {
        return x.element == SchemaElement::IdentityRestart;
      }));
      continue;
    }
    // Into Firebird the counter is set after the rows at next minus one: 121 restarts with 120,
    // 500 with 499, 1 with 0.
    const auto restart = std::find_if(
        s.afterRows.begin(), s.afterRows.end(),
        [](const SchemaStatement& x) { return x.element == SchemaElement::IdentityRestart; });
    ASSERT_NE(restart, s.afterRows.end());
    EXPECT_EQ(restart->sql, c.restart);
    {
      // Firebird 3 gives an identity's first row its start plus one.
      EXPECT_NE(s.createTable.find("GENERATED BY DEFAULT AS IDENTITY (START WITH 0)"),
                std::string::npos)
          << s.createTable;
    }
  }
}

TEST(SchemaTranslation, NumberingTheTargetCannotKeepIsLeftOffAndMySqlsGetsAnIndex) {
  // MySQL numbers a DOUBLE; Firebird's identities are integers.
  const TableDefinition doubles{
      .name = "T",
      .columns = {{.name = "N",
                   .type = {.kind = ColumnKind::Double},
                   .identity = Identity{.kind = IdentityKind::AutoIncrement, .nextValue = 3}}}};
  // Into Firebird the DOUBLE column stays, without its numbering, and one line names it.
  TranslatedTable t = translate(doubles, true);
  EXPECT_FALSE(t.definition.columns[0].identity);
  ASSERT_EQ(t.leftOff.size(), 1u);
  EXPECT_NE(t.leftOff[0].find("the numbering of N"), std::string::npos) << t.leftOff[0];

  // Firebird numbers two columns of a table, MySQL one: the first keeps its
  // numbering, and as nothing indexes it, an index is made for it.
  const TableDefinition two{
      .name = "T",
      .columns = {{.name = "A",
                   .type = kInteger,
                   .identity = Identity{.generator = "RDB$1", .nextValue = 7}},
                  {.name = "B",
                   .type = kInteger,
                   .identity = Identity{.generator = "RDB$2", .nextValue = 9}}}};
  // Into MySQL, A keeps its numbering and B loses its numbering with one line. No key or index
  // covers A, so a one-part index over A is added.
  t = translate(two, false);
  EXPECT_TRUE(t.definition.columns[0].identity);
  EXPECT_FALSE(t.definition.columns[1].identity);
  ASSERT_EQ(t.leftOff.size(), 1u);
  EXPECT_NE(t.leftOff[0].find("the numbering of B"), std::string::npos) << t.leftOff[0];
  ASSERT_EQ(t.definition.indexes.size(), 1u);
  EXPECT_EQ(t.definition.indexes[0].parts.at(0).column, "A");
}

// Key sizes at the limits Firebird 3.0 and InnoDB were measured to take:
// Firebird a key below a quarter of the page, rounded up to eight bytes,
// a key of one part carrying one byte more; a key of several parts in
// words of four bytes and a fifth; text four bytes a UTF8 character, six
// under a UNICODE collation. InnoDB 3,072 bytes.
TEST(SchemaTranslation, AKeyFitsTheTargetUpToItsLimitAndNotOneByteBeyond) {
  const ColumnType octets{.kind = ColumnKind::VarChar, .characterSet = "OCTETS"};
  // Binary text of n bytes, one byte a character, so the column's byte count is n exactly.
  auto octetsOf = [&](long long n) {
    ColumnType t = octets;
    t.lengthChars = t.lengthBytes = n;
    return t;
  };
  const ColumnType boolean{.kind = ColumnKind::Boolean};
  const ColumnType bigint{.kind = ColumnKind::BigInt};
  // Firebird, 8192-byte page, one part: 2,039 octets fit and 2,040 do not. 509 UTF8 characters
  // (2,036 bytes) fit and 510 (2,040) do not. 339 UNICODE characters at six bytes (2,034) fit and
  // 340 (2,040) do not. MySQL: 768 utf8mb4 characters (3,072) fit and 769 (3,076) do not. 767
  // characters beside an INT is 3,068 + 4 = 3,072 and fits; beside a BIGINT it is 3,076 and does
  // not.
  const struct {
    bool firebird;
    int pageSize;
    std::vector<ColumnType> parts;
    bool fits;
  } cases[] = {
      {true, 8192, {firebirdVarChar(509)}, true},
      {true, 8192, {firebirdVarChar(510)}, false},
      {true, 8192, {firebirdVarChar(339, "UNICODE")}, true},
      {true, 8192, {firebirdVarChar(340, "UNICODE")}, false},
      {true, 8192, {firebirdVarChar(339, "UNICODE_CI_AI")}, true},
      {true, 8192, {firebirdVarChar(340, "UNICODE_CI_AI")}, false},
      {true, 8192, {octetsOf(2039)}, true},
      {true, 8192, {octetsOf(2040)}, false},
      {true, 4096, {octetsOf(1015)}, true},
      {true, 4096, {octetsOf(1016)}, false},
      {true, 16384, {octetsOf(4087)}, true},
      {true, 16384, {octetsOf(4088)}, false},
      {true, 8192, {octetsOf(1628), boolean}, true},
      {true, 8192, {octetsOf(1632), boolean}, false},
      {true, 4096, {octetsOf(808), boolean}, true},
      {true, 4096, {octetsOf(812), boolean}, false},
      {true, 8192, {firebirdVarChar(406), kInteger}, true},
      {true, 8192, {firebirdVarChar(407), kInteger}, false},
      {true, 8192, {firebirdVarChar(405), bigint}, true},
      {true, 8192, {firebirdVarChar(406), bigint}, false},
      {true, 8192, {firebirdVarChar(204), firebirdVarChar(204)}, true},
      {true, 8192, {firebirdVarChar(205), firebirdVarChar(205)}, false},
      {false, 0, {mysqlVarChar(768)}, true},
      {false, 0, {mysqlVarChar(769)}, false},
      {false, 0, {{.kind = ColumnKind::VarBinary, .lengthChars = 3072, .lengthBytes = 3072}}, true},
      {false,
       0,
       {{.kind = ColumnKind::VarBinary, .lengthChars = 3073, .lengthBytes = 3073}},
       false},
      {false, 0, {mysqlVarChar(767), kInteger}, true},
      {false, 0, {mysqlVarChar(767), bigint}, false},
  };
  for (const auto& c : cases) {
    std::vector<Column> columns;
    Index x;
    // The columns are named C0, C1, … in order, one whole-value index part each.
    for (const ColumnType& type : c.parts) {
      columns.push_back({.name = "C" + std::to_string(columns.size()), .type = type});
      x.parts.push_back({.column = columns.back().name});
    }
    const KeySize size = TargetKeySize(x, columns, c.firebird, c.pageSize);
    // Every case here is a type both targets can index, so only the size decides.
    EXPECT_TRUE(size.indexable);
    // The check is bytes <= limit, so a key of exactly the limit fits: 3,072 of 3,072 on MySQL.
    EXPECT_EQ(size.bytes <= size.limit, c.fits)
        << (c.firebird ? "Firebird page " + std::to_string(c.pageSize) : "MySQL") << ", "
        << c.parts.size() << " parts, first " << c.parts[0].lengthChars << ": " << size.bytes
        << " of " << size.limit;
  }
  // What neither indexes whole.
  const std::vector<Column> blob{{.name = "B", .type = {.kind = ColumnKind::Blob}}};
  // A BLOB into Firebird and a TEXT into MySQL are expected to be unindexable whole, whatever
  // their size.
  EXPECT_FALSE(TargetKeySize(over({"B"}), blob, true, 8192).indexable);
  const std::vector<Column> text{{.name = "B", .type = {.kind = ColumnKind::Text}}};
  EXPECT_FALSE(TargetKeySize(over({"B"}), text, false, 0).indexable);
}

// A key the target cannot hold is left off with a line; a unique key is
// never shortened to a prefix (it would refuse rows the source holds),
// while MySQL indexes the leading characters for an index that is no key.
TEST(SchemaTranslation, KeysBeyondTheTargetsLimitAreLeftOffNeverShortenedToAPrefix) {
  {
    // Into MySQL, WIDE at 769 characters is 3,076 bytes, four over 3,072. FITS at 768 is exactly
    // 3,072.
    const TableDefinition source{
        .name = "T",
        .columns = {{.name = "FITS", .type = firebirdVarChar(768)},
                    {.name = "WIDE", .type = firebirdVarChar(769)},
                    {.name = "N", .type = kInteger}},
        .primaryKey = Key{.name = "PK_T", .index = over({"WIDE"}, true, "PK_T")},
        .uniqueKeys = {Key{.name = "UQ_FITS", .index = over({"FITS"}, true, "UQ_FITS")},
                       Key{.name = "UQ_WIDE", .index = over({"WIDE"}, true, "UQ_WIDE")}},
        .indexes = {over({"WIDE"}, false, "IX_WIDE"), over({"WIDE", "N"}, false, "IX_TWO"),
                    over({"WIDE"}, true, "IX_UNIQUE")}};
    const TranslatedTable t = translate(source, false);
    // The primary key, UQ_WIDE and the unique index IX_UNIQUE all cover WIDE. Each is dropped with
    // its own line, three in all, rather than cut to a prefix.
    EXPECT_FALSE(t.definition.primaryKey);
    ASSERT_EQ(t.definition.uniqueKeys.size(), 1u);
    EXPECT_EQ(t.definition.uniqueKeys[0].name, "UQ_FITS");
    EXPECT_EQ(t.definition.uniqueKeys[0].index.parts.at(0).prefixLength, 0);
    ASSERT_EQ(t.leftOff.size(), 3u) << lines(t.leftOff);
    for (const std::string& line : t.leftOff) {
      EXPECT_NE(line.find("3076 bytes, the target allows 3072; a unique key is not shortened"),
                std::string::npos)
          << line;
    }
    ASSERT_EQ(t.definition.indexes.size(), 2u);
    // IX_WIDE indexes the first 768 characters of WIDE, 3,072 bytes. IX_TWO takes 767, since 767 ×
    // 4 + 4 for N is 3,072, and N stays whole.
    EXPECT_EQ(t.definition.indexes[0].parts.at(0).prefixLength, 768);
    EXPECT_EQ(t.definition.indexes[1].parts.at(0).prefixLength, 767);  // beside an INT
    EXPECT_EQ(t.definition.indexes[1].parts.at(1).prefixLength, 0);
    EXPECT_EQ(t.renamed.size(), 2u) << lines(t.renamed);
    // The writer declares the prefix.
    const TableStatements s = MySqlTableStatements(t.definition);
    EXPECT_TRUE(std::any_of(s.afterRows.begin(), s.afterRows.end(), [](const SchemaStatement& x) {
      return x.sql == "ALTER TABLE `T` ADD INDEX `IX_WIDE` (`WIDE`(768))";
    }));
  }
  {
    // Into Firebird, FITS at 509 utf8mb4 characters is 2,036 bytes and fits, while WIDE at 510 is
    // 2,040 and does not on the page the context starts with. The 10-character prefix index over
    // WIDE cannot stay a prefix.
    const TableDefinition source{
        .name = "T",
        .columns = {{.name = "FITS", .type = mysqlVarChar(509)},
                    {.name = "WIDE", .type = mysqlVarChar(510)}},
        .uniqueKeys = {Key{.name = "uq_fits", .index = over({"FITS"}, true, "uq_fits")},
                       Key{.name = "uq_wide", .index = over({"WIDE"}, true, "uq_wide")}},
        .indexes = {Index{.name = "ix_prefix", .parts = {{.column = "WIDE", .prefixLength = 10}}}}};
    TranslatedTable t = translate(source, true);
    ASSERT_EQ(t.definition.uniqueKeys.size(), 1u);
    EXPECT_EQ(t.definition.uniqueKeys[0].name, "uq_fits");
    // Firebird indexes whole values, and not those of 510 characters.
    EXPECT_TRUE(t.definition.indexes.empty());
    // One line for uq_wide and one for ix_prefix.
    EXPECT_EQ(t.leftOff.size(), 2u) << lines(t.leftOff);
    // A page of 16 KB takes both.
    TranslationContext wide;
    // Only the page size is set in this context. On a 16 KB page, WIDE fits and ix_prefix becomes
    // a whole-value index.
    wide.firebirdPageSize = 16384;
    t = translate(source, wide);
    EXPECT_EQ(t.definition.uniqueKeys.size(), 2u);
    ASSERT_EQ(t.definition.indexes.size(), 1u);
    EXPECT_EQ(t.definition.indexes[0].parts.at(0).prefixLength, 0);
    EXPECT_TRUE(t.leftOff.empty()) << lines(t.leftOff);
  }
}

TEST(SchemaTranslation, NamesAreKeptWhereTheTargetTakesThemElseCutAndNumbered) {
  const std::string e = "\xC3\xA9";         // é, two bytes
  const std::string euro = "\xE2\x82\xAC";  // €, three bytes
  auto times = [](const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) {
      out += s;
    }
    return out;
  };
  // a31 is exactly Firebird's 31 bytes. a31 + "B" is 32, so it is cut to 29 bytes and given _2,
  // making 31.
  const std::string a31(31, 'A'), a40(40, 'A');
  // 16 é are 32 bytes: 14 é (28) + "_2" is 30, while 15 é + "_2" would be 32. 11 € are 33 bytes: 9
  // € (27) + "_2" is 29. On MySQL, 65 é are cut to 62 so that "_2" ends at 64 characters.
  const struct {
    bool firebird;
    std::vector<std::string> taken;
    std::vector<std::string> wanted;
    std::vector<std::string> given;
  } cases[] = {
      // Firebird: 31 bytes, letter case counting (the names are quoted).
      {true, {}, {a31}, {a31}},
      {true, {}, {a31 + "B"}, {std::string(29, 'A') + "_2"}},
      {true, {}, {"IX", "IX", "IX"}, {"IX", "IX_2", "IX_3"}},
      {true, {"IX", "IX_2"}, {"IX"}, {"IX_3"}},
      {true, {"IX"}, {"ix"}, {"ix"}},
      {true,
       {},
       {a40 + "1", a40 + "2"},
       {std::string(29, 'A') + "_2", std::string(29, 'A') + "_3"}},
      // 15 é are 30 bytes and fit; 16 are cut between characters.
      {true, {}, {times(e, 15)}, {times(e, 15)}},
      {true, {}, {times(e, 16)}, {times(e, 14) + "_2"}},
      {true, {}, {"X" + times(e, 16)}, {"X" + times(e, 14) + "_2"}},
      {true, {}, {times(euro, 11)}, {times(euro, 9) + "_2"}},
      // MySQL: 64 characters however many bytes, letter case not counting.
      {false, {}, {times(e, 64)}, {times(e, 64)}},
      {false, {}, {times(e, 65)}, {times(e, 62) + "_2"}},
      {false, {"IDX"}, {"Idx", "idx"}, {"Idx_2", "idx_3"}},
      {false, {"PRIMARY"}, {"primary"}, {"primary_2"}},
  };
  // Each case has its own book. Taken names go in first, then each wanted name is given in turn. A
  // given name must count as taken afterwards, so the next want cannot get it: on MySQL, Idx_2
  // makes idx_2 taken as well, so idx gets idx_3.
  for (const auto& c : cases) {
    NameBook book(c.firebird);
    for (const std::string& name : c.taken) {
      book.Take(name);
    }
    for (size_t i = 0; i < c.wanted.size(); ++i) {
      const std::string given = book.Give(c.wanted[i]);
      EXPECT_EQ(given, c.given[i]) << (c.firebird ? "Firebird: " : "MySQL: ") << c.wanted[i];
      EXPECT_TRUE(book.Taken(given));
    }
  }
}

// Firebird's index and constraint names are one set for the database, so
// two tables of a run do not take the same; MySQL's index names are the
// table's own.
TEST(SchemaTranslation, IndexNamesAreUniqueWhereTheTargetWantsThem) {
  const TableDefinition source{.name = "T",
                               .columns = {{.name = "N", .type = kInteger}},
                               .indexes = {over({"N"}, false, "ix_n")}};
  {
    // One book shared through the context by both tables, as in one run into a Firebird database,
    // where index names belong to the whole database.
    NameBook names(true);
    names.Take("ix_n");  // the target database has one already
    TranslationContext context;
    context.names = &names;
    TranslatedTable first = translate(source, context);
    TableDefinition other = source;
    other.name = "U";
    TranslatedTable second = translate(other, context);
    // ix_n is already taken, so the first table gets ix_n_2. The second table shares the book and
    // gets ix_n_3.
    EXPECT_EQ(first.definition.indexes.at(0).name, "ix_n_2");
    EXPECT_EQ(second.definition.indexes.at(0).name, "ix_n_3");
    // The second table reports its one rename in renamed.
    ASSERT_EQ(second.renamed.size(), 1u);
    EXPECT_NE(second.renamed[0].find("ix_n is named ix_n_3"), std::string::npos)
        << second.renamed[0];
  }
  {
    TableDefinition firebird = source;
    // Into MySQL the book is shared too, yet index names are kept per table. IX_N is kept in both
    // tables. PRIMARY is not given as an index name and becomes PRIMARY_2 each time, though
    // nothing took it.
    firebird.indexes = {over({"N"}, false, "IX_N"), over({"N"}, false, "PRIMARY")};
    NameBook names(false);
    TranslationContext context;
    context.toFirebird = false;
    context.names = &names;
    TranslatedTable first = translate(firebird, context);
    TranslatedTable second = translate(firebird, context);
    for (const TranslatedTable* t : {&first, &second}) {
      ASSERT_EQ(t->definition.indexes.size(), 2u);
      EXPECT_EQ(t->definition.indexes[0].name, "IX_N");
      EXPECT_EQ(t->definition.indexes[1].name, "PRIMARY_2");
    }
  }
}

// A column name the target does not take (longer than Firebird's 31 bytes,
// or the same as another's but for letter case on MySQL) is cut and
// numbered, and the keys, indexes and foreign keys of the table follow it.
TEST(SchemaTranslation, ColumnNamesTheTargetRefusesAreReplacedWhereverTheTableUsesThem) {
  {
    const std::string longName = "quantity_delivered_to_the_warehouse";  // 35 bytes
    // The first 29 bytes of the name plus "_2" make 31.
    const std::string cut = "quantity_delivered_to_the_war_2";
    const TableDefinition source{
        .name = "T",
        .columns = {{.name = "id", .type = kInteger}, {.name = longName, .type = kInteger}},
        .primaryKey = Key{.name = "PRIMARY", .index = over({"id", longName}, true, "PRIMARY")},
        .indexes = {over({longName, "id"}, false, "ix_q")},
        .foreignKeys = {ForeignKey{.name = "fk_self",
                                   .columns = {longName},
                                   .referencedTable = "T",
                                   .referencedColumns = {longName}},
                        ForeignKey{.name = "fk_other",
                                   .columns = {"id"},
                                   .referencedTable = "U",
                                   .referencedColumns = {longName}}}};
    TranslationContext context;
    // T and U are both in the run. Still, fk_other, which names longName as a column of U, is
    // expected to be left off with a line, while fk_self, over T's own columns, follows the
    // rename.
    context.runTables = {"T", "U"};
    const TranslatedTable t = translate(source, context);
    EXPECT_EQ(t.definition.columns.at(1).name, cut);
    // The planned columns carry the new name as well as the definition.
    EXPECT_EQ(t.columns.at(1).name, cut);
    ASSERT_TRUE(t.definition.primaryKey);
    EXPECT_EQ(t.definition.primaryKey->index.parts.at(1).column, cut);
    EXPECT_EQ(t.definition.indexes.at(0).parts.at(0).column, cut);
    ASSERT_EQ(t.definition.foreignKeys.size(), 1u);
    EXPECT_EQ(t.definition.foreignKeys[0].columns, std::vector<std::string>{cut});
    EXPECT_EQ(t.definition.foreignKeys[0].referencedColumns, std::vector<std::string>{cut});
    ASSERT_EQ(t.leftOff.size(), 1u) << lines(t.leftOff);
    EXPECT_NE(t.leftOff[0].find("fk_other to U left off"), std::string::npos) << t.leftOff[0];
    EXPECT_NE(lines(t.renamed).find("the column " + longName + " is named " + cut),
              std::string::npos)
        << lines(t.renamed);
    // The table the writer makes uses the new name throughout.
    const TableStatements s = FirebirdTableStatements(t.definition);
    EXPECT_NE(s.createTable.find("\"" + cut + "\" INTEGER"), std::string::npos) << s.createTable;
  }
  {
    // Into MySQL, code and CODE clash because letter case does not count there. The second becomes
    // CODE_2, and the index over it follows.
    const TableDefinition source{
        .name = "T",
        .columns = {{.name = "code", .type = kInteger}, {.name = "CODE", .type = kInteger}},
        .indexes = {over({"CODE"}, false, "IX_CODE")}};
    const TranslatedTable t = translate(source, false);
    EXPECT_EQ(t.definition.columns.at(0).name, "code");
    EXPECT_EQ(t.definition.columns.at(1).name, "CODE_2");
    EXPECT_EQ(t.definition.indexes.at(0).parts.at(0).column, "CODE_2");
  }
}

TEST(SchemaTranslation, ForeignKeysComeAlongOnlyToTablesOfTheRun) {
  // Every key runs from P to ID with ON UPDATE NO ACTION, and ON DELETE CASCADE unless a rule is
  // given.
  auto key = [](const char* name, const char* table, const char* schema = "",
                ReferentialAction onDelete = ReferentialAction::Cascade) {
    return ForeignKey{.name = name,
                      .columns = {"P"},
                      .referencedSchema = schema,
                      .referencedTable = table,
                      .referencedColumns = {"ID"},
                      .onUpdate = ReferentialAction::NoAction,
                      .onDelete = onDelete};
  };
  const TableDefinition source{
      .name = "CHILD",
      .columns = {{.name = "P", .type = kInteger}, {.name = "Q", .type = kInteger}},
      // MySQL keeps an index for each foreign key: Firebird makes its own.
      .indexes = {over({"P"}, false, "fk_in_run"), over({"Q"}, false, "ix_q")},
      .foreignKeys = {key("fk_in_run", "PARENT"), key("fk_elsewhere", "OTHER"),
                      key("fk_other_db", "PARENT", "archive"),
                      key("fk_default", "PARENT", "", ReferentialAction::SetDefault)}};
  TranslationContext context;
  // Only CHILD and PARENT are copied. fk_elsewhere points outside the run and fk_other_db names
  // another schema, so both are left off with a line. fk_in_run and fk_default stay.
  context.runTables = {"CHILD", "PARENT"};
  TranslatedTable t = translate(source, context);
  ASSERT_EQ(t.definition.foreignKeys.size(), 2u);
  EXPECT_EQ(t.definition.foreignKeys[0].name, "fk_in_run");
  EXPECT_EQ(t.definition.foreignKeys[0].onDelete, ReferentialAction::Cascade);
  EXPECT_EQ(t.definition.foreignKeys[0].onUpdate, ReferentialAction::NoAction);
  EXPECT_EQ(t.definition.foreignKeys[1].name, "fk_default");
  // Only ix_q remains; the index named like the kept foreign key is gone.
  ASSERT_EQ(t.definition.indexes.size(), 1u);
  EXPECT_EQ(t.definition.indexes[0].name, "ix_q");
  ASSERT_EQ(t.leftOff.size(), 2u) << lines(t.leftOff);
  // The line is compared whole: the table's name first, then the key, its table, and the reason.
  EXPECT_EQ(t.leftOff[0],
            "CHILD: the foreign key fk_elsewhere to OTHER left off: its table is not copied in "
            "the same run");
  EXPECT_NE(t.leftOff[1].find("the foreign key fk_other_db to PARENT left off"), std::string::npos)
      << t.leftOff[1];

  // InnoDB takes SET DEFAULT but refuses the change instead, as RESTRICT
  // does: the key comes along under that rule, with a line.
  context.toFirebird = false;
  TableDefinition firebird = source;
  // Cleared so the MySQL direction starts without per-key indexes.
  firebird.indexes.clear();
  t = translate(firebird, context);
  ASSERT_EQ(t.definition.foreignKeys.size(), 2u);
  EXPECT_EQ(t.definition.foreignKeys[1].name, "fk_default");
  EXPECT_EQ(t.definition.foreignKeys[1].onDelete, ReferentialAction::Restrict);
  EXPECT_EQ(t.definition.foreignKeys[1].onUpdate, ReferentialAction::NoAction);
  // Three lines: the two keys left off as before, then the SET DEFAULT rule replaced by RESTRICT.
  ASSERT_EQ(t.leftOff.size(), 3u) << lines(t.leftOff);
  EXPECT_NE(t.leftOff[2].find("the rule ON DELETE SET DEFAULT of the foreign key fk_default to "
                              "PARENT left off"),
            std::string::npos)
      << t.leftOff[2];
}

}  // namespace
