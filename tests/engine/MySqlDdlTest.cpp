// The statements the MySQL DDL writer makes of a table definition.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/MySqlDdl.h"

namespace {

using namespace engine;

// An INT with display width 11, so every case built on it expects INT(11) in the written text.
const ColumnType kInt{.kind = ColumnKind::Integer, .displayWidth = 11};
// A 12-character utf8mb4 VARCHAR whose byte length counts four bytes a character (12 × 4 = 48);
// the writer prints only the character length, as VARCHAR(12), followed by the character set and
// collation.
const ColumnType kUtf8{.kind = ColumnKind::VarChar,
                       .lengthChars = 12,
                       .lengthBytes = 48,
                       .characterSet = "utf8mb4",
                       .collation = "utf8mb4_bin"};

// Each case pairs a ColumnType with the exact text MySqlTypeName must return. Width, precision and
// scale appear in parentheses only when the case sets them: FLOAT alone but FLOAT(7,3), DATETIME
// but DATETIME(6). Numeric is written DECIMAL. Enum and Set members are single-quoted, an inner
// quote doubled (b'c becomes 'b''c') and a backslash left as it stands. An empty member becomes
// ''. Other prints its otherType text unchanged.
TEST(MySqlDdl, ColumnsAreDeclaredWithTheirExactTypes) {
  const struct {
    ColumnType type;
    const char* written;
  } cases[] = {
      {{.kind = ColumnKind::TinyInt, .displayWidth = 1}, "TINYINT(1)"},
      {{.kind = ColumnKind::SmallInt}, "SMALLINT"},
      {{.kind = ColumnKind::MediumInt, .isUnsigned = true}, "MEDIUMINT UNSIGNED"},
      {{.kind = ColumnKind::Integer, .isUnsigned = true, .zeroFill = true, .displayWidth = 5},
       "INT(5) UNSIGNED ZEROFILL"},
      {{.kind = ColumnKind::BigInt, .displayWidth = 20}, "BIGINT(20)"},
      {{.kind = ColumnKind::Decimal, .precision = 9, .scale = 2}, "DECIMAL(9,2)"},
      {{.kind = ColumnKind::Numeric, .precision = 18, .scale = 0, .isUnsigned = true},
       "DECIMAL(18,0) UNSIGNED"},
      {{.kind = ColumnKind::Float}, "FLOAT"},
      {{.kind = ColumnKind::Float, .precision = 7, .scale = 3}, "FLOAT(7,3)"},
      {{.kind = ColumnKind::Double}, "DOUBLE"},
      {{.kind = ColumnKind::Bit, .precision = 3}, "BIT(3)"},
      {{.kind = ColumnKind::Date}, "DATE"},
      {{.kind = ColumnKind::Time, .scale = 2}, "TIME(2)"},
      {{.kind = ColumnKind::DateTime}, "DATETIME"},
      {{.kind = ColumnKind::DateTime, .scale = 6}, "DATETIME(6)"},
      {{.kind = ColumnKind::Timestamp, .scale = 3}, "TIMESTAMP(3)"},
      {{.kind = ColumnKind::Year, .displayWidth = 4}, "YEAR(4)"},
      {kUtf8, "VARCHAR(12) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin"},
      {{.kind = ColumnKind::Char, .lengthChars = 3, .characterSet = "latin1"},
       "CHAR(3) CHARACTER SET latin1"},
      {{.kind = ColumnKind::Binary, .lengthChars = 4, .lengthBytes = 4}, "BINARY(4)"},
      {{.kind = ColumnKind::VarBinary, .lengthChars = 16, .lengthBytes = 16}, "VARBINARY(16)"},
      {{.kind = ColumnKind::TinyText}, "TINYTEXT"},
      {{.kind = ColumnKind::Text, .characterSet = "utf8mb4", .collation = "utf8mb4_general_ci"},
       "TEXT CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci"},
      {{.kind = ColumnKind::MediumText}, "MEDIUMTEXT"},
      {{.kind = ColumnKind::LongText}, "LONGTEXT"},
      {{.kind = ColumnKind::TinyBlob}, "TINYBLOB"},
      {{.kind = ColumnKind::Blob}, "BLOB"},
      {{.kind = ColumnKind::MediumBlob}, "MEDIUMBLOB"},
      {{.kind = ColumnKind::LongBlob}, "LONGBLOB"},
      {{.kind = ColumnKind::Enum, .members = {"a", "b'c", "x\\y", ""}},
       R"(ENUM('a','b''c','x\y',''))"},
      {{.kind = ColumnKind::Set, .members = {"x", "y"}}, "SET('x','y')"},
      {{.kind = ColumnKind::Other, .otherType = "point"}, "point"},
  };
  // EXPECT_EQ does not stop the test, so one wrong type name is reported without hiding the rest.
  for (const auto& c : cases) {
    EXPECT_EQ(MySqlTypeName(c.type), c.written);
  }
  // What only Firebird has is for the type rules to translate first.
  EXPECT_THROW(MySqlTypeName({.kind = ColumnKind::Boolean}), UnwritableDefinition);
  // A column with dimensions is refused even when its kind, Integer, is one the writer otherwise
  // takes.
  EXPECT_THROW(MySqlTypeName({.kind = ColumnKind::Integer, .dimensions = {{1, 3}}}),
               UnwritableDefinition);
}

// Every column is written against the same table t, and t's checks decide which columns gain a
// CHECK clause. Other rules the cases fix: an expression default is wrapped in parentheses unless
// its text already starts with one, so "(`n` * 2)" is not wrapped twice. A nullable TIMESTAMP is
// written with an explicit NULL. A backtick in a name is doubled, so a`b becomes `a``b`. A literal
// default is copied as given, quotes and backslash included.
TEST(MySqlDdl, ColumnsCarryNullsDefaultsCommentsAndTheirOwnChecks) {
  TableDefinition t;
  t.name = "t";
  // The first check's last field names column j, so only the case for j expects CHECK
  // (json_valid(`j`)) inline. The second check names no column and appears in none of the cases.
  t.checks = {{"j", false, "json_valid(`j`)", "j"}, {"CONSTRAINT_1", true, "`n` > 0"}};
  const struct {
    Column column;
    const char* written;
  } cases[] = {
      {{.name = "n",
        .type = kInt,
        .notNull = true,
        .defaultValue = ColumnDefault{DefaultKind::Literal, "1"}},
       "`n` INT(11) NOT NULL DEFAULT 1"},
      {{.name = "note",
        .type = kUtf8,
        .defaultValue = ColumnDefault{DefaultKind::Literal, R"('it''s a\b')"},
        .comment = "what's it"},
       R"(`note` VARCHAR(12) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin DEFAULT 'it''s a\b')"
       R"( COMMENT 'what''s it')"},
      {{.name = "d", .type = kInt, .defaultValue = ColumnDefault{DefaultKind::Null, "NULL"}},
       "`d` INT(11) DEFAULT NULL"},
      {{.name = "placed",
        .type = {.kind = ColumnKind::DateTime, .scale = 3},
        .defaultValue = ColumnDefault{DefaultKind::CurrentTimestamp, "current_timestamp(3)"},
        .onUpdate = "current_timestamp(3)"},
       "`placed` DATETIME(3) DEFAULT current_timestamp(3) ON UPDATE current_timestamp(3)"},
      // An expression goes between parentheses, once.
      {{.name = "twice",
        .type = kInt,
        .defaultValue = ColumnDefault{DefaultKind::Expression, "(`n` * 2)"}},
       "`twice` INT(11) DEFAULT (`n` * 2)"},
      {{.name = "id",
        .type = kInt,
        .defaultValue = ColumnDefault{DefaultKind::Expression, "uuid_short()"}},
       "`id` INT(11) DEFAULT (uuid_short())"},
      {{.name = "ts", .type = {.kind = ColumnKind::Timestamp}}, "`ts` TIMESTAMP NULL"},
      {{.name = "sum", .type = kInt, .computed = ComputedColumn{"`n` + 1", true}},
       "`sum` INT(11) GENERATED ALWAYS AS (`n` + 1) STORED"},
      {{.name = "j",
        .type = {.kind = ColumnKind::LongText,
                 .characterSet = "utf8mb4",
                 .collation = "utf8mb4_bin"}},
       "`j` LONGTEXT CHARACTER SET utf8mb4 COLLATE utf8mb4_bin CHECK (json_valid(`j`))"},
      {{.name = "a`b", .type = kInt}, "`a``b` INT(11)"},
  };
  // Each column is written on its own, in the context of table t.
  for (const auto& c : cases) {
    EXPECT_EQ(MySqlColumnDefinition(t, c.column), c.written);
  }
  // A by-default identity and a column over a domain are both expected to throw
  // UnwritableDefinition from the MySQL column writer.
  for (const Column& refused :
       {Column{.name = "x", .type = kInt, .identity = Identity{.kind = IdentityKind::ByDefault}},
        Column{.name = "x", .type = kInt, .domain = Domain{.name = "D"}}}) {
    EXPECT_THROW(MySqlColumnDefinition(t, refused), UnwritableDefinition);
  }
}

// A table with one of everything, and each statement it takes.
TEST(MySqlDdl, KeysIndexesChecksForeignKeysCommentsAndCountersAreStatementsOfTheirOwn) {
  // The table holds every element a definition can carry. The expected statements show which parts
  // go into createTable and which follow as afterRows.
  TableDefinition t;
  t.name = "items";
  t.storageEngine = "InnoDB";
  t.characterSet = "latin1";
  t.collation = "latin1_swedish_ci";
  t.comment = "Items, Ærø";
  t.columns = {
      {.name = "id",
       .type = {.kind = ColumnKind::Integer, .isUnsigned = true, .displayWidth = 10},
       .notNull = true,
       .identity = Identity{.kind = IdentityKind::AutoIncrement, .nextValue = 50},
       .comment = "number"},
      {.name = "code", .type = kUtf8, .notNull = true},
      {.name = "parent_id", .type = kInt},
      {.name = "body", .type = {.kind = ColumnKind::Text}},
  };
  // Every index starts with method BTREE, which no expected statement prints. Index 3 is changed
  // to HASH, printed as USING HASH at the end. Index 2 is changed to FULLTEXT, printed as a word
  // before INDEX.
  const auto index = [](const char* name, std::vector<IndexPart> parts) {
    return Index{.name = name, .parts = std::move(parts), .method = "BTREE"};
  };
  t.primaryKey = Key{"PRIMARY", true, index("PRIMARY", {{"id"}})};
  t.uniqueKeys = {Key{"uq_code", false, index("uq_code", {{"code"}})}};
  // In the parts, the third field set to true is written `parent_id` DESC, and the fourth, 4, is
  // written as the prefix `code`(4). The parts keep their order, descending part first.
  t.indexes = {index("ix_down", {{"parent_id", "", true}, {"id"}}),
               index("ix_prefix", {{"code", "", false, 4}}), index("ft_body", {{"body"}}),
               index("hashed", {{"parent_id"}})};
  t.indexes[1].comment = "prefix";
  t.indexes[2].method = "FULLTEXT";
  t.indexes[3].method = "HASH";
  // CONSTRAINT_1 carries true in its second field, so its statement is a bare ADD CHECK with no
  // constraint name. ck_id keeps its name as ADD CONSTRAINT `ck_id`.
  t.checks = {{"ck_id", false, "`id` > 0"}, {"CONSTRAINT_1", true, "`code` <> ''"}};
  // fk_parent sets its update rule before its delete rule, yet the text has ON DELETE before ON
  // UPDATE. items_ibfk_1 is marked as named by the database, so it is added without CONSTRAINT.
  // Its schema qualifies the table as `other`.`p`. Its delete rule is left unset and prints
  // nothing.
  t.foreignKeys = {
      {.name = "fk_parent",
       .columns = {"parent_id"},
       .referencedTable = "parent",
       .referencedColumns = {"id"},
       .onUpdate = ReferentialAction::SetNull,
       .onDelete = ReferentialAction::Cascade},
      {.name = "items_ibfk_1",
       .nameChosenByDatabase = true,
       .columns = {"parent_id"},
       .referencedSchema = "other",
       .referencedTable = "p",
       .referencedColumns = {"id"},
       .onUpdate = ReferentialAction::NoAction},
  };

  // The counter's next value, 50, goes onto CREATE TABLE as AUTO_INCREMENT=50, and id keeps
  // AUTO_INCREMENT inline beside its primary key. The table comment is not a table option here but
  // the last of the afterRows statements.
  const TableStatements s = MySqlTableStatements(t);
  EXPECT_EQ(s.createTable,
            "CREATE TABLE `items` (\n"
            "  `id` INT(10) UNSIGNED NOT NULL AUTO_INCREMENT COMMENT 'number',\n"
            "  `code` VARCHAR(12) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin NOT NULL,\n"
            "  `parent_id` INT(11),\n"
            "  `body` TEXT,\n"
            "  PRIMARY KEY (`id`)\n"
            ") ENGINE=InnoDB AUTO_INCREMENT=50 DEFAULT CHARSET=latin1 COLLATE=latin1_swedish_ci");
  // No statement is expected between creating the table and loading its rows.
  EXPECT_TRUE(s.beforeRows.empty());
  using E = SchemaElement;
  // The order afterRows must keep: unique keys, indexes in their own order, checks, foreign keys,
  // and the table comment last, with the table's name as the comment's element name.
  const std::vector<SchemaStatement> after = {
      {E::UniqueKey, "uq_code", "ALTER TABLE `items` ADD UNIQUE KEY `uq_code` (`code`)"},
      {E::Index, "ix_down", "ALTER TABLE `items` ADD INDEX `ix_down` (`parent_id` DESC, `id`)"},
      {E::Index, "ix_prefix",
       "ALTER TABLE `items` ADD INDEX `ix_prefix` (`code`(4)) COMMENT 'prefix'"},
      {E::Index, "ft_body", "ALTER TABLE `items` ADD FULLTEXT INDEX `ft_body` (`body`)"},
      {E::Index, "hashed", "ALTER TABLE `items` ADD INDEX `hashed` (`parent_id`) USING HASH"},
      {E::Check, "ck_id", "ALTER TABLE `items` ADD CONSTRAINT `ck_id` CHECK (`id` > 0)"},
      {E::Check, "", "ALTER TABLE `items` ADD CHECK (`code` <> '')"},
      {E::ForeignKey, "fk_parent",
       "ALTER TABLE `items` ADD CONSTRAINT `fk_parent` FOREIGN KEY (`parent_id`) REFERENCES "
       "`parent` (`id`) ON DELETE CASCADE ON UPDATE SET NULL"},
      {E::ForeignKey, "",
       "ALTER TABLE `items` ADD FOREIGN KEY (`parent_id`) REFERENCES `other`.`p` (`id`) "
       "ON UPDATE NO ACTION"},
      {E::Comment, "items", "ALTER TABLE `items` COMMENT = 'Items, Ærø'"},
  };
  // A size mismatch stops the test here, before the loop can index past the end of the shorter
  // list.
  ASSERT_EQ(s.afterRows.size(), after.size());
  for (size_t i = 0; i < after.size(); ++i) {
    // The SQL is compared on its own first so that a failure prints a readable text difference.
    // The whole comparison on the next line also covers element kind and name, which print nothing
    // themselves, hence the SQL streamed after it.
    EXPECT_EQ(s.afterRows[i].sql, after[i].sql);
    EXPECT_TRUE(s.afterRows[i] == after[i]) << after[i].sql;
  }
}

// A primary key over text waits for the rows, so that a collation that
// compares otherwise than the source's never costs a row; the numbering
// column then becomes numbered after them too.
TEST(MySqlDdl, APrimaryKeyOverTextAndItsNumberingComeAfterTheRows) {
  TableDefinition t;
  t.name = "tags";
  t.columns = {
      {.name = "code", .type = kUtf8, .notNull = true},
      {.name = "n",
       .type = kInt,
       .notNull = true,
       .identity = Identity{.kind = IdentityKind::AutoIncrement, .nextValue = 7}},
  };
  // With the primary key over code, a utf8mb4_bin VARCHAR, createTable is expected to hold only
  // the bare columns: no PRIMARY KEY, no AUTO_INCREMENT on n, and no table options.
  t.primaryKey = Key{"PRIMARY", true, Index{.name = "PRIMARY", .parts = {{"code"}}}};
  t.indexes = {Index{.name = "ix_n", .parts = {{"n"}}}};
  const TableStatements s = MySqlTableStatements(t);
  EXPECT_EQ(s.createTable,
            "CREATE TABLE `tags` (\n"
            "  `code` VARCHAR(12) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin NOT NULL,\n"
            "  `n` INT(11) NOT NULL\n"
            ")");
  std::vector<std::string> after;
  for (const SchemaStatement& a : s.afterRows) {
    after.push_back(a.sql);
  }
  // The order matters: the primary key and the index on n come before the MODIFY that numbers n.
  // The counter is set to 7 last, as a statement of its own rather than a table option.
  EXPECT_EQ(after, (std::vector<std::string>{
                       "ALTER TABLE `tags` ADD PRIMARY KEY (`code`)",
                       "ALTER TABLE `tags` ADD INDEX `ix_n` (`n`)",
                       "ALTER TABLE `tags` MODIFY COLUMN `n` INT(11) NOT NULL AUTO_INCREMENT",
                       "ALTER TABLE `tags` AUTO_INCREMENT = 7",
                   }));
}

}  // namespace
