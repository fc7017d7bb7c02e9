// Renaming Firebird tables by copy, on real database files opened directly
// and through a server: what arrives, what is refused, and that a failure
// half-way leaves the database as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "ado/Connection.h"
#include "ado/Error.h"
#include "ado/Recordset.h"
#include "engine/FirebirdRename.h"
#include "engine/Quoting.h"
#include "support/FixedLogins.h"
#include "support/TableReader.h"
#include "support/TestServers.h"

namespace {

using namespace testing_support;
using engine::QuotedText;
using engine::QuoteFirebirdName;
using Lines = std::vector<std::string>;

std::string freshDatabase(const FirebirdAccess& fb, const std::string& name,
                          const std::vector<std::string>& statements) {
  const std::string path = freshTempFolder("rename_" + name) + "/db.fdb";
  createFirebirdDatabase(fb, path, statements);
  return path;
}

// Runs fixture statements over a connection in character set UTF8: the texts
// Firebird records from them (defaults, checks, comments) keep the characters
// beyond ASCII, which over the program's own connections (NONE) become '?'.
void execOverUtf8(const FirebirdAccess& fb, const std::string& path,
                  const std::vector<std::string>& statements) {
  // Builds a login in character set UTF8 by editing the usual test login, which must carry the
  // text CHARSET=NONE; 12 is the length of that text, so exactly it is replaced. The ASSERT ends
  // only this helper on failure, not the calling test.
  std::string login = testFirebirdLogin(fb, path);
  const size_t charset = login.find("CHARSET=NONE");
  ASSERT_NE(charset, std::string::npos) << login;
  login.replace(charset, 12, "CHARSET=UTF8");
  ado::Connection c;
  c.Open(login);
  for (const std::string& sql : statements) {
    c.Execute(sql);
  }
  c.Close();
}

// Catalogue names and CHAR values come padded with blanks, e.g. "ORDERS" stored as "ORDERS" plus
// padding; dropping only trailing spaces lets them compare as written.
std::string withoutTrailingBlanks(std::string s) {
  while (!s.empty() && s.back() == ' ') {
    s.pop_back();
  }
  return s;
}

// Each row of `sql` as one line, its values joined by '|'.
Lines lines(const std::string& login, const std::string& sql) {
  // Row order is whatever `sql` orders by, so callers that compare two results put an ORDER BY in
  // it.
  Lines out;
  for (const auto& row : readTable(login, sql).rows) {
    std::string line;
    for (const ado::Value& v : row) {
      line += (line.empty() ? "" : "|") + withoutTrailingBlanks(describeValue(v));
    }
    out.push_back(line);
  }
  return out;
}

// Takes the left list by value, so both operands stay untouched and chains like a + b + c build a
// new list.
Lines operator+(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The columns of an index, in order.
std::string indexColumns(const std::string& login, const std::string& index) {
  // Segments are joined by ',' in key order; an index computed by an expression has no segments
  // and yields an empty string, seen as "index ()" in the expected lines.
  std::string out;
  for (const auto& row : readTable(login,
                                   "SELECT TRIM(RDB$FIELD_NAME) FROM RDB$INDEX_SEGMENTS WHERE "
                                   "RDB$INDEX_NAME = " +
                                       QuotedText(index) + " ORDER BY RDB$FIELD_POSITION")
                             .rows) {
    out += (out.empty() ? "" : ",") + ado::toText(row[0]);
  }
  return out;
}

// Everything the catalogue says about a table except its own name and the
// names of its constraints and indices, which a rename changes.
Lines definition(const std::string& login, const std::string& table) {
  // The name goes in as a quoted text literal, so names holding blanks or quotes match exactly.
  const std::string t = QuotedText(table);
  Lines out = lines(login,
                    "SELECT 'table', RDB$DESCRIPTION FROM RDB$RELATIONS WHERE RDB$RELATION_NAME "
                    "= " +
                        t);
  // System-generated domains (named RDB$...) are shown as '-' because the copy gets fresh ones;
  // user domains such as D_QTY keep their names. The identity is compared by its generator's
  // initial value, not by the generator's name.
  out = out + lines(login,
                    "SELECT 'column', rf.RDB$FIELD_POSITION, rf.RDB$FIELD_NAME, "
                    "IIF(rf.RDB$FIELD_SOURCE STARTING WITH 'RDB$', '-', rf.RDB$FIELD_SOURCE), "
                    "f.RDB$FIELD_TYPE, f.RDB$FIELD_SUB_TYPE, f.RDB$FIELD_LENGTH, "
                    "f.RDB$CHARACTER_LENGTH, f.RDB$FIELD_PRECISION, f.RDB$FIELD_SCALE, "
                    "f.RDB$CHARACTER_SET_ID, COALESCE(rf.RDB$COLLATION_ID, f.RDB$COLLATION_ID), "
                    "f.RDB$SEGMENT_LENGTH, rf.RDB$NULL_FLAG, rf.RDB$DEFAULT_SOURCE, "
                    "rf.RDB$IDENTITY_TYPE, g.RDB$INITIAL_VALUE, rf.RDB$DESCRIPTION "
                    "FROM RDB$RELATION_FIELDS rf "
                    "JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
                    "LEFT JOIN RDB$GENERATORS g ON g.RDB$GENERATOR_NAME = rf.RDB$GENERATOR_NAME "
                    "WHERE rf.RDB$RELATION_NAME = " +
                        t + " ORDER BY rf.RDB$FIELD_POSITION");
  // The index name is read only to look up the columns and is left out of the line, since a rename
  // gives constraints new index names.
  for (const auto& row : readTable(login,
                                   "SELECT rc.RDB$CONSTRAINT_TYPE, i.RDB$INDEX_TYPE, "
                                   "i.RDB$INDEX_NAME, i.RDB$DESCRIPTION "
                                   "FROM RDB$RELATION_CONSTRAINTS rc "
                                   "JOIN RDB$INDICES i ON i.RDB$INDEX_NAME = rc.RDB$INDEX_NAME "
                                   "WHERE rc.RDB$RELATION_NAME = " +
                                       t + " ORDER BY 1")
                             .rows) {
    const std::string index = withoutTrailingBlanks(ado::toText(row[2]));
    out.push_back(withoutTrailingBlanks(ado::toText(row[0])) + " (" + indexColumns(login, index) +
                  ") type " + describeValue(row[1]) + " " + describeValue(row[3]));
  }
  // Checks are listed by their source text, ordered by it, so their names play no part.
  out = out + lines(login,
                    "SELECT 'check', tr.RDB$TRIGGER_SOURCE FROM RDB$RELATION_CONSTRAINTS "
                    "rc JOIN RDB$CHECK_CONSTRAINTS cc ON cc.RDB$CONSTRAINT_NAME = "
                    "rc.RDB$CONSTRAINT_NAME JOIN RDB$TRIGGERS tr ON tr.RDB$TRIGGER_NAME = "
                    "cc.RDB$TRIGGER_NAME WHERE rc.RDB$CONSTRAINT_TYPE = 'CHECK' AND "
                    "tr.RDB$TRIGGER_TYPE = 1 AND "
                    "rc.RDB$RELATION_NAME = " +
                        t + " ORDER BY 2");
  // Indices in an order of what they are, not of their names.
  Lines indices;
  // Only indices that back no constraint, since those were already described with their
  // constraint.
  for (const auto& row :
       readTable(login,
                 "SELECT i.RDB$INDEX_NAME, i.RDB$UNIQUE_FLAG, i.RDB$INDEX_TYPE, "
                 "i.RDB$INDEX_INACTIVE, i.RDB$EXPRESSION_SOURCE, i.RDB$DESCRIPTION "
                 "FROM RDB$INDICES i WHERE i.RDB$RELATION_NAME = " +
                     t +
                     " AND NOT EXISTS (SELECT 1 FROM RDB$RELATION_CONSTRAINTS rc "
                     "WHERE rc.RDB$INDEX_NAME = i.RDB$INDEX_NAME)")
           .rows) {
    const std::string index = withoutTrailingBlanks(ado::toText(row[0]));
    indices.push_back("index (" + indexColumns(login, index) + ") unique " + describeValue(row[1]) +
                      " type " + describeValue(row[2]) + " inactive " + describeValue(row[3]) +
                      " " + describeValue(row[4]) + " " + describeValue(row[5]));
  }
  // Sorting the finished text rather than the names keeps the order stable when a rename turns,
  // for example, IX_NOTE into IX_NOTE_2.
  std::sort(indices.begin(), indices.end());
  out = out + indices;
  // Grants are ordered by user, privilege and column, all of which a rename keeps.
  return out + lines(login,
                     "SELECT 'grant', RDB$USER, RDB$USER_TYPE, RDB$PRIVILEGE, RDB$GRANT_OPTION, "
                     "RDB$FIELD_NAME, RDB$GRANTOR FROM RDB$USER_PRIVILEGES "
                     "WHERE RDB$RELATION_NAME = " +
                         t + " ORDER BY 2, 4, 6");
}

// Every object of the database a rename could leave behind or take away,
// by name.
Lines databaseObjects(const std::string& login) {
  // Every kind of object is one text line and the whole list is ordered by that text, so two calls
  // on equal databases give equal lists whatever the catalogue's storage order.
  return lines(login,
               "SELECT 'relation ' || TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS "
               "WHERE RDB$SYSTEM_FLAG = 0 "
               "UNION ALL SELECT 'column ' || TRIM(RDB$RELATION_NAME) || '.' || "
               "TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE RDB$SYSTEM_FLAG = 0 "
               "UNION ALL SELECT 'domain ' || TRIM(RDB$FIELD_NAME) FROM RDB$FIELDS "
               "WHERE RDB$SYSTEM_FLAG = 0 "
               "UNION ALL SELECT 'index ' || TRIM(RDB$INDEX_NAME) || ' on ' || "
               "TRIM(RDB$RELATION_NAME) FROM RDB$INDICES WHERE RDB$SYSTEM_FLAG = 0 "
               "UNION ALL SELECT 'constraint ' || TRIM(RDB$CONSTRAINT_NAME) || ' on ' || "
               "TRIM(RDB$RELATION_NAME) FROM RDB$RELATION_CONSTRAINTS "
               "UNION ALL SELECT 'generator ' || TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS "
               "WHERE RDB$SYSTEM_FLAG <> 1 "
               "UNION ALL SELECT 'trigger ' || TRIM(RDB$TRIGGER_NAME) FROM RDB$TRIGGERS "
               "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) <> 1 "
               "UNION ALL SELECT 'privilege ' || TRIM(RDB$USER) || ' ' || RDB$PRIVILEGE || "
               "' on ' || TRIM(RDB$RELATION_NAME) FROM RDB$USER_PRIVILEGES p "
               // DROP TABLE leaves the owner's USAGE of the columns' own
               // domains behind, the domains themselves gone: Firebird's doing.
               "WHERE p.RDB$OBJECT_TYPE <> 9 OR EXISTS (SELECT 1 FROM RDB$FIELDS f "
               "WHERE f.RDB$FIELD_NAME = p.RDB$RELATION_NAME) "
               "ORDER BY 1");
}

// Orders by the first column, which is the key or the only column in each table these tests read,
// so the order does not depend on how the copy stored its rows.
Lines rows(const std::string& login, const std::string& table) {
  return lines(login, "SELECT * FROM " + QuoteFirebirdName(table) + " ORDER BY 1");
}

// The database as a rename that changes nothing must leave it.
struct Snapshot {
  // Reads objects, then definition, then rows at construction; the defaulted == compares all three
  // lists, so any difference in any of them counts.
  Snapshot(const std::string& login, const std::string& table)
      : objects(databaseObjects(login)),
        shape(definition(login, table)),
        content(rows(login, table)) {}
  bool operator==(const Snapshot&) const = default;
  Lines objects, shape, content;
};

// The lines of `a` that `b` lacks.
Lines missingFrom(const Lines& a, const Lines& b) {
  Lines out;
  for (const std::string& line : a) {
    if (std::find(b.begin(), b.end(), line) == b.end()) {
      out.push_back(line);
    }
  }
  return out;
}

// Says what changed: the catalogue is long, a change is a few lines of it.
void expectUnchanged(const Snapshot& before, const Snapshot& now) {
  // The three parts are joined so one diff covers them all; the diffs are only printed when the
  // comparison fails.
  const Lines all[2] = {before.objects + before.shape + before.content,
                        now.objects + now.shape + now.content};
  EXPECT_TRUE(before == now) << "gone: " << testing::PrintToString(missingFrom(all[0], all[1]))
                             << "\nnew: " << testing::PrintToString(missingFrom(all[1], all[0]));
}

// Opens its own connection with the test login; an exception from the rename goes to the caller's
// try without Close being reached.
void rename(const FirebirdAccess& fb, const std::string& path, const std::string& from,
            const std::string& to) {
  ado::Connection c;
  c.Open(testFirebirdLogin(fb, path));
  engine::RenameFirebirdTable(c, from, to);
  c.Close();
}

// ---------------------------------------------------------------------------

std::string longText() {
  // Grows until at least 70000 bytes (the non-ASCII letters take more than one byte each), then
  // ends with a marker, so a copy cut short anywhere loses "Ende.".
  std::string s;
  while (s.size() < 70000) {
    s += "Grüße aus Ærøskøbing – ";
  }
  return s + "Ende.";
}

std::string binaryBlob() {
  // Since 7 is odd, i * 7 % 256 passes through all 256 byte values in each run of 256 i, zero
  // included; for example i = 37 gives 259 % 256 = 3.
  std::string b;
  for (int i = 0; i < 100000; ++i) {
    b += static_cast<char>(i * 7 % 256);
  }
  return b;
}

// One table with as many kinds of column, default, collation, index, comment and grant as fit, so
// the copy is tested against each. Run over UTF8 so the comment and collated texts keep their
// characters beyond ASCII.
const std::vector<std::string> kOrders = {
    "CREATE DOMAIN D_QTY AS INTEGER DEFAULT 1 NOT NULL CHECK (VALUE > 0)",
    "CREATE ROLE AUDITOR",
    "CREATE TABLE ORDERS ("
    " ID INTEGER NOT NULL,"
    " CODE VARCHAR(12) CHARACTER SET UTF8 NOT NULL COLLATE UNICODE_CI,"
    " QTY D_QTY,"
    " QTY2 D_QTY DEFAULT 5,"
    " PRICE NUMERIC(15,2) DEFAULT 0 NOT NULL,"
    " RATE DECIMAL(4,2),"
    " NOTE VARCHAR(40) CHARACTER SET UTF8 DEFAULT 'none' COLLATE UNICODE_CI_AI,"
    " PLACED TIMESTAMP DEFAULT CURRENT_TIMESTAMP,"
    " DAY_ DATE, AT_ TIME, F FLOAT, D DOUBLE PRECISION, S SMALLINT, B BIGINT, OK BOOLEAN,"
    " LETTERS CHAR(3) CHARACTER SET WIN1252 DEFAULT 'abc',"
    " RAW VARCHAR(8) CHARACTER SET OCTETS,"
    " BODY BLOB SUB_TYPE TEXT CHARACTER SET UTF8,"
    " DATA BLOB SUB_TYPE BINARY SEGMENT SIZE 4096,"
    " SEQ INTEGER GENERATED BY DEFAULT AS IDENTITY (START WITH 10),"
    " CONSTRAINT PK_ORDERS PRIMARY KEY (ID),"
    " UNIQUE (CODE) USING DESC INDEX UX_CODE)",
    "CREATE DESCENDING INDEX IX_ORDERS_PLACED ON ORDERS (PLACED, ID)",
    "CREATE INDEX IX_NOTE ON ORDERS COMPUTED BY (UPPER(NOTE))",
    "CREATE UNIQUE INDEX UX_DAY ON ORDERS (DAY_)",
    "ALTER INDEX UX_DAY INACTIVE",
    "COMMENT ON TABLE ORDERS IS 'Bestellungen, Ærø'",
    "COMMENT ON COLUMN ORDERS.PRICE IS 'net'",
    "COMMENT ON INDEX IX_NOTE IS 'for search'",
    "GRANT SELECT ON ORDERS TO USER CLERK WITH GRANT OPTION",
    "GRANT UPDATE (NOTE) ON ORDERS TO ROLE AUDITOR",
    "GRANT SELECT ON ORDERS TO PUBLIC",
    "GRANT DELETE ON ORDERS TO USER CLERK2 GRANTED BY CLERK",
};

// What the defaults and the identity gave the row `id` that named only ID and
// CODE.
Lines defaultsOf(const std::string& login, const std::string& table, int id) {
  // SEQ - ID rather than SEQ: for the next row, one ID further, the difference is equal only if
  // the identity went on by one too. PLACED is only tested for being set, since its time differs.
  // `table` is put in unquoted, so it must be a plain name.
  return lines(login, "SELECT SEQ - ID, QTY, QTY2, PRICE, NOTE, LETTERS, PLACED IS NOT NULL FROM " +
                          table + " WHERE ID = " + std::to_string(id));
}

bool anyLineHolds(const Lines& lines, const std::string& part) {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& line) { return line.find(part) != std::string::npos; });
}

