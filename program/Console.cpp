/*
 * Shell-side helpers the commands share: writing text, turning line breaks into line feeds,
 * checking logins, and filling and selecting table lists. ConsoleDialogs stands in for the
 * window's message boxes, so the app layer's boxes reach the terminal.
 */
#include "program/Console.h"

#include "ado/Connection.h"
#include "ado/Error.h"
#include "app/PlainTableList.h"
#include "connections/FirebirdModule.h"
#include "connections/MySqlModule.h"

namespace program {
void WriteTo(FILE* stream, const QString& text) {
  const QByteArray bytes = text.toUtf8();
  std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
  std::fflush(stream);
}

QString WithLineFeeds(QString text) {
  // CR LF is replaced before a lone CR; in the other order "a\r\nb" would become "a\n\nb" instead
  // of "a\nb".
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return text;
}

QString LoginProblem(const std::string& connectionString) {
  // A throwaway connection is opened and closed only to learn whether it can be; nothing stays
  // open.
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

ConsoleDialogs::ConsoleDialogs() {
  app::setDialogs(this);
}

// Clears the hook, so nothing is left pointing at a destroyed console.
ConsoleDialogs::~ConsoleDialogs() {
  app::setDialogs(nullptr);
}

app::Answer ConsoleDialogs::message(QWidget*, const QString& text, const QString&,
                                    app::Buttons buttons, app::Icon) {
  // Yes/No questions are answered without being printed or counted; every other box is printed,
  // counted in shown and answered Ok.
  if (buttons == app::Buttons::YesNo) {
    return yesNoAnswer;
  }
  ++shown;
  WriteTo(stderr, WithLineFeeds(text) + QStringLiteral("\n\n"));
  return app::Answer::Ok;
}

QString ConsoleDialogs::input(QWidget*, const QString&, const QString&, const QString&) {
  return inputAnswer;
}

bool LoginsOpen(const ShellLogins& logins, Sides sides, const char* command) {
  // MySQL is checked before Firebird, and the first login that fails ends the check.
  for (const bool mysql : {true, false}) {
    if ((mysql && sides == Sides::Firebird) || (!mysql && sides == Sides::MySql)) {
      continue;
    }
    const QString problem =
        LoginProblem(mysql ? logins.MySqlConnectionString() : logins.FirebirdConnectionString());
    if (!problem.isEmpty()) {
      WriteTo(stderr,
              QStringLiteral("quillfen %1: the %2%3 login cannot be opened: %4\n")
                  .arg(QString::fromLatin1(command),
                       logins.AllSaved(mysql) ? QStringLiteral("saved ") : QString(),
                       mysql ? QStringLiteral("MySQL") : QStringLiteral("Firebird"), problem));
      return false;
    }
  }
  return true;
}

bool FillList(const ShellLogins& logins, bool mysql, app::PlainTableList& list,
              const char* command) {
  try {
    if (mysql) {
      connections::FillMySqlTableList(logins, list);
    } else {
      connections::FillFirebirdTableList(logins, list);
    }
    return true;
  } catch (const ado::Error& e) {
    WriteTo(stderr,
            QStringLiteral("quillfen %1: the tables cannot be listed: %2\n")
                .arg(QString::fromLatin1(command), QString::fromStdString(e.description())));
    return false;
  }
}

QString SelectNamed(app::PlainTableList& list, const QStringList& names) {
  for (const QString& name : names) {
    const int index = list.IndexOf(name);
    // The first unknown name stops the loop and leaves the names before it selected.
    if (index < 0) {
      return name;
    }
    list.SetSelected(index, true);
  }
  if (names.isEmpty()) {
    for (int i = 0; i < list.ListCount(); ++i) {
      list.SetSelected(i, true);
    }
  }
  if (list.ListCount() > 0) {
    list.SetListIndex(0);
  }
  return {};
}

}  // namespace program
