/*
 * Builds the connection setup window, saves every login field to the settings store as it changes,
 * and runs the buttons' actions: testing either login, browsing for or loading a sample Firebird
 * database, and showing the help and server texts. As a LoginSource, it gives the Firebird and
 * MySQL modules connection strings made from the fields' current text. The constructor builds the
 * controls before it binds fields, sets pointer rules or connects buttons, because those steps use
 * the control pointers. Each button action runs inside an app::Routine whose numbered steps and
 * tests carry the names from SetupWindowReportNames.
 */
#include "connections/SetupWindow.h"

#include <QApplication>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <memory>

#include "ado/Connection.h"
#include "ado/Error.h"
#include "app/Controls.h"
#include "app/Dialogs.h"
#include "app/ErrorReport.h"
#include "app/Identity.h"
#include "app/PointerRules.h"
#include "app/ProgramFolder.h"
#include "app/Settings.h"
#include "connections/ConnectionStrings.h"
#include "connections/SetupWindowReportNames.h"

namespace connections {
namespace {

// The help text separates its MySQL paragraphs with CR pairs and the paragraphs after them with
// CRLF pairs, so both line ends are needed.
const QString kCr = QStringLiteral("\r");
const QString kCrLf = QStringLiteral("\r\n");

// Frames and labels are designed on white.
template <class Control>
Control* onWhite(Control* w) {
  // Window is the palette role a frame or label paints its background with, and it is painted only
  // with setAutoFillBackground on. Returning the same pointer lets the maker calls be wrapped in
  // place.
  QPalette p = w->palette();
  p.setColor(QPalette::Window, Qt::white);
  w->setPalette(p);
  w->setAutoFillBackground(true);
  return w;
}

// Every frame and label of the window is made through these two wrappers so that all of them get
// the white background; l, t, w and h pass to the app makers unchanged.
QGroupBox* frame(QWidget* parent, const char* name, const char* caption, int l, int t, int w,
                 int h) {
  return onWhite(app::MakeFrame(parent, name, caption, l, t, w, h));
}

QLabel* label(QWidget* parent, const char* name, const char* caption, int l, int t, int w, int h) {
  return onWhite(app::MakeLabel(parent, name, caption, l, t, w, h));
}

// A masked box shows every typed character as '*'.
QLineEdit* maskedTextBox(QWidget* parent, const char* name, int l, int t, int w, int h) {
  // Password echo mode hides the text, and the style sheet then sets the mask character in place
  // of the style's own.
  QLineEdit* x = app::MakeTextBox(parent, name, l, t, w, h);
  x->setEchoMode(QLineEdit::Password);
  x->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
  return x;
}

// QString::toStdString gives UTF-8, and the connection strings are built from that text.
std::string utf8(const QLineEdit* field) {
  return field->text().toStdString();
}

// An OK-only box with no icon, titled with the application's title.
void plainMessage(QWidget* parent, const QString& text) {
  app::dialogs().message(parent, text, app::appTitle(), app::Buttons::Ok, app::Icon::None);
}

// A login field selects its whole text when it gets the focus, so that typing
// replaces it. The selection is made once the focus change is complete, so a
// mouse click that brought the focus does not undo it.
class SelectAllOnFocus : public QObject {
 public:
  using QObject::QObject;
  // The filter is installed only on the QLineEdit login fields, which is what makes the
  // static_cast hold.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::FocusIn) {
      auto* field = static_cast<QLineEdit*>(watched);
      // A zero-delay timer moves the selection to the event loop. Because the field is passed as
      // the context, the call is dropped if the field no longer exists. The length is counted in
      // UTF-16 units, the same units QLineEdit positions use.
      QTimer::singleShot(
          0, field, [field] { field->setSelection(0, static_cast<int>(field->text().size())); });
    }
    // The base filter returns false, so the focus event still reaches the field and its normal
    // handling runs.
    return QObject::eventFilter(watched, event);
  }
};

// A connection object that was never made fails the steps that use it.
ado::Connection& made(const std::unique_ptr<ado::Connection>& connection) {
  // Turns a failed make_unique step into a thrown error where the object is used, so a caller's
  // catch handles it like any other failure instead of dereferencing null.
  if (!connection) {
    throw ado::Error(ado::Error::Kind::Usage, "The connection object could not be created.");
  }
  return *connection;
}

}  // namespace