using FirebirdRename = FirebirdPathTest;
// Each TEST_P below runs once per Firebird path, on the file opened directly and through a server.
INSTANTIATE_ON_BOTH_FIREBIRD_PATHS(FirebirdRename);

TEST_P(FirebirdRename, EveryColumnRowConstraintAndIndexArrivesUnderTheNewName) {
  // The database starts empty so the fixture can go in over UTF8 instead of over the usual
  // connection.
  const std::string path = freshDatabase(fb(), "everything", {});
  execOverUtf8(fb(), path, kOrders);
  const std::string login = testFirebirdLogin(fb(), path);
  {
    ado::Connection c;
    c.Open(login);
    const std::string insert =
        "INSERT INTO ORDERS (ID, CODE, QTY, PRICE, RATE, NOTE, PLACED, DAY_, AT_, F, D, S, B, "
        "OK, LETTERS, RAW, BODY, DATA) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
        "?, ?)";
    // Row 1 takes edge values: the smallest SMALLINT, the largest BIGINT, a 15-digit NUMERIC, an
    // emoji, an OCTETS value holding a zero byte and 0xff, and both large blobs.
    c.Execute(insert, {std::int64_t{1}, ado::Text{"Äpfel-1"}, std::int64_t{3},
                       ado::Decimal{"1234567890123.45"}, ado::Decimal{"-12.34"}, ado::Text{"Zoë 😀"},
                       ado::DateTime{{2021, 8, 31}, {false, 23, 59, 58, 123400}},
                       ado::Date{2021, 8, 31}, ado::Time{false, 1, 2, 3, 400}, 1.5f, 0.1 + 0.2,
                       std::int64_t{-32768}, std::int64_t{9223372036854775807}, true,
                       ado::Text{"xy"}, ado::Bytes{std::string("\0\xff", 2)}, ado::Text{longText()},
                       ado::Bytes{binaryBlob()}});
    // Every nullable column null.
    c.Execute(
        "INSERT INTO ORDERS (ID, CODE, PLACED, RATE, NOTE, DAY_, LETTERS) "
        "VALUES (2, 'b', NULL, NULL, NULL, '2021-01-01', NULL)");
    // The inactive unique index lets the same day in twice.
    c.Execute(
        "INSERT INTO ORDERS (ID, CODE, PRICE, NOTE, DAY_, BODY, DATA) "
        "VALUES (3, 'c', 1500, '', '2021-01-01', '', X'')");
    // Row 4 names only ID and CODE, so every other value comes from defaults, domains and the
    // identity.
    c.Execute("INSERT INTO ORDERS (ID, CODE) VALUES (4, 'd')");
    c.Close();
  }
  // A check added after the rows were in: Firebird keeps the rows it would
  // refuse now, and so must the copy.
  firebirdExec(fb(), path, {"ALTER TABLE ORDERS ADD CONSTRAINT CK_PRICE CHECK (PRICE < 1000)"});
  const Lines before = definition(login, "ORDERS");
  const Lines data = rows(login, "ORDERS");
  // Read before the rename, to be matched by a row inserted into the copy afterwards.
  const Lines defaults = defaultsOf(login, "ORDERS", 4);

  rename(fb(), path, "ORDERS", "ORDER_ARCHIVE");

  const Lines after = definition(login, "ORDER_ARCHIVE");
  EXPECT_EQ(after, before);
  EXPECT_EQ(rows(login, "ORDER_ARCHIVE"), data);
  // ASSERT, not EXPECT, because data[0] is read next; with ORDER BY ID it is row 1, the one
  // holding the long text.
  ASSERT_EQ(data.size(), 4u);
  EXPECT_NE(data[0].find(longText()), std::string::npos) << "the long text is compared whole";
  EXPECT_TRUE(definition(login, "ORDERS").empty());
  // The old name must be gone everywhere: reading it fails, and it keeps no privileges.
  EXPECT_THROW(readTable(login, "SELECT * FROM ORDERS"), ado::Error);
  EXPECT_TRUE(
      lines(login, "SELECT 1 FROM RDB$USER_PRIVILEGES WHERE RDB$RELATION_NAME = 'ORDERS'").empty());

  // The definition holds what it is meant to compare.
  for (const char* part :
       {"text:table|text:Bestellungen, Ærø", "PRIMARY KEY (ID) type NULL",
        "UNIQUE (CODE) type num:1", "index (PLACED,ID) unique num:0 type num:1 inactive NULL",
        "index (DAY_) unique num:1 type num:0 inactive num:1",
        "index () unique num:0 type num:0 inactive NULL text:(UPPER(NOTE)) text:for search",
        "text:check|text:CHECK (PRICE < 1000)",
        "text:column|num:1|text:CODE|text:-|num:37|num:0|num:48|num:12|NULL|num:0|num:4|num:3|",
        "text:column|num:2|text:QTY|text:D_QTY|",
        "text:column|num:4|text:PRICE|text:-|num:16|num:1|num:8|NULL|num:15|num:-2|NULL|NULL|"
        "NULL|num:1|text:DEFAULT 0|NULL|NULL|text:net",
        "text:SEQ|text:-|num:8|num:0|num:4|NULL|num:0|num:0|NULL|NULL|NULL|num:1|NULL|num:1|num:10",
        "text:grant|text:AUDITOR|num:13|text:U|num:0|text:NOTE|text:SYSDBA",
        "text:grant|text:CLERK2|num:8|text:D|num:0|NULL|text:CLERK"}) {
    EXPECT_TRUE(anyLineHolds(after, part)) << part << "\n" << testing::PrintToString(after);
  }

  // User-given names follow the table's; the rest are new.
  const Lines names = lines(login,
                            "SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES WHERE "
                            "RDB$RELATION_NAME = 'ORDER_ARCHIVE' ORDER BY 1");
  for (const char* name : {"text:PK_ORDER_ARCHIVE", "text:IX_ORDER_ARCHIVE_PLACED",
                           "text:UX_CODE_2", "text:IX_NOTE_2", "text:UX_DAY_2"}) {
    EXPECT_TRUE(std::count(names.begin(), names.end(), name) == 1) << name << "\n"
                                                                   << testing::PrintToString(names);
  }

  // The new table behaves as the old did: defaults and identity go on where
  // they were, keys and checks hold.
  firebirdExec(fb(), path, {"INSERT INTO ORDER_ARCHIVE (ID, CODE) VALUES (5, 'e')"});
  EXPECT_EQ(defaultsOf(login, "ORDER_ARCHIVE", 5), defaults);
  // In order: a second ID 5 against the key; 'E' against unique CODE, which is case-blind under
  // UNICODE_CI; 5000 against CK_PRICE; QTY 0 against the domain's check.
  for (const char* refused : {"INSERT INTO ORDER_ARCHIVE (ID, CODE) VALUES (5, 'x')",
                              "INSERT INTO ORDER_ARCHIVE (ID, CODE) VALUES (6, 'E')",
                              "INSERT INTO ORDER_ARCHIVE (ID, CODE, PRICE) VALUES (6, 'f', 5000)",
                              "INSERT INTO ORDER_ARCHIVE (ID, CODE, QTY) VALUES (6, 'f', 0)"}) {
    EXPECT_THROW(firebirdExec(fb(), path, {refused}), std::runtime_error) << refused;
  }
}

