// The setup window against the real servers: its tests, browser, sample and
// help buttons, and its layout.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QThread>

#include "app/Identity.h"
#include "app/Pointer.h"
#include "app/ProgramFolder.h"
#include "connections/SetupWindow.h"
#include "program/WindowFlow.h"
#include "support/ScriptedDialogs.h"
#include "support/TabOrder.h"
#include "support/TableReader.h"
#include "support/TestServers.h"

namespace {

using testing_support::ScriptedDialogs;

// The one failure text for MySQL. The wrong-password and closed-port cases below both expect it,
// so the box does not tell these two causes apart.
const QString kMySqlFailure = QStringLiteral(
    "Could not connect. Please check with your administrator. Make sure you are allowed to "
    "connect to your database remotely and not just through web-based control panels.");

// Turns the std::string values of the test-server helpers into QStrings for the window's fields.
QString q(const std::string& s) {
  return QString::fromStdString(s);
}

// Each test gets a fresh window, the scripted dialogs that record every box, and the pointer shape
// in force each time a box was shown.
class SetupWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    // Files looked up beside the program, such as the sample database and the skin, are found in
    // the test program folder. TearDown clears this setting again.
    app::SetProgramFolderForTesting(q(testing_support::programFolder()));
    // Every box that shows records the pointer it showed under.
    dialogs.whileShown = [this](const ScriptedDialogs::Message&) {
      // The callback runs while a box is up, so this records the pointer the user sees during the
      // answer rather than the one after it.
      pointers.push_back(form.MousePointer());
    };
  }
  void TearDown() override { app::SetProgramFolderForTesting(QString()); }

  // Fills all five MySQL fields from the test server, with port and password given by the caller
  // so that each case varies only those two.
  void fillMySql(const std::string& port, const std::string& password) {
    const auto s = testing_support::mysqlServer();
    form.mysqlServerField->setText(q(s.host));
    form.mysqlPortField->setText(q(port));
    form.mysqlUserField->setText(q(s.user));
    form.mysqlPasswordField->setText(q(password));
    form.mysqlDatabaseField->setText(q(s.database));
  }

  // Members are built in declaration order and destroyed in reverse, so dialogs exists for the
  // window's whole life.
  ScriptedDialogs dialogs;
  connections::SetupWindow form;
  std::vector<int> pointers;
};

class SetupWindowFirebird : public SetupWindow,
                            public ::testing::WithParamInterface<testing_support::FirebirdPath> {};

TEST_P(SetupWindowFirebird, TestButtonSaysWhetherTheDatabaseOpens) {
  const testing_support::FirebirdAccess fb = GetParam();
  const bool server = GetParam() == testing_support::FirebirdPath::Server;
  const std::string path = testing_support::freshTempFolder("setup_fb") + "/login.fdb";
  testing_support::createFirebirdDatabase(fb, path);
  // The third password mixes quotes, a semicolon and braces. On the embedded path it must still
  // give success, so those characters must not spoil the login.
  const struct {
    std::string database, password;
    QString answer;
  } cases[] = {
      {fb.database(path), fb.password, "Connection successful."},
      {fb.database(path + ".missing"), fb.password, "Could not connect."},
      // The embedded engine opening a file takes any password; a server
      // checks it.
      {fb.database(path), "p;w'd", server ? "Could not connect." : "Connection successful."},
  };
  // Every field is set again for each case so nothing carries over, and each click shows exactly
  // one box.
  for (const auto& c : cases) {
    form.firebirdDatabaseField->setText(q(c.database));
    form.firebirdUserField->setText(q(fb.user));
    form.firebirdPasswordField->setText(q(c.password));
    form.testFirebirdButton->click();
  }

  ASSERT_EQ(dialogs.messages.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& m = dialogs.messages[i];
    EXPECT_EQ(m.text, cases[i].answer) << "case " << i;
    EXPECT_EQ(m.title, QStringLiteral("Quillfen"));
    EXPECT_EQ(m.buttons, app::Buttons::Ok);
    // Answers use the program title, OK alone and no icon, unlike the warning-icon error reports.
    EXPECT_EQ(m.icon, app::Icon::None);
  }
  // Every answer is shown under the busy pointer; the default returns after.
  EXPECT_EQ(pointers, std::vector<int>(std::size(cases), app::kBusyPointer));
  // The busy pointer is dropped again after each answer, leaving the default once the last click
  // returns.
  EXPECT_EQ(form.MousePointer(), app::kDefaultPointer);
}

