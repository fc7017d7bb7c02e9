#pragma once

// A shell command run as a user runs it: the program file in a process of
// its own, the logins from a settings folder of the test's own, output and
// exit status kept.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <algorithm>
#include <functional>
#include <string>

#include "ado/Value.h"
#include "app/Settings.h"
#include "support/FixedLogins.h"
#include "support/TableReader.h"
#include "support/TestServers.h"

namespace testing_support {

struct Outcome {
  int status = -1;
  QString out;
  QString err;
};

// A settings folder of the test's own holding working logins for a MySQL
// database and a Firebird database file of its own, reached on the path
// firebird() says.
class ShellCommandBase : public ::testing::Test {
 protected:
  virtual FirebirdAccess firebird() const { return FirebirdPath::File; }

  void SetUp() override {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = test->name();  // "Name" or "Name/File"
    std::replace(name.begin(), name.end(), '/', '_');
    const std::string tag = std::to_string(std::hash<std::string>{}(name) % 100000);
    config_ = QString::fromStdString(freshTempFolder("copy_config_" + name));
    workingFolder_ = QString::fromStdString(freshTempFolder("copy_cwd_" + name));
    qputenv("XDG_CONFIG_HOME", config_.toUtf8());
    database_ = "copy_" + name.substr(0, 40) + "_" + tag;
    mysqlExec("DROP DATABASE IF EXISTS `" + database_ + "`; CREATE DATABASE `" + database_ + "`;");
    firebird_ = freshTempFolder("copy_fb_" + name) + "/target.fdb";
    createFirebirdDatabase(firebird(), firebird_);
    const auto s = mysqlServer();
    store(app::kFirebirdDatabaseKey, firebird().database(firebird_));
    store(app::kFirebirdUserKey, firebird().user);
    store(app::kFirebirdPasswordKey, firebird().password);
    store(app::kMyServerKey, s.host);
    store(app::kMyPortKey, s.port);
    store(app::kMyUserKey, s.user);
    store(app::kMyPasswordKey, s.password);
    store(app::kMyDatabaseKey, database_);
  }

  QString stored(const char* key) const {
    return app::GetSetting(QStringLiteral("Tarnwick"), QStringLiteral("Quillfen"),
                           QString::fromLatin1(key), QString());
  }

  void store(const char* key, const std::string& value) {
    app::SaveSetting(QStringLiteral("Tarnwick"), QStringLiteral("Quillfen"),
                     QString::fromLatin1(key), QString::fromStdString(value));
  }

  void mysql(const std::string& sql) { mysqlExec(sql, database_); }

  Outcome quillfen(const QStringList& arguments, const QProcessEnvironment& environment = {}) {
    return run(QString::fromStdString(programFolder() + "/quillfen"), arguments, environment);
  }

  // `environment` is set for the run, on top of the test's own.
  Outcome run(const QString& program, const QStringList& arguments,
              const QProcessEnvironment& environment = {}) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config_);
    // No display: the shell command must not need one.
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(environment);
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(workingFolder_);
    p.start(program, arguments);
    EXPECT_TRUE(p.waitForFinished(120000));
    Outcome r;
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
  }

  long long rows(const std::string& login, const std::string& table) {
    return std::stoll(
        ado::toText(readTable(login, "SELECT COUNT(*) FROM " + table).rows.at(0).at(0)));
  }
  std::string firebirdLogin() const { return testFirebirdLogin(firebird(), firebird_); }
  std::string mysqlLogin() const { return testMySqlLogin(database_); }

  QString config_;
  QString workingFolder_;  // where the program runs: it writes nothing there
  std::string database_;
  std::string firebird_;
};

}  // namespace testing_support
