// Start-up and the way between the two windows, with the logins restored
// from the settings store and both lists filled from the real databases.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "app/Identity.h"
#include "app/MainWindow.h"
#include "app/Pointer.h"
#include "app/ProgramFolder.h"
#include "app/Settings.h"
#include "connections/SetupWindow.h"
#include "program/WindowFlow.h"
#include "support/ScriptedDialogs.h"
#include "support/TestServers.h"
#include "transfer/ListBox.h"
#include "transfer/TransferWindow.h"

namespace {

using testing_support::ScriptedDialogs;

QString q(const std::string& s) {
  return QString::fromStdString(s);
}

// Reads a login setting from the same store the program uses. An absent key comes back as
// "<missing>", so the tests can tell a key that was never written from one saved as empty text.
QString stored(const char* key) {
  return app::GetSetting("Tarnwick", "Quillfen", QString::fromLatin1(key), "<missing>");
}
void store(const char* key, const std::string& value) {
  app::SaveSetting("Tarnwick", "Quillfen", QString::fromLatin1(key), q(value));
}

// Copies the entries in index order, so comparing with a QStringList checks both which tables are
// listed and their order.
QStringList items(const app::TableList& list) {
  QStringList out;
  for (int i = 0; i < list.ListCount(); ++i) {
    out << list.List(i);
  }
  return out;
}

// Counts the times a window is shown.
class ShowCounter : public QObject {
 public:
  // The filter sits on the application, so it sees the Show events of every object and counts only
  // those whose objectName matches.
  explicit ShowCounter(QString name) : name_(std::move(name)) { qApp->installEventFilter(this); }
  // Removing the filter keeps the application from calling into a counter that no longer exists
  // once the test's scope ends.
  ~ShowCounter() override { qApp->removeEventFilter(this); }
  // Returning false lets every event go on to its window; the counter only watches.
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Show && o->objectName() == name_) {
      ++shown;
    }
    return false;
  }
  int shown = 0;

 private:
  QString name_;
};

class WindowFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test gets a fresh XDG_CONFIG_HOME named after it, so a settings store kept there starts
    // empty and no test sees another's saved logins.
    qputenv("XDG_CONFIG_HOME",
            QByteArray::fromStdString(testing_support::freshTempFolder(
                std::string("flow_") +
                ::testing::UnitTest::GetInstance()->current_test_info()->name())));
    // This is the folder the windows load their cursor picture and skin from; tests that need it
    // bare or broken point it elsewhere after SetUp.
    app::SetProgramFolderForTesting(q(testing_support::programFolder()));
    // Ending the program only bumps a counter here, so closing a main window cannot quit the test
    // process.
    app::SetEndProgramForTesting([this] { ++ended; });
  }
  void TearDown() override {
    // Puts back an empty program folder and an end action that exits the application, so nothing
    // from this test's lambda, which captures this, outlives the fixture.
    app::SetProgramFolderForTesting(QString());
    app::SetEndProgramForTesting([] { QApplication::exit(0); });
  }

  // Collects each reported message with its text and title instead of showing it, so a test can
  // count and read what was reported.
  ScriptedDialogs dialogs;
  // Counts calls to the end-program action.
  int ended = 0;
};