// Names are exact: letter case, blanks and double quotes, in tables, columns,
// constraints and indices, as the old name and as the new one.
TEST_P(FirebirdRename, ExactNamesOfEveryKindAreQuotedSafely) {
  // Besides names with blanks and double quotes, the long index name has 31 characters, and MIXED
  // is a separate table that differs from "Mixed" only in case.
  const std::string path = freshDatabase(
      fb(), "names",
      {"CREATE TABLE \"Mixed\" (\"id \"\"x\"\"\" INTEGER NOT NULL, \"v\" VARCHAR(5), "
       "CONSTRAINT \"pk \"\"q\"\"\" PRIMARY KEY (\"id \"\"x\"\"\"))",
       "CREATE INDEX \"Mixed by v\" ON \"Mixed\" (\"v\")",
       "CREATE INDEX IX_A_VERY_LONG_INDEX_NAME_HERE1 ON \"Mixed\" (\"v\", \"id \"\"x\"\"\")",
       "INSERT INTO \"Mixed\" VALUES (1, 'a')", "INSERT INTO \"Mixed\" VALUES (2, NULL)",
       "CREATE TABLE MIXED (X INTEGER)"});
  // Read before the rename, so the same definition and rows can be expected under each new name.
  const std::string login = testFirebirdLogin(fb(), path);
  const Lines before = definition(login, "Mixed");
  const Lines data = rows(login, "Mixed");
  // The new name holds blanks and double quotes, so it is only correct if quoted with the quotes
  // doubled.
  const std::string quoted = "a \"b\" c";

  rename(fb(), path, "Mixed", quoted);
  EXPECT_EQ(definition(login, quoted), before);
  EXPECT_EQ(rows(login, quoted), data);
  EXPECT_TRUE(definition(login, "Mixed").empty());
  EXPECT_EQ(rows(login, "MIXED"), Lines{}) << "the upper-case namesake is another table";
  // The long name is shortened to IX_A_VERY_LONG_INDEX_NAME_HER plus _2, again 31 characters;
  // "Mixed by v" contains the table name and takes the new one.
  EXPECT_EQ(
      lines(login, "SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES WHERE RDB$RELATION_NAME = " +
                       QuotedText(quoted) + " ORDER BY 1"),
      (Lines{"text:IX_A_VERY_LONG_INDEX_NAME_HER_2", "text:a \"b\" c by v", "text:pk \"q\"_2"}));

  // Trailing blanks mean nothing to Firebird, here neither; letters beyond
  // ASCII are names like any other.
  const std::string german = "Bestände 2021";
  // The expected names show the truncated name moving on to _3, while the short pk name gets a
  // second _2.
  rename(fb(), path, quoted + "  ", german);
  EXPECT_EQ(definition(login, german), before);
  EXPECT_EQ(rows(login, german), data);
  EXPECT_TRUE(definition(login, quoted).empty());
  EXPECT_EQ(lines(login, "SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES WHERE RDB$RELATION_NAME = " +
                             QuotedText(german) + " ORDER BY 1"),
            (Lines{"text:Bestände 2021 by v", "text:IX_A_VERY_LONG_INDEX_NAME_HER_3",
                   "text:pk \"q\"_2_2"}));
  // No object of any kind still mentions either earlier name.
  for (const std::string& object : databaseObjects(login)) {
    EXPECT_EQ(object.find("Mixed"), std::string::npos) << object;
    EXPECT_EQ(object.find(quoted), std::string::npos) << object;
  }
}