// Each test opens an attachment of its own and closes it: a server keeps
// what is left open, and with it the database file.
TEST_P(SetupWindowFirebird, EachTestLeavesNoAttachmentOpen) {
  const testing_support::FirebirdAccess fb = GetParam();
  const std::string path = testing_support::freshTempFolder("setup_fb_closed") + "/login.fdb";
  testing_support::createFirebirdDatabase(fb, path);
  form.firebirdDatabaseField->setText(q(fb.database(path)));
  form.firebirdUserField->setText(q(fb.user));
  form.firebirdPasswordField->setText(q(fb.password));
  form.testFirebirdButton->click();
  // Two clicks in a row, so an attachment left over from either one would show in the count below.
  form.testFirebirdButton->click();
  EXPECT_EQ(dialogs.texts(), (std::vector<QString>(2, "Connection successful.")));
  // Counts user attachments to the file other than the one asking. Zero means neither click left
  // an attachment open.
  const testing_support::TableData others = testing_support::readTable(
      fb.login(path),
      "SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$SYSTEM_FLAG = 0 AND "
      "MON$ATTACHMENT_ID <> CURRENT_CONNECTION");
  EXPECT_EQ(testing_support::describeValue(others.rows.at(0).at(0)), "num:0");
}

INSTANTIATE_ON_BOTH_FIREBIRD_PATHS(SetupWindowFirebird);

// The sample database is a file beside the program, which the button fills in
// as a plain path: it is opened directly, never through a server.
TEST_F(SetupWindow, SampleDatabaseButtonFillsALoginThatWorks) {
  // Three fields are filled first to show which ones the sample button overwrites (user and
  // password) and which it leaves alone (the MySQL server).
  form.firebirdUserField->setText(QStringLiteral("someone"));
  form.firebirdPasswordField->setText(QStringLiteral("typed"));
  form.mysqlServerField->setText(QStringLiteral("untouched"));
  form.loadSampleButton->click();
  // The database path is the program folder plus Samples/sample.fdb, a plain path with no server
  // part.
  EXPECT_EQ(form.firebirdDatabaseField->text(),
            q(testing_support::programFolder()) + "/Samples/sample.fdb");
  EXPECT_EQ(form.firebirdUserField->text(), QStringLiteral("SYSDBA"));
  EXPECT_EQ(form.firebirdPasswordField->text(), QStringLiteral("jdhyqsvko"));
  EXPECT_EQ(form.mysqlServerField->text(), QStringLiteral("untouched"));
  EXPECT_TRUE(dialogs.messages.empty());
  form.testFirebirdButton->click();
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Connection successful."));
}

// Three clicks: the right password, a wrong one and the closed port. Only the first succeeds, and
// each box appears under the busy pointer.
TEST_F(SetupWindow, MySqlTestSaysWhetherTheServerLetsUsIn) {
  const auto s = testing_support::mysqlServer();
  fillMySql(s.port, s.password);
  form.testMySqlButton->click();
  fillMySql(s.port, "wrong password");
  form.testMySqlButton->click();
  fillMySql(s.closedPort, s.password);
  form.testMySqlButton->click();
  ASSERT_EQ(dialogs.messages.size(), 3u);
  EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Connection successful."));
  EXPECT_EQ(dialogs.messages[1].text, kMySqlFailure);
  EXPECT_EQ(dialogs.messages[2].text, kMySqlFailure);
  EXPECT_EQ(pointers, std::vector<int>(3, app::kBusyPointer));
  EXPECT_EQ(form.MousePointer(), app::kDefaultPointer);
}

TEST_F(SetupWindow, EachMySqlTestUsesAFreshConnectionAndLeavesNoneOpen) {
  const auto s = testing_support::mysqlServer();
  fillMySql(s.port, s.password);
  // CONNECTIONS counts connection attempts to the server, so the difference after the clicks
  // counts every login made in between.
  auto connectionsSoFar = [] {
    return std::stol(testing_support::mysqlQueryValue(
        "SELECT VARIABLE_VALUE FROM information_schema.GLOBAL_STATUS "
        "WHERE VARIABLE_NAME = 'CONNECTIONS'"));
  };
  // The highest connection id the server has handed out so far.
  const std::string lastId = testing_support::mysqlQueryValue("SELECT CONNECTION_ID()");
  // Read after the id query, so that query's own connection is already in the total. The later
  // reading adds one of its own, hence three.
  const long before = connectionsSoFar();
  form.testMySqlButton->click();
  form.testMySqlButton->click();
  // Two logins by the window, plus the one asking now.
  EXPECT_EQ(connectionsSoFar() - before, 3);
  // None of the window's connections is still there once the server has
  // finished closing them.
  std::string open;
  // PROCESSLIST may still list a connection for a short time after the client closes it. So the
  // count is polled up to 50 times, 100 ms apart, about five seconds, and the last value is
  // asserted.
  for (int attempt = 0; attempt < 50; ++attempt) {
    // Ids above lastId belong to connections opened since then, so apart from the asking one, any
    // row here is a connection still open.
    open = testing_support::mysqlQueryValue(
        "SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID > " + lastId +
        " AND ID <> CONNECTION_ID()");
    if (open == "0") {
      break;
    }
    QThread::msleep(100);
  }
  EXPECT_EQ(open, "0");
}

