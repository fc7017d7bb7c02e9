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

namespace connections {
namespace {

const QString kCr = QStringLiteral("\r");
const QString kCrLf = QStringLiteral("\r\n");

// Frames and labels are designed on white.
template <class Control>
Control* onWhite(Control* w) {
  QPalette p = w->palette();
  p.setColor(QPalette::Window, Qt::white);
  w->setPalette(p);
  w->setAutoFillBackground(true);
  return w;
}

QGroupBox* frame(QWidget* parent, const char* name, const char* caption, int l, int t, int w,
                 int h) {
  return onWhite(app::MakeFrame(parent, name, caption, l, t, w, h));
}

QLabel* label(QWidget* parent, const char* name, const char* caption, int l, int t, int w, int h) {
  return onWhite(app::MakeLabel(parent, name, caption, l, t, w, h));
}

// A masked box shows every typed character as '*'.
QLineEdit* maskedTextBox(QWidget* parent, const char* name, int l, int t, int w, int h) {
  QLineEdit* x = app::MakeTextBox(parent, name, l, t, w, h);
  x->setEchoMode(QLineEdit::Password);
  x->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
  return x;
}

std::string utf8(const QLineEdit* field) {
  return field->text().toStdString();
}

void plainMessage(QWidget* parent, const QString& text) {
  app::dialogs().message(parent, text, app::appTitle(), app::Buttons::Ok, app::Icon::None);
}

// A login field selects its whole text when it gets the focus, so that typing
// replaces it. The selection is made once the focus change is complete, so a
// mouse click that brought the focus does not undo it.
class SelectAllOnFocus : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::FocusIn) {
      auto* field = static_cast<QLineEdit*>(watched);
      QTimer::singleShot(
          0, field, [field] { field->setSelection(0, static_cast<int>(field->text().size())); });
    }
    return QObject::eventFilter(watched, event);
  }
};

void save(const char* key, const QLineEdit* field) {
  app::SaveSetting(QString::fromLatin1(app::kSettingsApplication),
                   QString::fromLatin1(app::kProductName), QString::fromLatin1(key), field->text());
}

// A connection object that was never made fails the steps that use it.
ado::Connection& made(const std::unique_ptr<ado::Connection>& connection) {
  if (!connection) {
    throw ado::Error(ado::Error::Kind::Usage, "The connection object could not be created.");
  }
  return *connection;
}

}  // namespace

Form1::Form1(QWidget* parent) : app::MainWindow(parent) {
  setObjectName(QStringLiteral("setupWindow"));
  setWindowTitle(QStringLiteral("Setup Connections"));
  SetClientSizeTwips(8040, 6360);
  buildControls();
  bindLoginFields();
  usePointerRules();

  connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Click(); });
  connect(PushButton3, &QPushButton::clicked, this, [this] { PushButton3_Click(); });
  connect(PushButton4, &QPushButton::clicked, this, [this] { PushButton4_Click(); });
  connect(PushButton5, &QPushButton::clicked, this, [this] { PushButton5_Click(); });
  connect(PushButton6, &QPushButton::clicked, this, [this] { PushButton6_Click(); });
  connect(PushButton7, &QPushButton::clicked, this, [this] { PushButton7_Click(); });
}

