// Reading a MySQL table's definition from information_schema on the test
// server, and writing it again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ado/Connection.h"
#include "ado/Recordset.h"
#include "engine/MySqlDdl.h"
#include "engine/MySqlDefinitionReader.h"
#include "engine/TableNotFound.h"
#include "support/FixedLogins.h"
#include "support/TableDefinitionText.h"
#include "support/TestServers.h"

namespace {

using namespace testing_support;
using Lines = std::vector<std::string>;

// A table with one of everything a definition holds, its counter moved on
// past the rows it holds. The fixture's session reads backslashes as
// escapes: the note's default is it's a\b.
const char* const kItems = R"(
CREATE TABLE parent (id INT PRIMARY KEY) ENGINE=InnoDB;
CREATE TABLE items (
  id INT UNSIGNED NOT NULL AUTO_INCREMENT COMMENT 'number',
  code VARCHAR(12) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin NOT NULL,
  parent_id INT NULL,
  ref_id INT,
  qty SMALLINT NOT NULL DEFAULT 1,
  price DECIMAL(9,2) NOT NULL DEFAULT 0.00,
  placed DATETIME(3) DEFAULT CURRENT_TIMESTAMP(3) ON UPDATE CURRENT_TIMESTAMP(3),
  day_ DATE DEFAULT (CURRENT_DATE),
  at_ TIME(2) DEFAULT (curtime(2)),
  by_ VARCHAR(80) DEFAULT (current_user()),
  note VARCHAR(40) DEFAULT 'it''s a\\b',
  twice INT DEFAULT (qty * 2),
  kind ENUM('a','b''c') NOT NULL DEFAULT 'a',
  flags SET('x','y'),
  body TEXT,
  data LONGBLOB,
  ok BOOLEAN DEFAULT TRUE,
  bits BIT(3) DEFAULT b'101',
  f FLOAT(7,3),
  raw BINARY(4),
  j JSON,
  ts TIMESTAMP NULL,
  z INT(5) ZEROFILL,
  total DECIMAL(12,2) AS (price * qty) STORED,
  PRIMARY KEY (id),
  UNIQUE KEY uq_items_code (code),
  KEY ix_items_placed (placed DESC),
  KEY ix_items_day_at (day_, at_),
  KEY ix_note_prefix (note(10)) COMMENT 'prefix',
  CONSTRAINT ck_items_price CHECK (price >= 0 AND note <> 'x\\y'),
  CHECK (qty < 1000),
  CONSTRAINT fk_items_parent FOREIGN KEY (parent_id) REFERENCES parent (id) ON DELETE CASCADE,
  FOREIGN KEY (ref_id) REFERENCES parent (id) ON UPDATE NO ACTION
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COMMENT='Items, Ærø';
INSERT INTO parent VALUES (1);
INSERT INTO items (code, parent_id) VALUES ('a', 1), ('b', NULL);
ALTER TABLE items AUTO_INCREMENT = 50;
)";

// What information_schema says of items, the names MariaDB chose left
// blank.
const Lines kItemsDefinition = {
    "table items engine=InnoDB charset=latin1 collation=latin1_swedish_ci comment=Items, Ærø",
    "column 1 id Integer unsigned width=10 not-null identity=auto_increment increment=1 next=50 "
    "comment=number",
    "column 2 code VarChar chars=12 bytes=48 charset=utf8mb4 collation=utf8mb4_bin not-null",
    "column 3 parent_id Integer width=11 default=null:NULL",
    "column 4 ref_id Integer width=11 default=null:NULL",
    "column 5 qty SmallInt width=6 not-null default=literal:1",
    "column 6 price Decimal precision=9 scale=2 not-null default=literal:0.00",
    "column 7 placed DateTime scale=3 default=current timestamp:current_timestamp(3) "
    "on-update=current_timestamp(3)",
    "column 8 day_ Date default=current date:curdate()",
    "column 9 at_ Time scale=2 default=current time:curtime(2)",
    "column 10 by_ VarChar chars=80 bytes=80 charset=latin1 collation=latin1_swedish_ci "
    "default-collation default=current user:current_user()",
    "column 11 note VarChar chars=40 bytes=40 charset=latin1 collation=latin1_swedish_ci "
    "default-collation default=literal:'it''s a\\b'",
    "column 12 twice Integer width=11 default=expression:(`qty` * 2)",
    "column 13 kind Enum chars=3 bytes=3 charset=latin1 collation=latin1_swedish_ci "
    "default-collation members=(a,b'c) not-null default=literal:'a'",
    "column 14 flags Set chars=3 bytes=3 charset=latin1 collation=latin1_swedish_ci "
    "default-collation members=(x,y) default=null:NULL",
    "column 15 body Text chars=65535 bytes=65535 charset=latin1 collation=latin1_swedish_ci "
    "default-collation default=null:NULL",
    "column 16 data LongBlob chars=4294967295 bytes=4294967295 default=null:NULL",
    "column 17 ok TinyInt width=1 default=literal:1",
    "column 18 bits Bit precision=3 default=literal:b'101'",
    "column 19 f Float precision=7 scale=3 default=null:NULL",
    "column 20 raw Binary chars=4 bytes=4 default=null:NULL",
    "column 21 j LongText chars=4294967295 bytes=4294967295 charset=utf8mb4 "
    "collation=utf8mb4_bin default=null:NULL",
    "column 22 ts Timestamp default=null:NULL",
    "column 23 z Integer unsigned zerofill width=5 default=null:NULL",
    "column 24 total Decimal precision=12 scale=2 computed=`price` * `qty` stored",
    "primary key  (named by the database) index  (named by the database) unique (id) "
    "method=BTREE",
    "unique uq_items_code index  (named by the database) unique (code) method=BTREE",
    "index fk_items_parent (parent_id) method=BTREE",
    "index ix_items_day_at (day_,at_) method=BTREE",
    "index ix_items_placed (placed desc) method=BTREE",
    "index ix_note_prefix (note(10)) method=BTREE comment=prefix",
    "index ref_id (ref_id) method=BTREE",
    "check ck_items_price (`price` >= 0 and `note` <> 'x\\y')",
    "check  (named by the database) (`qty` < 1000)",
    "check j column=j (json_valid(`j`))",
    "foreign key fk_items_parent (parent_id) references parent (id) on update restrict "
    "on delete cascade",
    "foreign key  (named by the database) (ref_id) references parent (id) on update no action "
    "on delete restrict",
};

// Drops and recreates the named database, then loads kItems into it. Each test therefore starts
// from the same two rows and a counter moved to 50, whatever an earlier run left. Returns a login
// for that database.
std::string freshDatabase(const std::string& name) {
  mysqlExec("DROP DATABASE IF EXISTS `" + name + "`; CREATE DATABASE `" + name + "`;");
  mysqlExec(kItems, name);
  return testMySqlLogin(name);
}

// Opens a connection for this one read and closes it before returning, so a test can read again
// after writing through another connection on the same login.
engine::TableDefinition read(const std::string& login, const std::string& table) {
  ado::Connection c;
  c.Open(login);
  engine::TableDefinition t = engine::ReadMySqlTableDefinition(c, table);
  c.Close();
  return t;
}

// One line per element, so that a difference shows as a few lines.
std::string described(const engine::TableDefinition& t) {
  // Names the database chose are blanked first, so two definitions compare equal however the
  // server named those elements.
  return joinedLines(describeDefinition(withoutChosenNames(t)));
}

TEST(MySqlDefinitionReader, ReadsEveryElementOfATable) {
  const engine::TableDefinition items = read(freshDatabase("catalogue_read"), "items");
  // Both sides are joined line by line, so a failure shows only the few element lines that differ.
  EXPECT_EQ(described(items), joinedLines(kItemsDefinition));
  // The names MariaDB chose are its own kinds of names.
  ASSERT_EQ(items.checks.size(), 3u);
  // The unnamed CHECK (qty < 1000) is the second of the three, between ck_items_price and the
  // column check on j.
  EXPECT_EQ(items.checks[1].name, "CONSTRAINT_1");
  ASSERT_EQ(items.foreignKeys.size(), 2u);
  // The second foreign key, over ref_id, was declared without a name.
  EXPECT_EQ(items.foreignKeys[1].name, "items_ibfk_1");
}

TEST(MySqlDefinitionReader, AWrittenDefinitionReadsBackTheSame) {
  const std::string login = freshDatabase("catalogue_round_trip");
  engine::TableDefinition copy = read(login, "items");
  // The copy goes into the same database as items, beside the source table.
  copy.name = "items_copy";
  // Foreign key names are the database's own: the copy's are new.
  for (auto& k : copy.foreignKeys) {
    // Only names given in the source get _2. Names the database chose are written unnamed, so the
    // server picks new ones for the copy.
    if (!k.nameChosenByDatabase) {
      k.name += "_2";
    }
  }
  // The statements run in the order given on one connection: createTable, then each afterRows
  // statement. No rows are loaded in between.
  const engine::TableStatements statements = engine::MySqlTableStatements(copy);
  {
    ado::Connection c;
    c.Open(login);
    c.Execute(statements.createTable);
    for (const engine::SchemaStatement& s : statements.afterRows) {
      c.Execute(s.sql);
    }
    c.Close();
  }
  // Both sides go through described, so names chosen by the database on either side do not count
  // in the comparison.
  EXPECT_EQ(described(read(login, "items_copy")), described(copy));

  // The counter goes on where the old table's would have; the defaults and
  // the unique key hold.
  mysqlExec("INSERT INTO items_copy (code) VALUES ('c')", "catalogue_round_trip");
  // The copy's first row takes id 50, the counter carried over from items. The other columns take
  // their defaults: note reads it's a\b, kind is a, qty is 1, and twice is qty * 2 = 2.
  EXPECT_EQ(mysqlQueryValue("SELECT CONCAT_WS('|', id, note, kind, qty, twice) FROM "
                            "catalogue_round_trip.items_copy"),
            "50|it's a\\b|a|1|2");
  // A second row with code c breaks the unique key on code that the copy carried over. The test
  // helper reports that as std::runtime_error.
  EXPECT_THROW(mysqlExec("INSERT INTO items_copy (code) VALUES ('c')", "catalogue_round_trip"),
               std::runtime_error);
}

TEST(MySqlDefinitionReader, WhatIsNotATableIsNotFound) {
  mysqlExec(
      "DROP DATABASE IF EXISTS catalogue_missing; CREATE DATABASE catalogue_missing; "
      "CREATE TABLE catalogue_missing.t (x INT); "
      "CREATE VIEW catalogue_missing.v AS SELECT x FROM catalogue_missing.t;");
  const std::string login = testMySqlLogin("catalogue_missing");
  // A view, a name that differs from table t only in letter case, and a name with nothing behind
  // it must each throw TableNotFound.
  for (const char* name : {"v", "T", "none"}) {
    EXPECT_THROW(read(login, name), engine::TableNotFound) << name;
  }
  // The same login reads the real table t, so the throws above come from the names and not from
  // the connection.
  EXPECT_EQ(read(login, "t").columns.size(), 1u);
}

}  // namespace
