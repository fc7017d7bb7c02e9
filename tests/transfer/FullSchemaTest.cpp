// Full-schema copies on the real servers, in both directions: each table
// arrives with its keys, indexes, defaults, numbering, foreign keys and
// comments; what cannot come along is reported once and the rows stay.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "ado/Value.h"
#include "support/TableReader.h"
#include "support/TestServers.h"
#include "transfer/TransferCommand.h"
#include "transfer/TransferTestSupport.h"

namespace {

using namespace testing_support;
using transfer::Direction;

constexpr transfer::TransferOptions kFullSchema{.fullSchema = true};

// One database of a fixture, to run statements in and read values from:
// the statements of a test name tables and columns through q(), so that one
// text serves either database.
struct Side {
  TransferFixture& fx;
  bool firebird;

  std::string q(const std::string& name) const {
    return firebird ? "\"" + name + "\"" : "`" + name + "`";
  }
  void exec(const std::string& sql) const {
    if (firebird) {
      fx.firebird({sql});
    } else {
      fx.mysql(sql);
    }
  }
  const std::string& login() const { return firebird ? fx.logins.firebird : fx.logins.mysql; }
  std::string value(const std::string& sql) const {
    return ado::toText(readTable(login(), sql).rows.at(0).at(0));
  }
  long long count(const std::string& table) const {
    return std::stoll(value("SELECT COUNT(*) FROM " + q(table)));
  }
  // The user's tables, by name.
  QStringList tables() const {
    const TableData t =
        readTable(login(), firebird ? "SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS "
                                      "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1"
                                    : "SELECT TABLE_NAME FROM information_schema.TABLES "
                                      "WHERE TABLE_SCHEMA = DATABASE() ORDER BY 1");
    QStringList names;
    for (const auto& row : t.rows) {
      names << QString::fromStdString(ado::toText(row.at(0)));
    }
    return names;
  }
};

Side sourceOf(TransferFixture& fx, Direction d) {
  return {fx, d == Direction::ToMySql};
}
Side targetOf(TransferFixture& fx, Direction d) {
  return {fx, d == Direction::ToFirebird};
}

const char* nameOf(Direction d) {
  return d == Direction::ToFirebird ? "to Firebird" : "to MySQL";
}

// Sends `tables` of the source side, the lists read afresh first.
void send(TransferFixture& fx, Direction d, const QStringList& tables, RecordingHost& host,
          const transfer::TransferOptions& options = kFullSchema) {
  fx.refreshLists();
  selectTables(d == Direction::ToFirebird ? fx.mysqlList : fx.firebirdList, tables);
  transfer::SendTables(d, fx.logins, fx.mysqlList, fx.firebirdList, host, options);
}

std::string joined(const ScriptedDialogs& dialogs) {
  std::string all;
  for (const QString& t : dialogs.texts()) {
    all += t.toStdString() + "\n---\n";
  }
  return all;
}

// Each side's statements for one fixture: MySQL's as one text, Firebird's
// one by one.
struct SourceFixture {
  std::string mysql;
  std::vector<std::string> firebird;
};

void build(TransferFixture& fx, Direction d, const SourceFixture& f) {
  if (d == Direction::ToFirebird) {
    fx.mysql(f.mysql);
  } else {
    fx.firebird(f.firebird);
  }
}

class FullSchema : public TransferTest {
 protected:
  using TransferTest::fixture;
  // Databases of their own for each direction of a test.
  TransferFixture fixture(const std::string& name, Direction d) const {
    return TransferTest::fixture(name + (d == Direction::ToFirebird ? "_to_fb" : "_to_my"));
  }
};
INSTANTIATE_ON_BOTH_FIREBIRD_PATHS(FullSchema);

// A parent with every element a MySQL table commonly has, and a child
// whose rows go with their parent's.
const char* kParentAndChild = R"sql(
CREATE TABLE parent (
  id INT NOT NULL AUTO_INCREMENT,
  code CHAR(8) NOT NULL,
  name VARCHAR(40) NOT NULL DEFAULT 'O''Brien «é»' COMMENT 'shown in lists: «é»',
  price DECIMAL(9,2) NOT NULL DEFAULT 1.50,
  born DATE DEFAULT '2000-02-29',
  opens TIME DEFAULT '08:30:00',
  created DATETIME NOT NULL DEFAULT CURRENT_TIMESTAMP,
  PRIMARY KEY (id),
  UNIQUE KEY uq_parent_code (code) COMMENT 'one per parent',
  KEY ix_parent_recent (created DESC, name DESC) COMMENT 'newest first'
) COMMENT='the parents'' table' AUTO_INCREMENT=100;
CREATE TABLE child (
  id INT NOT NULL AUTO_INCREMENT,
  parent_id INT NOT NULL,
  note VARCHAR(20) DEFAULT NULL,
  PRIMARY KEY (id),
  KEY fk_child_parent (parent_id),
  CONSTRAINT fk_child_parent FOREIGN KEY (parent_id) REFERENCES parent (id) ON DELETE CASCADE
);
INSERT INTO parent (id, code, name, price, born, opens, created) VALUES
  (1, 'A1', 'first', 2.25, '2001-01-01', '09:00:00', '2020-01-01 10:00:00'),
  (5, 'B2', 'fifth', 3.00, NULL, NULL, '2021-06-30 23:59:59');
INSERT INTO child (parent_id, note) VALUES (1, 'x'), (1, 'y'), (5, 'z');
)sql";