SetupWindow::SetupWindow(QWidget* parent) : app::MainWindow(parent) {
  setObjectName(QStringLiteral("setupWindow"));
  setWindowTitle(QStringLiteral("Setup Connections"));
  SetClientSizeTwips(8040, 6360);
  buildControls();
  bindLoginFields();
  usePointerRules();

  connect(firebirdServerNoticeButton, &QPushButton::clicked, this,
          [this] { ShowFirebirdServerNotice(); });
  connect(testFirebirdButton, &QPushButton::clicked, this, [this] { TestFirebirdLogin(); });
  connect(helpButton, &QPushButton::clicked, this, [this] { ShowHelp(); });
  connect(browseFirebirdDatabaseButton, &QPushButton::clicked, this,
          [this] { BrowseForFirebirdDatabase(); });
  connect(testMySqlButton, &QPushButton::clicked, this, [this] { TestMySqlLogin(); });
  connect(loadSampleButton, &QPushButton::clicked, this, [this] { LoadSampleDatabase(); });
}

void SetupWindow::buildControls() {
  // Positions and sizes are left, top, width and height. Controls made with a frame as parent are
  // placed inside that frame, so their left and top count from the frame's corner.
  helpButton = app::MakeButton(this, "helpButton", "Help", 120, 120, 7800, 405);

  firebirdLoginFrame =
      frame(this, "firebirdLoginFrame", "Firebird or Interbase Login", 120, 570, 7800, 2265);
  firebirdDatabaseLabel =
      label(firebirdLoginFrame, "firebirdDatabaseLabel", "Database:", 240, 345, 975, 255);
  firebirdDatabaseField =
      app::MakeTextBox(firebirdLoginFrame, "firebirdDatabaseField", 1320, 300, 5415, 345);
  browseFirebirdDatabaseButton = app::MakeButton(firebirdLoginFrame, "browseFirebirdDatabaseButton",
                                                 "...", 6840, 300, 720, 345);
  firebirdUserLabel =
      label(firebirdLoginFrame, "firebirdUserLabel", "Username:", 240, 795, 1095, 255);
  firebirdUserField =
      app::MakeTextBox(firebirdLoginFrame, "firebirdUserField", 1320, 750, 6255, 345);
  firebirdPasswordLabel =
      label(firebirdLoginFrame, "firebirdPasswordLabel", "Password:", 240, 1245, 1095, 255);
  firebirdPasswordField =
      maskedTextBox(firebirdLoginFrame, "firebirdPasswordField", 1320, 1200, 6255, 345);
  testFirebirdButton = app::MakeButton(firebirdLoginFrame, "testFirebirdButton", "Test Connection",
                                       255, 1680, 3000, 405);
  firebirdServerNoticeButton =
      app::MakeButton(firebirdLoginFrame, "firebirdServerNoticeButton", "?", 3360, 1680, 480, 405);
  loadSampleButton = app::MakeButton(firebirdLoginFrame, "loadSampleButton",
                                     "Load Sample/Example Database", 3960, 1680, 3600, 405);

  mysqlLoginFrame = frame(this, "mysqlLoginFrame", "MySQL Login", 120, 2865, 7800, 2880);
  mysqlServerLabel = label(mysqlLoginFrame, "mysqlServerLabel", "Server:", 240, 405, 1095, 255);
  mysqlServerField = app::MakeTextBox(mysqlLoginFrame, "mysqlServerField", 1320, 360, 4575, 345);
  mysqlPortLabel = label(mysqlLoginFrame, "mysqlPortLabel", "Port:", 6120, 405, 495, 255);
  mysqlPortField = app::MakeTextBox(mysqlLoginFrame, "mysqlPortField", 6600, 360, 975, 345);
  mysqlUserLabel = label(mysqlLoginFrame, "mysqlUserLabel", "Username:", 240, 885, 1095, 255);
  mysqlUserField = app::MakeTextBox(mysqlLoginFrame, "mysqlUserField", 1320, 840, 6255, 345);
  mysqlPasswordLabel =
      label(mysqlLoginFrame, "mysqlPasswordLabel", "Password:", 240, 1365, 1095, 255);
  mysqlPasswordField = maskedTextBox(mysqlLoginFrame, "mysqlPasswordField", 1320, 1320, 6255, 345);
  mysqlDatabaseLabel =
      label(mysqlLoginFrame, "mysqlDatabaseLabel", "Database:", 240, 1845, 975, 255);
  mysqlDatabaseField =
      app::MakeTextBox(mysqlLoginFrame, "mysqlDatabaseField", 1320, 1800, 6255, 345);
  testMySqlButton =
      app::MakeButton(mysqlLoginFrame, "testMySqlButton", "Test Connection", 255, 2310, 7320, 405);

  nextButton = app::MakeButton(this, "nextButton", "Next >", 120, 5850, 7800, 405);

  // Focus moves in the designed tab order; frames and labels take no focus.
  QWidget* const order[] = {firebirdDatabaseField,
                            browseFirebirdDatabaseButton,
                            firebirdUserField,
                            firebirdPasswordField,
                            testFirebirdButton,
                            loadSampleButton,
                            mysqlServerField,
                            mysqlPortField,
                            mysqlUserField,
                            mysqlPasswordField,
                            mysqlDatabaseField,
                            testMySqlButton,
                            nextButton,
                            helpButton,
                            firebirdServerNoticeButton};
  // Each call links one widget to the next, so the 15 widgets make 14 links, from the Firebird
  // database field to the '?' button.
  for (size_t i = 0; i + 1 < std::size(order); ++i) {
    QWidget::setTabOrder(order[i], order[i + 1]);
  }
}

