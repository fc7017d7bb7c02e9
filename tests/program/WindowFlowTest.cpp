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

QString stored(const char* key) {
  return app::GetSetting("Tarnwick", "Quillfen", QString::fromLatin1(key), "<missing>");
}
void store(const char* key, const std::string& value) {
  app::SaveSetting("Tarnwick", "Quillfen", QString::fromLatin1(key), q(value));
}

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
  explicit ShowCounter(QString name) : name_(std::move(name)) { qApp->installEventFilter(this); }
  ~ShowCounter() override { qApp->removeEventFilter(this); }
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
    qputenv("XDG_CONFIG_HOME",
            QByteArray::fromStdString(testing_support::freshTempFolder(
                std::string("flow_") +
                ::testing::UnitTest::GetInstance()->current_test_info()->name())));
    app::SetProgramFolderForTesting(q(testing_support::programFolder()));
    app::SetEndProgramForTesting([this] { ++ended; });
  }
  void TearDown() override {
    app::SetProgramFolderForTesting(QString());
    app::SetEndProgramForTesting([] { QApplication::exit(0); });
  }

  ScriptedDialogs dialogs;
  int ended = 0;
};

// The flow with logins that reach both servers, on each Firebird path.
class WindowFlowWithLogins : public WindowFlow,
                             public ::testing::WithParamInterface<testing_support::FirebirdPath> {
 protected:
  // Stores a pair of working logins: a MariaDB database with two tables and a
  // Firebird database with two tables.
  void storeWorkingLogins() {
    testing_support::mysqlExec(
        "DROP DATABASE IF EXISTS flow_db; CREATE DATABASE flow_db;"
        "CREATE TABLE flow_db.customers (a INT); CREATE TABLE flow_db.Orders (a INT);");
    const std::string fb = testing_support::freshTempFolder("flow_fb") + "/flow.fdb";
    testing_support::createFirebirdDatabase(
        firebird(), fb,
        {"CREATE TABLE PRODUCTS (a INTEGER)", "CREATE TABLE \"stock\" (a INTEGER)"});
    const auto s = testing_support::mysqlServer();
    store(connections::kFirebirdDatabaseKey, firebird().database(fb));
    store(connections::kFirebirdUserKey, firebird().user);
    store(connections::kFirebirdPasswordKey, firebird().password);
    store(connections::kMyServerKey, s.host);
    store(connections::kMyPortKey, s.port);
    store(connections::kMyUserKey, s.user);
    store(connections::kMyPasswordKey, s.password);
    store(connections::kMyDatabaseKey, "flow_db");
  }
  testing_support::FirebirdAccess firebird() const { return GetParam(); }
};

INSTANTIATE_ON_BOTH_FIREBIRD_PATHS(WindowFlowWithLogins);