// SHOW CREATE TABLE with its columns in order and its keys and constraints
// in alphabetical order: MySQL lists them in the order they were made.
std::string showCreate(const std::string& login, const std::string& table) {
  const std::string text =
      ado::toText(readTable(login, "SHOW CREATE TABLE `" + table + "`").rows.at(0).at(1));
  std::vector<std::string> lines, keys;
  size_t from = 0;
  while (from <= text.size()) {
    size_t end = text.find('\n', from);
    if (end == std::string::npos) {
      end = text.size();
    }
    std::string line = text.substr(from, end - from);
    if (!line.empty() && line.back() == ',') {
      line.pop_back();
    }
    (line.rfind("  `", 0) == 0 || line.rfind("  ", 0) != 0 ? lines : keys).push_back(line);
    from = end + 1;
  }
  std::sort(keys.begin(), keys.end());
  std::string out;
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    out += lines[i] + "\n";
  }
  for (const std::string& k : keys) {
    out += k + "\n";
  }
  return out + lines.back() + "\n";
}

// What a MySQL table comes back as after a full-schema copy to Firebird and
// back, where that is not what it was: each a change to SHOW CREATE TABLE
// of the original.
struct Difference {
  const char* pattern;
  const char* replacement;
};
const Difference kRoundTripDifferences[] = {
    // Firebird keeps times to the ten-thousandth of a second, and its
    // CURRENT_TIMESTAMP with them; a time's default shows its four digits.
    {R"( time\b)", " time(4)"},
    {R"(time\(4\) DEFAULT '(\d\d:\d\d:\d\d)')", "time(4) DEFAULT '\\1.0000'"},
    {R"( datetime\b)", " datetime(4)"},
    {R"(current_timestamp\(\))", "current_timestamp(4)"},
    // Text in MySQL's general_ci default collation has no Firebird
    // collation that keeps apart exactly what it keeps apart ('ß' and 'ss'):
    // it is compared by its characters' codes there, and comes back so.
    {R"(( (var)?char\(\d+\)) )", "\\1 CHARACTER SET utf8mb4 COLLATE utf8mb4_bin "},
    // Firebird keeps a DECIMAL(9,2) in an INTEGER and takes any value that
    // fits it, so it comes back with the ten digits an INTEGER has.
    {R"(decimal\(9,2\))", "decimal(10,2)"},
};

TEST_P(FullSchema, ARoundTripThroughFirebirdGivesMySqlTheSameDefinition) {
  TransferFixture fx = fixture("round_trip");
  fx.mysql(kParentAndChild);
  ScriptedDialogs dialogs;
  RecordingHost host;
  send(fx, Direction::ToFirebird, {"parent", "child"}, host);
  // Back into a MySQL database of its own, from the same Firebird file.
  TransferFixture back = fixture("round_trip_back");
  back.logins.firebird = fx.logins.firebird;
  send(back, Direction::ToMySql, {"parent", "child"}, host);

  EXPECT_TRUE(dialogs.messages.empty()) << joined(dialogs);
  EXPECT_TRUE(host.schemaFailures.isEmpty()) << host.schemaFailures.join(", ").toStdString();
  for (const char* table : {"parent", "child"}) {
    std::string expected = showCreate(fx.logins.mysql, table);
    for (const Difference& d : kRoundTripDifferences) {
      expected = QString::fromStdString(expected)
                     .replace(QRegularExpression(QString::fromUtf8(d.pattern)),
                              QString::fromUtf8(d.replacement))
                     .toStdString();
    }
    EXPECT_EQ(showCreate(back.logins.mysql, table), expected) << table;
  }
  EXPECT_EQ(Side({back, false}).count("parent"), 2);
  EXPECT_EQ(Side({back, false}).count("child"), 3);
}

