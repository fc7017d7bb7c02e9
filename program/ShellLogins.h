#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <string>

#include "connections/LoginSource.h"

namespace program {

// Login fields given on a shell command's line, each in place of the saved
// one. There is no option for a password: a command line is there for other
// users of the machine to read.
struct LoginOverrides {
  std::optional<QString> firebirdDatabase, firebirdUser;
  std::optional<QString> mysqlHost, mysqlPort, mysqlUser, mysqlDatabase;
};

// Takes the login options (`--mysql-host NAME` or `--mysql-host=NAME`, and
// the others of LoginOverrides) out of `arguments` and returns the rest.
// `error` says what is wrong with one (no value, or a password given);
// empty when nothing is.
QStringList TakeLoginOptions(const QStringList& arguments, LoginOverrides& overrides,
                             QString& error);

// The options' lines of a command's usage text.
QString LoginOptionsUsage();

// The logins of a shell command: each field from its option, else from the
// environment the databases' own tools read (ISC_USER for Firebird's user),
// else from the settings store the setup window writes, else the window's
// default. A password comes from the environment (ISC_PASSWORD, MYSQL_PWD),
// else from the settings store, else is asked for without echo when
// standard input is a terminal, else is empty; it is asked for only when a
// command first needs that side, and once. Nothing is ever written to the
// settings store.
class ShellLogins : public connections::LoginSource {
 public:
  explicit ShellLogins(LoginOverrides overrides = {});
  std::string FirebirdConnectionString() const override;
  std::string MySqlConnectionString() const override;

  // True when every field of that side's login is the saved one.
  bool AllSaved(bool mysql) const;

 private:
  LoginOverrides overrides_;
  mutable std::optional<std::string> firebirdPassword_, mysqlPassword_;
};

}  // namespace program