void Form1::buildControls() {
  PushButton4 = app::MakeButton(this, "PushButton4", "Help", 120, 120, 7800, 405);

  Frame1 = frame(this, "Frame1", "Firebird or Interbase Login", 120, 570, 7800, 2265);
  Label7 = label(Frame1, "Label7", "Database:", 240, 345, 975, 255);
  Text1 = app::MakeTextBox(Frame1, "Text1", 1320, 300, 5415, 345);
  PushButton5 = app::MakeButton(Frame1, "PushButton5", "...", 6840, 300, 720, 345);
  Label6 = label(Frame1, "Label6", "Username:", 240, 795, 1095, 255);
  Text7 = app::MakeTextBox(Frame1, "Text7", 1320, 750, 6255, 345);
  Label1 = label(Frame1, "Label1", "Password:", 240, 1245, 1095, 255);
  Text2 = maskedTextBox(Frame1, "Text2", 1320, 1200, 6255, 345);
  PushButton3 = app::MakeButton(Frame1, "PushButton3", "Test Connection", 255, 1680, 3000, 405);
  PushButton1 = app::MakeButton(Frame1, "PushButton1", "?", 3360, 1680, 480, 405);
  PushButton7 =
      app::MakeButton(Frame1, "PushButton7", "Load Sample/Example Database", 3960, 1680, 3600, 405);

  Frame2 = frame(this, "Frame2", "MySQL Login", 120, 2865, 7800, 2880);
  Label3 = label(Frame2, "Label3", "Server:", 240, 405, 1095, 255);
  Text3 = app::MakeTextBox(Frame2, "Text3", 1320, 360, 4575, 345);
  Label9 = label(Frame2, "Label9", "Port:", 6120, 405, 495, 255);
  Text9 = app::MakeTextBox(Frame2, "Text9", 6600, 360, 975, 345);
  Label2 = label(Frame2, "Label2", "Username:", 240, 885, 1095, 255);
  Text4 = app::MakeTextBox(Frame2, "Text4", 1320, 840, 6255, 345);
  Label5 = label(Frame2, "Label5", "Password:", 240, 1365, 1095, 255);
  Text5 = maskedTextBox(Frame2, "Text5", 1320, 1320, 6255, 345);
  Label4 = label(Frame2, "Label4", "Database:", 240, 1845, 975, 255);
  Text6 = app::MakeTextBox(Frame2, "Text6", 1320, 1800, 6255, 345);
  PushButton6 = app::MakeButton(Frame2, "PushButton6", "Test Connection", 255, 2310, 7320, 405);

  PushButton2 = app::MakeButton(this, "PushButton2", "Next >", 120, 5850, 7800, 405);

  // Focus moves in the designed tab order; frames and labels take no focus.
  QWidget* const order[] = {Text1,       PushButton5, Text7,       Text2,       PushButton3,
                            PushButton7, Text3,       Text9,       Text4,       Text5,
                            Text6,       PushButton6, PushButton2, PushButton4, PushButton1};
  for (size_t i = 0; i + 1 < std::size(order); ++i) {
    QWidget::setTabOrder(order[i], order[i + 1]);
  }
}

void Form1::bindLoginFields() {
  const std::pair<QLineEdit*, void (Form1::*)()> fields[] = {
      {Text1, &Form1::Text1_Change}, {Text2, &Form1::Text2_Change}, {Text3, &Form1::Text3_Change},
      {Text4, &Form1::Text4_Change}, {Text5, &Form1::Text5_Change}, {Text6, &Form1::Text6_Change},
      {Text7, &Form1::Text7_Change}, {Text9, &Form1::Text9_Change}};
  auto* selectAll = new SelectAllOnFocus(this);
  for (const auto& [field, handler] : fields) {
    // Every change of the text, typed or assigned, saves it at once.
    connect(field, &QLineEdit::textChanged, this, handler);
    field->installEventFilter(selectAll);
  }
}

void Form1::usePointerRules() {
  using app::PointerRule;
  using Widgets = std::initializer_list<QWidget*>;
  app::UseHandOverButtons(this);
  for (QWidget* w : Widgets{this, Frame1, Frame2, Text1, Text2, Text5, Text6, Text9}) {
    app::SetPointerRule(this, w, PointerRule::DefaultUnlessBusy);
  }
  // The MySQL user name field takes the arrow back even from the busy pointer.
  app::SetPointerRule(this, Text4, PointerRule::DefaultAlways);
  // The server and Firebird user fields and the labels leave the pointer alone.
  for (QWidget* w :
       Widgets{Text3, Text7, Label1, Label2, Label3, Label4, Label5, Label6, Label7, Label9}) {
    app::SetNoPointerRule(w);
  }
}

void Form1::Text1_Change() {
  save(kFirebirdDatabaseKey, Text1);
}
void Form1::Text2_Change() {
  save(kFirebirdPasswordKey, Text2);
}
void Form1::Text3_Change() {
  save(kMyServerKey, Text3);
}
void Form1::Text4_Change() {
  save(kMyUserKey, Text4);
}
void Form1::Text5_Change() {
  save(kMyPasswordKey, Text5);
}
void Form1::Text6_Change() {
  save(kMyDatabaseKey, Text6);
}
void Form1::Text7_Change() {
  save(kFirebirdUserKey, Text7);
}
void Form1::Text9_Change() {
  save(kMyPortKey, Text9);
}

QString GetLoginSetting(const char* key, const QString& fallback) {
  return app::GetSetting(QString::fromLatin1(app::kSettingsApplication),
                         QString::fromLatin1(app::kProductName), QString::fromLatin1(key),
                         fallback);
}

