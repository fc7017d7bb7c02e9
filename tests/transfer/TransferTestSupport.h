#pragma once

// What the transfer tests share: a host that records what a transfer showed,
// and the fixture of one MySQL database and one Firebird file per test.

#include <QStringList>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/PlainTableList.h"
#include "app/TableList.h"
#include "support/FixedLogins.h"
#include "support/ScriptedDialogs.h"
#include "transfer/TransferHost.h"

namespace testing_support {

class RecordingProgress : public app::ProgressDisplay {
 public:
  void SetValue(int percent) override {
    value = percent;
    values.push_back(percent);
  }
  int Value() const override { return value; }
  void SetText(const QString& t) override { text = t; }
  QString Text() const override { return text; }

  int value = 0;
  QString text = QStringLiteral("Progress Bar");
  std::vector<int> values;
};

class RecordingHost : public transfer::TransferHost {
 public:
  app::ProgressDisplay& Progress() override { return progress; }
  void SetPointer(int setting) override { pointers.push_back(setting); }
  void TableStarted(const QString& name, long long rows) override {
    started.push_back(name);
    counts.push_back(rows);
  }
  void RowsDone(long long done, long long total) override {
    if (onRow) {
      onRow(done, total);
    }
  }
  void TableFinished(const transfer::TableOutcome& o) override { finished.push_back(o); }
  void TableSkipped(const QString& name) override { skipped.push_back(name); }
  bool StopRequested() override { return stop && stop(); }
  void SchemaNotice(const QString& text) override { notices << text; }
  void SchemaStepFailed(const QString& table) override { schemaFailures << table; }
  void StatementPlanned(const QString& table, const QString& sql) override {
    planned.push_back({table, sql});
  }

  RecordingProgress progress;
  std::vector<int> pointers;
  QStringList started;
  std::vector<long long> counts;
  std::vector<transfer::TableOutcome> finished;
  QStringList skipped;
  std::function<void(long long, long long)> onRow;
  std::function<bool()> stop;
  // A full-schema copy: its notices, the tables a part of whose schema was
  // left off or failed (once per part), and a dry run's statements.
  QStringList notices;
  QStringList schemaFailures;
  std::vector<std::pair<QString, QString>> planned;
};

QStringList items(const app::TableList& list);
// Selects the named items and makes the first of them current.
void selectTables(app::PlainTableList& list, const QStringList& names);

// One MySQL database and one Firebird file of the test's own, the file
// reached on the path `firebird` says, with the logins of both and the two
// lists filled from their catalogues.
struct TransferFixture {
  TransferFixture(const std::string& name, const FirebirdAccess& firebird);
  // Runs fixture SQL in the test's MySQL database.
  void mysql(const std::string& sql) const;
  // Runs fixture statements in the test's Firebird file.
  void firebird(const std::vector<std::string>& statements) const;
  // Fills both lists from the catalogues.
  void refreshLists();

  FirebirdAccess firebirdAccess;
  std::string mysqlDatabase;
  std::string firebirdPath;  // the file, as the machine names it
  FixedLogins logins;
  app::PlainTableList mysqlList;
  app::PlainTableList firebirdList;
};

// A transfer test that runs once on each Firebird path; fixture() names its
// databases after the test and the path.
class TransferTest : public FirebirdPathTest {
 protected:
  TransferFixture fixture(const std::string& name) const;
};

}  // namespace testing_support
