// `quillfen copy`, `drop` and `rename` run as a user runs them: the program file in a process of
// its own, the logins from the settings store, output and exit status checked.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QThread>
#include <algorithm>
#include <csignal>
#include <functional>
#include <string>

#include "app/Settings.h"
#include "support/FixedLogins.h"
#include "support/ShellCommandFixture.h"
#include "support/TableReader.h"
#include "support/TestServers.h"

namespace {

using namespace testing_support;
using testing_support::Outcome;
using testing_support::ShellCommandBase;

// Commands that reach Firebird run on each path.
class ShellCommands : public ShellCommandBase, public ::testing::WithParamInterface<FirebirdPath> {
 protected:
  // The FirebirdPath parameter becomes the Firebird access the base class uses for this test.
  FirebirdAccess firebird() const override { return GetParam(); }
};

// This supplies the FirebirdPath values ShellCommands runs on.
INSTANTIATE_ON_BOTH_FIREBIRD_PATHS(ShellCommands);

// Help is printed to standard output with status 0, for a command and for the program alike.
TEST_P(ShellCommands, UsageErrorsAndHelp) {
  const Outcome help = quillfen({"copy", "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(
      help.out.contains("quillfen copy --to-firebird [--overwrite] [--verify] [--json FILE]"));
  EXPECT_TRUE(help.out.contains("Exit status"));
  EXPECT_EQ(quillfen({"--help"}).status, 0);

  // Refused: no direction, both directions, and an unknown option. Each ends with status 2 and the
  // copy usage on standard error.
  for (const QStringList& wrong :
       {QStringList{"copy"}, QStringList{"copy", "--to-mysql", "--to-firebird"},
        QStringList{"copy", "--to-mysql", "--fast"}}) {
    const Outcome r = quillfen(wrong);
    EXPECT_EQ(r.status, 2) << wrong.join(' ').toStdString();
    EXPECT_TRUE(r.err.contains("Usage: quillfen copy")) << r.err.toStdString();
  }
  mysql("CREATE TABLE t (a INT);");
  // An unknown table is refused before anything is created: Firebird still has no user table.
  const Outcome unknown = quillfen({"copy", "--to-firebird", "no_such_table"});
  EXPECT_EQ(unknown.status, 2);
  EXPECT_TRUE(unknown.err.contains("has no table no_such_table")) << unknown.err.toStdString();
  EXPECT_EQ(rows(firebirdLogin(), "RDB$RELATIONS WHERE RDB$SYSTEM_FLAG = 0"), 0);
}

TEST_P(ShellCommands, ALoginThatCannotBeOpenedEndsWithStatusTwo) {
  struct Case {
    const char* key;
    std::string value;
    const char* what;
  };
  // Each case spoils one saved setting, runs the copy in both directions, and then puts the old
  // value back.
  std::vector<Case> cases = {
      {app::kMyPasswordKey, "wrong", "the saved MySQL login cannot be opened: Access denied"},
      {app::kFirebirdDatabaseKey, firebird().database(firebird_ + ".missing"),
       "the saved Firebird login cannot be opened"},
  };
  // On the file path a wrong Firebird password does not stop the login, so this case is added only
  // for the server.
  if (GetParam() == FirebirdPath::Server) {
    cases.push_back({app::kFirebirdPasswordKey, "wrong",
                     "the saved Firebird login cannot be opened: Your user name and password "
                     "are not defined"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The old value is restored at the end of each case so that the next case starts from working
    // logins.
    const QString kept = stored(c.key);
    store(c.key, c.value);
    // The passwords are read after the spoiling store, so the wrong one is checked as well. An
    // empty string is contained in every text, so each password is asserted non-empty first.
    const QString passwords[] = {stored(app::kMyPasswordKey), stored(app::kFirebirdPasswordKey)};
    for (const char* direction : {"--to-firebird", "--to-mysql"}) {
      const Outcome r = quillfen({"copy", direction});
      EXPECT_EQ(r.status, 2) << direction << ": " << r.err.toStdString();
      EXPECT_TRUE(r.err.contains(c.what)) << direction << ": " << r.err.toStdString();
      for (const QString& password : passwords) {
        ASSERT_FALSE(password.isEmpty());
        EXPECT_FALSE(r.err.contains(password)) << "no password is shown";
      }
    }
    store(c.key, kept.toStdString());
  }
}

// 30:00:00 is a valid MySQL TIME that the copy rejects, so one row of bad times is refused and the
// status is 1.
TEST_P(ShellCommands, CopiesEveryTableReportsRejectedRowsAndSumsUp) {
  mysql(
      "CREATE TABLE good (id INT, name VARCHAR(20));"
      "INSERT INTO good VALUES (1, 'a'), (2, 'b'), (3, NULL);"
      "CREATE TABLE `bad times` (id INT, at TIME);"
      "INSERT INTO `bad times` VALUES (1, '10:00:00'), (2, '30:00:00');");
  const Outcome first = quillfen({"copy", "--to-firebird"});
  EXPECT_EQ(first.status, 1) << first.err.toStdString();
  // The window's report, line by line.
  EXPECT_TRUE(first.err.contains("Row 2, column \"at\": the time 30:00:00"))
      << first.err.toStdString();
  // The report must match the window's text, with plain line breaks and no carriage return.
  EXPECT_TRUE(first.err.contains("\nin Quillfen2021/08/31.Form2.PushButton3_Click at line 302\n"));
  EXPECT_TRUE(first.err.contains("\n\nsql: INSERT INTO \"bad times\" VALUES(2, '30:00:00')\n"));
  EXPECT_FALSE(first.err.contains('\r'));
  EXPECT_TRUE(first.out.contains(QRegularExpression(
      "^good: 3 read, 3 written, 0 rejected, [0-9.]+ s$", QRegularExpression::MultilineOption)))
      << first.out.toStdString();
  // The bad times line must be followed directly by the total: 5 read (3 + 2), 4 written, 1
  // rejected.
  EXPECT_TRUE(first.out.contains(QRegularExpression(
      "^bad times: 2 read, 1 written, 1 rejected, [0-9.]+ s\ntotal: 5 read, 4 written, 1 rejected",
      QRegularExpression::MultilineOption)))
      << first.out.toStdString();
  EXPECT_EQ(rows(firebirdLogin(), "\"good\""), 3);

  // Again: the tables exist now, and are kept unless --overwrite says otherwise.
  mysql("INSERT INTO good VALUES (4, 'd');");
  const Outcome kept = quillfen({"copy", "--to-firebird", "good"});
  EXPECT_EQ(kept.status, 0) << kept.err.toStdString();
  EXPECT_TRUE(kept.err.contains("skipped good")) << kept.err.toStdString();
  EXPECT_EQ(rows(firebirdLogin(), "\"good\""), 3);
  const Outcome replaced = quillfen({"copy", "--to-firebird", "--overwrite", "good"});
  EXPECT_EQ(replaced.status, 0) << replaced.err.toStdString();
  EXPECT_TRUE(replaced.err.isEmpty()) << replaced.err.toStdString();
  EXPECT_EQ(rows(firebirdLogin(), "\"good\""), 4);
}

TEST_P(ShellCommands, ATerminalSeesTheProgressOfTheTableBeingCopied) {
  mysql("CREATE TABLE t (id INT); INSERT INTO t VALUES (1), (2), (3);");
  // `script` gives the program a terminal for its standard error.
  const QString command =
      QString::fromStdString(programFolder()) + QStringLiteral("/quillfen copy --to-firebird");
  // -q drops script's own messages, -e returns the child's exit status, -c runs the command, and
  // /dev/null discards the typescript. The terminal's output comes back on script's standard
  // output.
  const Outcome r = run(QStringLiteral("script"), {"-qec", command, "/dev/null"});
  EXPECT_EQ(r.status, 0) << r.out.toStdString();
  // The progress line starts with a carriage return and ESC [K, which erases the rest of the line,
  // so each update overwrites the last.
  EXPECT_TRUE(r.out.contains(QRegularExpression("\r\x1b\\[Kt: 3 of 3 rows, [0-9]+ rows/s")))
      << r.out.toStdString();
  // --overwrite is needed because t already exists in Firebird from the run above.
  const Outcome piped = quillfen({"copy", "--to-firebird", "--overwrite"});
  EXPECT_EQ(piped.status, 0) << piped.err.toStdString();
  EXPECT_FALSE(piped.err.contains("rows/s")) << "no progress line when it is not a terminal";
}

TEST_P(ShellCommands, CopiesFirebirdTablesIntoMySql) {
  createFirebirdDatabase(
      firebird(), firebird_ + ".src.fdb",
      {"CREATE TABLE PEOPLE (ID INTEGER, NAME VARCHAR(20))", "INSERT INTO PEOPLE VALUES (1, 'Zoë')",
       "INSERT INTO PEOPLE VALUES (2, '')"});
  // The stored Firebird database is switched to the new source file, so the copy reads from it.
  store(app::kFirebirdDatabaseKey, firebird().database(firebird_ + ".src.fdb"));
  const Outcome r = quillfen({"copy", "--to-mysql", "PEOPLE"});
  EXPECT_EQ(r.status, 0) << r.err.toStdString();
  EXPECT_TRUE(r.out.startsWith("PEOPLE: 2 read, 2 written, 0 rejected")) << r.out.toStdString();
  const TableData t = readTable(mysqlLogin(), "SELECT NAME FROM PEOPLE ORDER BY ID");
  ASSERT_EQ(t.rows.size(), 2u);
  EXPECT_EQ(describeValue(t.rows[0][0]), "text:Zoë");
  // An empty string must arrive as empty text, not as NULL.
  EXPECT_EQ(describeValue(t.rows[1][0]), "text:");
}

}  // namespace

namespace {

TEST_P(ShellCommands, DropAndRenameOnEitherSide) {
  mysql(
      "CREATE TABLE a (x INT); CREATE TABLE b (x INT); CREATE TABLE c (x INT);"
      "INSERT INTO c VALUES (7);");
  firebirdExec(firebird(), firebird_,
               {"CREATE TABLE T1 (X INTEGER)", "CREATE TABLE \"t 2\" (X INTEGER)",
                "INSERT INTO \"t 2\" VALUES (5)"});

  // Two tables are dropped in one call, which leaves c as the only table.
  const Outcome dropped = quillfen({"drop", "--mysql", "a", "b"});
  EXPECT_EQ(dropped.status, 0) << dropped.err.toStdString();
  EXPECT_TRUE(dropped.err.isEmpty()) << dropped.err.toStdString();
  EXPECT_EQ(
      rows(mysqlLogin(), "information_schema.TABLES WHERE TABLE_SCHEMA = '" + database_ + "'"), 1);

  const Outcome renamed = quillfen({"rename", "--mysql", "c", "new `c`"});
  EXPECT_EQ(renamed.status, 0) << renamed.err.toStdString();
  // The new name holds a space and a backtick, so it is counted through MySQL quoting with each
  // backtick doubled.
  EXPECT_EQ(rows(mysqlLogin(), "`new ``c```"), 1);

  // A quoted lower-case Firebird name with a space is renamed; its single row comes along.
  const Outcome fbRenamed = quillfen({"rename", "--firebird", "t 2", "T3"});
  EXPECT_EQ(fbRenamed.status, 0) << fbRenamed.err.toStdString();
  EXPECT_EQ(rows(firebirdLogin(), "T3"), 1);
  const Outcome fbDropped = quillfen({"drop", "--firebird", "T1", "T3"});
  EXPECT_EQ(fbDropped.status, 0) << fbDropped.err.toStdString();
  EXPECT_EQ(rows(firebirdLogin(), "RDB$RELATIONS WHERE RDB$SYSTEM_FLAG = 0"), 0);

  // Failures: a name the database does not list, a rename the server refuses.
  mysql("CREATE TABLE d (x INT);");
  // A name the database does not list is refused with status 2; a refusal by the server ends with
  // 1 and the window's report.
  const Outcome unknown = quillfen({"drop", "--mysql", "nope"});
  EXPECT_EQ(unknown.status, 2);
  EXPECT_TRUE(unknown.err.contains("has no table nope")) << unknown.err.toStdString();
  const Outcome clash = quillfen({"rename", "--mysql", "d", "new `c`"});
  EXPECT_EQ(clash.status, 1);
  EXPECT_TRUE(clash.err.contains("already exists")) << clash.err.toStdString();
  EXPECT_TRUE(clash.err.contains("\nin Quillfen2021/08/31.Form2.PushButton6_Click at line 128\n"));
  // Refused usages: no side, no table, a rename with one name, and both sides at once.
  for (const QStringList& wrong : {QStringList{"drop", "a"}, QStringList{"drop", "--mysql"},
                                   QStringList{"rename", "--firebird", "only_one"},
                                   QStringList{"rename", "--mysql", "--firebird", "a", "b"}}) {
    EXPECT_EQ(quillfen(wrong).status, 2) << wrong.join(' ').toStdString();
  }
}

}  // namespace

namespace {

// Waits until `condition` holds, checking every 50 ms, for at most `ms`.
bool eventually(const std::function<bool()>& condition, int ms) {
  // The condition is checked before each wait, so an already true condition returns at once. The
  // wait can overrun ms by up to one 50 ms sleep and one check.
  QElapsedTimer clock;
  clock.start();
  while (!condition()) {
    if (clock.elapsed() > ms) {
      return false;
    }
    QThread::msleep(50);
  }
  return true;
}

// 400000 rows on each side make the copy long enough to be stopped while it runs.
TEST_P(ShellCommands, CtrlCAndKillStopACopyThatKeepsWhatItSent) {
  firebirdExec(firebird(), firebird_,
               {"CREATE TABLE BIG (ID INTEGER, V VARCHAR(40))",
                "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 400000) DO"
                " BEGIN I = I + 1; INSERT INTO BIG VALUES (:I, 'row ' || :I); END END"});
  // The recursion limit is raised above the 400000 steps the recursive count takes.
  mysql(
      "CREATE TABLE outgoing (id INT, v VARCHAR(40)); SET SESSION max_recursive_iterations = "
      "500000;"
      "INSERT INTO outgoing WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n"
      " WHERE i < 400000) SELECT i, CONCAT('row ', i) FROM n;");
  struct Copy {
    const char* direction;
    const char* table;
    std::string watched;  // the login the rows are watched arriving through
    const char* counted;
  };
  // A Firebird file opened directly is the program's alone while it runs:
  // rows into it cannot be watched arriving.
  std::vector<Copy> copies = {{"--to-mysql", "BIG", mysqlLogin(), "BIG"}};
  if (GetParam() == FirebirdPath::Server) {
    copies.push_back({"--to-firebird", "outgoing", firebirdLogin(), "\"outgoing\""});
  }
  for (const Copy& copy : copies) {
    for (const int signal : {SIGINT, SIGTERM}) {
      SCOPED_TRACE(std::string(copy.direction) + " " + std::to_string(signal));
      // The target table is removed before each run, so the rows counted come only from this run.
      if (copy.direction == std::string("--to-mysql")) {
        mysql("DROP TABLE IF EXISTS BIG;");
      } else if (rows(firebirdLogin(), "RDB$RELATIONS WHERE RDB$RELATION_NAME = 'outgoing'") > 0) {
        firebirdExec(firebird(), firebird_, {"DROP TABLE \"outgoing\""});
      }
      QProcess p;
      QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
      // The program reads the test's settings store through XDG_CONFIG_HOME.
      env.insert(QStringLiteral("XDG_CONFIG_HOME"), config_);
      p.setProcessEnvironment(env);
      p.start(QString::fromStdString(programFolder() + "/quillfen"),
              {"copy", copy.direction, copy.table});
      ASSERT_TRUE(p.waitForStarted());
      // Stopped in the middle of the table: once rows have started to arrive.
      ASSERT_TRUE(eventually(
          [&] {
            try {
              // rows throws until the copy has created the target table.
              return rows(copy.watched, copy.counted) > 0;
            } catch (...) {
              return false;  // not created yet
            }
          },
          60000))
          << p.readAllStandardOutput().toStdString() << p.readAllStandardError().toStdString();
      ::kill(static_cast<pid_t>(p.processId()), signal);
      // 60 s are allowed for the program to stop after the signal.
      ASSERT_TRUE(p.waitForFinished(60000));
      const QString out = QString::fromUtf8(p.readAllStandardOutput());
      const QString err = QString::fromUtf8(p.readAllStandardError());
      // NormalExit means the program handled the signal and ended itself. By the shell's
      // convention the code is 128 plus the signal: 130 for SIGINT, 143 for SIGTERM.
      EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
      EXPECT_EQ(p.exitCode(), 128 + signal) << err.toStdString();
      EXPECT_TRUE(err.contains("stopped by")) << err.toStdString();
      const QRegularExpressionMatch line =
          QRegularExpression(
              QString("^%1: ([0-9]+) read, ([0-9]+) written, 0 rejected").arg(copy.table),
              QRegularExpression::MultilineOption)
              .match(out);
      ASSERT_TRUE(line.hasMatch()) << out.toStdString();
      const long long written = line.captured(2).toLongLong();
      // Every row read was written, some but not all of them, and the target holds exactly that
      // many: what was sent before the stop is kept.
      EXPECT_EQ(line.captured(1).toLongLong(), written) << "every row read was kept";
      EXPECT_GT(written, 0);
      EXPECT_LT(written, 400000) << "stopped before the end";
      EXPECT_EQ(rows(copy.watched, copy.counted), written);
    }
  }
}

// With no arguments the program opens its windows; the offscreen platform lets it run without a
// display.
TEST_P(ShellCommands, CtrlCAndKillEndTheWindowsAsClosingThemDoes) {
  for (const int signal : {SIGINT, SIGTERM}) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config_);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.start(QString::fromStdString(programFolder() + "/quillfen"), {});
    ASSERT_TRUE(p.waitForStarted());
    // Both logins work: the program opens the transfer window and waits.
    EXPECT_FALSE(p.waitForFinished(3000))
        << QString::fromUtf8(p.readAllStandardError()).toStdString();
    ::kill(static_cast<pid_t>(p.processId()), signal);
    ASSERT_TRUE(p.waitForFinished(20000)) << "the program did not end";
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 128 + signal);
  }
}

}  // namespace

