/*
 * Dispatches a shell command word through a fixed table of word, runner and usage function. The
 * help forms print either the program's usage or one command's usage. Any other word is reported
 * on standard error together with the program's usage.
 */
#include "program/ShellCommands.h"

#include "program/CompareCommand.h"
#include "program/Console.h"
#include "program/CopyCommand.h"
#include "program/MaintenanceCommand.h"

namespace program {
namespace {

struct Command {
  const char* word;
  int (*run)(const QStringList&);
  QString (*usage)();
};

const Command kCommands[] = {
    {"copy", RunCopyCommand, CopyUsageText},
    {"compare", RunCompareCommand, CompareUsageText},
    {"drop", RunDropCommand, DropUsageText},
    {"rename", RunRenameCommand, RenameUsageText},
};

const Command* find(const QString& word) {
  for (const Command& c : kCommands) {
    if (word == QLatin1String(c.word)) {
      return &c;
    }
  }
  return nullptr;
}

}  // namespace

int RunShellCommand(const QString& word, const QStringList& arguments) {
  if (const Command* command = find(word)) {
    return command->run(arguments);
  }
  // `help`, `--help` and `-h` are all accepted as the word. Only the first argument after it is
  // looked up, so `help copy extra` prints copy's usage.
  if (word == QLatin1String("help") || word == QLatin1String("--help") ||
      word == QLatin1String("-h")) {
    if (arguments.isEmpty()) {
      WriteTo(stdout, ProgramUsageText());
      return kDone;
    }
    if (const Command* command = find(arguments.first())) {
      WriteTo(stdout, command->usage());
      return kDone;
    }
    WriteTo(stderr,
            QStringLiteral("quillfen help: there is no command %1\n\n").arg(arguments.first()) +
                ProgramUsageText());
    return kUsageOrLogin;
  }
  // A word starting with '-' is reported as an unknown option, and any other word as an unknown
  // command.
  WriteTo(stderr,
          QStringLiteral("quillfen: %1 %2\n\n")
                  .arg(word.startsWith(QLatin1Char('-')) ? QStringLiteral("unknown option")
                                                         : QStringLiteral("unknown command"),
                       word) +
              ProgramUsageText());
  return kUsageOrLogin;
}

}  // namespace program