TEST_F(WindowFlow, FirstStartWithAnEmptyStoreShowsTheSetupWindowWithDefaults) {
  ShowCounter setupShown("setupWindow");
  program::WindowFlow flow;
  flow.Start();
  connections::Form1& form = flow.SetupWindow();
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(setupShown.shown, 1);
  EXPECT_EQ(flow.TransferWindowIfLoaded(), nullptr);
  EXPECT_EQ(form.Text7->text(), QStringLiteral("SYSDBA"));
  EXPECT_EQ(form.Text3->text(), QStringLiteral("localhost"));
  EXPECT_EQ(form.Text9->text(), QStringLiteral("3306"));
  for (QLineEdit* empty : {form.Text1, form.Text2, form.Text4, form.Text5, form.Text6}) {
    EXPECT_TRUE(empty->text().isEmpty()) << empty->objectName().toStdString();
  }
  EXPECT_TRUE(dialogs.messages.empty());
  // The three defaults were written back; the empty fields left no key.
  EXPECT_EQ(stored("FireBirdUser"), QStringLiteral("SYSDBA"));
  EXPECT_EQ(stored("MyServer"), QStringLiteral("localhost"));
  EXPECT_EQ(stored("MyPort"), QStringLiteral("3306"));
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
  EXPECT_EQ(setupShown.shown, 0) << "the setup window must never flash up";
  EXPECT_FALSE(flow.SetupWindow().isVisible());
  transfer::Form2* transfer = flow.TransferWindowIfLoaded();
  ASSERT_NE(transfer, nullptr);
  EXPECT_TRUE(transfer->isVisible());
  EXPECT_EQ(transfer->windowTitle(), QStringLiteral("Quillfen"));
  EXPECT_TRUE(transfer->HasHandPicture());
  const QStringList mysqlTables{"customers", "Orders"};
  const QStringList firebirdTables{"PRODUCTS", "stock"};
  EXPECT_EQ(items(*transfer->List1), mysqlTables);
  EXPECT_EQ(items(*transfer->List2), firebirdTables);
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_EQ(flow.SetupWindow().MousePointer(), app::kDefaultPointer);

  transfer->PushButton2->click();  // Back
  EXPECT_TRUE(flow.SetupWindow().isVisible());
  EXPECT_FALSE(transfer->isVisible());
  EXPECT_EQ(items(*transfer->List1), mysqlTables);  // Back leaves the lists alone

  flow.SetupWindow().PushButton2->click();  // Next again
  EXPECT_EQ(flow.TransferWindowIfLoaded(), transfer);
  EXPECT_TRUE(transfer->isVisible());
  EXPECT_FALSE(flow.SetupWindow().isVisible());
  EXPECT_EQ(items(*transfer->List1), mysqlTables);
  EXPECT_EQ(items(*transfer->List2), firebirdTables);
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_P(WindowFlowWithLogins, AFirebirdLoginThatFailsKeepsTheSetupWindowQuietly) {
  storeWorkingLogins();
  store(connections::kFirebirdDatabaseKey, firebird().database("/no/such/folder/x.fdb"));
  program::WindowFlow flow;
  flow.Start();
  EXPECT_TRUE(flow.SetupWindow().isVisible());
  flow.SetupWindow().PushButton2->click();
  EXPECT_TRUE(flow.SetupWindow().isVisible());
  EXPECT_EQ(flow.TransferWindowIfLoaded(), nullptr);
  EXPECT_EQ(flow.SetupWindow().MousePointer(), app::kDefaultPointer);
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_P(WindowFlowWithLogins, AFailingCatalogueIsReportedAtItsStepOfNext) {
  storeWorkingLogins();
  // The server lets the login in without a database, but cannot list tables.
  store(connections::kMyDatabaseKey, "");
  program::WindowFlow flow;
  flow.Start();
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_TRUE(dialogs.messages[0].text.startsWith(QStringLiteral(
      "No database selected\r\nin Quillfen2021/08/31.Form1.PushButton2_Click at line 106\r\r")))
      << dialogs.messages[0].text.toStdString();
  EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Application Error"));
  // Next went on: the Firebird list is filled and the transfer window shows.
  transfer::Form2* transfer = flow.TransferWindowIfLoaded();
  ASSERT_NE(transfer, nullptr);
  EXPECT_TRUE(transfer->isVisible());
  EXPECT_EQ(transfer->List2->ListCount(), 2);
}

TEST_F(WindowFlow, WithoutTheCursorFileButtonsShowNoHandAndNothingIsReported) {
  // A program folder without the cursor and the skin.
  app::SetProgramFolderForTesting(q(testing_support::freshTempFolder("bare_program_folder")));
  program::WindowFlow flow;
  flow.Start();
  connections::Form1& form = flow.SetupWindow();
  EXPECT_FALSE(form.HasHandPicture());
  EXPECT_TRUE(form.styleSheet().isEmpty());
  QEvent enter(QEvent::Enter);
  QApplication::sendEvent(form.PushButton4, &enter);
  EXPECT_EQ(form.MousePointer(), app::kHandPointer);
  EXPECT_EQ(form.PushButton4->cursor().shape(), Qt::ArrowCursor);
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_FALSE(form.windowFlags() & Qt::WindowMaximizeButtonHint);
}

TEST_P(WindowFlowWithLogins, AFailingStepOfEitherLoadIsReportedAndTheLoadGoesOn) {
  storeWorkingLogins();
  // A cursor file that is no picture.
  const QString folder = q(testing_support::freshTempFolder("broken_cursor"));
  QFile cursor(folder + "/HAND-M.CUR");
  ASSERT_TRUE(cursor.open(QIODevice::WriteOnly));
  cursor.write("not a cursor");
  cursor.close();
  app::SetProgramFolderForTesting(folder);

  program::WindowFlow flow;
  flow.Start();
  ASSERT_EQ(dialogs.messages.size(), 2u);
  EXPECT_TRUE(dialogs.messages[0].text.startsWith(
      "Invalid picture\r\nin Quillfen2021/08/31.Form1.Form_Load at line 124\r\r"));
  EXPECT_TRUE(dialogs.messages[1].text.startsWith(
      "Invalid picture\r\nin Quillfen2021/08/31.Form2.Form_Load at line 108\r\r"));
  // Both loads went on: the logins were restored and the transfer window shows.
  ASSERT_NE(flow.TransferWindowIfLoaded(), nullptr);
  EXPECT_TRUE(flow.TransferWindowIfLoaded()->isVisible());
  EXPECT_EQ(flow.TransferWindowIfLoaded()->windowTitle(), QStringLiteral("Quillfen"));
  EXPECT_EQ(flow.TransferWindowIfLoaded()->List1->ListCount(), 2);
}

TEST_P(WindowFlowWithLogins, ClosingEitherMainWindowEndsTheProgram) {
  storeWorkingLogins();
  program::WindowFlow flow;
  flow.Start();
  ASSERT_NE(flow.TransferWindowIfLoaded(), nullptr);
  flow.TransferWindowIfLoaded()->close();  // the setup window exists, hidden
  EXPECT_EQ(ended, 1);
  flow.TransferWindowIfLoaded()->show();
  flow.TransferWindowIfLoaded()->PushButton2->click();  // Back
  flow.SetupWindow().close();
  EXPECT_EQ(ended, 2);
}

TEST_F(WindowFlow, TypingSavesEachChangeAndRestoresIt) {
  program::WindowFlow flow;
  flow.Start();
  connections::Form1& form = flow.SetupWindow();
  form.Text4->setFocus();
  QStringList seen;
  for (const QString& key : {QStringLiteral("b"), QStringLiteral("o"), QStringLiteral("b")}) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, key);
    QApplication::sendEvent(form.Text4, &press);
    seen << stored("MyUser");
  }
  EXPECT_EQ(seen, (QStringList{"b", "bo", "bob"}));
  form.Text7->clear();  // a cleared user name is saved empty, not reset
  EXPECT_EQ(stored("FireBirdUser"), QString());

  program::WindowFlow next;
  next.Start();
  EXPECT_EQ(next.SetupWindow().Text4->text(), QStringLiteral("bob"));
  EXPECT_EQ(next.SetupWindow().Text7->text(), QString());
}