TEST_F(SetupWindow, BrowseFillsThePathOnlyWhenAFileIsChosen) {
  form.firebirdDatabaseField->setText(QStringLiteral("/kept.fdb"));
  // No file answer is scripted yet, so the browser returns as cancelled and the typed path stays.
  form.browseFirebirdDatabaseButton->click();  // cancelled
  EXPECT_EQ(form.firebirdDatabaseField->text(), QStringLiteral("/kept.fdb"));
  dialogs.fileAnswers.push_back(QStringLiteral("/data/shop.fdb"));
  form.browseFirebirdDatabaseButton->click();
  EXPECT_EQ(form.firebirdDatabaseField->text(), QStringLiteral("/data/shop.fdb"));

  // Both clicks made a request. The first is checked for its filter in description|pattern| form,
  // its flags, an empty starting name and its title.
  ASSERT_EQ(dialogs.fileRequests.size(), 2u);
  const app::OpenFileRequest& r = dialogs.fileRequests[0];
  EXPECT_EQ(r.filter, QStringLiteral("Firebird Interbase Database (*.fdb;*.gdb)|*.fdb;*.gdb|"));
  EXPECT_EQ(r.flags, 2621441);
  EXPECT_TRUE(r.fileName.isEmpty());
  EXPECT_TRUE(r.title.contains(QStringLiteral("Firebird/InterBase database")));
  EXPECT_TRUE(dialogs.messages.empty());
}

// Only the start, two middle pieces and the end are compared. Each piece spans a paragraph join,
// so the breaks there are checked exactly.
TEST_F(SetupWindow, HelpTextKeepsItsLineBreaks) {
  form.helpButton->click();
  ASSERT_EQ(dialogs.messages.size(), 1u);
  const auto& m = dialogs.messages[0];
  EXPECT_EQ(m.buttons, app::Buttons::Ok);
  EXPECT_EQ(m.icon, app::Icon::None);
  EXPECT_EQ(m.title, QStringLiteral("Quillfen"));
  // Bare CRs in the MySQL half, CR LF pairs in the Firebird half.
  EXPECT_TRUE(m.text.startsWith(QStringLiteral(
      "If you cannot establish connection to your database with this program, please go to: "
      "\r\rhttps://dev.mysql.com/downloads/workbench/\r\rDownload and install")));
  EXPECT_TRUE(m.text.contains(QStringLiteral(
      "is correct.\r\rFinally, make sure your host allows a direct connection to your MySQL "
      "database -- not a web based connection, for example.\r\n\r\nIn order to successfully "
      "connect to your Firebird fdb file you need to have two things installed: \r\n\r\n1. "
      "Firebird ODBC driver. This is included with the setup.exe for Quillfen. If you chose")));
  EXPECT_TRUE(m.text.contains(
      QStringLiteral("you already have it.\r\n\r\n2. Firebird Service Packages - - found at "
                     "https://firebirdsql.org/en/server-packages/. You must")));
  EXPECT_TRUE(m.text.endsWith(QStringLiteral(
      "fbserver.exe.\r\n\r\nPlease email support@tarnwick.example if you have any questions "
      "about connecting to Firebird. Please attach a screenshot of this message as a "
      "reference.")));
}