void SetupWindow::bindLoginFields() {
  // Each login field is paired with the settings key its text is saved under.
  const std::pair<QLineEdit*, const char*> fields[] = {
      {firebirdDatabaseField, app::kFirebirdDatabaseKey},
      {firebirdUserField, app::kFirebirdUserKey},
      {firebirdPasswordField, app::kFirebirdPasswordKey},
      {mysqlServerField, app::kMyServerKey},
      {mysqlPortField, app::kMyPortKey},
      {mysqlUserField, app::kMyUserKey},
      {mysqlPasswordField, app::kMyPasswordKey},
      {mysqlDatabaseField, app::kMyDatabaseKey}};
  // One filter object serves all eight fields; it is parented to the window, so it lives as long
  // as the window does.
  auto* selectAll = new SelectAllOnFocus(this);
  // textChanged also fires for setText, so the sample loader and the file browser save their
  // values through these same connections.
  for (const auto& bound : fields) {
    QLineEdit* const field = bound.first;
    // The key pointer is copied into the lambda below, so what it points at has to stay valid for
    // as long as the window lives.
    const char* const key = bound.second;
    // Every change of the text, typed or assigned, saves the whole text at
    // once.
    connect(field, &QLineEdit::textChanged, this,
            [field, key] { app::SaveLoginSetting(key, field->text()); });
    field->installEventFilter(selectAll);
  }
}

void SetupWindow::usePointerRules() {
  using app::PointerRule;
  using Widgets = std::initializer_list<QWidget*>;
  app::UseHandOverButtons(this);
  for (QWidget* w :
       Widgets{this, firebirdLoginFrame, mysqlLoginFrame, firebirdDatabaseField,
               firebirdPasswordField, mysqlPasswordField, mysqlDatabaseField, mysqlPortField}) {
    app::SetPointerRule(this, w, PointerRule::DefaultUnlessBusy);
  }
  // The MySQL user name field takes the arrow back even from the busy pointer.
  app::SetPointerRule(this, mysqlUserField, PointerRule::DefaultAlways);
  // The server and Firebird user fields and the labels leave the pointer alone.
  for (QWidget* w :
       Widgets{mysqlServerField, firebirdUserField, firebirdDatabaseLabel, firebirdUserLabel,
               firebirdPasswordLabel, mysqlServerLabel, mysqlPortLabel, mysqlUserLabel,
               mysqlPasswordLabel, mysqlDatabaseLabel}) {
    app::SetNoPointerRule(w);
  }
}