// After a copy, a row inserted without its number gets the next one: past
// the highest copied value, and past the source's own counter where that is
// higher. The copied numbers stay as they were, a 0 too.
TEST_P(FullSchema, ARowWithoutItsNumberGetsTheNextOneOnTheTarget) {
  struct Case {
    const char* table;
    long long next;
  };
  struct Run {
    Direction direction;
    SourceFixture source;
    std::vector<Case> cases;
  };
  const std::vector<Run> runs = {
      {Direction::ToFirebird,
       {"CREATE TABLE counted (id INT AUTO_INCREMENT PRIMARY KEY, v VARCHAR(5))"
        " AUTO_INCREMENT = 100;"
        "INSERT INTO counted VALUES (1, 'a'), (5, 'b');"
        "CREATE TABLE plain (id BIGINT NOT NULL AUTO_INCREMENT, v VARCHAR(5), KEY (id));"
        "INSERT INTO plain VALUES (3, 'a'), (7, 'b');",
        {}},
       {{"counted", 100}, {"plain", 8}}},
      {Direction::ToMySql,
       {"",
        {"CREATE TABLE \"behind\" (\"id\" INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,"
         " \"v\" VARCHAR(5))",
         "INSERT INTO \"behind\" VALUES (1, 'a')", "INSERT INTO \"behind\" VALUES (5, 'b')",
         "INSERT INTO \"behind\" VALUES (0, 'z')",
         "CREATE TABLE \"ahead\" (\"id\" INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,"
         " \"v\" VARCHAR(5))",
         "ALTER TABLE \"ahead\" ALTER COLUMN \"id\" RESTART WITH 99",
         "INSERT INTO \"ahead\" VALUES (2, 'a')",
         "CREATE TABLE \"triggered\" (\"id\" INTEGER NOT NULL PRIMARY KEY, \"v\" VARCHAR(5))",
         "CREATE SEQUENCE \"gen_triggered\"", "ALTER SEQUENCE \"gen_triggered\" RESTART WITH 50",
         "CREATE TRIGGER \"triggered_bi\" FOR \"triggered\" ACTIVE BEFORE INSERT POSITION 0 AS"
         " BEGIN IF (NEW.\"id\" IS NULL) THEN NEW.\"id\" = GEN_ID(\"gen_triggered\", 1); END",
         "INSERT INTO \"triggered\" VALUES (4, 'a')",
         "CREATE TABLE \"lagging\" (\"id\" BIGINT NOT NULL, \"v\" VARCHAR(5))",
         "CREATE SEQUENCE \"gen_lagging\"",
         "CREATE TRIGGER \"lagging_bi\" FOR \"lagging\" ACTIVE BEFORE INSERT POSITION 0 AS"
         " BEGIN IF (NEW.\"id\" IS NULL) THEN NEW.\"id\" = NEXT VALUE FOR \"gen_lagging\"; END",
         "INSERT INTO \"lagging\" (\"v\") VALUES ('a')",
         "INSERT INTO \"lagging\" VALUES (9, 'b')"}},
       {{"behind", 6}, {"ahead", 100}, {"triggered", 51}, {"lagging", 10}}},
  };
  for (const Run& run : runs) {
    SCOPED_TRACE(nameOf(run.direction));
    TransferFixture fx = fixture("numbering", run.direction);
    build(fx, run.direction, run.source);
    ScriptedDialogs dialogs;
    RecordingHost host;
    QStringList tables;
    for (const Case& c : run.cases) {
      tables << c.table;
    }
    send(fx, run.direction, tables, host);
    EXPECT_TRUE(dialogs.messages.empty()) << joined(dialogs);
    const Side source = sourceOf(fx, run.direction), target = targetOf(fx, run.direction);
    for (const Case& c : run.cases) {
      // The copied numbers are the source's, a 0 among them.
      auto numbers = [&](const Side& side) {
        std::string all;
        for (const auto& row : readTable(side.login(), "SELECT " + side.q("id") + " FROM " +
                                                           side.q(c.table) + " ORDER BY 1")
                                   .rows) {
          all += ado::toText(row.at(0)) + " ";
        }
        return all;
      };
      EXPECT_EQ(numbers(target), numbers(source)) << c.table;
      target.exec("INSERT INTO " + target.q(c.table) + " (" + target.q("v") + ") VALUES ('new')");
      EXPECT_EQ(target.value("SELECT " + target.q("id") + " FROM " + target.q(c.table) + " WHERE " +
                             target.q("v") + " = 'new'"),
                std::to_string(c.next))
          << c.table;
    }
  }
}

// The copied unique key refuses a duplicate on the target; values the
// source keeps apart stay apart there: 'a' and 'A' under Firebird's binary
// comparison both arrive in MySQL, and the key is built over them.
TEST_P(FullSchema, ACopiedUniqueKeyRefusesDuplicatesAndKeepsApartWhatTheSourceDoes) {
  const SourceFixture source = {
      "CREATE TABLE coded (id INT PRIMARY KEY, code VARCHAR(10) COLLATE utf8mb4_bin NOT NULL,"
      " CONSTRAINT uq_coded_code UNIQUE KEY (code));"
      "INSERT INTO coded VALUES (1, 'a'), (2, 'A');",
      {"CREATE TABLE \"coded\" (\"id\" INTEGER NOT NULL PRIMARY KEY,"
       " \"code\" VARCHAR(10) NOT NULL, CONSTRAINT \"uq_coded_code\" UNIQUE (\"code\"))",
       "INSERT INTO \"coded\" VALUES (1, 'a')", "INSERT INTO \"coded\" VALUES (2, 'A')"}};
  for (Direction d : {Direction::ToFirebird, Direction::ToMySql}) {
    SCOPED_TRACE(nameOf(d));
    TransferFixture fx = fixture("unique", d);
    build(fx, d, source);
    ScriptedDialogs dialogs;
    RecordingHost host;
    send(fx, d, {"coded"}, host);
    EXPECT_TRUE(dialogs.messages.empty()) << joined(dialogs);
    const Side target = targetOf(fx, d);
    EXPECT_EQ(target.count("coded"), 2);
    EXPECT_THROW(target.exec("INSERT INTO " + target.q("coded") + " VALUES (3, 'a')"),
                 std::runtime_error);
    EXPECT_NO_THROW(target.exec("INSERT INTO " + target.q("coded") + " VALUES (4, 'b')"));
  }
}

