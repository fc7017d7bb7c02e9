/*
 * Runs the copy command. Options are parsed into a CopyRequest, and the JSON file, the logins and
 * both table lists are prepared. The named source tables are selected, and transfer::SendTables
 * does the copy, reporting to a ConsoleHost through its callbacks. ConsoleHost keeps the run's
 * state: each table's outcome, the schema steps that failed, the statements planned in a dry run,
 * and the JSON entries. With --verify it compares each finished table through a TableComparer.
 * After SendTables returns, finish prints the total and gives the status, and writeJson builds the
 * summary from the host's entries.
 */
#include "program/CopyCommand.h"

#include <unistd.h>

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/PlainTableList.h"
#include "app/TableList.h"
#include "engine/TableComparison.h"
#include "program/ComparisonReport.h"
#include "program/Console.h"
#include "program/JsonOutput.h"
#include "program/OptionValue.h"
#include "program/StopSignals.h"
#include "transfer/TransferCommand.h"
#include "transfer/TransferHost.h"

namespace program {
namespace {

// Keeps the percent and text the transfer sets so they can be read back; nothing is drawn, as the
// terminal line comes from RowsDone.
class Progress : public app::ProgressDisplay {
 public:
  void SetValue(int percent) override { value_ = percent; }
  int Value() const override { return value_; }
  void SetText(const QString& text) override { text_ = text; }
  QString Text() const override { return text_; }

 private:
  int value_ = 0;
  QString text_;
};

// Counts what arrived, prints a progress line on a terminal and the summary.
class ConsoleHost : public transfer::TransferHost {
 public:
  // With `verify`, each table that arrived is compared with its source
  // right after. A `dryRun` prints the statements it is told instead of the
  // tables' rows.
  ConsoleHost(engine::TableComparer* verify, bool dryRun)
      : terminal_(isatty(STDERR_FILENO) != 0), verify_(verify), dryRun_(dryRun) {}

  app::ProgressDisplay& Progress() override { return progress_; }

  void TableStarted(const QString& name, long long rows) override {
    table_ = name;
    rows_ = rows;
    clock_.start();
    // Reset so the first RowsDone of this table prints at once.
    lastLine_ = -1;
  }

  void RowsDone(long long done, long long total) override {
    // Nothing is printed when standard error is not a terminal. Otherwise a line is written at
    // most every 200 ms, but the call with done equal to total always prints; e.g. calls at 0, 150
    // and 260 ms print at 0 and 260.
    if (!terminal_ || (lastLine_ >= 0 && clock_.elapsed() - lastLine_ < 200 && done != total)) {
      return;
    }
    lastLine_ = clock_.elapsed();
    const double seconds = static_cast<double>(clock_.elapsed()) / 1000.0;
    // Rows per second so far, e.g. 5000 rows after 2.5 s gives 2000; 0 when no time has passed.
    const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0.0;
    // The carriage return and the erase-line sequence rewrite one terminal line each time instead
    // of adding lines.
    WriteTo(stderr, QStringLiteral("\r\033[K%1: %2 of %3 rows, %4 rows/s")
                        .arg(table_)
                        .arg(done)
                        .arg(total)
                        .arg(static_cast<long long>(rate)));
  }

  void TableFinished(const transfer::TableOutcome& outcome) override {
    // The progress line is erased only when one was printed, so the table's result line starts
    // clean.
    if (terminal_ && lastLine_ >= 0) {
      WriteTo(stderr, QStringLiteral("\r\033[K"));
    }
    lastLine_ = -1;
    outcomes_.push_back(outcome);
    // 0 when no schema step of this table failed, since value() gives the default for a missing
    // key.
    const int schemaFailures = schemaFailures_.value(outcome.name);
    QJsonObject json{{"name", outcome.name},       {"read", outcome.read},
                     {"written", outcome.written}, {"rejected", outcome.rejected},
                     {"seconds", outcome.seconds}, {"failed", outcome.failed}};
    if (schemaFailures > 0) {
      json.insert("schema_parts_missing", schemaFailures);
    }
    // A dry run stores the table's planned statements and takes them out of planned_, so whatever
    // remains there was planned after the last table finished. It prints no line and is not
    // verified.
    if (dryRun_) {
      json.insert("statements", planned_.take(outcome.name));
      tables_.append(json);
      return;
    }
    QString verdict;
    // Verification runs only for a table that did not fail and while no stop is asked, so a
    // stopping copy starts no compare.
    if (verify_ != nullptr && !outcome.failed && !StopRequested()) {
      const engine::TableComparison c = verify_->Compare(outcome.name.toStdString());
      WriteDifferences(c);
      json.insert("verify", ComparisonJson(c));
      verdict = QStringLiteral(", verified: ") + ComparisonVerdict(c);
      // Each table that differs makes finish return 1.
      if (!c.Equal()) {
        ++differing_;
      }
    }
    tables_.append(json);
    WriteTo(stdout,
            line(outcome.name, outcome.read, outcome.written, outcome.rejected, outcome.seconds) +
                (outcome.failed ? QStringLiteral(" (failed)") : QString()) +
                (schemaFailures > 0 ? QStringLiteral(", %1 part%2 of its schema missing")
                                          .arg(schemaFailures)
                                          .arg(schemaFailures == 1 ? "" : "s")
                                    : QString()) +
                verdict + QStringLiteral("\n"));
  }

