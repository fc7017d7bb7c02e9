/*
 * Runs the compare command: the arguments become a Request, the JSON file is opened, both logins
 * are checked and both table lists are filled, and each named or shared table then goes through
 * one engine::TableComparer. The ComparisonReport helpers turn each result into difference lines,
 * a verdict line and a JSON object. These are tallied into a total line, a JSON summary and the
 * exit status.
 */
#include "program/CompareCommand.h"

#include <QJsonArray>
#include <QJsonObject>

#include "app/PlainTableList.h"
#include "engine/TableComparison.h"
#include "program/ComparisonReport.h"
#include "program/Console.h"
#include "program/JsonOutput.h"
#include "program/OptionValue.h"
#include "program/StopSignals.h"

namespace program {
namespace {

// The parsed command line: login overrides for ShellLogins, the --json file name (empty when not
// given) and the table names in the order given, duplicates kept.
struct Request {
  LoginOverrides logins;
  QString json;
  QStringList tables;
};

// Prints the reason and the whole usage text to standard error, and returns 2, the status a failed
// login also gets.
int usageError(const QString& why) {
  WriteTo(stderr,
          QStringLiteral("quillfen compare: ") + why + QStringLiteral("\n\n") + CompareUsageText());
  return kUsageOrLogin;
}

// Reads the arguments; empty `error` when they are fine.
Request parse(const QStringList& arguments, QString& error) {
  Request r;
  // Login options come out first. If that sets error, the loop below never runs, since its
  // condition tests error; an unknown option stops it the same way, so only the first one is
  // reported.
  const QStringList rest = TakeLoginOptions(arguments, r.logins, error);
  for (int i = 0; i < rest.size() && error.isEmpty(); ++i) {
    const QString& a = rest[i];
    // When OptionValue yields nothing but has set error, the --json argument could not be used and
    // parsing stops.
    if (auto json = OptionValue(rest, i, QStringLiteral("--json"),
                                QStringLiteral("--json needs a file name"), error)) {
      r.json = *json;
    } else if (!error.isEmpty()) {
      break;
    } else if (a.startsWith(QLatin1String("-"))) {
      error = QStringLiteral("unknown option ") + a;
    } else {
      r.tables << a;
    }
  }
  return r;
}

// A table only one side holds is always unequal; missing_in names the side that lacks it.
QJsonObject missingJson(const QString& name, const char* side) {
  return QJsonObject{{"name", name}, {"equal", false}, {"missing_in", QString::fromLatin1(side)}};
}

}  // namespace

QString CompareUsageText() {
  return QStringLiteral(
             "Usage: quillfen compare [LOGIN OPTIONS] [--json FILE] [TABLE ...]\n"
             "\n"
             "Compares each MySQL table with the Firebird table of the same name, value\n"
             "by value as a copy keeps them: a MySQL zero date equals NULL, fractions of\n"
             "a second count to the ten-thousandth Firebird keeps, floating-point numbers\n"
             "by their bits, exact numbers digit for digit (12.50 equals 12.5), text by\n"
             "its characters and bytes by their bytes; NULL and '' differ. A value of a\n"
             "type the other database lacks compares as the copy writes it (a Firebird\n"
             "TIME as its text in MySQL, a DATE as a DATETIME at midnight).\n"
             "\n"
             "TABLE names are as the MySQL list shows them; without any, every table\n"
             "both databases hold is compared. A table with a primary key, or a unique\n"
             "key over NOT NULL columns, on either side is read from both in the order\n"
             "of that key: up to 10 differences per table go to standard error, each\n"
             "with its key, the column and both values (long ones cut around the first\n"
             "character that differs), or the row found on one side only. Any other\n"
             "table is compared by its row counts and a digest of its rows, which does\n"
             "not depend on their order; a difference then names the table only.\n"
             "\n"
             "One line per table on standard output (\"equal, N rows\" or what differs)\n"
             "and a total. --json FILE writes the same as JSON: {\"command\": \"compare\",\n"
             "\"tables\": [{\"name\", \"equal\", \"key\", \"mysql_rows\", \"firebird_rows\",\n"
             "\"rows_with_different_values\", \"only_in_mysql\", \"only_in_firebird\",\n"
             "\"differences\": [...], \"seconds\", ...}], \"total\": {...}, \"status\": N}.\n"
             "\n"
             "Exit status: 0 when every table is equal, 1 when one differs, is missing\n"
             "or cannot be read, 2 for a usage error or a login that cannot be opened;\n"
             "130 or 143 when Ctrl+C or SIGTERM stopped it.\n"
             "\n") +
         LoginOptionsUsage();
}

int RunCompareCommand(const QStringList& arguments) {
  // Looked for before parsing, so --help wins even beside an unknown option.
  if (arguments.contains(QStringLiteral("--help")) || arguments.contains(QStringLiteral("-h"))) {
    WriteTo(stdout, CompareUsageText());
    return kDone;
  }
  QString error;
  const Request request = parse(arguments, error);
  if (!error.isEmpty()) {
    return usageError(error);
  }
  JsonOutput json;
  // Opened before any login is tried, so a JSON file that cannot be opened fails without
  // contacting either server.
  if (!json.Open(request.json, error)) {
    return usageError(error);
  }
  const ShellLogins logins(request.logins);
  if (!LoginsOpen(logins, Sides::Both, "compare")) {
    return kUsageOrLogin;
  }
  // While it lives, any box the app layer raises is written to standard error rather than shown.
  ConsoleDialogs console;
  app::PlainTableList mysqlList;
  app::PlainTableList firebirdList;
  if (!FillList(logins, true, mysqlList, "compare") ||
      !FillList(logins, false, firebirdList, "compare")) {
    return kUsageOrLogin;
  }
  QStringList tables = request.tables;
  // Without names, only tables both lists hold are taken, in the MySQL list's order, so none can
  // be missing; named tables are taken as given and may be missing on either side.
  if (tables.isEmpty()) {
    for (int i = 0; i < mysqlList.ListCount(); ++i) {
      if (firebirdList.IndexOf(mysqlList.List(i)) >= 0) {
        tables << mysqlList.List(i);
      }
    }
  }

  engine::CompareOptions options;
  // The comparer gets the same stop test as the loop, so it can stop inside a table.
  options.stopRequested = [] { return StopSignal() != 0; };
  engine::TableComparer comparer(logins.MySqlConnectionString(), logins.FirebirdConnectionString(),
                                 options);
  QJsonArray results;
  int equal = 0;
  int compared = 0;
  for (const QString& name : tables) {
    if (StopSignal() != 0) {
      break;
    }
    ++compared;
    // MySQL is checked first, so a name neither side holds is reported missing in MySQL.
    const char* missing = mysqlList.IndexOf(name) < 0      ? "mysql"
                          : firebirdList.IndexOf(name) < 0 ? "firebird"
                                                           : nullptr;
    if (missing != nullptr) {
      // A missing table counts as compared but not as equal.
      WriteTo(stdout, QStringLiteral("%1: missing in %2\n")
                          .arg(name, QString::fromLatin1(missing) == QLatin1String("mysql")
                                         ? QStringLiteral("MySQL")
                                         : QStringLiteral("Firebird")));
      results.append(missingJson(name, missing));
      continue;
    }
    const engine::TableComparison c = comparer.Compare(name.toStdString());
    WriteDifferences(c);
    WriteTo(stdout, name + QStringLiteral(": ") + ComparisonVerdict(c) + QStringLiteral("\n"));
    results.append(ComparisonJson(c));
    equal += c.Equal() ? 1 : 0;
  }
  // Read once after the loop, so a stop during the last table's compare still sets the signal's
  // status although every table was reached.
  const int signal = StopSignal();
  // Example: 5 tables, stopped before the fourth with 2 equal, prints "total: 2 of 5 tables equal,
  // 2 not compared".
  WriteTo(stdout, QStringLiteral("total: %1 of %2 tables equal%3\n")
                      .arg(equal)
                      .arg(tables.size())
                      .arg(compared < tables.size()
                               ? QStringLiteral(", %1 not compared").arg(tables.size() - compared)
                               : QString()));
  // Missing, unequal and uncompared tables all count against equal; with no tables, 0 equals 0 and
  // the status is 0.
  int status = equal == tables.size() ? kDone : kSomethingFailed;
  if (signal != 0) {
    status = StatusForSignal(signal);
  }
  const QJsonObject summary{
      {"command", "compare"},
      {"tables", results},
      {"total", QJsonObject{{"tables", static_cast<int>(tables.size())}, {"equal", equal}}},
      {"status", status}};
  // A failed JSON write turns success into 1 and leaves a failure or signal status unchanged.
  if (!json.Write(summary)) {
    WriteTo(stderr, QStringLiteral("quillfen compare: the JSON summary could not be written\n"));
    return status == kDone ? kSomethingFailed : status;
  }
  return status;
}

}  // namespace program