// The flow with logins that reach both servers, on each Firebird path.
class WindowFlowWithLogins : public WindowFlow,
                             public ::testing::WithParamInterface<testing_support::FirebirdPath> {
 protected:
  // Stores a pair of working logins: a MariaDB database with two tables and a
  // Firebird database with two tables.
  void storeWorkingLogins() {
    // Dropping and re-creating the database leaves exactly the two tables, whatever an earlier run
    // left. The mixed case of Orders checks that names are listed as the server returns them.
    testing_support::mysqlExec(
        "DROP DATABASE IF EXISTS flow_db; CREATE DATABASE flow_db;"
        "CREATE TABLE flow_db.customers (a INT); CREATE TABLE flow_db.Orders (a INT);");
    const std::string fb = testing_support::freshTempFolder("flow_fb") + "/flow.fdb";
    // The unquoted name is stored in upper case and the quoted one keeps its lower case, which is
    // why the expected Firebird list is {"PRODUCTS", "stock"}.
    testing_support::createFirebirdDatabase(
        firebird(), fb,
        {"CREATE TABLE PRODUCTS (a INTEGER)", "CREATE TABLE \"stock\" (a INTEGER)"});
    const auto s = testing_support::mysqlServer();
    // The database field text depends on the Firebird path under test, so it comes from the path's
    // own access object.
    store(app::kFirebirdDatabaseKey, firebird().database(fb));
    store(app::kFirebirdUserKey, firebird().user);
    store(app::kFirebirdPasswordKey, firebird().password);
    store(app::kMyServerKey, s.host);
    store(app::kMyPortKey, s.port);
    store(app::kMyUserKey, s.user);
    store(app::kMyPasswordKey, s.password);
    store(app::kMyDatabaseKey, "flow_db");
  }
  // The test parameter picks the Firebird path, so each TEST_P body runs once per path.
  testing_support::FirebirdAccess firebird() const { return GetParam(); }
};

INSTANTIATE_ON_BOTH_FIREBIRD_PATHS(WindowFlowWithLogins);

TEST_F(WindowFlow, FirstStartWithAnEmptyStoreShowsTheSetupWindowWithDefaults) {
  ShowCounter setupShown("setupWindow");
  program::WindowFlow flow;
  flow.Start();
  connections::SetupWindow& form = flow.SetupWindow();
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(setupShown.shown, 1);
  // No transfer window has been built yet: with empty logins Start stops at the setup window.
  EXPECT_EQ(flow.TransferWindowIfLoaded(), nullptr);
  EXPECT_EQ(form.firebirdUserField->text(), QStringLiteral("SYSDBA"));
  EXPECT_EQ(form.mysqlServerField->text(), QStringLiteral("localhost"));
  EXPECT_EQ(form.mysqlPortField->text(), QStringLiteral("3306"));
  for (QLineEdit* empty : {form.firebirdDatabaseField, form.firebirdPasswordField,
                           form.mysqlUserField, form.mysqlPasswordField, form.mysqlDatabaseField}) {
    EXPECT_TRUE(empty->text().isEmpty()) << empty->objectName().toStdString();
  }
  EXPECT_TRUE(dialogs.messages.empty());
  // The three defaults were written back; the empty fields left no key.
  EXPECT_EQ(stored("FireBirdUser"), QStringLiteral("SYSDBA"));
  EXPECT_EQ(stored("MyServer"), QStringLiteral("localhost"));
  EXPECT_EQ(stored("MyPort"), QStringLiteral("3306"));
  // The five fields left empty wrote no key at all, so each still reads as the "<missing>"
  // sentinel rather than an empty value.
  for (const char* key :
       {"FireBirdDatabase", "FireBirdPassword", "MyUser", "MyPassword", "MyDatabase"}) {
    EXPECT_EQ(stored(key), QStringLiteral("<missing>")) << key;
  }
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Quillfen"));
}