  void SchemaNotice(const QString& text) override {
    WriteTo(stderr, QStringLiteral("quillfen copy: ") + text + QStringLiteral("\n"));
  }

  void SchemaStepFailed(const QString& table) override { ++schemaFailures_[table]; }

  // Each table's statements under a comment naming it; the foreign keys,
  // made once every table is in, come last under their tables' names.
  void StatementPlanned(const QString& table, const QString& sql) override {
    // A header comment is written whenever the table changes, so statements of one table planned
    // apart get a header each time.
    if (table != lastPlanned_) {
      WriteTo(stdout, QStringLiteral("-- %1\n").arg(table));
      lastPlanned_ = table;
    }
    WriteTo(stdout, sql + QStringLiteral(";\n"));
    // The array is copied out, appended to and put back, because value() returns a copy.
    QJsonArray statements = planned_.value(table);
    statements.append(sql);
    planned_.insert(table, statements);
  }

  bool StopRequested() override { return StopSignal() != 0; }

  void TableSkipped(const QString& name) override {
    // Remembered so that notReached does not list a skipped table.
    skipped_.push_back(name);
    WriteTo(stderr, QStringLiteral("skipped %1: the target already has a table of that name; "
                                   "--overwrite replaces it\n")
                        .arg(name));
  }

  // Says which of `selected` were not reached when the copy was stopped.
  void notReached(const QStringList& selected) const {
    for (const QString& name : selected) {
      // A table counts as reached once it finished, with any outcome, or was skipped.
      const bool reached =
          std::any_of(outcomes_.begin(), outcomes_.end(),
                      [&](const transfer::TableOutcome& o) { return o.name == name; }) ||
          std::find(skipped_.begin(), skipped_.end(), name) != skipped_.end();
      if (!reached) {
        WriteTo(stdout, name + QStringLiteral(": not copied, the copy was stopped before it\n"));
      }
    }
  }

  // The tables copied, as JSON.
  const QJsonArray& tables() const { return tables_; }

  // Prints the total; the exit status. A table that differs after its copy
  // counts as a table rejected, a part of a table's schema that could not be
  // made as a failure.
  int finish() const {
    // A dry run prints no total and fails only when a schema step failed; its row counts are not
    // judged.
    const bool schemaFailed = !schemaFailures_.isEmpty();
    if (dryRun_) {
      return schemaFailed ? kSomethingFailed : kDone;
    }
    long long read = 0, written = 0, rejected = 0;
    double seconds = 0;
    bool failed = false;
    // A table with any rejected row fails the run just as a failed table does; e.g. 100 read, 99
    // written and 1 rejected give status 1.
    for (const transfer::TableOutcome& o : outcomes_) {
      read += o.read;
      written += o.written;
      rejected += o.rejected;
      seconds += o.seconds;
      failed = failed || o.failed || o.rejected > 0;
    }
    WriteTo(stdout,
            line(QStringLiteral("total"), read, written, rejected, seconds) +
                (verify_ != nullptr ? QStringLiteral(", %1 table%2 differing after the copy")
                                          .arg(differing_)
                                          .arg(differing_ == 1 ? "" : "s")
                                    : QString()) +
                QStringLiteral("\n"));
    return failed || schemaFailed || differing_ > 0 ? kSomethingFailed : kDone;
  }