// A foreign key to a table of the run is enforced on the target with its
// ON DELETE rule; one whose table stays behind is left off with one report.
TEST_P(FullSchema, ForeignKeysComeAlongWithTheirTablesOnly) {
  const SourceFixture source = {
      "CREATE TABLE p (id INT NOT NULL PRIMARY KEY, v VARCHAR(10));"
      "CREATE TABLE c (id INT NOT NULL PRIMARY KEY, p_id INT NOT NULL,"
      " CONSTRAINT fk_c_p FOREIGN KEY (p_id) REFERENCES p (id) ON DELETE CASCADE);"
      "CREATE TABLE o (id INT NOT NULL PRIMARY KEY, p_id INT,"
      " CONSTRAINT fk_o_p FOREIGN KEY (p_id) REFERENCES p (id));"
      "INSERT INTO p VALUES (1, 'one'), (2, 'two');"
      "INSERT INTO c VALUES (10, 1), (11, 1), (12, 2);"
      "INSERT INTO o VALUES (20, 1), (21, 2);",
      {"CREATE TABLE \"p\" (\"id\" INTEGER NOT NULL PRIMARY KEY, \"v\" VARCHAR(10))",
       "CREATE TABLE \"c\" (\"id\" INTEGER NOT NULL PRIMARY KEY, \"p_id\" INTEGER NOT NULL,"
       " CONSTRAINT \"fk_c_p\" FOREIGN KEY (\"p_id\") REFERENCES \"p\" (\"id\")"
       " ON DELETE CASCADE)",
       "CREATE TABLE \"o\" (\"id\" INTEGER NOT NULL PRIMARY KEY, \"p_id\" INTEGER,"
       " CONSTRAINT \"fk_o_p\" FOREIGN KEY (\"p_id\") REFERENCES \"p\" (\"id\"))",
       "INSERT INTO \"p\" VALUES (1, 'one')", "INSERT INTO \"p\" VALUES (2, 'two')",
       "INSERT INTO \"c\" VALUES (10, 1)", "INSERT INTO \"c\" VALUES (11, 1)",
       "INSERT INTO \"c\" VALUES (12, 2)", "INSERT INTO \"o\" VALUES (20, 1)",
       "INSERT INTO \"o\" VALUES (21, 2)"}};
  for (Direction d : {Direction::ToFirebird, Direction::ToMySql}) {
    SCOPED_TRACE(nameOf(d));
    TransferFixture fx = fixture("foreign_keys", d);
    build(fx, d, source);
    const Side target = targetOf(fx, d);
    {
      ScriptedDialogs dialogs;
      RecordingHost host;
      send(fx, d, {"p", "c"}, host);
      EXPECT_TRUE(dialogs.messages.empty()) << joined(dialogs);
      EXPECT_THROW(target.exec("INSERT INTO " + target.q("c") + " VALUES (13, 99)"),
                   std::runtime_error);
      target.exec("DELETE FROM " + target.q("p") + " WHERE " + target.q("id") + " = 1");
      EXPECT_EQ(target.count("c"), 1) << "the parent's delete took its children along";
    }
    ScriptedDialogs dialogs;
    RecordingHost host;
    send(fx, d, {"o"}, host);
    ASSERT_EQ(dialogs.messages.size(), 1u) << joined(dialogs);
    const std::string report = dialogs.messages[0].text.toStdString();
    EXPECT_NE(report.find("fk_o_p"), std::string::npos) << report;
    EXPECT_NE(report.find("not copied in the same run"), std::string::npos) << report;
    EXPECT_EQ(host.schemaFailures, QStringList{"o"});
    EXPECT_EQ(target.count("o"), 2);
    EXPECT_NO_THROW(target.exec("INSERT INTO " + target.q("o") + " VALUES (22, 99)"));
  }
}

