/*
 * Builds the shell commands' connection strings without the window. TakeLoginOptions strips the
 * login options into a LoginOverrides. ShellLogins then resolves each field, when a connection
 * string is requested, from the option, the environment, the saved settings or a default.
 * Passwords are cached in mutable members, so each side prompts at most once and only when that
 * side is used. AllSaved reports whether any override or environment variable changes a side's
 * login.
 */
#include "program/ShellLogins.h"

#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "app/Settings.h"
#include "connections/ConnectionStrings.h"
#include "program/Console.h"
#include "program/OptionValue.h"

namespace program {
namespace {

struct Option {
  const char* name;
  // Points to the LoginOverrides member this option fills, so one table drives the parsing of all
  // six options.
  std::optional<QString> LoginOverrides::*field;
};

const Option kOptions[] = {
    {"--firebird-database", &LoginOverrides::firebirdDatabase},
    {"--firebird-user", &LoginOverrides::firebirdUser},
    {"--mysql-host", &LoginOverrides::mysqlHost},
    {"--mysql-port", &LoginOverrides::mysqlPort},
    {"--mysql-user", &LoginOverrides::mysqlUser},
    {"--mysql-database", &LoginOverrides::mysqlDatabase},
};

std::optional<std::string> environment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) {
    return std::nullopt;
  }
  return std::string(value);
}

// A missing key reads as this, which no saved value is.
const QString kMissing = QStringLiteral("\x01missing");

std::optional<std::string> saved(const char* key) {
  // The sentinel default lets an absent key be told apart from a saved empty string.
  const QString value = app::GetLoginSetting(key, kMissing);
  if (value == kMissing) {
    return std::nullopt;
  }
  return value.toStdString();
}

std::string field(const std::optional<QString>& given, const char* key, const char* fallback) {
  if (given) {
    return given->toStdString();
  }
  return saved(key).value_or(fallback);
}

// A line typed on the terminal without its echo; nothing when standard input
// is not a terminal.
std::optional<std::string> askWithoutEcho(const QString& prompt) {
  if (isatty(STDIN_FILENO) == 0) {
    return std::nullopt;
  }
  WriteTo(stderr, prompt);
  termios before{};
  // If the terminal attributes cannot be read, the line is still read, only with echo on.
  const bool quiet = tcgetattr(STDIN_FILENO, &before) == 0;
  if (quiet) {
    termios silent = before;
    silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    // TCSAFLUSH also discards input typed before the prompt, so early keystrokes do not end up in
    // the password.
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent);
  }
  std::string line;
  std::getline(std::cin, line);
  if (quiet) {
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &before);
  }
  // The user's Enter was not echoed, so this newline keeps later output off the prompt line.
  WriteTo(stderr, QStringLiteral("\n"));
  return line;
}

std::string password(const char* variable, const char* key, const QString& prompt) {
  if (auto given = environment(variable)) {
    return *given;
  }
  if (auto stored = saved(key)) {
    return *stored;
  }
  return askWithoutEcho(prompt).value_or(std::string());
}

}  // namespace

QStringList TakeLoginOptions(const QStringList& arguments, LoginOverrides& overrides,
                             QString& error) {
  QStringList rest;
  for (int i = 0; i < arguments.size(); ++i) {
    const QString& a = arguments[i];
    // Passwords are matched by prefix, so `--mysql-password=x` is refused too, and the whole parse
    // is abandoned with an empty result.
    if (a.startsWith(QLatin1String("--mysql-password")) ||
        a.startsWith(QLatin1String("--firebird-password"))) {
      error = QStringLiteral(
          "a password is never taken from the command line, which other users can read: "
          "set MYSQL_PWD or ISC_PASSWORD, save it in the setup window, or type it when asked");
      return {};
    }
    const Option* option = nullptr;
    QString value;
    for (const Option& o : kOptions) {
      const QString name = QString::fromLatin1(o.name);
      // OptionValue may move `i` past a spaced value; the loop's `++i` then moves on to the next
      // word.
      if (auto given =
              OptionValue(arguments, i, name, name + QStringLiteral(" needs a value"), error)) {
        option = &o;
        value = *given;
        break;
      }
      if (!error.isEmpty()) {
        return {};
      }
    }
    // Words that are not login options, including unknown `--` options, are passed through in
    // order for the command to judge.
    if (option == nullptr) {
      rest << a;
    } else {
      overrides.*(option->field) = value;
    }
  }
  return rest;
}

QString LoginOptionsUsage() {
  return QStringLiteral(
      "Logins: the ones the setup window saved, field by field replaced by\n"
      "  --firebird-database DATABASE  --firebird-user USER\n"
      "  --mysql-host HOST  --mysql-port PORT  --mysql-user USER  --mysql-database NAME\n"
      "and by the environment: ISC_USER for the Firebird user, ISC_PASSWORD and\n"
      "MYSQL_PWD for the passwords. A password is never taken from the command\n"
      "line; one that neither the environment nor the settings give is asked for\n"
      "when standard input is a terminal. Nothing is written to the settings.\n");
}

ShellLogins::ShellLogins(LoginOverrides overrides) : overrides_(std::move(overrides)) {}

std::string ShellLogins::FirebirdConnectionString() const {
  const std::string database = field(overrides_.firebirdDatabase, app::kFirebirdDatabaseKey, "");
  std::string user;
  if (overrides_.firebirdUser) {
    user = overrides_.firebirdUser->toStdString();
  } else if (auto fromEnvironment = environment("ISC_USER")) {
    user = *fromEnvironment;
  } else {
    // Only the Firebird user also reads ISC_USER, between the option and the saved setting, and it
    // falls back to SYSDBA.
    user = saved(app::kFirebirdUserKey).value_or("SYSDBA");
  }
  // The password is resolved on the first call only; later calls reuse the cached value.
  if (!firebirdPassword_) {
    firebirdPassword_ =
        password("ISC_PASSWORD", app::kFirebirdPasswordKey,
                 QStringLiteral("Firebird password for %1 on %2: ")
                     .arg(QString::fromStdString(user), QString::fromStdString(database)));
  }
  return connections::FirebirdConnectionString(database, user, *firebirdPassword_);
}

std::string ShellLogins::MySqlConnectionString() const {
  const std::string host = field(overrides_.mysqlHost, app::kMyServerKey, "localhost");
  const std::string user = field(overrides_.mysqlUser, app::kMyUserKey, "");
  if (!mysqlPassword_) {
    mysqlPassword_ = password("MYSQL_PWD", app::kMyPasswordKey,
                              QStringLiteral("MySQL password for %1 on %2: ")
                                  .arg(QString::fromStdString(user), QString::fromStdString(host)));
  }
  // The host defaults to localhost and the port to 3306 when neither an option nor a setting gives
  // them; the user and the database default to empty.
  return connections::MySqlConnectionString(
      host, user, *mysqlPassword_, field(overrides_.mysqlDatabase, app::kMyDatabaseKey, ""),
      field(overrides_.mysqlPort, app::kMyPortKey, "3306"));
}

bool ShellLogins::AllSaved(bool mysql) const {
  if (mysql) {
    return !overrides_.mysqlHost && !overrides_.mysqlPort && !overrides_.mysqlUser &&
           !overrides_.mysqlDatabase && !environment("MYSQL_PWD");
  }
  // On both sides, a password taken from the environment counts as not saved; the Firebird side
  // also counts ISC_USER.
  return !overrides_.firebirdDatabase && !overrides_.firebirdUser && !environment("ISC_USER") &&
         !environment("ISC_PASSWORD");
}

}  // namespace program
