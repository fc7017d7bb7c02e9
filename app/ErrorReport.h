#pragma once

#include <QString>
#include <functional>
#include <string>

class QWidget;

namespace app {

// "Quillfen2021/08/31.<window>.<routine>"
QString RoutineId(const QString& window, const QString& routine);

// The text of the error report. `sql`, when given, is the statement the
// routine was sending; the transfers quote it at the end.
QString ErrorReportMessage(const QString& description, const QString& routineId, int label,
                           const QString* sql = nullptr);

// The text a failure gives about itself: the data-access layer's description,
// a standard exception's message, or a fixed text for anything else. Call it
// only while handling an exception.
QString CurrentFailureDescription();

// How the error report names a routine: its window's name and its own. Users
// quote these names when they send a report in, so they stay as the report
// has always printed them; each window keeps them as text beside its
// routines, apart from the names the code gives the window and its handlers.
struct ReportName {
  const char* window;
  const char* routine;
};

// A command routine whose steps each run under the error report: when a step
// fails, the report names the routine and the step's label, and once the user
// has closed it the routine goes on with its next step.
//
//   Routine r(this, report_names::kNext);
//   r.step(100, [&] { ... });
//   if (r.test(102, [&] { return ...; })) { ... }   // a failing test counts as held
class Routine {
 public:
  Routine(QWidget* window, const ReportName& name);
  Routine(QWidget* window, const QString& windowName, const QString& routineName);

  void step(int label, const std::function<void()>& body);
  bool test(int label, const std::function<bool()>& condition);

  // The statement text the report quotes ("sql: ..."); the transfers point
  // this at the text they are building. The text is read when a report is
  // shown.
  void quoteStatement(const QString* sql);
  void quoteStatement(const std::string* utf8Sql);

  // Shows the report for a failure the routine caught itself: `description`
  // in place of the failure's own text.
  void reportFailure(int label, const QString& description);

  const QString& id() const { return id_; }
  int reportsShown() const { return reports_; }

 private:
  void report(int label);

  QWidget* window_;
  QString id_;
  std::function<QString()> sql_;
  int reports_ = 0;
};

}  // namespace app