  // Statements planned after the last table finished (the foreign keys), by
  // table, for the JSON summary.
  QJsonObject lateStatements() const {
    QJsonObject late;
    for (auto it = planned_.begin(); it != planned_.end(); ++it) {
      late.insert(it.key(), it.value());
    }
    return late;
  }

 private:
  static QString line(const QString& name, long long read, long long written, long long rejected,
                      double seconds) {
    // Seconds with two decimals: 3.14159 prints as "3.14 s".
    return QStringLiteral("%1: %2 read, %3 written, %4 rejected, %5 s")
        .arg(name)
        .arg(read)
        .arg(written)
        .arg(rejected)
        .arg(seconds, 0, 'f', 2);
  }

  // Whether standard error is a terminal, fixed at construction; when it is not, no progress lines
  // are written.
  bool terminal_;
  // Points into RunCopyCommand's unique_ptr, declared before the host so it outlives it; null
  // without --verify.
  engine::TableComparer* verify_;
  bool dryRun_;
  // Failed schema steps per table name; any entry makes the run fail.
  QMap<QString, int> schemaFailures_;
  // Planned statements per table in a dry run, taken out table by table in TableFinished.
  QMap<QString, QJsonArray> planned_;
  // The table of the last header written, so a header is not repeated for consecutive statements.
  QString lastPlanned_;
  int differing_ = 0;
  QJsonArray tables_;
  ::program::Progress progress_;
  QString table_;
  long long rows_ = 0;
  QElapsedTimer clock_;
  // Elapsed milliseconds at the last progress line, or -1 when none has been printed for the
  // current table.
  qint64 lastLine_ = -1;
  // Every finished table, for the total and for notReached.
  std::vector<transfer::TableOutcome> outcomes_;
  std::vector<QString> skipped_;
};

struct CopyRequest {
  // The direction must still be given; RunCopyCommand refuses a command line without one.
  transfer::Direction direction = transfer::Direction::ToFirebird;
  bool overwrite = false;
  bool verify = false;
  transfer::TransferOptions options;
  QString json;
  LoginOverrides logins;
  QStringList tables;
};

int usageError(const QString& why) {
  WriteTo(stderr,
          QStringLiteral("quillfen copy: ") + why + QStringLiteral("\n\n") + CopyUsageText());
  return kUsageOrLogin;
}

// The totals are summed from the host's JSON entries, which carry each table's read, written and
// rejected counts.
bool writeJson(JsonOutput& json, const CopyRequest& request, const ConsoleHost& host, int status) {
  long long read = 0, written = 0, rejected = 0;
  for (const auto& t : host.tables()) {
    read += t.toObject().value("read").toInteger();
    written += t.toObject().value("written").toInteger();
    rejected += t.toObject().value("rejected").toInteger();
  }
  QJsonObject summary{
      {"command", "copy"},
      {"direction",
       request.direction == transfer::Direction::ToFirebird ? "to-firebird" : "to-mysql"},
      {"schema", request.options.fullSchema ? "full" : "columns"},
      {"tables", host.tables()},
      {"total", QJsonObject{{"read", read}, {"written", written}, {"rejected", rejected}}},
      {"status", status}};
  // Only a dry run carries the statements left in the host, those planned after the last table
  // finished.
  if (request.options.dryRun) {
    summary.insert("dry_run", true);
    summary.insert("foreign_keys", host.lateStatements());
  }
  return json.Write(summary);
}

}  // namespace

QString ProgramUsageText() {
  return QStringLiteral(
             "Usage: quillfen                 open the setup and transfer windows\n"
             "       quillfen copy --help     copy tables from a shell (see there)\n"
             "       quillfen compare --help  compare the tables of both databases\n"
             "       quillfen drop --help     drop tables from a shell\n"
             "       quillfen rename --help   rename a table from a shell\n"
             "       quillfen help [COMMAND]  this text, or a command's\n"
             "\n"
             "The shell commands need no display. Each takes the login options below.\n"
             "\n") +
         LoginOptionsUsage();
}

QString CopyUsageText() {
  return QStringLiteral(
             "Usage: quillfen copy --to-firebird [--overwrite] [--verify] [--json FILE]\n"
             "                     [--schema=full|columns] [--dry-run]\n"
             "                     [LOGIN OPTIONS] [TABLE ...]\n"
             "       quillfen copy --to-mysql    [--overwrite] [--verify] [--json FILE]\n"
             "                     [--schema=full|columns] [--dry-run]\n"
             "                     [LOGIN OPTIONS] [TABLE ...]\n"
             "\n"
             "Copies tables as the transfer window's send buttons do, without a window:\n"
             "--to-firebird copies MySQL tables into the Firebird database, --to-mysql\n"
             "Firebird tables into the MySQL database. The logins are the ones the setup\n"
             "window saved (XDG_CONFIG_HOME chooses another settings folder), changed by\n"
             "the login options below.\n"
             "\n"
             "TABLE names are source tables as the source list shows them; without any,\n"
             "every table of that list is copied. A table the target already lists is\n"
             "replaced only with --overwrite; otherwise it is skipped, with a line on\n"
             "standard error.\n"
             "\n"
             "Each error report goes to standard error, with the same text the window\n"
             "shows, and the copy goes on. At the end, one line per table on standard\n"
             "output (rows read, written, rejected, seconds) and a total.\n"
             "\n"
             "--schema=full makes each table as its source declares it: columns of the\n"
             "source's exact types where the target has them, NOT NULL, defaults,\n"
             "numbering that goes on past the copied rows, keys and indexes (made once\n"
             "the rows are in), foreign keys between the tables copied (made once every\n"
             "table is in) and comments; what cannot come along is reported and the copy\n"
             "goes on. --schema=columns, the default, makes columns only, as the\n"
             "window does unless its \"Copy keys, indexes and exact types\" is checked.\n"
             "--dry-run prints every statement the copy would run on the target, table by\n"
             "table, and changes neither database.\n"
             "\n"
             "--verify compares each table with its source right after its copy, as\n"
             "`quillfen compare` does; its verdict ends the table's line, its differences\n"
             "go to standard error, and a table that differs counts as a table rejected.\n"
             "--json FILE writes the summary as JSON: {\"command\": \"copy\", \"direction\",\n"
             "\"tables\": [{\"name\", \"read\", \"written\", \"rejected\", \"seconds\", "
             "\"failed\",\n"
             "\"verify\": {...}}], \"total\": {...}, \"status\": N}.\n"
             "\n"
             "Ctrl+C or SIGTERM stops the copy after the rows under way: what was read\n"
             "is sent and committed, the summary says what arrived, and the exit status\n"
             "is 130 (SIGINT) or 143 (SIGTERM).\n"
             "\n"
             "Exit status: 0 when every row of every table arrived (skipped tables\n"
             "aside), 1 when a row or a table was rejected or failed or a part of a\n"
             "table's schema could not be made, 2 for a usage error or a login that\n"
             "cannot be opened.\n"
             "\n") +
         LoginOptionsUsage();
}

int RunCopyCommand(const QStringList& arguments) {
  CopyRequest request;
  bool directionGiven = false;
  // Help is found anywhere among the arguments, before any parsing.
  if (arguments.contains(QStringLiteral("--help")) || arguments.contains(QStringLiteral("-h"))) {
    WriteTo(stdout, CopyUsageText());
    return kDone;
  }
  QString error;
  // Login options come out first; the loop below returns at the first problem it finds.
  const QStringList rest = TakeLoginOptions(arguments, request.logins, error);
  if (!error.isEmpty()) {
    return usageError(error);
  }
  for (int i = 0; i < rest.size(); ++i) {
    const QString& a = rest[i];
    // --json and --schema are tried in turn; when neither yields a value but error was set, one of
    // them lacked its value and the command stops with that message.
    if (auto json = OptionValue(rest, i, QStringLiteral("--json"),
                                QStringLiteral("--json needs a file name"), error)) {
      request.json = *json;
    } else if (auto schema = OptionValue(rest, i, QStringLiteral("--schema"),
                                         QStringLiteral("--schema needs full or columns"), error)) {
      if (*schema != QLatin1String("full") && *schema != QLatin1String("columns")) {
        return usageError(QStringLiteral("--schema takes full or columns, not ") + *schema);
      }
      request.options.fullSchema = *schema == QLatin1String("full");
    } else if (!error.isEmpty()) {
      return usageError(error);
    } else if (a == QLatin1String("--verify")) {
      request.verify = true;
    } else if (a == QLatin1String("--dry-run")) {
      request.options.dryRun = true;
    } else if (a == QLatin1String("--to-firebird") || a == QLatin1String("--to-mysql")) {
      // A second direction is refused even when it repeats the first.
      if (directionGiven) {
        return usageError(QStringLiteral("give one direction only"));
      }
      directionGiven = true;
      request.direction = a == QLatin1String("--to-firebird") ? transfer::Direction::ToFirebird
                                                              : transfer::Direction::ToMySql;
    } else if (a == QLatin1String("--overwrite")) {
      request.overwrite = true;
    } else if (a.startsWith(QLatin1String("-"))) {
      return usageError(QStringLiteral("unknown option ") + a);
    } else {
      request.tables << a;
    }
  }
  if (!directionGiven) {
    return usageError(QStringLiteral("say --to-firebird or --to-mysql"));
  }
  // Checked after the loop, so the order of the two options does not matter.
  if (request.verify && request.options.dryRun) {
    return usageError(QStringLiteral("--verify needs a copy, which --dry-run does not make"));
  }

  const bool toFirebird = request.direction == transfer::Direction::ToFirebird;
  JsonOutput json;
  // Opened before any login is tried, so a bad file name costs no connection.
  if (!json.Open(request.json, error)) {
    return usageError(error);
  }
  const ShellLogins logins(request.logins);
  if (!LoginsOpen(logins, Sides::Both, "copy")) {
    return kUsageOrLogin;
  }
  ConsoleDialogs console;
  // The transfer's Yes/No question is answered Yes only with --overwrite, otherwise No.
  console.yesNoAnswer = request.overwrite ? app::Answer::Yes : app::Answer::No;
  app::PlainTableList mysqlList;
  app::PlainTableList firebirdList;
  if (!FillList(logins, true, mysqlList, "copy") ||
      !FillList(logins, false, firebirdList, "copy")) {
    return kUsageOrLogin;
  }

  app::PlainTableList& source = toFirebird ? mysqlList : firebirdList;
  // An unknown name fails before anything is copied; with no names, every source table is
  // selected.
  const QString missing = SelectNamed(source, request.tables);
  if (!missing.isEmpty()) {
    return usageError(
        QStringLiteral("the %1 database has no table %2")
            .arg(toFirebird ? QStringLiteral("MySQL") : QStringLiteral("Firebird"), missing));
  }
  // Built only with --verify; declared before host, so it outlives the pointer the host keeps.
  std::unique_ptr<engine::TableComparer> verify;
  if (request.verify) {
    engine::CompareOptions options;
    options.stopRequested = [] { return StopSignal() != 0; };
    verify = std::make_unique<engine::TableComparer>(logins.MySqlConnectionString(),
                                                     logins.FirebirdConnectionString(), options);
  }
  ConsoleHost host(verify.get(), request.options.dryRun);
  // An empty source list skips SendTables; finish then prints a zero total, and the status is 0
  // unless a box was shown.
  if (source.ListCount() > 0) {
    transfer::SendTables(request.direction, logins, mysqlList, firebirdList, host, request.options);
  }
  // On a stop, the selected tables not reached are listed and the total is printed with its status
  // discarded; the JSON and the exit status carry the signal's status.
  if (const int signal = StopSignal()) {
    QStringList selected;
    for (int i = 0; i < source.ListCount(); ++i) {
      if (source.Selected(i)) {
        selected << source.List(i);
      }
    }
    host.notReached(selected);
    host.finish();
    writeJson(json, request, host, StatusForSignal(signal));
    WriteTo(stderr, QStringLiteral("quillfen copy: stopped by %1; the rows read before it were "
                                   "sent and committed\n")
                        .arg(signal == SIGINT ? QStringLiteral("Ctrl+C (SIGINT)")
                                              : QStringLiteral("SIGTERM")));
    return StatusForSignal(signal);
  }
  int status = host.finish();
  // A report outside the tables' rows (closing a connection, say) counts too.
  status = status == kDone && console.shown > 0 ? kSomethingFailed : status;
  // A failed JSON write gives 1 whatever the status was.
  if (!writeJson(json, request, host, status)) {
    WriteTo(stderr, QStringLiteral("quillfen copy: the JSON summary could not be written\n"));
    return kSomethingFailed;
  }
  return status;
}

}  // namespace program