namespace {

TEST_P(ShellCommands, NoPasswordShowsInAnyOutputOrFile) {
  // A server needs its own password; the embedded engine takes any.
  std::string firebirdSecret = firebird().password;
  // A distinct password is stored so that the file path has a secret to look for.
  if (GetParam() == FirebirdPath::File) {
    firebirdSecret = "fb-secret-7331";
    store(app::kFirebirdPasswordKey, firebirdSecret);
  }
  const std::string mysqlSecret = mysqlServer().password;
  mysql("CREATE TABLE t (id INT, at TIME); INSERT INTO t VALUES (1, '10:00:00'), (2, '30:00:00');");
  std::vector<Outcome> runs;
  runs.push_back(quillfen({"copy", "--to-firebird"}));       // one row refused: a report
  runs.push_back(quillfen({"copy", "--to-firebird", "t"}));  // skipped
  runs.push_back(quillfen({"drop", "--mysql", "no_such_table"}));
  // The wrong password stays stored, so the fourth run's MySQL login fails.
  store(app::kMyPasswordKey, "wrong-secret-4242");
  runs.push_back(quillfen({"copy", "--to-mysql"}));  // the login fails
  // What each run came to: a refused row, a table skipped, no such table,
  // a login that fails.
  const int statuses[] = {1, 0, 2, 2};
  for (size_t i = 0; i < runs.size(); ++i) {
    ASSERT_EQ(runs[i].status, statuses[i]) << i << ": " << runs[i].err.toStdString();
  }
  for (const Outcome& r : runs) {
    for (const std::string& secret :
         {firebirdSecret, mysqlSecret, std::string("wrong-secret-4242")}) {
      EXPECT_FALSE(r.out.contains(QString::fromStdString(secret))) << r.out.toStdString();
      EXPECT_FALSE(r.err.contains(QString::fromStdString(secret))) << r.err.toStdString();
    }
  }
  EXPECT_TRUE(QDir(workingFolder_).isEmpty()) << "nothing written where the program runs";
  // The settings file is the one file written, and only its owner may read it.
  const QDir config(config_);
  // The config folder must hold exactly one file, the settings file, with no group or other read
  // or write permission.
  EXPECT_EQ(config.entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList{"Tarnwick.conf"});
  const QFile::Permissions p = QFile::permissions(config.filePath("Tarnwick.conf"));
  EXPECT_FALSE(p & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther));
}

}  // namespace

