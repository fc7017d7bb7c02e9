// The shell commands as a script uses them: compare and copy --verify end to
// end on the real servers, each command opening only what it needs, unknown
// words refused without a window, logins from options and the environment.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <string>

#include "support/ShellCommandFixture.h"

namespace {

using namespace testing_support;

// Each test here runs once for every FirebirdPath value the instantiation below supplies, and
// GetParam() gives the path of the current run.
class ScriptedUse : public ShellCommandBase, public ::testing::WithParamInterface<FirebirdPath> {
 protected:
  // The base class asks for its Firebird access through this override, so every Firebird login and
  // statement in these tests follows the parameter.
  FirebirdAccess firebird() const override { return GetParam(); }

  // MultilineOption makes ^ and $ match at every line break, so a pattern anchored at both ends
  // must match one whole output line; without it ^ would match only the start of the whole output.
  bool hasLine(const QString& text, const QString& pattern) const {
    return text.contains(QRegularExpression(pattern, QRegularExpression::MultilineOption));
  }

  // The EXPECT records a missing or unreadable file but lets the test go on; the document is then
  // null, object() is empty, and every later lookup yields an empty string, 0 or false, so those
  // expectations fail too.
  QJsonObject readJson(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return QJsonDocument::fromJson(f.readAll()).object();
  }
};

// This supplies the FirebirdPath values that GetParam() returns in ScriptedUse.
INSTANTIATE_ON_BOTH_FIREBIRD_PATHS(ScriptedUse);

// Copies both ways with --verify, then compares every table: equal, loose
// types included (a Firebird TIME and BOOLEAN arriving in MySQL as text, a
// DATE as a DATETIME). Then a value changed deep inside a long text and a
// row gone from one side are found, and a table without a key named.
TEST_P(ScriptedUse, CompareFindsWhatDiffersAfterACopy) {
  // The rows are chosen for edge values: a name in UTF-8, a note of 40000 characters of "ab" then
  // one 'Y' then 9999 'c' (so the 'Y' is character 40001), a zero datetime, -0.0, the largest
  // signed BIGINT in an unsigned column, and a row of NULLs. loose has no key and holds one row
  // twice.
  mysql(
      "CREATE TABLE orders (id INT PRIMARY KEY, name VARCHAR(20), note LONGTEXT,"
      " amount DECIMAL(12,2), weight DOUBLE, ratio FLOAT, made DATETIME(6), day DATE,"
      " flag BIT(1), token VARBINARY(4), big BIGINT UNSIGNED);"
      "INSERT INTO orders VALUES"
      " (1, 'Zo\xC3\xAB', 'short', 12.50, 0.1, 0.1, '2021-08-31 10:00:00.123456', '2021-08-31',"
      "  b'1', X'00FF', 9223372036854775807),"
      " (2, '', CONCAT(REPEAT('ab', 20000), 'Y', REPEAT('c', 9999)), NULL, NULL, NULL,"
      "  '0000-00-00 00:00:00', NULL, b'0', '', 0),"
      " (3, NULL, NULL, -0.05, -0.0, 1e-10, NULL, '1000-01-01', NULL, NULL, NULL);"
      "CREATE TABLE loose (a INT, b VARCHAR(5));"
      "INSERT INTO loose VALUES (1, 'x'), (1, 'x'), (2, NULL);");
  // The Firebird table adds types MySQL has no exact match for: TIME with a fraction, BOOLEAN,
  // octet VARCHAR, and doubles near the limits of the range.
  firebirdExec(
      firebird(), firebird_,
      {"CREATE TABLE EVENTS (ID INTEGER NOT NULL PRIMARY KEY, AT_TIME TIME, OK BOOLEAN, ON_DAY "
       "DATE,"
       " STAMP TIMESTAMP, PRICE NUMERIC(12,2), RAW VARCHAR(4) CHARACTER SET OCTETS,"
       " NAME VARCHAR(10) CHARACTER SET UTF8, F FLOAT, D DOUBLE PRECISION)",
       "INSERT INTO EVENTS VALUES (1, '10:20:30.1230', TRUE, '2021-08-31',"
       " '2021-08-31 23:59:59.9999', 12.50, X'00FF', 'Zo\xC3\xAB', 0.1, 0.30000000000000004)",
       "INSERT INTO EVENTS VALUES (2, NULL, FALSE, NULL, NULL, -0.05, NULL, '', NULL, NULL)",
       "INSERT INTO EVENTS VALUES (3, '00:00:00', NULL, '1999-01-01', '1999-01-01 00:00:00',"
       " NULL, X'20', NULL, -1e-30, 1e300)"});

  // No table is named, so every MySQL table goes to Firebird, loose included; only the orders line
  // is checked here.
  const Outcome toFirebird = quillfen({"copy", "--to-firebird", "--verify"});
  ASSERT_EQ(toFirebird.status, 0) << toFirebird.err.toStdString() << toFirebird.out.toStdString();
  EXPECT_TRUE(hasLine(toFirebird.out,
                      "^orders: 3 read, 3 written, 0 rejected, [0-9.]+ s, "
                      "verified: equal, 3 rows$"))
      << toFirebird.out.toStdString();
  // Only EVENTS goes back, so afterwards both sides hold the same three tables, orders, loose and
  // EVENTS, which is why compare expects 3 of 3 equal.
  const Outcome toMySql = quillfen({"copy", "--to-mysql", "--verify", "EVENTS"});
  ASSERT_EQ(toMySql.status, 0) << toMySql.err.toStdString() << toMySql.out.toStdString();
  EXPECT_TRUE(hasLine(toMySql.out,
                      "^EVENTS: 3 read, 3 written, 0 rejected, [0-9.]+ s, "
                      "verified: equal, 3 rows$"))
      << toMySql.out.toStdString();

  // With no table named, compare covers every table; all equal means status 0 and nothing on
  // standard error.
  const Outcome equal = quillfen({"compare"});
  EXPECT_EQ(equal.status, 0) << equal.err.toStdString();
  EXPECT_TRUE(equal.err.isEmpty()) << equal.err.toStdString();
  // Each line is searched for anywhere in the output, so their order is not checked.
  for (const char* line : {"^EVENTS: equal, 3 rows$", "^loose: equal, 3 rows$",
                           "^orders: equal, 3 rows$", "^total: 3 of 3 tables equal$"}) {
    EXPECT_TRUE(hasLine(equal.out, line)) << line << "\n" << equal.out.toStdString();
  }

  // LPAD('', 40000, 'ab') rebuilds the same 40000 characters, and 'X' replaces the 'Y' at
  // character 40001. The names are quoted in lower case because the copy created them that way.
  // The second update turns loose's NULL into 'y'.
  firebirdExec(firebird(), firebird_,
               {"UPDATE \"orders\" SET \"note\" = LPAD('', 40000, 'ab') || 'X' || "
                "LPAD('', 9999, 'c') WHERE \"id\" = 2",
                "UPDATE \"loose\" SET \"b\" = 'y' WHERE \"a\" = 2"});
  // Row 3 is left only in Firebird: MySQL has 2 rows, Firebird 3.
  mysql("DELETE FROM orders WHERE id = 3;");
  const QString json = QString::fromStdString(freshTempFolder("scripted_compare_json")) + "/c.json";
  // gone is created on neither side. Any table that differs or is missing makes the status 1.
  const Outcome differs = quillfen({"compare", "--json", json, "orders", "loose", "gone"});
  EXPECT_EQ(differs.status, 1) << differs.err.toStdString();
  EXPECT_TRUE(hasLine(differs.out,
                      "^orders: differs: 1 row with different values, 1 row only in Firebird "
                      "\\(MySQL 2 rows, Firebird 3 rows\\)$"))
      << differs.out.toStdString();
  // loose has no key, so only the rows as a whole can be compared: the table is named as
  // differing, and no row is listed on standard error.
  EXPECT_TRUE(hasLine(differs.out, "^loose: differs: the rows are not the same \\(no key"))
      << differs.out.toStdString();
  EXPECT_TRUE(hasLine(differs.out, "^gone: missing in MySQL$")) << differs.out.toStdString();
  EXPECT_TRUE(hasLine(differs.out, "^total: 0 of 3 tables equal$")) << differs.out.toStdString();
  // The excerpt elides the text around the first difference: the repeated "ab" then 'Y' against
  // 'X', then the run of 'c'. The position counts from 1, so the 40000 characters before it give
  // 40001.
  EXPECT_TRUE(hasLine(differs.err,
                      "^orders: id=2: column note: MySQL '…(ab)+Yc+…', Firebird '…(ab)+Xc+…' "
                      "\\(first difference at character 40001\\)$"))
      << differs.err.toStdString();
  // The row deleted from MySQL is listed by its key.
  EXPECT_TRUE(hasLine(differs.err, "^orders: id=3: only in Firebird$"))
      << differs.err.toStdString();
  EXPECT_FALSE(differs.err.contains("loose:")) << "a table without a key is named only";

  // The summary in the JSON file must agree with the printed lines.
  const QJsonObject summary = readJson(json);
  EXPECT_EQ(summary["command"].toString(), "compare");
  EXPECT_EQ(summary["status"].toInt(), 1);
  const QJsonArray tables = summary["tables"].toArray();
  // The tables are expected in the order they were named on the command line: orders, loose, gone.
  ASSERT_EQ(tables.size(), 3);
  const QJsonObject orders = tables[0].toObject();
  EXPECT_EQ(orders["name"].toString(), "orders");
  EXPECT_FALSE(orders["equal"].toBool());
  EXPECT_EQ(orders["key"].toArray(), QJsonArray{"id"});
  EXPECT_EQ(orders["only_in_firebird"].toInt(), 1);
  const QJsonArray found = orders["differences"].toArray();
  // Two differences: the changed note of id=2 and row id=3, which is only in Firebird.
  ASSERT_EQ(found.size(), 2);
  EXPECT_EQ(found[0].toObject()["key"].toString(), "id=2");
  EXPECT_EQ(found[0].toObject()["column"].toString(), "note");
  EXPECT_EQ(found[0].toObject()["first_difference_at"].toInt(), 40001);
  EXPECT_EQ(found[1].toObject()["kind"].toString(), "only_in_firebird");
  // For the keyless table the JSON carries only a flag that its digests differ.
  EXPECT_TRUE(tables[1].toObject()["digests_differ"].toBool());
  EXPECT_EQ(tables[2].toObject()["missing_in"].toString(), "mysql");
}

// A trigger of the Firebird database changes a row as the copy commits it:
// the copy itself went well, the table that arrived is not the source.
TEST_P(ScriptedUse, CopyVerifyCatchesAChangeOnTheTarget) {
  // Row 2 is the one the trigger below alters.
  mysql(
      "CREATE TABLE watched (id INT PRIMARY KEY, v VARCHAR(10));"
      "INSERT INTO watched VALUES (1, 'one'), (2, 'two');");
  // The RDB$RELATIONS check keeps the trigger idle until the copy has created the table. After v
  // holds 'planted' the update matches no row again. WHEN ANY swallows any error, so no commit is
  // refused.
  firebirdExec(firebird(), firebird_,
               {"CREATE TRIGGER PLANT ON TRANSACTION COMMIT AS BEGIN"
                " IF (EXISTS(SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'watched'))"
                " THEN EXECUTE STATEMENT 'UPDATE \"watched\" SET \"v\" = ''planted'' WHERE"
                " \"id\" = 2 AND \"v\" <> ''planted''';"
                " WHEN ANY DO BEGIN END END"});
  const QString json = QString::fromStdString(freshTempFolder("scripted_copy_json")) + "/c.json";
  // Both rows are written and none rejected, yet the status is 1, because verify read back a table
  // that differs from the source.
  const Outcome r = quillfen({"copy", "--to-firebird", "--verify", "--json", json});
  EXPECT_EQ(r.status, 1) << r.err.toStdString();
  EXPECT_TRUE(hasLine(r.out,
                      "^watched: 2 read, 2 written, 0 rejected, [0-9.]+ s, verified: "
                      "differs: 1 row with different values"))
      << r.out.toStdString();
  EXPECT_TRUE(hasLine(r.out,
                      "^total: 2 read, 2 written, 0 rejected, [0-9.]+ s, 1 table "
                      "differing after the copy$"))
      << r.out.toStdString();
  // The standard error line gives the key, the column and both values.
  EXPECT_TRUE(hasLine(r.err, "^watched: id=2: column v: MySQL 'two', Firebird 'planted'$"))
      << r.err.toStdString();
  const QJsonObject summary = readJson(json);
  EXPECT_EQ(summary["command"].toString(), "copy");
  EXPECT_EQ(summary["status"].toInt(), 1);
  // The first entry is watched, the only table on the MySQL side.
  const QJsonObject table = summary["tables"].toArray().at(0).toObject();
  EXPECT_EQ(table["written"].toInt(), 2);
  EXPECT_FALSE(table["verify"].toObject()["equal"].toBool());
}

// --schema=full brings the keys and the numbering along; --dry-run first
// prints what it would run and changes nothing; a default the other database
// cannot take is reported, its table's rows arriving all the same, and the
// exit status says something was left behind.
TEST_P(ScriptedUse, CopyWithTheFullSchemaAndItsDryRun) {
  // items carries an auto-increment key, a unique key, a plain index and a constant default; notes
  // carries an expression default, 1 + 1, which the test expects to be reported as the part of its
  // schema that is missing.
  mysql(
      "CREATE TABLE items (id INT AUTO_INCREMENT PRIMARY KEY, code VARCHAR(8) NOT NULL,"
      " qty INT DEFAULT 3, UNIQUE KEY items_code (code), KEY items_qty (qty));"
      "INSERT INTO items (code, qty) VALUES ('a', 1), ('b', 2), ('c', 5);"
      "CREATE TABLE notes (id INT, twice INT DEFAULT (1 + 1));"
      "INSERT INTO notes VALUES (1, 2), (2, 2);");
  // The count of the two tables in Firebird's relation list comes back as text, so "0" and "2" are
  // compared as strings.
  const std::string fb = firebirdLogin();
  auto firebirdTables = [&] {
    return ado::toText(readTable(fb,
                                 "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME IN "
                                 "('items', 'notes')")
                           .rows.at(0)
                           .at(0));
  };

  const QString json = QString::fromStdString(freshTempFolder("scripted_dry_run")) + "/d.json";
  // The dry run covers items only, with the full schema, and writes its plan to JSON.
  const Outcome dry =
      quillfen({"copy", "--to-firebird", "--schema=full", "--dry-run", "--json", json, "items"});
  EXPECT_EQ(dry.status, 0) << dry.err.toStdString();
  EXPECT_TRUE(hasLine(dry.out, "^-- items$")) << dry.out.toStdString();
  // Each pattern must match one printed line: the table header, an identity column, the unique key
  // with its name on either side of UNIQUE, the index, and a RESTART WITH that carries the
  // numbering on.
  EXPECT_TRUE(hasLine(dry.out, "^CREATE TABLE \"items\" \\($")) << dry.out.toStdString();
  EXPECT_TRUE(dry.out.contains("GENERATED BY DEFAULT AS IDENTITY")) << dry.out.toStdString();
  EXPECT_TRUE(hasLine(dry.out, "items_code.*UNIQUE|UNIQUE.*items_code")) << dry.out.toStdString();
  EXPECT_TRUE(hasLine(dry.out, "CREATE .*INDEX .*items_qty")) << dry.out.toStdString();
  EXPECT_TRUE(hasLine(dry.out, "RESTART WITH")) << dry.out.toStdString();
  // " read, " appears only in the summary line a real copy prints.
  EXPECT_FALSE(dry.out.contains(" read, ")) << "a dry run copies no rows";
  EXPECT_EQ(firebirdTables(), "0") << "a dry run changes nothing";
  const QJsonObject planned = readJson(json);
  EXPECT_TRUE(planned["dry_run"].toBool());
  EXPECT_EQ(planned["schema"].toString(), "full");
  // The plan lists at least three statements for items, such as the table, the index and the
  // restart.
  EXPECT_GE(planned["tables"].toArray().at(0).toObject()["statements"].toArray().size(), 3);

  // Every row of both tables arrives, yet the status is 1 because notes lost its default.
  const Outcome copy = quillfen({"copy", "--to-firebird", "--schema=full"});
  EXPECT_EQ(copy.status, 1) << copy.out.toStdString() << copy.err.toStdString();
  EXPECT_TRUE(hasLine(copy.out, "^items: 3 read, 3 written, 0 rejected, [0-9.]+ s$"))
      << copy.out.toStdString();
  EXPECT_TRUE(hasLine(copy.out,
                      "^notes: 2 read, 2 written, 0 rejected, [0-9.]+ s, 1 part of its schema "
                      "missing$"))
      << copy.out.toStdString();
  EXPECT_TRUE(copy.err.contains("twice")) << copy.err.toStdString();
  EXPECT_EQ(firebirdTables(), "2");
  // Only the code is given, so the identity column numbers the row. The three copied ids were 1 to
  // 3, so the new row must get 4.
  firebirdExec(firebird(), firebird_, {"INSERT INTO \"items\" (\"code\") VALUES ('d')"});
  EXPECT_EQ(ado::toText(readTable(fb, "SELECT \"id\", \"qty\" FROM \"items\" WHERE \"code\" = 'd'")
                            .rows.at(0)
                            .at(0)),
            "4")
      << "the next row is numbered past the copied ones";
  // A second 'a' breaks the unique key, which makes firebirdExec throw.
  EXPECT_THROW(
      firebirdExec(firebird(), firebird_, {"INSERT INTO \"items\" (\"code\") VALUES ('a')"}),
      std::exception)
      << "the unique key came along";
}

// Drop and rename open only their own side's login: the other side's
// server being down does not stop them. A copy needs both.
TEST_P(ScriptedUse, DropAndRenameNeedOnlyTheirOwnSide) {
  mysql("CREATE TABLE a (x INT); CREATE TABLE b (x INT);");
  firebirdExec(firebird(), firebird_,
               {"CREATE TABLE T1 (X INTEGER)", "CREATE TABLE T2 (X INTEGER)"});
  // Both logins are pointed at the closedPort of their servers, so that side cannot be opened.
  const std::string closedFirebird = "127.0.0.1/" + firebirdServer().closedPort + ":" + firebird_;
  const QStringList mysqlDown = {"--mysql-port", QString::fromStdString(mysqlServer().closedPort)};
  const QStringList firebirdDown = {"--firebird-database", QString::fromStdString(closedFirebird)};
  // Drop and rename touch one side and must succeed while the other side is unreachable. Copy and
  // compare open both sides and end with status 2, the status of a login that cannot be opened.
  const struct {
    QStringList arguments;
    int status;
  } runs[] = {
      {QStringList{"drop", "--firebird", "T1"} + mysqlDown, 0},
      {QStringList{"rename", "--firebird", "T2", "T3"} + mysqlDown, 0},
      {QStringList{"drop", "--mysql", "a"} + firebirdDown, 0},
      {QStringList{"rename", "--mysql", "b", "c"} + firebirdDown, 0},
      {QStringList{"copy", "--to-firebird"} + mysqlDown, 2},
      {QStringList{"compare"} + firebirdDown, 2},
  };
  for (const auto& run : runs) {
    const Outcome r = quillfen(run.arguments);
    EXPECT_EQ(r.status, run.status)
        << run.arguments.join(' ').toStdString() << ": " << r.err.toStdString();
  }
  // Afterwards Firebird holds one user table, T3 (T2 renamed) and empty; MySQL holds one table, c
  // (b renamed) and empty.
  EXPECT_EQ(rows(firebirdLogin(), "RDB$RELATIONS WHERE RDB$SYSTEM_FLAG = 0"), 1);
  EXPECT_EQ(rows(firebirdLogin(), "T3"), 0);
  EXPECT_EQ(rows(mysqlLogin(), "c"), 0);
  EXPECT_EQ(
      rows(mysqlLogin(), "information_schema.TABLES WHERE TABLE_SCHEMA = '" + database_ + "'"), 1);
}

// No settings store at all: every field from the options, the passwords and
// the Firebird user from the environment; nothing is written anywhere, and
// no password shows.
TEST_P(ScriptedUse, LoginsFromOptionsAndEnvironmentWithoutASettingsStore) {
  mysql("CREATE TABLE t (id INT PRIMARY KEY, v VARCHAR(5)); INSERT INTO t VALUES (1, 'a');");
  // Pointing XDG_CONFIG_HOME at an empty folder leaves no settings store to read; the folder is
  // checked empty at the end.
  const QString emptyConfig = QString::fromStdString(freshTempFolder("scripted_no_settings"));
  const MySqlServer s = mysqlServer();
  // The options use both the "--name value" form and the "--name=value" form.
  const QStringList logins = {"--mysql-host",
                              QString::fromStdString(s.host),
                              "--mysql-port",
                              QString::fromStdString(s.port),
                              "--mysql-user=" + QString::fromStdString(s.user),
                              "--mysql-database",
                              QString::fromStdString(database_),
                              "--firebird-database",
                              QString::fromStdString(firebird().database(firebird_))};
  // A default QProcessEnvironment starts empty, so only the four variables inserted here are set
  // through it.
  QProcessEnvironment env;
  env.insert("XDG_CONFIG_HOME", emptyConfig);
  env.insert("MYSQL_PWD", QString::fromStdString(s.password));
  env.insert("ISC_USER", QString::fromStdString(firebird().user));
  env.insert("ISC_PASSWORD", QString::fromStdString(firebird().password));
  // The order matters: compare checks what the copy wrote, and drop removes it afterwards.
  std::vector<Outcome> runs = {
      quillfen(QStringList{"copy", "--to-firebird", "--verify"} + logins, env),
      quillfen(QStringList{"compare", "t"} + logins, env),
      quillfen(QStringList{"drop", "--firebird", "t"} + logins, env),
  };
  for (const Outcome& r : runs) {
    EXPECT_EQ(r.status, 0) << r.err.toStdString() << r.out.toStdString();
  }
  // runs[1] is the compare of t, which must see one equal row.
  EXPECT_TRUE(runs[1].out.startsWith("t: equal, 1 row\n")) << runs[1].out.toStdString();

  // Without the MySQL password, and no terminal to ask on, the login fails;
  // one given on the command line is refused unread.
  QProcessEnvironment withoutPassword = env;
  withoutPassword.remove("MYSQL_PWD");
  runs.push_back(quillfen(QStringList{"compare"} + logins, withoutPassword));
  EXPECT_EQ(runs.back().status, 2);
  EXPECT_TRUE(runs.back().err.contains("the MySQL login cannot be opened: Access denied"))
      << runs.back().err.toStdString();
  // This password never reaches the server. The loop below also checks that it is not echoed.
  runs.push_back(quillfen(QStringList{"compare", "--mysql-password=hunter2-secret"} + logins,
                          withoutPassword));
  EXPECT_EQ(runs.back().status, 2);
  EXPECT_TRUE(runs.back().err.contains("never taken from the command line"));

  for (const Outcome& r : runs) {
    for (const std::string& secret :
         {s.password, firebird().password, std::string("hunter2-secret")}) {
      // A string this short could turn up in ordinary output by chance.
      if (secret.size() < 4) {
        continue;  // the embedded engine's password may be a trivial one
      }
      EXPECT_FALSE(r.out.contains(QString::fromStdString(secret))) << r.out.toStdString();
      EXPECT_FALSE(r.err.contains(QString::fromStdString(secret))) << r.err.toStdString();
    }
  }
  // Logins taken from options and the environment must not be saved into the store.
  EXPECT_TRUE(QDir(emptyConfig).isEmpty()) << "nothing from the environment was saved";
  // Nothing may be written in the folder the program runs in.
  EXPECT_TRUE(QDir(workingFolder_).isEmpty());
}

// Whatever the first word, no window opens: there is no display here, and a
// script waiting for a window would hang.
TEST_F(ShellCommandBase, UnknownWordsEndWithTwoAndHelpNeedsNoDisplay) {
  // This is a TEST_F on the base, so it runs once and has no Firebird path. Each row gives the
  // arguments, the exit status and a text the output must hold.
  const struct {
    QStringList arguments;
    int status;
    const char* says;
  } runs[] = {
      {{"compare2"}, 2, "quillfen: unknown command compare2"},
      {{"--bogus"}, 2, "quillfen: unknown option --bogus"},
      {{"help", "nothing"}, 2, "there is no command nothing"},
      {{"compare", "--fast"}, 2, "quillfen compare: unknown option --fast"},
      {{"copy", "--to-mysql", "--json"}, 2, "--json needs a file name"},
      {{"drop", "--mysql", "--mysql-host"}, 2, "--mysql-host needs a value"},
      {{"copy", "--to-mysql", "--schema=wide"}, 2, "--schema takes full or columns, not wide"},
      {{"copy", "--to-mysql", "--schema"}, 2, "--schema needs full or columns"},
      {{"copy", "--to-mysql", "--dry-run", "--verify"}, 2, "--verify needs a copy"},
      {{"help"}, 0, "quillfen help [COMMAND]"},
      {{"help", "compare"}, 0, "Usage: quillfen compare"},
      {{"compare", "--help"}, 0, "Usage: quillfen compare"},
      {{"rename", "--help"}, 0, "--mysql-host HOST"},
  };
  for (const auto& run : runs) {
    const Outcome r = quillfen(run.arguments);
    const std::string what = run.arguments.join(' ').toStdString();
    EXPECT_EQ(r.status, run.status) << what << ": " << r.err.toStdString();
    // Help goes to standard output and errors to standard error, so the expected text is looked
    // for in the stream the status implies.
    const QString& shown = run.status == 0 ? r.out : r.err;
    EXPECT_TRUE(shown.contains(run.says)) << what << ": " << shown.toStdString();
    // Every refusal also prints a usage.
    if (run.status != 0) {
      EXPECT_TRUE(r.err.contains("Usage: quillfen")) << what;
    }
  }
}

}  // namespace
