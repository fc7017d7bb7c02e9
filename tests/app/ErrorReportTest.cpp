// The error report: its exact text and the way a routine goes on after each
// failing statement.
#include <gtest/gtest.h>

#include <stdexcept>

#include "ado/Error.h"
#include "app/ErrorReport.h"
#include "support/ScriptedDialogs.h"

namespace {

using app::ErrorReportMessage;
using app::Routine;
using testing_support::ScriptedDialogs;

// Both forms are compared as UTF-8 bytes, so a bare CR where CR LF belongs would fail even though
// the two look alike on screen. The layout runs: error text, CR LF, "in" and the dotted routine
// identifier, "at line" and the label, then a bare CR CR before the closing request. A statement
// pointer adds CR CR, then "sql: " and its text.
TEST(ErrorReportText, IsExactToTheByte) {
  EXPECT_EQ(
      ErrorReportMessage(
          QStringLiteral("Table 'x' doesn't exist"),
          app::RoutineId(QStringLiteral("Form1"), QStringLiteral("PushButton2_Click")), 106)
          .toUtf8(),
      QByteArray("Table 'x' doesn't exist\r\nin Quillfen2021/08/31.Form1.PushButton2_Click at "
                 "line 106\r\rPlease email screenshot of this message to "
                 "support@tarnwick.example"));
  const QString sql = QStringLiteral("INSERT INTO \"t\" VALUES(1)");
  // An empty error text still leaves the leading CR LF, so the message opens on a line break.
  EXPECT_EQ(ErrorReportMessage(
                QString(), QStringLiteral("Quillfen2021/08/31.Form2.PushButton3_Click"), 302, &sql)
                .toUtf8(),
            QByteArray("\r\nin Quillfen2021/08/31.Form2.PushButton3_Click at line 302\r\rPlease "
                       "email screenshot of this message to support@tarnwick.example\r\rsql: "
                       "INSERT INTO \"t\" VALUES(1)"));
}

// Three steps throw three unrelated kinds: an ado::Error, a std::runtime_error and a plain int.
// Each gives one box and the steps after it still run, so ran ends as 102 and 104.
TEST(Routines, ReportEachFailingStepAndGoOn) {
  ScriptedDialogs dialogs;
  std::vector<int> ran;
  Routine r(nullptr, QStringLiteral("Form1"), QStringLiteral("Form_Load"));
  r.step(100, [&] { throw ado::Error(ado::Error::Kind::Rejected, "first failure"); });
  r.step(102, [&] { ran.push_back(102); });
  r.step(104, [&] { throw std::runtime_error("second failure"); });
  r.step(104, [&] { ran.push_back(104); });  // shares the label of the step before
  r.step(106, [&] { throw 42; });            // the last step fails: reported, routine ends
  EXPECT_EQ(ran, (std::vector<int>{102, 104}));
  ASSERT_EQ(dialogs.messages.size(), 3u);
  const QString id = QStringLiteral("Quillfen2021/08/31.Form1.Form_Load");
  EXPECT_TRUE(dialogs.messages[0].text.startsWith(QStringLiteral("first failure\r\nin ") + id +
                                                  QStringLiteral(" at line 100\r\r")));
  EXPECT_TRUE(dialogs.messages[1].text.startsWith(QStringLiteral("second failure\r\nin ") + id +
                                                  QStringLiteral(" at line 104\r\r")));
  EXPECT_TRUE(dialogs.messages[2].text.contains(QStringLiteral(" at line 106\r\r")));
  // Every report is the same kind of box: the same title, OK alone and the warning icon.
  for (const auto& m : dialogs.messages) {
    EXPECT_EQ(m.title, QStringLiteral("Application Error"));
    EXPECT_EQ(m.buttons, app::Buttons::Ok);
    EXPECT_EQ(m.icon, app::Icon::Warning);
  }
  EXPECT_EQ(r.reportsShown(), 3);
}

// A check that throws is reported at its label and its guarded block still runs (104). A check
// that returns false skips its block (108) without a box. Step 114, outside both, runs regardless.
TEST(Routines, AFailingTestGoesOnWithTheStepsItGuards) {
  ScriptedDialogs dialogs;
  std::vector<int> ran;
  Routine r(nullptr, QStringLiteral("Form1"), QStringLiteral("PushButton2_Click"));
  // The explicit bool return type is needed because a lambda whose body only throws would be
  // deduced as returning void.
  if (r.test(102, [&]() -> bool { throw std::runtime_error("check broke"); })) {
    r.step(104, [&] { ran.push_back(104); });
  }
  if (r.test(106, [] { return false; })) {
    r.step(108, [&] { ran.push_back(108); });
  }
  r.step(114, [&] { ran.push_back(114); });
  EXPECT_EQ(ran, (std::vector<int>{104, 114}));
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_TRUE(dialogs.messages[0].text.startsWith(QStringLiteral(
      "check broke\r\nin Quillfen2021/08/31.Form1.PushButton2_Click at line 102\r\r")));
}

// The text is read at each failure, not when quoteStatement is called, when sql is still empty. So
// the failure at 224 quotes the CREATE text set at 150, and the one at 302 quotes the INSERT text
// set at 244.
TEST(Routines, QuoteTheStatementTextAsItIsWhenTheFailureHappens) {
  ScriptedDialogs dialogs;
  QString sql;
  Routine r(nullptr, QStringLiteral("Form2"), QStringLiteral("PushButton3_Click"));
  r.quoteStatement(&sql);
  r.step(150, [&] { sql = QStringLiteral("CREATE TABLE \"t\"("); });
  r.step(224, [&] { throw std::runtime_error("rejected"); });
  r.step(244, [&] { sql = QStringLiteral("INSERT INTO \"t\" VALUES("); });
  r.step(302, [&] { throw std::runtime_error("rejected"); });
  ASSERT_EQ(dialogs.messages.size(), 2u);
  EXPECT_TRUE(dialogs.messages[0].text.endsWith(QStringLiteral("\r\rsql: CREATE TABLE \"t\"(")));
  EXPECT_TRUE(
      dialogs.messages[1].text.endsWith(QStringLiteral("\r\rsql: INSERT INTO \"t\" VALUES(")));
}

}  // namespace