// ---------------------------------------------------------------------------

struct RefusedCase {
  // The case's label, shown by SCOPED_TRACE.
  const char* what;
  bool overUtf8;  // the fixture's connection: UTF8, else NONE
  // Each fixture needs a column X in the renamed table, since the test inserts a row through it.
  std::vector<std::string> fixture;
  std::string table;  // the table renamed; it holds one row
  std::string newName;
  std::vector<std::string> message;  // parts the message must hold
};

// Each fixture gives one reason to refuse. The '?' cases run over NONE, where the characters
// beyond ASCII are recorded as '?'; the last case shows that trailing blanks make "T " the same
// name as T.
const RefusedCase kRefused[] = {
    {"a view reads it",
     false,
     {"CREATE TABLE T (X INTEGER)", "CREATE VIEW V_T AS SELECT X FROM T"},
     "T",
     "T2",
     {"The table T cannot be renamed: the view V_T depends on it", "Drop or change V_T first"}},
    {"a procedure and another table's check read it",
     false,
     {"CREATE TABLE T (X INTEGER)",
      "CREATE PROCEDURE P_T RETURNS (N INTEGER) AS BEGIN SELECT COUNT(*) FROM T INTO :N; END",
      "CREATE TABLE U (Y INTEGER, CONSTRAINT CK_U CHECK (Y > (SELECT MIN(X) FROM T)))"},
     "T",
     "T2",
     {"the procedure P_T", "the check constraint CK_U of the table U", "depend on it"}},
    {"its foreign key points to another table",
     false,
     {"CREATE TABLE P (ID INTEGER NOT NULL PRIMARY KEY)",
      "CREATE TABLE T (X INTEGER CONSTRAINT FK_T REFERENCES P)", "INSERT INTO P VALUES (1)"},
     "T",
     "T2",
     {"its foreign key FK_T refers to the table P"}},
    {"another table's foreign key points to it",
     false,
     {"CREATE TABLE T (X INTEGER NOT NULL PRIMARY KEY)",
      "CREATE TABLE C (Y INTEGER CONSTRAINT FK_C REFERENCES T)"},
     "T",
     "T2",
     {"the foreign key FK_C of the table C refers to it"}},
    {"a computed column",
     false,
     {"CREATE TABLE T (X INTEGER, TWICE COMPUTED BY (X * 2))"},
     "T",
     "T2",
     {"its column TWICE is computed"}},
    {"a trigger of its own",
     false,
     {"CREATE TABLE T (X INTEGER)",
      "CREATE TRIGGER TR_T FOR T BEFORE INSERT AS BEGIN NEW.X = NEW.X + 1; END"},
     "T",
     "T2",
     {"it has the trigger TR_T"}},
    {"a check that reads the table itself",
     false,
     {"CREATE TABLE T (X INTEGER, CHECK (X < 100 + (SELECT COUNT(*) FROM T)))"},
     "T",
     "T2",
     {"refers to the table by its own name"}},
    {"an array column",
     false,
     {"CREATE TABLE T (X INTEGER, A INTEGER [1:3])"},
     "T",
     "T2",
     {"its column A is an array"}},
    {"a default beyond ASCII",
     true,
     {"CREATE TABLE T (X VARCHAR(5) CHARACTER SET UTF8 DEFAULT 'é')"},
     "T",
     "T2",
     {"the recorded default of its column X holds characters beyond ASCII"}},
    {"a default whose characters beyond ASCII were recorded as '?'",
     false,
     {"CREATE TABLE T (X VARCHAR(5) CHARACTER SET UTF8 DEFAULT 'é')"},
     "T",
     "T2",
     {"the recorded default of its column X holds '?'"}},
    {"a check beyond ASCII",
     true,
     {"CREATE TABLE T (X VARCHAR(5), CONSTRAINT CK_X CHECK (X <> 'é'))"},
     "T",
     "T2",
     {"its check constraint CK_X holds characters beyond ASCII"}},
    {"an index expression recorded with '?'",
     false,
     {"CREATE TABLE T (X VARCHAR(5))", "CREATE INDEX IX_X ON T COMPUTED BY (X || 'é')"},
     "T",
     "T2",
     {"the recorded expression of its index IX_X holds '?'"}},
    {"the same name",
     false,
     {"CREATE TABLE T (X INTEGER)"},
     "T",
     "T ",
     {"The table T already has that name."}},
};

