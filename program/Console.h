#pragma once

#include <QString>
#include <QStringList>
#include <cstdio>
#include <string>

#include "app/Dialogs.h"
#include "program/ShellLogins.h"

namespace app {
class PlainTableList;
}

namespace program {

// Exit statuses of the shell commands.
inline constexpr int kDone = 0;
inline constexpr int kSomethingFailed = 1;
inline constexpr int kUsageOrLogin = 2;

// Writes UTF-8 text and flushes, so reports and progress interleave in order.
void WriteTo(FILE* stream, const QString& text);

// The window's line breaks (CR, CR LF) as a terminal's.
QString WithLineFeeds(QString text);

// Empty when a connection opens with `connectionString`, else the reason.
QString LoginProblem(const std::string& connectionString);

// The window's boxes in a shell, installed while it lives: questions are
// answered as the command line said, every other box is written to standard
// error and counted.
class ConsoleDialogs : public app::Dialogs {
 public:
  ConsoleDialogs();
  ~ConsoleDialogs() override;
  ConsoleDialogs(const ConsoleDialogs&) = delete;
  ConsoleDialogs& operator=(const ConsoleDialogs&) = delete;

  // The answer to every Yes/No question (a transfer's "overwrite?").
  app::Answer yesNoAnswer = app::Answer::No;
  // The answer to every input box (a rename's new name).
  QString inputAnswer;
  // Boxes written to standard error: error reports and notices.
  int shown = 0;

  app::Answer message(QWidget*, const QString& text, const QString& title, app::Buttons buttons,
                      app::Icon) override;
  QString input(QWidget*, const QString&, const QString&, const QString&) override;
  QString openFile(QWidget*, const app::OpenFileRequest&) override { return {}; }
  void openUrl(const QString&) override {}
};

// Which logins a command needs.
enum class Sides { MySql, Firebird, Both };

// Checks the logins of `sides` (and no other: a command that needs only one
// side works while the other side's server is down, and asks for no other
// password); prints why one does not open. False then.
bool LoginsOpen(const ShellLogins& logins, Sides sides, const char* command);

// Fills the list of one database from its catalogue; prints why not and
// returns false when it cannot.
bool FillList(const ShellLogins& logins, bool mysql, app::PlainTableList& list,
              const char* command);

// Selects the items of `list` named in `names` (all of them when `names` is
// empty) and makes the first of the list current, as a click would. Returns
// a name the list does not hold, or the empty text.
QString SelectNamed(app::PlainTableList& list, const QStringList& names);

}  // namespace program
