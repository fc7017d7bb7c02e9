#include "program/CopyCommand.h"

#include <unistd.h>

#include <QElapsedTimer>
#include <cstdio>
#include <string>
#include <vector>

#include "ado/Connection.h"
#include "ado/Error.h"
#include "app/Dialogs.h"
#include "app/PlainTableList.h"
#include "app/TableList.h"
#include "connections/ConnectionStrings.h"
#include "connections/FirebirdModule.h"
#include "connections/LoginSource.h"
#include "connections/MySqlModule.h"
#include "connections/SetupWindow.h"
#include "transfer/TransferCommand.h"
#include "transfer/TransferHost.h"

namespace program {
namespace {

constexpr int kAllArrived = 0;
constexpr int kSomethingFailed = 1;
constexpr int kUsageOrLogin = 2;

void writeTo(FILE* stream, const QString& text) {
  const QByteArray bytes = text.toUtf8();
  std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
  std::fflush(stream);
}

// The window's line breaks (CR, CR LF) as a terminal's.
QString withLineFeeds(QString text) {
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return text;
}

// The logins the windows saved: the same store and the same defaults as the
// setup window's fields.
class SavedLogins : public connections::LoginSource {
 public:
  std::string FirebirdConnectionString() const override {
    using namespace connections;
    return connections::FirebirdConnectionString(value(kFirebirdDatabaseKey, QString()),
                                                 value(kFirebirdUserKey, "SYSDBA"),
                                                 value(kFirebirdPasswordKey, QString()));
  }
  std::string MySqlConnectionString() const override {
    using namespace connections;
    return connections::MySqlConnectionString(
        value(kMyServerKey, "localhost"), value(kMyUserKey, QString()),
        value(kMyPasswordKey, QString()), value(kMyDatabaseKey, QString()),
        value(kMyPortKey, "3306"));
  }

 private:
  static std::string value(const char* key, const QString& fallback) {
    return connections::GetLoginSetting(key, fallback).toStdString();
  }
};

// The window's questions answered from the command line, its reports written
// to standard error.
class ConsoleDialogs : public app::Dialogs {
 public:
  explicit ConsoleDialogs(bool overwrite) : overwrite_(overwrite) {}

  app::Answer message(QWidget*, const QString& text, const QString&, app::Buttons buttons,
                      app::Icon) override {
    if (buttons == app::Buttons::YesNo) {
      // The one question of a transfer: replace a table the target lists.
      return overwrite_ ? app::Answer::Yes : app::Answer::No;
    }
    writeTo(stderr, withLineFeeds(text) + QStringLiteral("\n\n"));
    return app::Answer::Ok;
  }
  QString input(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
  QString openFile(QWidget*, const app::OpenFileRequest&) override { return {}; }
  void openUrl(const QString&) override {}

 private:
  bool overwrite_;
};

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
    writeTo(stderr, QStringLiteral("\r\033[K%1: %2 of %3 rows, %4 rows/s")
                        .arg(table_)
                        .arg(done)
                        .arg(total)
                        .arg(static_cast<long long>(rate)));
  }

  void TableFinished(const transfer::TableOutcome& outcome) override {
    if (terminal_ && lastLine_ >= 0) {
      writeTo(stderr, QStringLiteral("\r\033[K"));
    }
    lastLine_ = -1;
    outcomes_.push_back(outcome);
    writeTo(stdout,
            line(outcome.name, outcome.read, outcome.written, outcome.rejected, outcome.seconds) +
                (outcome.failed ? QStringLiteral(" (failed)") : QString()) + QStringLiteral("\n"));
  }

  void TableSkipped(const QString& name) override {
    skipped_.push_back(name);
    writeTo(stderr, QStringLiteral("skipped %1: the target already has a table of that name; "
                                   "--overwrite replaces it\n")
                        .arg(name));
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
    writeTo(stdout,
            line(QStringLiteral("total"), read, written, rejected, seconds) + QStringLiteral("\n"));
    return failed ? kSomethingFailed : kAllArrived;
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

// Empty when the login opens, else why not.
QString loginProblem(const std::string& connectionString) {
  ado::Connection c;
  try {
    c.Open(connectionString);
    c.Close();
    return {};
  } catch (const ado::Error& e) {
    return QString::fromStdString(e.description());
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  }
}

int usageError(const QString& why) {
  writeTo(stderr,
          QStringLiteral("quillfen copy: ") + why + QStringLiteral("\n\n") + CopyUsageText());
  return kUsageOrLogin;
}

}  // namespace

QString ProgramUsageText() {
  return QStringLiteral(
      "Usage: quillfen                 open the setup and transfer windows\n"
      "       quillfen copy --help     copy tables from a shell (see there)\n"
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
      "Exit status: 0 when every row of every table arrived (skipped tables\n"
      "aside), 1 when a row or a table was rejected or failed, 2 for a usage\n"
      "error or a login that cannot be opened.\n");
}

int RunCopyCommand(const QStringList& arguments) {
  CopyRequest request;
  bool directionGiven = false;
  for (const QString& a : arguments) {
    if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
      writeTo(stdout, CopyUsageText());
      return kAllArrived;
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
  const QString mysqlProblem = loginProblem(logins.MySqlConnectionString());
  if (!mysqlProblem.isEmpty()) {
    writeTo(stderr, QStringLiteral("quillfen copy: the saved MySQL login cannot be opened: ") +
                        mysqlProblem + QStringLiteral("\n"));
    return kUsageOrLogin;
  }
  const QString firebirdProblem = loginProblem(logins.FirebirdConnectionString());
  if (!firebirdProblem.isEmpty()) {
    writeTo(stderr, QStringLiteral("quillfen copy: the saved Firebird login cannot be opened: ") +
                        firebirdProblem + QStringLiteral("\n"));
    return kUsageOrLogin;
  }

  ConsoleDialogs console(request.overwrite);
  app::setDialogs(&console);
  struct RestoreDialogs {
    ~RestoreDialogs() { app::setDialogs(nullptr); }
  } restore;

  app::PlainTableList mysqlList;
  app::PlainTableList firebirdList;
  try {
    connections::FillMySqlTableList(logins, mysqlList);
    connections::FillFirebirdTableList(logins, firebirdList);
  } catch (const ado::Error& e) {
    writeTo(stderr, QStringLiteral("quillfen copy: the tables cannot be listed: ") +
                        QString::fromStdString(e.description()) + QStringLiteral("\n"));
    return kUsageOrLogin;
  }

  app::PlainTableList& source = toFirebird ? mysqlList : firebirdList;
  if (request.tables.isEmpty()) {
    for (int i = 0; i < source.ListCount(); ++i) {
      source.SetSelected(i, true);
    }
  } else {
    for (const QString& name : request.tables) {
      const int index = source.IndexOf(name);
      if (index < 0) {
        return usageError(
            QStringLiteral("the %1 database has no table %2")
                .arg(toFirebird ? QStringLiteral("MySQL") : QStringLiteral("Firebird"), name));
      }
      source.SetSelected(index, true);
    }
  }
  ConsoleHost host;
  if (source.ListCount() > 0) {
    // The command acts on the selection once the list has a current item.
    source.SetListIndex(0);
    transfer::SendTables(request.direction, logins, mysqlList, firebirdList, host);
  }
  return host.finish();
}

}  // namespace program