TEST_P(FirebirdRename, TablesThatCannotMoveWithoutLossAreRefusedAndLeftAsTheyWere) {
  // Counts cases so each one gets a database of its own.
  int n = 0;
  for (const RefusedCase& c : kRefused) {
    SCOPED_TRACE(c.what);
    const std::string path = freshDatabase(fb(), "refused_" + std::to_string(n++), {});
    if (c.overUtf8) {
      execOverUtf8(fb(), path, c.fixture);
    } else {
      firebirdExec(fb(), path, c.fixture);
    }
    firebirdExec(fb(), path, {"INSERT INTO " + c.table + " (X) VALUES (1)"});
    const std::string login = testFirebirdLogin(fb(), path);
    const Snapshot before(login, c.table);
    // Only RenameRefused is caught: any other exception escapes and fails the test, and so does a
    // rename that succeeds.
    try {
      rename(fb(), path, c.table, c.newName);
      ADD_FAILURE() << "renamed";
    } catch (const engine::RenameRefused& e) {
      for (const std::string& part : c.message) {
        EXPECT_NE(std::string(e.what()).find(part), std::string::npos) << e.what();
      }
    }
    expectUnchanged(before, Snapshot(login, c.table));
    EXPECT_EQ(before.content.size(), 1u);
  }
}