// Names the target cannot take are fitted, told to the host and used: a
// unique key's name two MySQL tables both have, an index name longer than
// Firebird's 31 bytes, the index of a primary key Firebird must be told the
// name of (it runs descending, or has a comment); a foreign key's name
// another MySQL table of the target database already has.
TEST_P(FullSchema, NamesTheTargetCannotTakeAreFittedAndTheKeysWork) {
  const std::string longName = "an_index_name_longer_than_thirty_one_bytes";
  struct Run {
    Direction direction;
    SourceFixture source;
    std::string targetBefore;  // MySQL, before the copy
    QStringList tables;
    std::vector<std::string> renamed;  // names the notices tell of
    std::vector<std::string> refused;  // statements the copied keys refuse
  };
  const std::vector<Run> runs = {
      {Direction::ToFirebird,
       {"CREATE TABLE a (id INT, code VARCHAR(5) COLLATE utf8mb4_bin, v INT,"
        " PRIMARY KEY (id) COMMENT 'its key', UNIQUE KEY uq_code (code), KEY " +
            longName +
            " (v));"
            "CREATE TABLE b (id INT, code VARCHAR(5) COLLATE utf8mb4_bin, v INT,"
            " PRIMARY KEY (id DESC), UNIQUE KEY uq_code (code), KEY " +
            longName +
            " (v));"
            "INSERT INTO a VALUES (1, 'x', 1); INSERT INTO b VALUES (1, 'x', 1);",
        {}},
       "",
       {"a", "b"},
       {"uq_code", longName, longName},
       {"INSERT INTO \"a\" VALUES (2, 'x', 2)", "INSERT INTO \"b\" VALUES (2, 'x', 2)",
        "INSERT INTO \"a\" VALUES (1, 'y', 2)", "INSERT INTO \"b\" VALUES (1, 'y', 2)"}},
      {Direction::ToMySql,
       {"",
        {"CREATE TABLE \"p\" (\"id\" INTEGER NOT NULL PRIMARY KEY)",
         "CREATE TABLE \"c\" (\"id\" INTEGER NOT NULL PRIMARY KEY, \"p_id\" INTEGER,"
         " CONSTRAINT \"fk_c_p\" FOREIGN KEY (\"p_id\") REFERENCES \"p\" (\"id\"))",
         "INSERT INTO \"p\" VALUES (1)", "INSERT INTO \"c\" VALUES (1, 1)"}},
       "CREATE TABLE op (id INT PRIMARY KEY); CREATE TABLE oc (p_id INT,"
       " CONSTRAINT fk_c_p FOREIGN KEY (p_id) REFERENCES op (id));",
       {"p", "c"},
       {"fk_c_p"},
       {"INSERT INTO `c` VALUES (2, 99)"}},
  };
  for (const Run& run : runs) {
    SCOPED_TRACE(nameOf(run.direction));
    TransferFixture fx = fixture("names", run.direction);
    build(fx, run.direction, run.source);
    if (!run.targetBefore.empty()) {
      fx.mysql(run.targetBefore);
    }
    ScriptedDialogs dialogs;
    RecordingHost host;
    send(fx, run.direction, run.tables, host);
    EXPECT_TRUE(dialogs.messages.empty()) << joined(dialogs);
    const std::string notices = host.notices.join("\n").toStdString();
    EXPECT_EQ(host.notices.size(), static_cast<qsizetype>(run.renamed.size())) << notices;
    for (const std::string& name : run.renamed) {
      EXPECT_NE(notices.find(name), std::string::npos) << name << " in\n" << notices;
    }
    const Side target = targetOf(fx, run.direction);
    for (const std::string& sql : run.refused) {
      EXPECT_THROW(target.exec(sql), std::runtime_error) << sql;
    }
  }
}

// A key the target cannot build is reported, once each, and every row
// arrives: duplicates under the target's comparison (MySQL's NO PAD
// collation keeps 'a' and 'a ' apart, Firebird pads), and keys wider than
// the target allows (a quarter of Firebird's page, InnoDB's 3072 bytes).
TEST_P(FullSchema, AKeyTheTargetCannotBuildIsReportedAndTheRowsStay) {
  struct Run {
    Direction direction;
    SourceFixture source;
    std::vector<std::string> reported;  // a text of each report, in order
  };
  const std::vector<Run> runs = {
      {Direction::ToFirebird,
       {"CREATE TABLE keyed (id INT NOT NULL PRIMARY KEY,"
        " tag VARCHAR(10) COLLATE utf8mb4_nopad_bin, wide VARCHAR(600) COLLATE utf8mb4_bin,"
        " UNIQUE KEY uq_keyed_tag (tag), UNIQUE KEY uq_keyed_wide (wide));"
        "INSERT INTO keyed VALUES (1, 'a', 'x'), (2, 'a ', 'y');",
        {}},
       {"uq_keyed_wide", "uq_keyed_tag"}},
      {Direction::ToMySql,
       {"",
        {"CREATE TABLE \"keyed\" (\"id\" INTEGER NOT NULL PRIMARY KEY,"
         " \"wide\" VARCHAR(1000) CHARACTER SET ISO8859_1,"
         " CONSTRAINT \"uq_keyed_wide\" UNIQUE (\"wide\"))",
         "INSERT INTO \"keyed\" VALUES (1, 'x')", "INSERT INTO \"keyed\" VALUES (2, 'y')"}},
       {"uq_keyed_wide"}},
  };
  for (const Run& run : runs) {
    SCOPED_TRACE(nameOf(run.direction));
    TransferFixture fx = fixture("unbuildable_keys", run.direction);
    build(fx, run.direction, run.source);
    ScriptedDialogs dialogs;
    RecordingHost host;
    send(fx, run.direction, {"keyed"}, host);
    ASSERT_EQ(dialogs.messages.size(), run.reported.size()) << joined(dialogs);
    for (size_t i = 0; i < run.reported.size(); ++i) {
      EXPECT_TRUE(dialogs.messages[i].text.contains(QString::fromStdString(run.reported[i])))
          << dialogs.messages[i].text.toStdString();
    }
    EXPECT_EQ(host.schemaFailures.size(), static_cast<qsizetype>(run.reported.size()));
    const Side target = targetOf(fx, run.direction);
    EXPECT_EQ(target.count("keyed"), 2);
    EXPECT_THROW(
        target.exec("INSERT INTO " + target.q("keyed") + " (" + target.q("id") + ") VALUES (1)"),
        std::runtime_error)
        << "the primary key was built";
  }
}