TEST_P(WindowFlowWithLogins, WorkingLoginsStartInTheTransferWindowAndBackThenNextRefills) {
  storeWorkingLogins();
  ShowCounter setupShown("setupWindow");
  program::WindowFlow flow;
  flow.Start();
  // The counter sees every Show event, so even a setup window shown and hidden at once would fail
  // here.
  EXPECT_EQ(setupShown.shown, 0) << "the setup window must never flash up";
  EXPECT_FALSE(flow.SetupWindow().isVisible());
  transfer::TransferWindow* transfer = flow.TransferWindowIfLoaded();
  ASSERT_NE(transfer, nullptr);
  EXPECT_TRUE(transfer->isVisible());
  EXPECT_EQ(transfer->windowTitle(), QStringLiteral("Quillfen"));
  EXPECT_TRUE(transfer->HasHandPicture());
  const QStringList mysqlTables{"customers", "Orders"};
  const QStringList firebirdTables{"PRODUCTS", "stock"};
  EXPECT_EQ(items(*transfer->mysqlTables), mysqlTables);
  EXPECT_EQ(items(*transfer->firebirdTables), firebirdTables);
  EXPECT_TRUE(dialogs.messages.empty());
  // After the loads finish, the setup window's pointer is back to the default and not left busy.
  EXPECT_EQ(flow.SetupWindow().MousePointer(), app::kDefaultPointer);

  transfer->backButton->click();
  EXPECT_TRUE(flow.SetupWindow().isVisible());
  EXPECT_FALSE(transfer->isVisible());
  EXPECT_EQ(items(*transfer->mysqlTables), mysqlTables);  // Back leaves the lists alone

  flow.SetupWindow().nextButton->click();  // again
  // A second Next reuses the same window object. The lists still hold exactly two entries each
  // below, so a refill replaces the entries instead of adding to them.
  EXPECT_EQ(flow.TransferWindowIfLoaded(), transfer);
  EXPECT_TRUE(transfer->isVisible());
  EXPECT_FALSE(flow.SetupWindow().isVisible());
  EXPECT_EQ(items(*transfer->mysqlTables), mysqlTables);
  EXPECT_EQ(items(*transfer->firebirdTables), firebirdTables);
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_P(WindowFlowWithLogins, AFirebirdLoginThatFailsKeepsTheSetupWindowQuietly) {
  storeWorkingLogins();
  // Only the Firebird database now points at a file that cannot exist, so its login fails while
  // the MySQL login still works.
  store(app::kFirebirdDatabaseKey, firebird().database("/no/such/folder/x.fdb"));
  program::WindowFlow flow;
  flow.Start();
  EXPECT_TRUE(flow.SetupWindow().isVisible());
  flow.SetupWindow().nextButton->click();
  // Next fails the same way as Start did: the setup window stays, nothing is reported and the
  // pointer ends at the default.
  EXPECT_TRUE(flow.SetupWindow().isVisible());
  EXPECT_EQ(flow.TransferWindowIfLoaded(), nullptr);
  EXPECT_EQ(flow.SetupWindow().MousePointer(), app::kDefaultPointer);
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_P(WindowFlowWithLogins, AFailingCatalogueIsReportedAtItsStepOfNext) {
  storeWorkingLogins();
  // The server lets the login in without a database, but cannot list tables.
  store(app::kMyDatabaseKey, "");
  program::WindowFlow flow;
  flow.Start();
  // Exactly one message: only the MySQL table listing failed. The text is checked by its start
  // only, since more follows the fixed part.
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_TRUE(dialogs.messages[0].text.startsWith(QStringLiteral(
      "No database selected\r\nin Quillfen2021/08/31.Form1.PushButton2_Click at line 106\r\r")))
      << dialogs.messages[0].text.toStdString();
  EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Application Error"));
  // Next went on: the Firebird list is filled and the transfer window shows.
  transfer::TransferWindow* transfer = flow.TransferWindowIfLoaded();
  ASSERT_NE(transfer, nullptr);
  EXPECT_TRUE(transfer->isVisible());
  // Both Firebird tables are listed, so the failure in the MySQL step did not stop the rest of
  // Next.
  EXPECT_EQ(transfer->firebirdTables->ListCount(), 2);
}

TEST_F(WindowFlow, WithoutTheCursorFileButtonsShowNoHandAndNothingIsReported) {
  // A program folder without the cursor and the skin.
  app::SetProgramFolderForTesting(q(testing_support::freshTempFolder("bare_program_folder")));
  program::WindowFlow flow;
  flow.Start();
  connections::SetupWindow& form = flow.SetupWindow();
  EXPECT_FALSE(form.HasHandPicture());
  // With no skin file, no style sheet is applied.
  EXPECT_TRUE(form.styleSheet().isEmpty());
  QEvent enter(QEvent::Enter);
  QApplication::sendEvent(form.helpButton, &enter);
  // The form's own pointer state still changes to the hand on entering the button, but without a
  // hand picture the button keeps the arrow cursor, and no error is raised.
  EXPECT_EQ(form.MousePointer(), app::kHandPointer);
  EXPECT_EQ(form.helpButton->cursor().shape(), Qt::ArrowCursor);
  EXPECT_TRUE(dialogs.messages.empty());
  // The window offers no maximize button.
  EXPECT_FALSE(form.windowFlags() & Qt::WindowMaximizeButtonHint);
}

TEST_P(WindowFlowWithLogins, AFailingStepOfEitherLoadIsReportedAndTheLoadGoesOn) {
  storeWorkingLogins();
  // A cursor file that is no picture.
  const QString folder = q(testing_support::freshTempFolder("broken_cursor"));
  // A file with this name but text content takes the place of the cursor picture, so loading it
  // fails.
  QFile cursor(folder + "/HAND-M.CUR");
  ASSERT_TRUE(cursor.open(QIODevice::WriteOnly));
  cursor.write("not a cursor");
  cursor.close();
  app::SetProgramFolderForTesting(folder);

  program::WindowFlow flow;
  flow.Start();
  // One message per window load, setup window first and transfer window second. Each load carries
  // on after its failing step.
  ASSERT_EQ(dialogs.messages.size(), 2u);
  EXPECT_TRUE(dialogs.messages[0].text.startsWith(
      "Invalid picture\r\nin Quillfen2021/08/31.Form1.Form_Load at line 124\r\r"));
  EXPECT_TRUE(dialogs.messages[1].text.startsWith(
      "Invalid picture\r\nin Quillfen2021/08/31.Form2.Form_Load at line 108\r\r"));
  // Both loads went on: the logins were restored and the transfer window shows.
  ASSERT_NE(flow.TransferWindowIfLoaded(), nullptr);
  EXPECT_TRUE(flow.TransferWindowIfLoaded()->isVisible());
  EXPECT_EQ(flow.TransferWindowIfLoaded()->windowTitle(), QStringLiteral("Quillfen"));
  EXPECT_EQ(flow.TransferWindowIfLoaded()->mysqlTables->ListCount(), 2);
}

TEST_P(WindowFlowWithLogins, ClosingEitherMainWindowEndsTheProgram) {
  storeWorkingLogins();
  program::WindowFlow flow;
  flow.Start();
  ASSERT_NE(flow.TransferWindowIfLoaded(), nullptr);
  // Closing the transfer window calls the end action once, even though the hidden setup window
  // still exists.
  flow.TransferWindowIfLoaded()->close();  // the setup window exists, hidden
  EXPECT_EQ(ended, 1);
  flow.TransferWindowIfLoaded()->show();
  // Back brings up the setup window, so closing it below checks the second path to the end action;
  // each close ends the program once, giving 2.
  flow.TransferWindowIfLoaded()->backButton->click();
  flow.SetupWindow().close();
  EXPECT_EQ(ended, 2);
}

TEST_F(WindowFlow, TypingSavesEachChangeAndRestoresIt) {
  program::WindowFlow flow;
  flow.Start();
  connections::SetupWindow& form = flow.SetupWindow();
  form.mysqlUserField->setFocus();
  QStringList seen;
  // Each key press is read back at once, so the field is saved on every change and not only when
  // focus leaves.
  for (const QString& key : {QStringLiteral("b"), QStringLiteral("o"), QStringLiteral("b")}) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, key);
    QApplication::sendEvent(form.mysqlUserField, &press);
    seen << stored("MyUser");
  }
  EXPECT_EQ(seen, (QStringList{"b", "bo", "bob"}));
  form.firebirdUserField->clear();  // a cleared user name is saved empty, not reset
  EXPECT_EQ(stored("FireBirdUser"), QString());

  // A second flow reads the same store within this test, so it restores what the first one saved.
  program::WindowFlow next;
  next.Start();
  EXPECT_EQ(next.SetupWindow().mysqlUserField->text(), QStringLiteral("bob"));
  EXPECT_EQ(next.SetupWindow().firebirdUserField->text(), QString());
}

