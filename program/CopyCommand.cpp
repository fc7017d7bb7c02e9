#include "program/CopyCommand.h"

#include <unistd.h>

#include <QElapsedTimer>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "app/PlainTableList.h"
#include "app/TableList.h"
#include "program/Console.h"
#include "program/StopSignals.h"
#include "transfer/TransferCommand.h"
#include "transfer/TransferHost.h"

namespace program {
namespace {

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
  ConsoleHost() : terminal_(isatty(STDERR_FILENO) != 0) {}

  app::ProgressDisplay& Progress() override { return progress_; }

  void TableStarted(const QString& name, long long rows) override {
    table_ = name;
    rows_ = rows;
    clock_.start();
    lastLine_ = -1;
  }

  void RowsDone(long long done, long long total) override {
    if (!terminal_ || (lastLine_ >= 0 && clock_.elapsed() - lastLine_ < 200 && done != total)) {
      return;
    }
    lastLine_ = clock_.elapsed();
    const double seconds = static_cast<double>(clock_.elapsed()) / 1000.0;
    const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0.0;
    WriteTo(stderr, QStringLiteral("\r\033[K%1: %2 of %3 rows, %4 rows/s")
                        .arg(table_)
                        .arg(done)
                        .arg(total)
                        .arg(static_cast<long long>(rate)));
  }

  void TableFinished(const transfer::TableOutcome& outcome) override {
    if (terminal_ && lastLine_ >= 0) {
      WriteTo(stderr, QStringLiteral("\r\033[K"));
    }
    lastLine_ = -1;
    outcomes_.push_back(outcome);
    WriteTo(stdout,
            line(outcome.name, outcome.read, outcome.written, outcome.rejected, outcome.seconds) +
                (outcome.failed ? QStringLiteral(" (failed)") : QString()) + QStringLiteral("\n"));
  }

  bool StopRequested() override { return StopSignal() != 0; }

  void TableSkipped(const QString& name) override {
    skipped_.push_back(name);
    WriteTo(stderr, QStringLiteral("skipped %1: the target already has a table of that name; "
                                   "--overwrite replaces it\n")
                        .arg(name));
  }

  // Says which of `selected` were not reached when the copy was stopped.
  void notReached(const QStringList& selected) const {
    for (const QString& name : selected) {
      const bool reached =
          std::any_of(outcomes_.begin(), outcomes_.end(),
                      [&](const transfer::TableOutcome& o) { return o.name == name; }) ||
          std::find(skipped_.begin(), skipped_.end(), name) != skipped_.end();
      if (!reached) {
        WriteTo(stdout, name + QStringLiteral(": not copied, the copy was stopped before it\n"));
      }
    }
  }

  // Prints the total; the exit status.
  int finish() const {
    long long read = 0, written = 0, rejected = 0;
    double seconds = 0;
    bool failed = false;
    for (const transfer::TableOutcome& o : outcomes_) {
      read += o.read;
      written += o.written;
      rejected += o.rejected;
      seconds += o.seconds;
      failed = failed || o.failed || o.rejected > 0;
    }
    WriteTo(stdout,
            line(QStringLiteral("total"), read, written, rejected, seconds) + QStringLiteral("\n"));
    return failed ? kSomethingFailed : kDone;
  }

 private:
  static QString line(const QString& name, long long read, long long written, long long rejected,
                      double seconds) {
    return QStringLiteral("%1: %2 read, %3 written, %4 rejected, %5 s")
        .arg(name)
        .arg(read)
        .arg(written)
        .arg(rejected)
        .arg(seconds, 0, 'f', 2);
  }

  bool terminal_;
  ::program::Progress progress_;
  QString table_;
  long long rows_ = 0;
  QElapsedTimer clock_;
  qint64 lastLine_ = -1;
  std::vector<transfer::TableOutcome> outcomes_;
  std::vector<QString> skipped_;
};

struct CopyRequest {
  transfer::Direction direction = transfer::Direction::ToFirebird;
  bool overwrite = false;
  QStringList tables;
};

int usageError(const QString& why) {
  WriteTo(stderr,
          QStringLiteral("quillfen copy: ") + why + QStringLiteral("\n\n") + CopyUsageText());
  return kUsageOrLogin;
}

}  // namespace