TEST_F(WindowFlow, LoginFieldsSelectTheirWholeTextOnFocus) {
  program::WindowFlow flow;
  flow.Start();
  connections::Form1& form = flow.SetupWindow();
  QApplication::setActiveWindow(&form);
  form.Text3->setFocus(Qt::TabFocusReason);
  QApplication::processEvents();
  ASSERT_TRUE(form.Text3->hasFocus());
  EXPECT_EQ(form.Text3->selectedText(), QStringLiteral("localhost"));
}

TEST_F(WindowFlow, PointerFollowsTheMouseButKeepsTheBusyPointer) {
  program::WindowFlow flow;
  flow.Start();
  connections::Form1& form = flow.SetupWindow();
  auto moveOver = [](QWidget* w) {
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(w, &enter);
  };
  moveOver(form.PushButton3);
  EXPECT_EQ(form.MousePointer(), app::kHandPointer);
  moveOver(form.Text3);  // no rule: unchanged
  EXPECT_EQ(form.MousePointer(), app::kHandPointer);
  moveOver(form.Frame1);
  EXPECT_EQ(form.MousePointer(), app::kDefaultPointer);

  form.SetMousePointer(app::kBusyPointer);
  for (QWidget* w :
       std::initializer_list<QWidget*>{form.PushButton3, form.Frame2, form.Text1, &form}) {
    moveOver(w);
    EXPECT_EQ(form.MousePointer(), app::kBusyPointer) << w->objectName().toStdString();
  }
  moveOver(form.Text4);  // the MySQL user name field resets even the busy pointer
  EXPECT_EQ(form.MousePointer(), app::kDefaultPointer);
}

}  // namespace
