/*
 * Runs the drop and rename shell commands. Each one parses its arguments into a Request and
 * rejects usage errors with the usage text on standard error. It then hands runOnList a lambda
 * that calls the transfer module's delete or rename. runOnList opens only the chosen side's login,
 * fills a table list from that database, selects the named tables and runs the lambda with a host
 * that reports stop signals. The exit status comes from a stop signal first, then from whether the
 * console showed any message.
 */
#include "program/MaintenanceCommand.h"

#include "app/PlainTableList.h"
#include "program/Console.h"
#include "program/StopSignals.h"
#include "transfer/MaintenanceCommands.h"
#include "transfer/TransferHost.h"

namespace program {
namespace {

// The parsed arguments: `mysql` picks the side, and `names` holds, in order, every word that is
// neither a login option nor a recognised flag.
struct Request {
  bool mysql = false;
  QStringList names;
  LoginOverrides logins;
};

// Reads "--mysql" or "--firebird", the login options and the names; empty
// `error` when fine.
Request parse(const QStringList& arguments, QString& error) {
  Request r;
  // Side flags are counted so that both, neither or a repeat are all rejected; for example,
  // `--mysql --mysql` counts 2 and fails.
  int sides = 0;
  const QStringList rest = TakeLoginOptions(arguments, r.logins, error);
  for (const QString& a : rest) {
    if (a == QLatin1String("--mysql") || a == QLatin1String("--firebird")) {
      r.mysql = a == QLatin1String("--mysql");
      ++sides;
    } else if (a.startsWith(QLatin1String("--")) && error.isEmpty()) {
      error = QStringLiteral("unknown option ") + a;
    } else {
      r.names << a;
    }
  }
  if (error.isEmpty() && sides != 1) {
    error = QStringLiteral("say --mysql or --firebird, once");
  }
  return r;
}

bool wantsHelp(const QStringList& arguments) {
  return arguments.contains(QStringLiteral("--help")) || arguments.contains(QStringLiteral("-h"));
}

// Prints "quillfen WORD: WHY", a blank line and the usage on standard error, then returns the
// usage/login status.
int usageError(const char* command, const QString& why, const QString& usage) {
  WriteTo(stderr,
          QStringLiteral("quillfen %1: %2\n\n").arg(QString::fromLatin1(command), why) + usage);
  return kUsageOrLogin;
}

const char* databaseName(bool mysql) {
  return mysql ? "MySQL" : "Firebird";
}

// Runs `command` on the list of the request's database with the named
// tables selected; the exit status.
template <class Command>
int runOnList(const char* word, const Request& request, const QStringList& selected,
              ConsoleDialogs& console, const QString& usage, Command command) {
  // Only the side the command works on: the other's server may be down.
  const ShellLogins logins(request.logins);
  if (!LoginsOpen(logins, request.mysql ? Sides::MySql : Sides::Firebird, word)) {
    return kUsageOrLogin;
  }
  // The list is filled from the chosen database only, and the requested names are then selected in
  // it.
  app::PlainTableList list;
  if (!FillList(logins, request.mysql, list, word)) {
    return kUsageOrLogin;
  }
  // A non-empty result names a requested table that is not in the list. That is reported as a
  // usage error before the command runs.
  const QString missing = SelectNamed(list, selected);
  if (!missing.isEmpty()) {
    return usageError(word,
                      QStringLiteral("the %1 database has no table %2")
                          .arg(QString::fromLatin1(databaseName(request.mysql)), missing),
                      usage);
  }
  // Ctrl+C or kill stop a drop between tables.
  struct ShellHost : transfer::CommandHost {
    bool StopRequested() override { return StopSignal() != 0; }
  } host;
  command(logins, list, host);
  // A signal takes precedence over the console's count, so a stopped run exits with 128 plus the
  // signal number even if messages were shown.
  if (const int signal = StopSignal()) {
    return StatusForSignal(signal);
  }
  // Any message shown on the console during the command makes the status 1; if none was shown, the
  // status is 0.
  return console.shown > 0 ? kSomethingFailed : kDone;
}

}  // namespace

QString DropUsageText() {
  return QStringLiteral(
             "Usage: quillfen drop --mysql|--firebird [LOGIN OPTIONS] TABLE ...\n"
             "\n"
             "Drops the named tables of the MySQL or the Firebird database, as the\n"
             "transfer window's \"Delete Table/s\" does, with the logins the setup window\n"
             "saved. There is no question. A table that cannot be dropped is reported on\n"
             "standard error and the others are still dropped.\n"
             "\n"
             "Only the login of that database is used; the other may be down.\n"
             "\n"
             "Exit status: 0 when every table was dropped, 1 when one was not, 2 for a\n"
             "usage error or a login that cannot be opened.\n"
             "\n") +
         LoginOptionsUsage();
}

QString RenameUsageText() {
  return QStringLiteral(
             "Usage: quillfen rename --mysql|--firebird [LOGIN OPTIONS] OLD NEW\n"
             "\n"
             "Renames table OLD of the MySQL or the Firebird database to NEW, as the\n"
             "transfer window's \"Rename Table\" does, with the logins the setup window\n"
             "saved. Firebird has no statement that renames a table: the table is\n"
             "copied whole under the new name with its keys, indices and defaults, and\n"
             "the old one dropped; a table that cannot be moved without losing something\n"
             "(views, procedures, triggers or foreign keys that depend on it, computed\n"
             "columns) is left as it is, with a message that says why.\n"
             "\n"
             "Only the login of that database is used; the other may be down.\n"
             "\n"
             "Exit status: 0 when the table was renamed, 1 when it was not, 2 for a\n"
             "usage error or a login that cannot be opened.\n"
             "\n") +
         LoginOptionsUsage();
}

int RunDropCommand(const QStringList& arguments) {
  if (wantsHelp(arguments)) {
    WriteTo(stdout, DropUsageText());
    return kDone;
  }
  QString error;
  const Request request = parse(arguments, error);
  // Drop needs at least one table name, so `drop --mysql` alone is a usage error.
  if (error.isEmpty() && request.names.isEmpty()) {
    error = QStringLiteral("name the tables to drop");
  }
  if (!error.isEmpty()) {
    return usageError("drop", error, DropUsageText());
  }
  ConsoleDialogs console;
  // Maps the request's flag to the transfer module's side value, which the lambda below captures.
  const auto side = request.mysql ? transfer::Side::MySql : transfer::Side::Firebird;
  return runOnList(
      "drop", request, request.names, console, DropUsageText(),
      [&](const ShellLogins& logins, app::PlainTableList& list, transfer::CommandHost& host) {
        transfer::DeleteTables(side, logins, list, host);
      });
}

int RunRenameCommand(const QStringList& arguments) {
  if (wantsHelp(arguments)) {
    WriteTo(stdout, RenameUsageText());
    return kDone;
  }
  QString error;
  const Request request = parse(arguments, error);
  // Exactly two names are needed, OLD then NEW, and NEW may not be the empty string, as in `rename
  // --mysql a ""`.
  if (error.isEmpty() && (request.names.size() != 2 || request.names[1].isEmpty())) {
    error = QStringLiteral("give the table's name and its new name");
  }
  if (!error.isEmpty()) {
    return usageError("rename", error, RenameUsageText());
  }
  ConsoleDialogs console;
  // The new name is the answer to the window's input box.
  console.inputAnswer = request.names[1];
  const auto side = request.mysql ? transfer::Side::MySql : transfer::Side::Firebird;
  // Only OLD is passed as a selected name, so a NEW that does not exist yet is not reported as a
  // missing table.
  return runOnList(
      "rename", request, {request.names[0]}, console, RenameUsageText(),
      [&](const ShellLogins& logins, app::PlainTableList& list, transfer::CommandHost& host) {
        // The table to rename is the current item as well.
        list.SetListIndex(list.IndexOf(request.names[0]));
        transfer::RenameTable(side, logins, list, host);
      });
}

}  // namespace program