// A default the target cannot take is left off with one report naming the
// column and the default; the other defaults, the key and the rows arrive.
// A date the source reads in forms of its own, or a time with more digits
// than the target keeps, arrives in the target's words.
TEST_P(FullSchema, ADefaultTheTargetCannotTakeIsLeftOffAndTheRestArrives) {
  struct Run {
    Direction direction;
    SourceFixture source;
    std::string column, expression;
  };
  const std::vector<Run> runs = {
      {Direction::ToFirebird,
       {"CREATE TABLE defaulted (id INT NOT NULL PRIMARY KEY,"
        " token VARCHAR(36) DEFAULT (uuid()), born DATE DEFAULT '2000-02-01',"
        " us DATE DEFAULT '2000-02-01', named DATETIME(6) DEFAULT '2000-02-01 10:30:00.123456',"
        " opens TIME(6) DEFAULT '10:30:00.5', flag BIT(1) DEFAULT b'1',"
        " v INT NOT NULL DEFAULT 7);"
        "INSERT INTO defaulted (id) VALUES (1), (2);",
        {}},
       "token",
       "uuid()"},
      {Direction::ToMySql,
       {"",
        {"CREATE TABLE \"defaulted\" (\"id\" INTEGER NOT NULL PRIMARY KEY,"
         " \"token\" DATE DEFAULT 'TOMORROW', \"born\" DATE DEFAULT '01.02.2000',"
         " \"us\" DATE DEFAULT '02/01/2000', \"named\" TIMESTAMP DEFAULT '1-FEB-2000 10:30:00',"
         " \"v\" INTEGER DEFAULT 7 NOT NULL)",
         "INSERT INTO \"defaulted\" (\"id\") VALUES (1)",
         "INSERT INTO \"defaulted\" (\"id\") VALUES (2)"}},
       "token",
       "'TOMORROW'"},
  };
  for (const Run& run : runs) {
    SCOPED_TRACE(nameOf(run.direction));
    TransferFixture fx = fixture("defaults", run.direction);
    build(fx, run.direction, run.source);
    ScriptedDialogs dialogs;
    RecordingHost host;
    send(fx, run.direction, {"defaulted"}, host);
    ASSERT_EQ(dialogs.messages.size(), 1u) << joined(dialogs);
    const std::string report = dialogs.messages[0].text.toStdString();
    EXPECT_NE(report.find("default of " + run.column + " (" + run.expression + ")"),
              std::string::npos)
        << report;
    const Side target = targetOf(fx, run.direction);
    EXPECT_EQ(target.count("defaulted"), 2);
    target.exec("INSERT INTO " + target.q("defaulted") + " (" + target.q("id") + ") VALUES (3)");
    const std::string row = " FROM " + target.q("defaulted") + " WHERE " + target.q("id") + " = 3";
    EXPECT_EQ(target.value("SELECT " + target.q("v") + row), "7");
    for (const char* date : {"born", "us"}) {
      EXPECT_EQ(target.value("SELECT " + target.q(date) + row).substr(0, 10), "2000-02-01");
    }
    EXPECT_EQ(target.value("SELECT " + target.q("named") + row).substr(0, 16), "2000-02-01 10:30");
    if (run.direction == Direction::ToFirebird) {
      EXPECT_EQ(target.value("SELECT " + target.q("opens") + row).substr(0, 10), "10:30:00.5");
      EXPECT_EQ(target.value("SELECT " + target.q("flag") + row), "1");
    }
    EXPECT_EQ(target.value("SELECT COUNT(" + target.q("token") + ")" + row), "0");
    EXPECT_THROW(target.exec("INSERT INTO " + target.q("defaulted") + " (" + target.q("id") +
                             ") VALUES (3)"),
                 std::runtime_error)
        << "the primary key was built";
  }
}