TEST_F(SetupWindow, ServerNoticeOpensThePageOnlyOnYes) {
  // Answers are taken in order: No for the first click, Yes for the second, and only the Yes opens
  // the page.
  dialogs.answers = {app::Answer::No, app::Answer::Yes};
  form.firebirdServerNoticeButton->click();
  EXPECT_TRUE(dialogs.openedUrls.empty());
  form.firebirdServerNoticeButton->click();
  ASSERT_EQ(dialogs.openedUrls.size(), 1u);
  EXPECT_EQ(dialogs.openedUrls[0], QStringLiteral("https://firebirdsql.org/en/server-packages/"));
  const auto& m = dialogs.messages[0];
  EXPECT_EQ(m.buttons, app::Buttons::YesNo);
  EXPECT_EQ(m.icon, app::Icon::None);
  EXPECT_TRUE(m.text.startsWith(QStringLiteral(
      "This software installs Firebird ODBC when you run setup.exe but it does not install "
      "Firebird Server which is necessary for connecting.\r\n\r\nUnfortunately")));
  EXPECT_TRUE(m.text.endsWith(QStringLiteral(
      "the website for Firebird Server\r\n\r\nhttps://firebirdsql.org/en/server-packages/"
      "\r\n\r\nso that you can download and install Firebird Server 2.5?")));
}

// Both password fields hide their text with asterisks, while the database path field is shown as
// typed.
TEST_F(SetupWindow, PasswordsShowAsStars) {
  for (QLineEdit* field : {form.firebirdPasswordField, form.mysqlPasswordField}) {
    EXPECT_EQ(field->echoMode(), QLineEdit::Password);
    EXPECT_EQ(field->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, field),
              '*');
  }
  EXPECT_EQ(form.firebirdDatabaseField->echoMode(), QLineEdit::Normal);
}

// The window is laid out in twips. At 96 dots per inch, 536 by 424 pixels is 8040 by 6360 twips,
// so every pixel value below holds only at that density, which is asserted first.
TEST_F(SetupWindow, LayoutFollowsTheDesignInTwips) {
  // At 96 dots per inch a pixel is 15 twips.
  ASSERT_EQ(form.logicalDpiY(), 96);
  EXPECT_EQ(form.size(), QSize(536, 424));
  // Geometries are relative to the parent, so each field's frame is checked before its position.
  EXPECT_EQ(form.firebirdDatabaseField->parentWidget(), form.firebirdLoginFrame);
  EXPECT_EQ(form.firebirdDatabaseField->geometry(), QRect(88, 20, 361, 23));
  EXPECT_EQ(form.mysqlPortField->parentWidget(), form.mysqlLoginFrame);
  EXPECT_EQ(form.mysqlPortField->geometry(), QRect(440, 24, 65, 23));
  EXPECT_EQ(form.nextButton->geometry(), QRect(8, 390, 520, 27));
  EXPECT_EQ(form.mysqlLoginFrame->title(), QStringLiteral("MySQL Login"));
  EXPECT_TRUE(form.firebirdDatabaseLabel->font().bold());
  // Font sizes are in points: 9 for the bold label and 11.25 for the sample button.
  EXPECT_DOUBLE_EQ(form.firebirdDatabaseLabel->font().pointSizeF(), 9.0);
  EXPECT_DOUBLE_EQ(form.loadSampleButton->font().pointSizeF(), 11.25);

  // Tab walks the fields and buttons in their designed order.
  const QStringList expected = {"firebirdDatabaseField",
                                "browseFirebirdDatabaseButton",
                                "firebirdUserField",
                                "firebirdPasswordField",
                                "testFirebirdButton",
                                "loadSampleButton",
                                "mysqlServerField",
                                "mysqlPortField",
                                "mysqlUserField",
                                "mysqlPasswordField",
                                "mysqlDatabaseField",
                                "testMySqlButton",
                                "nextButton",
                                "helpButton",
                                "firebirdServerNoticeButton"};
  // TabOrderFrom follows focus from the database field for as many widgets as there are expected
  // names and gives their object names, so the whole order is compared at once.
  EXPECT_EQ(testing_support::TabOrderFrom(form.firebirdDatabaseField, expected.size()), expected);
}

// The whole start through WindowFlow. The setup window is shown with the program title, an icon,
// the hand picture and the skin from the program folder, and without any box. The folder setting
// is cleared at the end.
TEST(Start, SetupWindowLoadsWithCaptionIconAndHand) {
  ScriptedDialogs dialogs;
  app::SetProgramFolderForTesting(q(testing_support::programFolder()));
  program::WindowFlow flow;
  flow.Start();
  connections::SetupWindow& form = flow.SetupWindow();
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Quillfen"));
  EXPECT_FALSE(form.windowIcon().isNull());
  EXPECT_TRUE(form.HasHandPicture());
  // The skin beside the program was applied.
  EXPECT_FALSE(form.styleSheet().isEmpty());
  EXPECT_TRUE(dialogs.messages.empty());
  app::SetProgramFolderForTesting(QString());
}

}  // namespace