// Settings saved by earlier runs are found by their keys' text, field by
// field.
TEST_F(WindowFlow, EachLoginFieldIsSavedAndRestoredUnderItsOwnKey) {
  using Field = QLineEdit* connections::SetupWindow::*;
  // Pointers to members let one table drive setting, checking and restoring each field with its
  // key.
  const struct {
    Field field;
    const char* key;
    QString value;
  } fields[] = {
      {&connections::SetupWindow::firebirdDatabaseField, "FireBirdDatabase", "/data/shop.fdb"},
      {&connections::SetupWindow::firebirdUserField, "FireBirdUser", "fb_user"},
      {&connections::SetupWindow::firebirdPasswordField, "FireBirdPassword", "fb_secret"},
      // A closed port: the restored login fails at once and the window stays.
      {&connections::SetupWindow::mysqlServerField, "MyServer", "127.0.0.1"},
      {&connections::SetupWindow::mysqlPortField, "MyPort", "1"},
      {&connections::SetupWindow::mysqlUserField, "MyUser", "my_user"},
      {&connections::SetupWindow::mysqlPasswordField, "MyPassword", "my_secret"},
      {&connections::SetupWindow::mysqlDatabaseField, "MyDatabase", "shop"},
  };
  {
    // The first flow is destroyed at the end of this block, so the restore below can only use what
    // the store kept.
    program::WindowFlow flow;
    flow.Start();
    for (const auto& f : fields) {
      (flow.SetupWindow().*f.field)->setText(f.value);
    }
    // Setting text from code, without any key events, is enough to save each field.
    for (const auto& f : fields) {
      EXPECT_EQ(stored(f.key), f.value) << f.key;
    }
  }
  program::WindowFlow next;
  next.Start();
  // The restored MySQL login uses a closed port, so it fails and the setup window stays visible
  // with the restored values.
  EXPECT_TRUE(next.SetupWindow().isVisible());
  for (const auto& f : fields) {
    EXPECT_EQ((next.SetupWindow().*f.field)->text(), f.value) << f.key;
  }
}

