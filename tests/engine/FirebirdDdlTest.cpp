// The statements the Firebird DDL writer makes of a table definition.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/FirebirdDdl.h"

namespace {

using namespace engine;

// Builds a Literal default whose text is written into the DDL as given.
ColumnDefault literal(const char* text) {
  return {DefaultKind::Literal, text};
}

// kUtf8Text marks its collation as the set's default, so no COLLATE clause is expected for it. Its
// 48 bytes are 12 characters at four bytes each.
const ColumnType kInteger{.kind = ColumnKind::Integer};
const ColumnType kUtf8Text{.kind = ColumnKind::VarChar,
                           .lengthChars = 12,
                           .lengthBytes = 48,
                           .characterSet = "UTF8",
                           .collation = "UTF8",
                           .defaultCollation = true};

// FirebirdTypeName puts precision and scale in parentheses, and text lengths in characters
// followed by CHARACTER SET with the set name double-quoted. Blobs give SUB_TYPE, then SEGMENT
// SIZE only when one is set, then the character set. Array dimensions are written as [low:high]
// after the length and before the character set.
TEST(FirebirdDdl, ColumnsAreDeclaredWithTheirExactTypes) {
  const struct {
    ColumnType type;
    const char* written;
  } cases[] = {
      {{.kind = ColumnKind::SmallInt}, "SMALLINT"},
      {kInteger, "INTEGER"},
      {{.kind = ColumnKind::BigInt}, "BIGINT"},
      {{.kind = ColumnKind::Numeric, .precision = 15, .scale = 2}, "NUMERIC(15,2)"},
      {{.kind = ColumnKind::Decimal, .precision = 4, .scale = 0}, "DECIMAL(4,0)"},
      {{.kind = ColumnKind::Float}, "FLOAT"},
      {{.kind = ColumnKind::Double}, "DOUBLE PRECISION"},
      {{.kind = ColumnKind::Date}, "DATE"},
      {{.kind = ColumnKind::Time}, "TIME"},
      {{.kind = ColumnKind::Timestamp}, "TIMESTAMP"},
      {{.kind = ColumnKind::Boolean}, "BOOLEAN"},
      {kUtf8Text, "VARCHAR(12) CHARACTER SET \"UTF8\""},
      {{.kind = ColumnKind::Char, .lengthChars = 4, .lengthBytes = 4, .characterSet = "OCTETS"},
       "CHAR(4) CHARACTER SET \"OCTETS\""},
      {{.kind = ColumnKind::Blob, .characterSet = "UTF8", .blobSubType = 1, .segmentSize = 80},
       "BLOB SUB_TYPE 1 SEGMENT SIZE 80 CHARACTER SET \"UTF8\""},
      {{.kind = ColumnKind::Blob, .blobSubType = 0, .segmentSize = 4096},
       "BLOB SUB_TYPE 0 SEGMENT SIZE 4096"},
      {{.kind = ColumnKind::Blob, .blobSubType = -3}, "BLOB SUB_TYPE -3"},
      {{.kind = ColumnKind::Integer, .dimensions = {{1, 3}, {0, 1}}}, "INTEGER [1:3] [0:1]"},
      {{.kind = ColumnKind::Char,
        .lengthChars = 2,
        .characterSet = "WIN1252",
        .dimensions = {{1, 5}}},
       "CHAR(2) [1:5] CHARACTER SET \"WIN1252\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FirebirdTypeName(c.type), c.written);
  }
  // What only MySQL has is for the type rules to translate first.
  for (ColumnKind mysqlOnly : {ColumnKind::TinyInt, ColumnKind::DateTime, ColumnKind::Enum,
                               ColumnKind::LongText, ColumnKind::Other}) {
    // Each of these kinds must throw UnwritableDefinition, so an untranslated type stops the
    // writer instead of yielding a declaration.
    EXPECT_THROW(FirebirdTypeName({.kind = mysqlOnly}), UnwritableDefinition);
  }
}

// FirebirdColumnDefinition writes, in order: the name, the type or domain, DEFAULT, NOT NULL, then
// COLLATE. With a domain, the domain's name replaces the type and only what differs from the
// domain is added. An identity writes START WITH from start, not from nextValue, and adds
// INCREMENT BY only when an increment is set. Names are double-quoted with inner double quotes
// doubled.
TEST(FirebirdDdl, AColumnSaysWhatItsDomainDoesNotSayAlready) {
  // A domain that carries NOT NULL and default 1. QTY matches both and writes nothing more; QTY2's
  // default 5 differs and is written.
  const Domain qty{
      .name = "D_QTY", .notNull = true, .defaultValue = literal("1"), .check = "VALUE > 0"};
  // This domain carries only a collation, so NAME still writes NOT NULL, while NAME2's different
  // collation adds COLLATE.
  const Domain names{.name = "D_NAME", .collation = "UNICODE_CI"};
  // A UTF8 VARCHAR with a collation that is not the set's default; its COLLATE clause follows NOT
  // NULL.
  const ColumnType ci{.kind = ColumnKind::VarChar,
                      .lengthChars = 12,
                      .characterSet = "UTF8",
                      .collation = "UNICODE_CI"};
  const struct {
    Column column;
    const char* written;
  } cases[] = {
      {{.name = "ID", .type = kInteger, .notNull = true}, R"("ID" INTEGER NOT NULL)"},
      {{.name = "PRICE",
        .type = {.kind = ColumnKind::Numeric, .precision = 15, .scale = 2},
        .notNull = true,
        .defaultValue = literal("0")},
       R"("PRICE" NUMERIC(15,2) DEFAULT 0 NOT NULL)"},
      {{.name = "AT",
        .type = {.kind = ColumnKind::Timestamp},
        .defaultValue = ColumnDefault{DefaultKind::CurrentTimestamp, "CURRENT_TIMESTAMP"}},
       R"("AT" TIMESTAMP DEFAULT CURRENT_TIMESTAMP)"},
      // A recorded default that ends in a comment ends its line.
      {{.name = "N", .type = kInteger, .notNull = true, .defaultValue = literal("0 -- none")},
       "\"N\" INTEGER DEFAULT 0 -- none\n NOT NULL"},
      {{.name = "CODE", .type = ci, .notNull = true},
       R"("CODE" VARCHAR(12) CHARACTER SET "UTF8" NOT NULL COLLATE "UNICODE_CI")"},
      {{.name = "PLAIN", .type = kUtf8Text}, R"("PLAIN" VARCHAR(12) CHARACTER SET "UTF8")"},
      {{.name = "QTY",
        .type = kInteger,
        .notNull = true,
        .defaultValue = literal("1"),
        .domain = qty},
       R"("QTY" "D_QTY")"},
      {{.name = "QTY2",
        .type = kInteger,
        .notNull = true,
        .defaultValue = literal("5"),
        .domain = qty},
       R"("QTY2" "D_QTY" DEFAULT 5)"},
      {{.name = "NAME", .type = ci, .notNull = true, .domain = names},
       R"("NAME" "D_NAME" NOT NULL)"},
      {{.name = "NAME2",
        .type = {.kind = ColumnKind::VarChar, .characterSet = "UTF8", .collation = "UNICODE"},
        .domain = names},
       R"("NAME2" "D_NAME" COLLATE "UNICODE")"},
      {{.name = "SEQ",
        .type = kInteger,
        .notNull = true,
        .identity = Identity{.kind = IdentityKind::ByDefault,
                             .generator = "RDB$1",
                             .start = 10,
                             .nextValue = 12}},
       R"("SEQ" INTEGER GENERATED BY DEFAULT AS IDENTITY (START WITH 10))"},
      {{.name = "SEQ",
        .type = {.kind = ColumnKind::BigInt},
        .identity = Identity{.kind = IdentityKind::Always, .start = 1, .increment = 5}},
       R"("SEQ" BIGINT GENERATED ALWAYS AS IDENTITY (START WITH 1 INCREMENT BY 5))"},
      // The trigger that fills it comes after the rows; the column is plain.
      {{.name = "OLD_ID",
        .type = kInteger,
        .notNull = true,
        .identity =
            Identity{.kind = IdentityKind::GeneratorTrigger, .generator = "G", .trigger = "T_BI"}},
       R"("OLD_ID" INTEGER NOT NULL)"},
      {{.name = "TWICE",
        .type = {.kind = ColumnKind::BigInt},
        .computed = ComputedColumn{"X * 2", false}},
       R"("TWICE" BIGINT COMPUTED BY (X * 2))"},
      {{.name = "a \"b\"", .type = kInteger}, R"("a ""b""" INTEGER)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FirebirdColumnDefinition(c.column), c.written);
  }
  // An AutoIncrement identity has no Firebird column form and must throw.
  EXPECT_THROW(
      FirebirdColumnDefinition({.name = "ID",
                                .type = kInteger,
                                .identity = Identity{.kind = IdentityKind::AutoIncrement}}),
      UnwritableDefinition);
}

// A table with one of everything, and each statement it takes.
TEST(FirebirdDdl, KeysIndexesChecksForeignKeysCommentsAndCountersAreStatementsOfTheirOwn) {
  // One table holding one of each element. The expected statements show what goes into CREATE
  // TABLE, what runs before the rows, and what runs after them.
  TableDefinition t;
  t.name = "ITEMS";
  t.comment = "Waren, Ærø";
  // ID's identity starts at 100 with nextValue 108. LEGACY_ID is filled by a generator trigger
  // with nextValue 42.
  t.columns = {
      {.name = "ID",
       .type = kInteger,
       .notNull = true,
       .identity = Identity{.kind = IdentityKind::ByDefault,
                            .generator = "RDB$1",
                            .start = 100,
                            .nextValue = 108},
       .comment = "the number"},
      {.name = "CODE", .type = kUtf8Text, .notNull = true},
      {.name = "PARENT_ID", .type = kInteger},
      {.name = "LEGACY_ID",
       .type = kInteger,
       .identity = Identity{.kind = IdentityKind::GeneratorTrigger,
                            .generator = "GEN_LEGACY",
                            .trigger = "ITEMS_BI",
                            .start = 0,
                            .increment = 1,
                            .nextValue = 42}},
  };
  const auto index = [](const char* name, std::vector<IndexPart> parts) {
    return Index{.name = name, .parts = std::move(parts)};
  };
  // The bool after the constraint name marks a name the database chose. PK_ITEMS (false) is
  // written with ADD CONSTRAINT, while INTEG_5 and INTEG_6 (true) are added unnamed, and their
  // statements carry an empty name.
  t.primaryKey = Key{"PK_ITEMS", false, index("PK_ITEMS", {{"ID"}})};
  t.primaryKey->index.nameChosenByDatabase = true;
  // The descending UX_CODE index adds USING DESC INDEX "UX_CODE". RDB$7, whose name the database
  // chose, adds no USING clause.
  t.uniqueKeys = {Key{"INTEG_5", true, index("UX_CODE", {{"CODE", "", true}})},
                  Key{"INTEG_6", true, index("RDB$7", {{"CODE"}, {"PARENT_ID"}})}};
  t.uniqueKeys[0].index.comment = "codes";
  t.uniqueKeys[1].index.nameChosenByDatabase = true;
  // An index part is column, expression, descending flag and prefix length. IX_DOWN has every part
  // descending and becomes CREATE DESCENDING INDEX; IX_UPPER's expression gives COMPUTED BY.
  t.indexes = {index("IX_DOWN", {{"PARENT_ID", "", true}, {"ID", "", true}}),
               index("IX_UPPER", {{"", "UPPER(CODE)"}}), index("UX_OFF", {{"LEGACY_ID"}})};
  t.indexes[1].comment = "for search";
  // The unique, inactive UX_OFF is the only element expected in beforeRows: it is created, then
  // altered to INACTIVE.
  t.indexes[2].unique = true;
  t.indexes[2].inactive = true;
  // CK_ITEMS is written under its own name. INTEG_9's name was chosen by the database, so it
  // becomes an unnamed ADD CHECK.
  t.checks = {{"CK_ITEMS", false, "ID > 0"}, {"INTEG_9", true, "CODE <> ''"}};
  // A constraint name and an index both chosen by the database give neither CONSTRAINT nor USING.
  // ON DELETE is written before ON UPDATE.
  ForeignKey parent{.name = "INTEG_12",
                    .nameChosenByDatabase = true,
                    .columns = {"PARENT_ID"},
                    .referencedTable = "PARENT",
                    .referencedColumns = {"ID"},
                    .onUpdate = ReferentialAction::SetNull,
                    .onDelete = ReferentialAction::Cascade,
                    .index = index("RDB$FOREIGN12", {{"PARENT_ID"}})};
  parent.index->nameChosenByDatabase = true;
  // NoAction is written explicitly as ON UPDATE NO ACTION. The unset onDelete writes nothing, and
  // the descending index gives USING DESC INDEX.
  ForeignKey legacy{.name = "FK_LEGACY",
                    .columns = {"LEGACY_ID"},
                    .referencedTable = "PARENT",
                    .referencedColumns = {"ID"},
                    .onUpdate = ReferentialAction::NoAction,
                    .index = index("IX_LEGACY", {{"LEGACY_ID", "", true}})};
  t.foreignKeys = {parent, legacy};

  // The identity column omits NOT NULL even though notNull is set, and keys and comments stay out
  // of CREATE TABLE.
  const TableStatements s = FirebirdTableStatements(t);
  EXPECT_EQ(s.createTable,
            "CREATE TABLE \"ITEMS\" (\n"
            "  \"ID\" INTEGER GENERATED BY DEFAULT AS IDENTITY (START WITH 100),\n"
            "  \"CODE\" VARCHAR(12) CHARACTER SET \"UTF8\" NOT NULL,\n"
            "  \"PARENT_ID\" INTEGER,\n"
            "  \"LEGACY_ID\" INTEGER\n"
            ")");
  using E = SchemaElement;
  const std::vector<SchemaStatement> before = {
      {E::Index, "UX_OFF", R"(CREATE UNIQUE INDEX "UX_OFF" ON "ITEMS" ("LEGACY_ID"))"},
      {E::Index, "UX_OFF", R"(ALTER INDEX "UX_OFF" INACTIVE)"},
  };
  EXPECT_EQ(s.beforeRows, before);
  // After the rows come keys, indexes, checks, foreign keys, comments, then the sequence and
  // trigger. Restarts come last, at nextValue minus one: 108 gives 107 and 42 gives 41. The
  // non-ASCII table comment gets a _UTF8 introducer, while the plain column comment does not.
  const std::vector<SchemaStatement> after = {
      {E::PrimaryKey, "PK_ITEMS",
       R"(ALTER TABLE "ITEMS" ADD CONSTRAINT "PK_ITEMS" PRIMARY KEY ("ID"))"},
      {E::UniqueKey, "", R"(ALTER TABLE "ITEMS" ADD UNIQUE ("CODE") USING DESC INDEX "UX_CODE")"},
      {E::UniqueKey, "", R"(ALTER TABLE "ITEMS" ADD UNIQUE ("CODE", "PARENT_ID"))"},
      {E::Index, "IX_DOWN", R"(CREATE DESCENDING INDEX "IX_DOWN" ON "ITEMS" ("PARENT_ID", "ID"))"},
      {E::Index, "IX_UPPER", R"(CREATE INDEX "IX_UPPER" ON "ITEMS" COMPUTED BY (UPPER(CODE)))"},
      {E::Check, "CK_ITEMS", R"(ALTER TABLE "ITEMS" ADD CONSTRAINT "CK_ITEMS" CHECK (ID > 0))"},
      {E::Check, "", R"(ALTER TABLE "ITEMS" ADD CHECK (CODE <> ''))"},
      {E::ForeignKey, "",
       R"(ALTER TABLE "ITEMS" ADD FOREIGN KEY ("PARENT_ID") REFERENCES "PARENT" ("ID"))"
       R"( ON DELETE CASCADE ON UPDATE SET NULL)"},
      {E::ForeignKey, "FK_LEGACY",
       R"(ALTER TABLE "ITEMS" ADD CONSTRAINT "FK_LEGACY" FOREIGN KEY ("LEGACY_ID"))"
       R"( REFERENCES "PARENT" ("ID") ON UPDATE NO ACTION USING DESC INDEX "IX_LEGACY")"},
      {E::Comment, "ITEMS", "COMMENT ON TABLE \"ITEMS\" IS _UTF8 'Waren, Ærø'"},
      {E::Comment, "ITEMS.ID", R"(COMMENT ON COLUMN "ITEMS"."ID" IS 'the number')"},
      {E::Comment, "UX_CODE", R"(COMMENT ON INDEX "UX_CODE" IS 'codes')"},
      {E::Comment, "IX_UPPER", R"(COMMENT ON INDEX "IX_UPPER" IS 'for search')"},
      {E::Identity, "GEN_LEGACY", R"(CREATE SEQUENCE "GEN_LEGACY" START WITH 0)"},
      {E::Identity, "ITEMS_BI",
       "CREATE TRIGGER \"ITEMS_BI\" FOR \"ITEMS\" ACTIVE BEFORE INSERT POSITION 0\n"
       "AS\nBEGIN\n  IF (NEW.\"LEGACY_ID\" IS NULL) THEN NEW.\"LEGACY_ID\" = "
       "GEN_ID(\"GEN_LEGACY\", 1);\nEND"},
      {E::IdentityRestart, "ITEMS.ID", R"(ALTER TABLE "ITEMS" ALTER COLUMN "ID" RESTART WITH 107)"},
      {E::IdentityRestart, "ITEMS.LEGACY_ID", R"(ALTER SEQUENCE "GEN_LEGACY" RESTART WITH 41)"},
  };
  // The size is asserted first so that after[i] and s.afterRows[i] stay in range. The SQL is
  // compared alone for a readable message, then the whole statement, element and name included.
  ASSERT_EQ(s.afterRows.size(), after.size());
  for (size_t i = 0; i < after.size(); ++i) {
    EXPECT_EQ(s.afterRows[i].sql, after[i].sql);
    EXPECT_TRUE(s.afterRows[i] == after[i]) << after[i].sql;
  }
}

// An index whose parts mix directions, or that uses a prefix length, must make
// FirebirdTableStatements throw UnwritableDefinition.
TEST(FirebirdDdl, IndexesFirebirdCannotDeclareAreRefused) {
  TableDefinition t;
  t.name = "T";
  t.columns = {{.name = "A", .type = kInteger}, {.name = "B", .type = kInteger}};
  const std::vector<IndexPart> refused[] = {
      {{"A", "", true}, {"B", "", false}},  // directions mixed
      {{"A", "", false, 10}},               // a prefix
  };
  for (const auto& parts : refused) {
    // t.indexes is replaced each round, so the table holds one refused index at a time.
    t.indexes = {Index{.name = "IX", .parts = parts}};
    EXPECT_THROW(FirebirdTableStatements(t), UnwritableDefinition);
  }
}

}  // namespace
