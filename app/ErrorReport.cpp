/*
 * Builds and shows the error report for command routines. A Routine joins its window and routine
 * names after the fixed prefix; step and test run caller code and catch anything it throws. report
 * runs inside that catch, so CurrentFailureDescription can rethrow and sort the failure by type.
 * reportFailure reads the quoted statement only when a report is shown, formats the text, counts
 * it and shows a warning dialog, after which the routine carries on.
 */
#include "app/ErrorReport.h"

#include <exception>

#include "ado/Error.h"
#include "app/Dialogs.h"
#include "app/Identity.h"

namespace app {

QString RoutineId(const QString& window, const QString& routine) {
  return QString::fromLatin1(kRoutinePrefix) + window + QLatin1Char('.') + routine;
}

QString ErrorReportMessage(const QString& description, const QString& routineId, int label,
                           const QString* sql) {
  // The description ends with CR LF, while the contact line and the statement follow two bare CRs.
  QString text = description + QLatin1String("\r\n") + QLatin1String("in ") + routineId +
                 QLatin1Char(' ') + QLatin1String("at line ") + QString::number(label) +
                 QLatin1String("\r\r") +
                 QLatin1String("Please email screenshot of this message to ") +
                 QString::fromLatin1(kSupportEmail);
  if (sql != nullptr) {
    text += QLatin1String("\r\r") + QLatin1String("sql: ") + *sql;
  }
  return text;
}

QString CurrentFailureDescription() {
  try {
    // A bare rethrow needs an exception in flight; called outside a catch block it ends the
    // program through std::terminate.
    throw;
  } catch (const ado::Error& e) {
    return QString::fromUtf8(e.description());
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("Unexpected failure");
  }
}

Routine::Routine(QWidget* window, const ReportName& name)
    : Routine(window, QString::fromLatin1(name.window), QString::fromLatin1(name.routine)) {}

Routine::Routine(QWidget* window, const QString& windowName, const QString& routineName)
    : window_(window), id_(RoutineId(windowName, routineName)) {}

void Routine::step(int label, const std::function<void()>& body) {
  try {
    body();
  } catch (...) {
    report(label);
  }
}

bool Routine::test(int label, const std::function<bool()>& condition) {
  try {
    return condition();
  } catch (...) {
    report(label);
    // A condition that throws counts as held, so the guarded branch still runs after the report.
    return true;
  }
}

void Routine::quoteStatement(const QString* sql) {
  // Keeps the pointer, not the text: the pointee must stay alive while reports can be shown, and
  // later edits to it appear in them.
  sql_ = sql == nullptr ? std::function<QString()>() : [sql] { return *sql; };
}

void Routine::quoteStatement(const std::string* utf8Sql) {
  sql_ = utf8Sql == nullptr ? std::function<QString()>()
                            : [utf8Sql] { return QString::fromStdString(*utf8Sql); };
}

void Routine::report(int label) {
  reportFailure(label, CurrentFailureDescription());
}

void Routine::reportFailure(int label, const QString& description) {
  QString sql;
  if (sql_) {
    sql = sql_();
  }
  // An empty statement from a set source still prints "sql: ", while no source leaves the line
  // out.
  const QString message = ErrorReportMessage(description, id_, label, sql_ ? &sql : nullptr);
  ++reports_;
  dialogs().message(window_, message, QStringLiteral("Application Error"), Buttons::Ok,
                    Icon::Warning);
}

}  // namespace app