namespace {

// No login can be read here, so none is tried: the Firebird path is moot.
TEST_F(ShellCommandBase, ASettingsFileThatCannotBeReadEndsWithStatusTwoAndSaysWhy) {
  mysql("CREATE TABLE t (a INT); INSERT INTO t VALUES (1);");
  const QString file = QDir(config_).filePath("Tarnwick.conf");
  struct Case {
    const char* what;
    std::function<void()> spoil;
  };
  // One case writes 18 bytes, their length given because the literal begins with a NUL; the other
  // replaces the file with a folder of the same name.
  const Case cases[] = {
      {"corrupted",
       [&] {
         QFile f(file);
         ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
         f.write(QByteArray("\x00\xff[Quill\nMyServer=\"\x01\n\xfe\xfd", 18));
       }},
      {"not a file",
       [&] {
         QFile::remove(file);
         ASSERT_TRUE(QDir(config_).mkdir("Tarnwick.conf"));
       }},
  };
  for (const Case& c : cases) {
    // Each spoiler runs just before its copy; the second one removes what the first wrote.
    c.spoil();
    const Outcome r = quillfen({"copy", "--to-firebird"});
    EXPECT_EQ(r.status, 2) << c.what << ": " << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("login cannot be opened")) << c.what << ": " << r.err.toStdString();
  }
  // The failed runs must leave the MySQL source untouched.
  EXPECT_EQ(rows(mysqlLogin(), "t"), 1) << "the source is as it was";

  // A settings folder that cannot even be made: the same.
  QFile blocker(QDir(config_).filePath("blocker"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  config_ = blocker.fileName() + "/config";
  const Outcome r = quillfen({"copy", "--to-firebird"});
  EXPECT_EQ(r.status, 2) << r.err.toStdString();
}

}  // namespace