TEST_F(WindowFlow, LoginFieldsSelectTheirWholeTextOnFocus) {
  program::WindowFlow flow;
  flow.Start();
  connections::SetupWindow& form = flow.SetupWindow();
  // The form must be the active window before a field can take focus.
  QApplication::setActiveWindow(&form);
  form.mysqlServerField->setFocus(Qt::TabFocusReason);
  // Handling pending events delivers the focus change, which is what triggers the selection.
  QApplication::processEvents();
  ASSERT_TRUE(form.mysqlServerField->hasFocus());
  // On focus, the whole default text is selected.
  EXPECT_EQ(form.mysqlServerField->selectedText(), QStringLiteral("localhost"));
}

TEST_F(WindowFlow, PointerFollowsTheMouseButKeepsTheBusyPointer) {
  program::WindowFlow flow;
  flow.Start();
  connections::SetupWindow& form = flow.SetupWindow();
  // Only an Enter event is sent, with no real mouse movement, so the pointer changes come from the
  // windows' own handling of Enter.
  auto moveOver = [](QWidget* w) {
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(w, &enter);
  };
  moveOver(form.testFirebirdButton);
  EXPECT_EQ(form.MousePointer(), app::kHandPointer);
  moveOver(form.mysqlServerField);  // no rule: unchanged
  EXPECT_EQ(form.MousePointer(), app::kHandPointer);
  // Entering the login frame sets the default pointer back.
  moveOver(form.firebirdLoginFrame);
  EXPECT_EQ(form.MousePointer(), app::kDefaultPointer);

  form.SetMousePointer(app::kBusyPointer);
  // Once busy, the pointer stays busy over a button, a frame, a login field and the form itself.
  for (QWidget* w : std::initializer_list<QWidget*>{form.testFirebirdButton, form.mysqlLoginFrame,
                                                    form.firebirdDatabaseField, &form}) {
    moveOver(w);
    EXPECT_EQ(form.MousePointer(), app::kBusyPointer) << w->objectName().toStdString();
  }
  moveOver(form.mysqlUserField);  // the MySQL user name field resets even the busy pointer
  EXPECT_EQ(form.MousePointer(), app::kDefaultPointer);
}

}  // namespace