// What is not a table of the current user's is refused by name.
TEST_P(FirebirdRename, ViewsSystemTablesMissingTablesAndOtherOwnersAreRefused) {
  // The grant lets the second user reach T, so the refusal has to come from ownership.
  const std::string path =
      freshDatabase(fb(), "not_tables",
                    {"CREATE TABLE T (X INTEGER)", "CREATE VIEW V AS SELECT X FROM T",
                     "GRANT ALL ON T TO USER BOB"});
  const std::string login = testFirebirdLogin(fb(), path);
  // A server lets BOB in only with his own password.
  FirebirdAccess bob = fb();
  bob.user = "BOB";
  bob.password = "bob's;pw";
  // Only the server path needs the user made; the password holds a quote doubled in the SQL
  // literal and a ';'.
  if (GetParam() == FirebirdPath::Server) {
    firebirdExec(fb(), path, {"CREATE OR ALTER USER BOB PASSWORD 'bob''s;pw'"});
  }
  // Taken once; all four refusals together must leave every object as it was.
  const Lines objects = databaseObjects(login);
  const struct {
    std::string user, table, message;
  } cases[] = {
      {"SYSDBA", "V", "V is a view, not a table."},
      {"SYSDBA", "RDB$RELATIONS", "RDB$RELATIONS is one of Firebird's system tables"},
      {"SYSDBA", "t", "There is no table t in this database."},
      {"BOB", "T",
       "it belongs to SYSDBA, and the renamed table would belong to BOB instead. "
       "Log in as SYSDBA to rename it."},
  };
  for (const auto& c : cases) {
    ado::Connection connection;
    connection.Open(c.user == "BOB" ? bob.login(path) : testFirebirdLogin(fb(), path));
    try {
      // The target name does not matter, since each case is refused for the source.
      engine::RenameFirebirdTable(connection, c.table, "W");
      ADD_FAILURE() << c.table << " renamed";
    } catch (const engine::RenameRefused& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  EXPECT_EQ(databaseObjects(login), objects);
}

// The server's refusals come as its own errors, at the start or half-way; a
// half-made table is dropped again.
struct FailingStep {
  const char* what;
  std::vector<std::string> before, after;  // fixture statements around the rename
  std::string newName;
  std::string message;  // part of the server's message
};

TEST_P(FirebirdRename, AStepTheServerRefusesIsUndone) {
  // Row 2 has X = -5, which a later check on D_POS refuses only for rows inserted after it.
  const std::string path =
      freshDatabase(fb(), "undo",
                    {"CREATE DOMAIN D_POS AS INTEGER",
                     "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, X D_POS, S VARCHAR(5))",
                     "CREATE INDEX IX_T ON T (S)", "CREATE TABLE TAKEN (Y INTEGER)",
                     "INSERT INTO T VALUES (1, 5, 'a')", "INSERT INTO T VALUES (2, -5, 'b')"});
  const std::string login = testFirebirdLogin(fb(), path);
  // The steps share one database, so each step's `after` statements must undo its `before`
  // statements for the next step to start clean.
  const FailingStep steps[] = {
      {"the new name is taken", {}, {}, "TAKEN", "Table TAKEN already exists"},
      {"the new name is too long",
       {},
       {},
       std::string(32, 'N'),
       "Name longer than database column size"},
      // The domain's check came after the row it now refuses, so only the
      // copy meets it.
      {"a row the copy cannot insert",
       {"ALTER DOMAIN D_POS ADD CHECK (VALUE > 0)"},
       {"ALTER DOMAIN D_POS DROP CONSTRAINT"},
       "T2",
       "validation error for column \"T2\".\"X\", value \"-5\""},
      {"a check that names the old table, added after the rows",
       {"ALTER TABLE T ADD CONSTRAINT CK_QUALIFIED CHECK (T.ID > 0)"},
       {"ALTER TABLE T DROP CONSTRAINT CK_QUALIFIED"},
       "T2",
       "T.ID"},
  };
  // Each failure must come as the server's own error, of kind Rejected with a nonzero code, and
  // leave T exactly as the snapshot found it.
  for (const FailingStep& step : steps) {
    SCOPED_TRACE(step.what);
    firebirdExec(fb(), path, step.before);
    const Snapshot before(login, "T");
    try {
      rename(fb(), path, "T", step.newName);
      ADD_FAILURE() << "renamed";
    } catch (const ado::Error& e) {
      EXPECT_EQ(e.kind(), ado::Error::Kind::Rejected);
      EXPECT_NE(e.code(), 0);
      EXPECT_NE(e.description().find(step.message), std::string::npos) << e.description();
    }
    expectUnchanged(before, Snapshot(login, "T"));
    firebirdExec(fb(), path, step.after);
  }

  // Another connection using T would make the final DROP wait for it: one
  // reading it, one that keeps the statement that wrote into it.
  const Snapshot before(login, "T");
  // The second use inserts ID 3 and deletes it again, so T's content stays as `before` while the
  // insert statement is kept open.
  const std::vector<std::string> uses[] = {
      {"SELECT * FROM T"}, {"INSERT INTO T (ID, X) VALUES (?, 7)", "DELETE FROM T WHERE ID = 3"}};
  for (const auto& use : uses) {
    SCOPED_TRACE(use[0]);
    ado::Connection other;
    other.Open(login);
    // `open` keeps what Execute returned alive for the whole loop pass, so the other connection
    // still uses T while the rename runs.
    auto open = other.Execute(use[0], use.size() > 1 ? std::vector<ado::Value>{std::int64_t{3}}
                                                     : std::vector<ado::Value>{});
    if (use.size() > 1) {
      other.Execute(use[1]);
    }
    try {
      rename(fb(), path, "T", "T2");
      ADD_FAILURE() << "renamed";
    } catch (const engine::RenameRefused& e) {
      EXPECT_NE(std::string(e.what()).find("The table T cannot be renamed: another connection "
                                           "(SYSDBA"),
                std::string::npos)
          << e.what();
    }
    expectUnchanged(before, Snapshot(login, "T"));
    // Closing releases T; the rename after the loop then goes through and keeps the rows.
    other.Close();
  }
  rename(fb(), path, "T", "T2");
  EXPECT_EQ(rows(login, "T2"), before.content);

  // A transaction the caller left open: refused before anything happens.
  ado::Connection busy;
  busy.Open(login);
  busy.BeginTrans();
  const Snapshot moved(login, "T2");
  try {
    engine::RenameFirebirdTable(busy, "T2", "T3");
    ADD_FAILURE() << "renamed";
  } catch (const ado::Error& e) {
    EXPECT_EQ(e.kind(), ado::Error::Kind::Usage);
  }
  // Rolled back before the check, so the snapshot is compared with the caller's transaction ended.
  busy.RollbackTrans();
  busy.Close();
  expectUnchanged(moved, Snapshot(login, "T2"));
}

}  // namespace