// MySQL keeps dates with a zero month or day even in a NOT NULL column;
// they arrive as NULL, so such a column loses its NOT NULL on the target
// (one report) rather than every such row being refused. A NOT NULL date
// column without them keeps it.
TEST_P(FullSchema, ANotNullDateHoldingZeroDatesLosesItsNotNullAndEveryRowArrives) {
  TransferFixture fx = fixture("zero_dates", Direction::ToFirebird);
  fx.mysql(
      "CREATE TABLE dated (id INT NOT NULL PRIMARY KEY, d DATE NOT NULL, e DATE NOT NULL);"
      "INSERT INTO dated VALUES (1, '0000-00-00', '2020-01-01'), (2, '2024-05-00', "
      "'2020-01-02'), (3, '2024-05-06', '2020-01-03');");
  ScriptedDialogs dialogs;
  RecordingHost host;
  send(fx, Direction::ToFirebird, {"dated"}, host);
  ASSERT_EQ(dialogs.messages.size(), 1u) << joined(dialogs);
  EXPECT_NE(dialogs.messages[0].text.indexOf("NOT NULL of d"), -1)
      << dialogs.messages[0].text.toStdString();
  const Side target = targetOf(fx, Direction::ToFirebird);
  EXPECT_EQ(target.count("dated"), 3);
  EXPECT_EQ(target.value("SELECT COUNT(*) FROM " + target.q("dated") + " WHERE " + target.q("d") +
                         " IS NULL"),
            "2");
  EXPECT_THROW(target.exec("INSERT INTO " + target.q("dated") + " VALUES (4, NULL, NULL)"),
               std::exception)
      << "e keeps its NOT NULL";
}

// A view has no definition of a table to bring: its rows arrive as a table
// of its columns, with one report that says so.
TEST_P(FullSchema, AViewArrivesAsATableOfItsColumnsWithOneReport) {
  const SourceFixture source = {
      "CREATE TABLE t (id INT PRIMARY KEY, v INT); INSERT INTO t VALUES (1, 2), (3, 4);"
      "CREATE VIEW vw AS SELECT id, v FROM t;",
      {"CREATE TABLE \"t\" (\"id\" INTEGER NOT NULL PRIMARY KEY, \"v\" INTEGER)",
       "INSERT INTO \"t\" VALUES (1, 2)", "INSERT INTO \"t\" VALUES (3, 4)",
       "CREATE VIEW \"vw\" AS SELECT \"id\", \"v\" FROM \"t\""}};
  for (Direction d : {Direction::ToFirebird, Direction::ToMySql}) {
    SCOPED_TRACE(nameOf(d));
    TransferFixture fx = fixture("view", d);
    build(fx, d, source);
    ScriptedDialogs dialogs;
    RecordingHost host;
    send(fx, d, {"vw"}, host);
    ASSERT_EQ(dialogs.messages.size(), 1u) << joined(dialogs);
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("vw is a view")))
        << dialogs.messages[0].text.toStdString();
    EXPECT_EQ(host.schemaFailures, QStringList{"vw"});
    EXPECT_EQ(targetOf(fx, d).count("vw"), 2);
  }
}