QString ProgramUsageText() {
  return QStringLiteral(
      "Usage: quillfen                 open the setup and transfer windows\n"
      "       quillfen copy --help     copy tables from a shell (see there)\n"
      "       quillfen drop --help     drop tables from a shell\n"
      "       quillfen rename --help   rename a table from a shell\n"
      "       quillfen --help          this text\n");
}

QString CopyUsageText() {
  return QStringLiteral(
      "Usage: quillfen copy --to-firebird [--overwrite] [TABLE ...]\n"
      "       quillfen copy --to-mysql    [--overwrite] [TABLE ...]\n"
      "\n"
      "Copies tables as the transfer window's send buttons do, without a window:\n"
      "--to-firebird copies MySQL tables into the Firebird database, --to-mysql\n"
      "Firebird tables into the MySQL database. The logins are the ones the setup\n"
      "window saved (XDG_CONFIG_HOME chooses another settings folder).\n"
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
      "Ctrl+C or SIGTERM stops the copy after the rows under way: what was read\n"
      "is sent and committed, the summary says what arrived, and the exit status\n"
      "is 130 (SIGINT) or 143 (SIGTERM).\n"
      "\n"
      "Exit status: 0 when every row of every table arrived (skipped tables\n"
      "aside), 1 when a row or a table was rejected or failed, 2 for a usage\n"
      "error or a login that cannot be opened.\n");
}

int RunCopyCommand(const QStringList& arguments) {
  CopyRequest request;
  bool directionGiven = false;
  for (const QString& a : arguments) {
    if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
      WriteTo(stdout, CopyUsageText());
      return kDone;
    }
    if (a == QLatin1String("--to-firebird") || a == QLatin1String("--to-mysql")) {
      if (directionGiven) {
        return usageError(QStringLiteral("give one direction only"));
      }
      directionGiven = true;
      request.direction = a == QLatin1String("--to-firebird") ? transfer::Direction::ToFirebird
                                                              : transfer::Direction::ToMySql;
    } else if (a == QLatin1String("--overwrite")) {
      request.overwrite = true;
    } else if (a.startsWith(QLatin1String("--"))) {
      return usageError(QStringLiteral("unknown option ") + a);
    } else {
      request.tables << a;
    }
  }
  if (!directionGiven) {
    return usageError(QStringLiteral("say --to-firebird or --to-mysql"));
  }

  const bool toFirebird = request.direction == transfer::Direction::ToFirebird;
  SavedLogins logins;
  if (!LoginsOpen(logins, "copy")) {
    return kUsageOrLogin;
  }
  ConsoleDialogs console;
  console.yesNoAnswer = request.overwrite ? app::Answer::Yes : app::Answer::No;
  app::PlainTableList mysqlList;
  app::PlainTableList firebirdList;
  if (!FillList(logins, true, mysqlList, "copy") ||
      !FillList(logins, false, firebirdList, "copy")) {
    return kUsageOrLogin;
  }

  app::PlainTableList& source = toFirebird ? mysqlList : firebirdList;
  const QString missing = SelectNamed(source, request.tables);
  if (!missing.isEmpty()) {
    return usageError(
        QStringLiteral("the %1 database has no table %2")
            .arg(toFirebird ? QStringLiteral("MySQL") : QStringLiteral("Firebird"), missing));
  }
  ConsoleHost host;
  if (source.ListCount() > 0) {
    transfer::SendTables(request.direction, logins, mysqlList, firebirdList, host);
  }
  if (const int signal = StopSignal()) {
    QStringList selected;
    for (int i = 0; i < source.ListCount(); ++i) {
      if (source.Selected(i)) {
        selected << source.List(i);
      }
    }
    host.notReached(selected);
    host.finish();
    WriteTo(stderr, QStringLiteral("quillfen copy: stopped by %1; the rows read before it were "
                                   "sent and committed\n")
                        .arg(signal == SIGINT ? QStringLiteral("Ctrl+C (SIGINT)")
                                              : QStringLiteral("SIGTERM")));
    return StatusForSignal(signal);
  }
  const int status = host.finish();
  // A report outside the tables' rows (closing a connection, say) counts too.
  return status == kDone && console.shown > 0 ? kSomethingFailed : status;
}

}  // namespace program