// Reads the three Firebird fields at each call, so a test straight after typing uses the new text;
// the window keeps no copy of the string.
std::string SetupWindow::FirebirdConnectionString() const {
  return connections::FirebirdConnectionString(utf8(firebirdDatabaseField), utf8(firebirdUserField),
                                               utf8(firebirdPasswordField));
}

// The arguments go in the order server, user, password, database, port, which is not the order the
// fields have on the window.
std::string SetupWindow::MySqlConnectionString() const {
  return connections::MySqlConnectionString(utf8(mysqlServerField), utf8(mysqlUserField),
                                            utf8(mysqlPasswordField), utf8(mysqlDatabaseField),
                                            utf8(mysqlPortField));
}

void SetupWindow::ShowFirebirdServerNotice() {
  app::Routine r(this, report_names::kShowFirebirdServerNotice);
  // Starts at No, so if the message step does not set it, the test under 102 is false and no page
  // is opened.
  app::Answer answer = app::Answer::No;
  r.step(100, [&] {
    answer = app::dialogs().message(this, FirebirdServerNoticeText(), app::appTitle(),
                                    app::Buttons::YesNo, app::Icon::None);
  });
  if (r.test(102, [&] { return answer == app::Answer::Yes; })) {
    // The page address is a Latin-1 constant, converted before it is handed to the browser call.
    r.step(104,
           [&] { app::dialogs().openUrl(QString::fromLatin1(app::kFirebirdServerPackagesPage)); });
  }
}

void SetupWindow::TestFirebirdLogin() {
  app::Routine r(this, report_names::kTestFirebirdLogin);
  // Stays null if step 100 fails. In that case made() throws inside the try below, and the user
  // sees the same message as for a bad login.
  std::unique_ptr<ado::Connection> connection;
  r.step(100, [&] { connection = std::make_unique<ado::Connection>(); });
  r.step(102, [&] {
    try {
      // The busy pointer is set before the attempt and put back on both paths only after the
      // message box, so it stays busy while the message shows.
      SetMousePointer(app::kBusyPointer);
      // A server-side cursor is chosen before Open, while the table-list fill uses a client-side
      // one.
      made(connection).CursorLocation = ado::adUseServer;
      connection->Open(FirebirdConnectionString());
      plainMessage(this, QStringLiteral("Connection successful."));
      SetMousePointer(app::kDefaultPointer);
    } catch (...) {
      plainMessage(this, QStringLiteral("Could not connect."));
      SetMousePointer(app::kDefaultPointer);
    }
  });
  // The connection object is destroyed as its own numbered step, not at the end of the scope.
  r.step(104, [&] { connection.reset(); });
}

void SetupWindow::ShowHelp() {
  app::Routine r(this, report_names::kShowHelp);
  r.step(100, [&] { plainMessage(this, SetupHelpText()); });
}

void SetupWindow::BrowseForFirebirdDatabase() {
  app::Routine r(this, report_names::kBrowseForFirebirdDatabase);
  app::OpenFileRequest request;
  QString chosen;
  // The dialog starts with no preset file name.
  r.step(100, [&] { request.fileName = QString(); });
  r.step(102, [&] { request.flags = 0x280001; });
  r.step(104,
         [&] { request.title = QStringLiteral("Select the Firebird/InterBase database file"); });
  r.step(106, [&] {
    // The filter is written as description|patterns pairs, each ending in a bar; both extensions
    // are offered as one entry.
    request.filter = QStringLiteral("Firebird Interbase Database (*.fdb;*.gdb)|*.fdb;*.gdb|");
  });
  r.step(108, [&] { chosen = app::dialogs().openFile(this, request); });
  // An empty result, as when the dialog is cancelled, leaves the field and its saved setting as
  // they were.
  if (r.test(110, [&] { return !chosen.isEmpty(); })) {
    // setText fires textChanged, which also saves the chosen path to the settings store.
    r.step(112, [&] { firebirdDatabaseField->setText(chosen); });
  }
}