// A dry run tells the host every statement of the schema, each table's in
// order and the foreign keys last, and changes neither database: not even
// the target's table it would replace, nor the list that names it. The names
// of that table are free for the copy, which drops it first.
TEST_P(FullSchema, ADryRunTellsEveryStatementAndChangesNothing) {
  struct Run {
    Direction direction;
    SourceFixture source;
    // Texts each table's planned statements hold, in this order.
    std::vector<std::pair<QString, std::vector<std::string>>> planned;
    std::string foreignKey;  // the last statement planned
  };
  const std::vector<Run> runs = {
      {Direction::ToFirebird,
       {kParentAndChild, {}},
       {{"parent",
         {"CREATE TABLE \"parent\"", "ADD PRIMARY KEY (\"id\")",
          "ADD CONSTRAINT \"uq_parent_code\" UNIQUE (\"code\")",
          "CREATE DESCENDING INDEX \"ix_parent_recent\"", "COMMENT ON TABLE \"parent\"",
          "ALTER COLUMN \"id\" RESTART WITH 99"}},
        {"child",
         {"DROP TABLE \"child\"", "CREATE TABLE \"child\"", "ADD PRIMARY KEY (\"id\")",
          "ALTER COLUMN \"id\" RESTART WITH 3"}}},
       "ADD CONSTRAINT \"fk_child_parent\" FOREIGN KEY (\"parent_id\") REFERENCES "
       "\"parent\" (\"id\") ON DELETE CASCADE"},
      {Direction::ToMySql,
       {"",
        {"CREATE TABLE \"parent\" (\"id\" INTEGER GENERATED BY DEFAULT AS IDENTITY,"
         " \"code\" CHAR(8) NOT NULL, CONSTRAINT \"pk_parent\" PRIMARY KEY (\"id\"),"
         " CONSTRAINT \"uq_parent_code\" UNIQUE (\"code\"))",
         "CREATE DESCENDING INDEX \"ix_parent_code\" ON \"parent\" (\"code\")",
         "INSERT INTO \"parent\" VALUES (4, 'a')",
         "CREATE TABLE \"child\" (\"id\" INTEGER NOT NULL PRIMARY KEY, \"parent_id\" INTEGER,"
         " CONSTRAINT \"fk_child_parent\" FOREIGN KEY (\"parent_id\") REFERENCES \"parent\""
         " ON DELETE CASCADE)",
         "INSERT INTO \"child\" VALUES (1, 4)"}},
       {{"parent",
         {"CREATE TABLE `parent`", "`id` INT NOT NULL AUTO_INCREMENT", "PRIMARY KEY (`id`)",
          "AUTO_INCREMENT=5", "ADD UNIQUE KEY `uq_parent_code` (`code`)",
          "ADD INDEX `ix_parent_code` (`code` DESC)"}},
        {"child", {"DROP TABLE `child`", "CREATE TABLE `child`", "PRIMARY KEY (`id`)"}}},
       "ADD CONSTRAINT `fk_child_parent` FOREIGN KEY (`parent_id`) REFERENCES `parent` (`id`) "
       "ON DELETE CASCADE"},
  };
  for (const Run& run : runs) {
    SCOPED_TRACE(nameOf(run.direction));
    TransferFixture fx = fixture("dry_run", run.direction);
    build(fx, run.direction, run.source);
    const Side source = sourceOf(fx, run.direction), target = targetOf(fx, run.direction);
    // What the source is: its definition (MySQL) and its rows.
    auto state = [&](const std::string& t) {
      return (source.firebird ? std::string() : showCreate(source.login(), t)) +
             std::to_string(source.count(t));
    };
    // The target has a table of the same name, which the user agrees to
    // replace; its foreign key has the name the copy's will have.
    target.exec("CREATE TABLE " + target.q("child") + " (" + target.q("kept") +
                " INTEGER NOT NULL PRIMARY KEY, " + target.q("k2") + " INTEGER, CONSTRAINT " +
                target.q("fk_child_parent") + " FOREIGN KEY (" + target.q("k2") + ") REFERENCES " +
                target.q("child") + " (" + target.q("kept") + "))");
    target.exec("INSERT INTO " + target.q("child") + " VALUES (1, 1)");
    const QStringList targetTables = target.tables();
    const std::string sourceBefore = state("parent") + state("child");
    ScriptedDialogs dialogs;
    dialogs.answers = {app::Answer::Yes};
    RecordingHost host;
    send(fx, run.direction, {"parent", "child"}, host,
         transfer::TransferOptions{.fullSchema = true, .dryRun = true});

    ASSERT_EQ(dialogs.messages.size(), 1u) << joined(dialogs);  // the question only
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Overwrite?"));
    std::string all;
    for (const auto& [table, sql] : host.planned) {
      all += table.toStdString() + ": " + sql.toStdString() + "\n";
    }
    for (const auto& [table, texts] : run.planned) {
      std::string own;
      for (const auto& [t, sql] : host.planned) {
        own += t == table ? sql.toStdString() + "\n" : "";
      }
      size_t at = 0;
      for (const std::string& text : texts) {
        const size_t found = own.find(text, at);
        EXPECT_NE(found, std::string::npos) << "no " << text << " in order in\n" << all;
        at = found == std::string::npos ? at : found + text.size();
      }
    }
    ASSERT_FALSE(host.planned.empty());
    EXPECT_NE(host.planned.back().second.toStdString().find(run.foreignKey), std::string::npos)
        << all;
    EXPECT_EQ(target.tables(), targetTables) << "the target has no new table";
    EXPECT_EQ(target.value("SELECT " + target.q("kept") + " FROM " + target.q("child")), "1")
        << "the table it would replace is as it was";
    EXPECT_EQ(items(run.direction == Direction::ToFirebird ? fx.firebirdList : fx.mysqlList),
              targetTables)
        << "the target's list names no table it does not hold";
    EXPECT_EQ(state("parent") + state("child"), sourceBefore) << "the source is as it was";

    // The copy itself names the foreign key as the dry run told.
    ScriptedDialogs again;
    again.answers = {app::Answer::Yes};
    RecordingHost copied;
    send(fx, run.direction, {"parent", "child"}, copied);
    EXPECT_EQ(again.messages.size(), 1u) << joined(again);
    EXPECT_EQ(target.value(target.firebird
                               ? "SELECT TRIM(RDB$CONSTRAINT_NAME) FROM RDB$RELATION_CONSTRAINTS "
                                 "WHERE RDB$RELATION_NAME = 'child' "
                                 "AND RDB$CONSTRAINT_TYPE = 'FOREIGN KEY'"
                               : "SELECT CONSTRAINT_NAME FROM "
                                 "information_schema.REFERENTIAL_CONSTRAINTS WHERE "
                                 "CONSTRAINT_SCHEMA = DATABASE() AND TABLE_NAME = 'child'"),
              "fk_child_parent");
  }
}

}  // namespace