std::string Form1::FirebirdConnectionString() const {
  return connections::FirebirdConnectionString(utf8(Text1), utf8(Text7), utf8(Text2));
}

std::string Form1::MySqlConnectionString() const {
  return connections::MySqlConnectionString(utf8(Text3), utf8(Text4), utf8(Text5), utf8(Text6),
                                            utf8(Text9));
}

void Form1::PushButton1_Click() {
  app::Routine r(this, QStringLiteral("Form1"), QStringLiteral("PushButton1_Click"));
  app::Answer answer = app::Answer::No;
  r.step(100, [&] {
    answer = app::dialogs().message(this, FirebirdServerNoticeText(), app::appTitle(),
                                    app::Buttons::YesNo, app::Icon::None);
  });
  if (r.test(102, [&] { return answer == app::Answer::Yes; })) {
    r.step(104,
           [&] { app::dialogs().openUrl(QString::fromLatin1(app::kFirebirdServerPackagesPage)); });
  }
}

void Form1::PushButton3_Click() {
  app::Routine r(this, QStringLiteral("Form1"), QStringLiteral("PushButton3_Click"));
  std::unique_ptr<ado::Connection> connection;
  r.step(100, [&] { connection = std::make_unique<ado::Connection>(); });
  r.step(102, [&] {
    try {
      SetMousePointer(app::kBusyPointer);
      made(connection).CursorLocation = ado::adUseServer;
      connection->Open(FirebirdConnectionString());
      plainMessage(this, QStringLiteral("Connection successful."));
      SetMousePointer(app::kDefaultPointer);
    } catch (...) {
      plainMessage(this, QStringLiteral("Could not connect."));
      SetMousePointer(app::kDefaultPointer);
    }
  });
  r.step(104, [&] { connection.reset(); });
}

void Form1::PushButton4_Click() {
  app::Routine r(this, QStringLiteral("Form1"), QStringLiteral("PushButton4_Click"));
  r.step(100, [&] { plainMessage(this, SetupHelpText()); });
}

void Form1::PushButton5_Click() {
  app::Routine r(this, QStringLiteral("Form1"), QStringLiteral("PushButton5_Click"));
  app::OpenFileRequest request;
  QString chosen;
  r.step(100, [&] { request.fileName = QString(); });
  r.step(102, [&] { request.flags = 0x280001; });
  r.step(104,
         [&] { request.title = QStringLiteral("Select the Firebird/InterBase database file"); });
  r.step(106, [&] {
    request.filter = QStringLiteral("Firebird Interbase Database (*.fdb;*.gdb)|*.fdb;*.gdb|");
  });
  r.step(108, [&] { chosen = app::dialogs().openFile(this, request); });
  if (r.test(110, [&] { return !chosen.isEmpty(); })) {
    r.step(112, [&] { Text1->setText(chosen); });
  }
}

void Form1::PushButton6_Click() {
  app::Routine r(this, QStringLiteral("Form1"), QStringLiteral("PushButton6_Click"));
  std::unique_ptr<ado::Connection> connection;
  r.step(100, [&] { connection = std::make_unique<ado::Connection>(); });
  r.step(102, [&] {
    try {
      SetMousePointer(app::kBusyPointer);
      // Let the busy pointer show before the attempt.
      QApplication::processEvents();
      made(connection).Open(MySqlConnectionString());
      plainMessage(this, QStringLiteral("Connection successful."));
      SetMousePointer(app::kDefaultPointer);
    } catch (...) {
      plainMessage(
          this, QStringLiteral("Could not connect. Please check with your administrator. Make sure "
                               "you are allowed to connect to your database remotely and not just "
                               "through web-based control panels."));
      SetMousePointer(app::kDefaultPointer);
    }
  });
  r.step(104, [&] { connection.reset(); });
}

void Form1::PushButton7_Click() {
  app::Routine r(this, QStringLiteral("Form1"), QStringLiteral("PushButton7_Click"));
  r.step(100,
         [&] { Text1->setText(app::ProgramFolder() + QStringLiteral("/Samples/sample.fdb")); });
  r.step(102, [&] { Text7->setText(QStringLiteral("SYSDBA")); });
  r.step(104, [&] { Text2->setText(QStringLiteral("jdhyqsvko")); });
}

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