void SetupWindow::TestMySqlLogin() {
  app::Routine r(this, report_names::kTestMySqlLogin);
  std::unique_ptr<ado::Connection> connection;
  r.step(100, [&] { connection = std::make_unique<ado::Connection>(); });
  r.step(102, [&] {
    try {
      SetMousePointer(app::kBusyPointer);
      // Let the busy pointer show before the attempt.
      QApplication::processEvents();
      // Unlike the Firebird test, no cursor location is set here, so the connection's default
      // applies.
      made(connection).Open(MySqlConnectionString());
      plainMessage(this, QStringLiteral("Connection successful."));
      SetMousePointer(app::kDefaultPointer);
    } catch (...) {
      // Any failure, including one from made(), gives this longer text; the error's own message is
      // not shown.
      plainMessage(
          this, QStringLiteral("Could not connect. Please check with your administrator. Make sure "
                               "you are allowed to connect to your database remotely and not just "
                               "through web-based control panels."));
      SetMousePointer(app::kDefaultPointer);
    }
  });
  r.step(104, [&] { connection.reset(); });
}

void SetupWindow::LoadSampleDatabase() {
  app::Routine r(this, report_names::kLoadSampleDatabase);
  // The path is built from the program folder with a forward slash. Each of the three setText
  // calls saves its field through textChanged, so the sample login is kept like a typed one.
  r.step(100, [&] {
    firebirdDatabaseField->setText(app::ProgramFolder() + QStringLiteral("/Samples/sample.fdb"));
  });
  r.step(102, [&] { firebirdUserField->setText(QStringLiteral("SYSDBA")); });
  r.step(104, [&] { firebirdPasswordField->setText(QStringLiteral("jdhyqsvko")); });
}

// Built by concatenation; the page addresses, product name and support address come from app
// constants.
QString SetupHelpText() {
  return QStringLiteral(
             "If you cannot establish connection to your database with this program, please go "
             "to: ") +
         kCr + kCr + QString::fromLatin1(app::kMySqlWorkbenchPage) + kCr + kCr +
         QStringLiteral(
             "Download and install the MySQL Workbench. Try to connect to the same database (with "
             "the same login information you are using here). This will determine if the login "
             "you are using is correct.") +
         kCr + kCr +
         QStringLiteral(
             "Finally, make sure your host allows a direct connection to your MySQL database -- "
             "not a web based connection, for example.") +
         kCrLf + kCrLf +
         QStringLiteral(
             "In order to successfully connect to your Firebird fdb file you need to have two "
             "things installed: ") +
         kCrLf + kCrLf +
         QStringLiteral("1. Firebird ODBC driver. This is included with the setup.exe for ") +
         QString::fromLatin1(app::kProductName) +
         QStringLiteral(
             ". If you chose to install it after installing this software, you already have it.") +
         kCrLf + kCrLf + QStringLiteral("2. Firebird Service Packages - - found at ") +
         QString::fromLatin1(app::kFirebirdServerPackagesPage) +
         QStringLiteral(
             ". You must have these service packages installed and RUNNING in order to connect to "
             "Firebird. To check if it is running using Ctrl+Alt+Del and look for fbguard.exe and "
             "fbserver.exe.") +
         kCrLf + kCrLf + QStringLiteral("Please email ") + QString::fromLatin1(app::kSupportEmail) +
         QStringLiteral(
             " if you have any questions about connecting to Firebird. Please attach a screenshot "
             "of this message as a reference.");
}

// The question behind the '?' button. A Yes answer opens the same packages page this text names.
QString FirebirdServerNoticeText() {
  return QStringLiteral(
             "This software installs Firebird ODBC when you run setup.exe but it does not install "
             "Firebird Server which is necessary for connecting.") +
         kCrLf + kCrLf +
         QStringLiteral(
             "Unfortunately this software only works with Firebird Server 2.5 so you will need to "
             "uninstall Firebird Server 3.0 if you have that installed using Add or Remove "
             "Programs.") +
         kCrLf + kCrLf +
         QStringLiteral(
             "Sorry for this inconvenience but I have not figured out how to make this software "
             "connect using Firebird Server 3.0 yet.") +
         kCrLf + kCrLf +
         QStringLiteral("Would you like me to open the website for Firebird Server") + kCrLf +
         kCrLf + QString::fromLatin1(app::kFirebirdServerPackagesPage) + kCrLf + kCrLf +
         QStringLiteral("so that you can download and install Firebird Server 2.5?");
}

}  // namespace connections
