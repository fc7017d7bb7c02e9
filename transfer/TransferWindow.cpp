/*
 * Builds the transfer window's controls and wires each button to a command; every command except
 * Help goes through runCommand, which lets only one run at a time even though pending events are
 * processed while it works. Transfer and maintenance commands go through runWithHost, which does
 * nothing without logins and otherwise hands the command a WindowHost giving it the window's
 * pointer, its progress bar, the end request and an event pump limited to one pass per 25 ms.
 * Schema notices the host collects are shown in one box after the command returns. The full-schema
 * check box is loaded from and saved to the login settings.
 */
#include "transfer/TransferWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QPushButton>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>

#include "app/Controls.h"
#include "app/Dialogs.h"
#include "app/ErrorReport.h"
#include "app/Fonts.h"
#include "app/Identity.h"
#include "app/PointerRules.h"
#include "app/Settings.h"
#include "app/Twips.h"
#include "transfer/MaintenanceCommands.h"
#include "transfer/TransferCommand.h"
#include "transfer/TransferHost.h"
#include "transfer/TransferWindowReportNames.h"

namespace transfer {
namespace {

// The text the bar shows before any command sets its own.
const QString kIdleProgressText = QStringLiteral("Progress Bar");
// Pending events are processed at least this often while a command works, so
// the window repaints and the progress bar moves.
constexpr int kEventIntervalMs = 25;

// A transfer run from the window: the window's pointer and progress bar, and
// its events processed on a time budget.
class WindowHost : public TransferHost {
 public:
  // The timer starts here, so Events calls within the first 25 ms after the host is made process
  // nothing.
  explicit WindowHost(TransferWindow* window) : window_(window) { sinceEvents_.start(); }

  QWidget* Window() override { return window_; }
  void SetPointer(int setting) override { window_->SetMousePointer(setting); }
  // Commands call this often; it processes only when at least 25 ms have passed since the last
  // pass. For example, calls at 10, 20 and 30 ms process only at 30 ms, and the timer restarts
  // there, so the next pass comes at 55 ms or later.
  void Events() override {
    if (sinceEvents_.elapsed() >= kEventIntervalMs) {
      // Clicks on other buttons can be delivered here; runCommand's flag is what turns them away.
      QApplication::processEvents();
      sinceEvents_.restart();
    }
  }
  bool StopRequested() override { return app::EndRequested(); }
  // The window's bar serves as the transfer's app::ProgressDisplay.
  app::ProgressDisplay& Progress() override { return *window_->progressBar; }
  // Notices are only gathered during the command; showNotices shows them all at once after it
  // returns.
  void SchemaNotice(const QString& text) override { notices_ << text; }

  // What a full-schema copy did otherwise than the source (a key renamed,
  // say), in one box once the command is over.
  void showNotices() {
    // With no notices, no box is shown.
    if (!notices_.isEmpty()) {
      app::dialogs().message(window_,
                             QStringLiteral("On the target:\n") + notices_.join(QChar('\n')),
                             app::appTitle(), app::Buttons::Ok, app::Icon::None);
    }
  }

 private:
  TransferWindow* window_;
  QElapsedTimer sinceEvents_;
  QStringList notices_;
};

}  // namespace

ProgressBar::ProgressBar(QWidget* parent) : QProgressBar(parent) {
  setRange(0, 100);
  setTextVisible(true);
  setAlignment(Qt::AlignCenter);
  // A new bar stands below its range, where nothing would be drawn.
  setValue(0);
  SetText(kIdleProgressText);
}

// Checked against the bar's current range, 0 to 100 as the constructor sets it. For example, 101
// throws std::out_of_range before setValue, so the bar keeps its old value.
void ProgressBar::SetValue(int percent) {
  if (percent < minimum() || percent > maximum()) {
    throw std::out_of_range("Invalid progress value " + std::to_string(percent) +
                            " (0 to 100 allowed)");
  }
  setValue(percent);
}

void ProgressBar::SetText(const QString& text) {
  // text_ is what text() and Text() answer; the format is only kept in step with it.
  text_ = text;
  // The format is only kept in step with the text; text() answers the text as
  // it is, so nothing in it is replaced by numbers.
  setFormat(text);
  update();
}

TransferWindow::TransferWindow(QWidget* parent) : app::MainWindow(parent) {
  setObjectName(QStringLiteral("transferWindow"));
  setFont(app::TextFont());
  SetClientSizeTwips(8040, 5865);
  buildControls();
  // Only the exact stored string "1" checks the box; a missing setting defaults to "0", and any
  // other value leaves it unchecked.
  fullSchemaCheckBox->setChecked(
      app::GetLoginSetting(app::kCopyFullSchemaKey, QStringLiteral("0")) == QStringLiteral("1"));
  // Connected after the initial setChecked, so loading the setting does not write it back; each
  // later toggle saves "1" or "0".
  connect(fullSchemaCheckBox, &QCheckBox::toggled, this, [](bool checked) {
    app::SaveLoginSetting(app::kCopyFullSchemaKey,
                          checked ? QStringLiteral("1") : QStringLiteral("0"));
  });

  // Pairs each button with the public command it runs, so a click does exactly what a direct call
  // of that command does.
  const std::pair<QPushButton*, void (TransferWindow::*)()> commands[] = {
      {sendToFirebirdButton, &TransferWindow::SendToFirebird},
      {sendToMySqlButton, &TransferWindow::SendToMySql},
      {deleteMySqlButton, &TransferWindow::DeleteSelectedMySqlTables},
      {deleteFirebirdButton, &TransferWindow::DeleteSelectedFirebirdTables},
      {renameMySqlButton, &TransferWindow::RenameSelectedMySqlTable},
      {renameFirebirdButton, &TransferWindow::RenameSelectedFirebirdTable},
      {selectAllMySqlButton, &TransferWindow::SelectAllMySqlTables},
      {deselectAllMySqlButton, &TransferWindow::DeselectAllMySqlTables},
      {selectAllFirebirdButton, &TransferWindow::SelectAllFirebirdTables},
      {deselectAllFirebirdButton, &TransferWindow::DeselectAllFirebirdTables},
      {helpButton, &TransferWindow::ShowHelp}};
  for (const auto& [button, command] : commands) {
    // The member-function pointer is captured by value because the array is local to the
    // constructor.
    connect(button, &QPushButton::clicked, this, [this, command] { (this->*command)(); });
  }

  // The hand over every button, the arrow over the background, the frames and
  // the lists, neither while the hourglass shows. Over the progress bar the
  // pointer stays as it is.
  app::UseHandOverButtons(this);
  // These widgets take the rule that shows the arrow unless the window is busy; the buttons get
  // the hand from UseHandOverButtons.
  QWidget* const plain[] = {this,        mysqlTablesFrame, firebirdTablesFrame,
                            mysqlTables, firebirdTables,   fullSchemaCheckBox};
  for (QWidget* w : plain) {
    app::SetPointerRule(this, w, app::PointerRule::DefaultUnlessBusy);
  }
  // The progress bar gets no rule, so the pointer over it is left unchanged.
  app::SetNoPointerRule(progressBar);
}

TransferWindow::~TransferWindow() = default;

void TransferWindow::buildControls() {
  mysqlTablesFrame = app::MakeFrame(this, "mysqlTablesFrame", "MySQL Tables", 120, 120, 3840, 4215);
  // Each list is a child of its frame, so its position is measured from the frame, not from the
  // window.
  mysqlTables = app::Designed(new ListBox(mysqlTablesFrame), "mysqlTables", app::TextFont(), 240,
                              360, 3330, 1635);
  firebirdTablesFrame = app::MakeFrame(this, "firebirdTablesFrame", "Firebird or Interbase Tables",
                                       4080, 120, 3840, 4215);
  firebirdTables = app::Designed(new ListBox(firebirdTablesFrame), "firebirdTables",
                                 app::TextFont(), 240, 360, 3330, 1635);
  backButton = app::MakeButton(this, "backButton", "< Back", 120, 4980, 3840, 405);
  selectAllMySqlButton =
      app::MakeButton(mysqlTablesFrame, "selectAllMySqlButton", "Select All", 240, 2100, 1600, 400);
  deselectAllMySqlButton = app::MakeButton(mysqlTablesFrame, "deselectAllMySqlButton",
                                           "Deselect All", 1960, 2100, 1600, 400);
  sendToFirebirdButton = app::MakeButton(mysqlTablesFrame, "sendToFirebirdButton",
                                         "Send Table/s To Firebird", 240, 2600, 3330, 405);
  deleteMySqlButton = app::MakeButton(mysqlTablesFrame, "deleteMySqlButton", "Delete Table/s", 240,
                                      3100, 3330, 405);
  renameMySqlButton =
      app::MakeButton(mysqlTablesFrame, "renameMySqlButton", "Rename Table", 240, 3600, 3330, 405);
  selectAllFirebirdButton = app::MakeButton(firebirdTablesFrame, "selectAllFirebirdButton",
                                            "Select All", 240, 2100, 1600, 400);
  deselectAllFirebirdButton = app::MakeButton(firebirdTablesFrame, "deselectAllFirebirdButton",
                                              "Deselect All", 1960, 2100, 1600, 400);
  sendToMySqlButton = app::MakeButton(firebirdTablesFrame, "sendToMySqlButton",
                                      "Send Table/s To MySQL", 240, 2600, 3330, 405);
  deleteFirebirdButton = app::MakeButton(firebirdTablesFrame, "deleteFirebirdButton",
                                         "Delete Table/s", 240, 3100, 3330, 405);
  renameFirebirdButton = app::MakeButton(firebirdTablesFrame, "renameFirebirdButton",
                                         "Rename Table", 240, 3600, 3330, 405);

  progressBar =
      app::Designed(new ProgressBar(this), "progressBar", app::TextFont(), 120, 4460, 7800, 405);

  helpButton = app::MakeButton(this, "helpButton", "Help", 4080, 4980, 3840, 405);
  fullSchemaCheckBox =
      app::Designed(new QCheckBox(QStringLiteral("Copy keys, indexes and exact types"), this),
                    "fullSchemaCheckBox", app::ButtonFont(), 120, 5460, 7800, 285);

  // Focus moves in the designed tab order; frames and the progress bar take
  // no focus.
  QWidget* const order[] = {mysqlTables,
                            firebirdTables,
                            backButton,
                            selectAllMySqlButton,
                            deselectAllMySqlButton,
                            sendToFirebirdButton,
                            deleteMySqlButton,
                            renameMySqlButton,
                            selectAllFirebirdButton,
                            deselectAllFirebirdButton,
                            sendToMySqlButton,
                            deleteFirebirdButton,
                            renameFirebirdButton,
                            helpButton,
                            fullSchemaCheckBox};
  // Links each control to the next: the 15 controls need 14 setTabOrder calls, i from 0 to 13.
  // Writing i + 1 < size instead of i < size - 1 keeps an empty array from wrapping the unsigned
  // size.
  for (size_t i = 0; i + 1 < std::size(order); ++i) {
    QWidget::setTabOrder(order[i], order[i + 1]);
  }
}

// A command that starts while another runs, such as a click delivered during event processing,
// returns here at once and is dropped, not queued.
void TransferWindow::runCommand(const std::function<void()>& command) {
  if (commandRunning_) {
    return;
  }
  commandRunning_ = true;
  try {
    command();
  } catch (...) {
    // The flag is cleared before rethrowing, so a command that throws does not leave every button
    // refusing to start.
    commandRunning_ = false;
    throw;
  }
  commandRunning_ = false;
}

void TransferWindow::setEveryItem(ListBox* list, const app::ReportName& routine, bool selected) {
  // The routine named by `routine` frames the steps, so a failure is reported under that button's
  // name.
  runCommand([&] {
    app::Routine r(this, routine);
    SetEveryItemSelected(r, *list, selected);
  });
}

void TransferWindow::runWithHost(const std::function<void(TransferHost&)>& command) {
  runCommand([&] {
    // Checked inside runCommand, so a command clicked before SetLogins silently does nothing.
    if (logins_ == nullptr) {
      return;
    }
    // A new host for each command: the notices and the event timer start fresh every time.
    WindowHost host(this);
    command(host);
    // Reached only when the command returns normally.
    host.showNotices();
  });
}

void TransferWindow::SendToFirebird() {
  runWithHost([&](TransferHost& host) {
    // Both lists go to SendTables in either direction; the two send commands differ only in the
    // Direction.
    SendTables(Direction::ToFirebird, *logins_, *mysqlTables, *firebirdTables, host,
               transferOptions());
  });
}

void TransferWindow::SendToMySql() {
  runWithHost([&](TransferHost& host) {
    SendTables(Direction::ToMySql, *logins_, *mysqlTables, *firebirdTables, host,
               transferOptions());
  });
}

// Read when the command starts, so toggling the box during a transfer does not change that
// transfer.
TransferOptions TransferWindow::transferOptions() const {
  TransferOptions options;
  options.fullSchema = fullSchemaCheckBox->isChecked();
  return options;
}

void TransferWindow::DeleteSelectedMySqlTables() {
  runWithHost([&](TransferHost& host) { DeleteTables(Side::MySql, *logins_, *mysqlTables, host); });
}

void TransferWindow::DeleteSelectedFirebirdTables() {
  runWithHost(
      [&](TransferHost& host) { DeleteTables(Side::Firebird, *logins_, *firebirdTables, host); });
}

void TransferWindow::RenameSelectedMySqlTable() {
  runWithHost([&](TransferHost& host) { RenameTable(Side::MySql, *logins_, *mysqlTables, host); });
}

void TransferWindow::RenameSelectedFirebirdTable() {
  runWithHost(
      [&](TransferHost& host) { RenameTable(Side::Firebird, *logins_, *firebirdTables, host); });
}

void TransferWindow::SelectAllMySqlTables() {
  setEveryItem(mysqlTables, report_names::kSelectAllMySqlTables, true);
}

void TransferWindow::DeselectAllMySqlTables() {
  setEveryItem(mysqlTables, report_names::kDeselectAllMySqlTables, false);
}

void TransferWindow::SelectAllFirebirdTables() {
  setEveryItem(firebirdTables, report_names::kSelectAllFirebirdTables, true);
}

void TransferWindow::DeselectAllFirebirdTables() {
  setEveryItem(firebirdTables, report_names::kDeselectAllFirebirdTables, false);
}

// Help does not go through runCommand, so it still opens while a transfer runs.
void TransferWindow::ShowHelp() {
  app::Routine r(this, report_names::kShowHelp);
  r.step(100, [&] {
    app::dialogs().message(this, TransferHelpText(), app::appTitle(), app::Buttons::Ok,
                           app::Icon::None);
  });
}

void SetEveryItemSelected(app::Routine& r, app::TableList& list, bool selected) {
  int count = 0;
  // The count is read once. If this step fails, count stays 0 and no item is touched.
  r.step(100, [&] { count = list.ListCount(); });
  for (int i = 0; i < count; ++i) {
    // A failing item is reported as step 102 and the loop goes on with the next index.
    r.step(102, [&] { list.SetSelected(i, selected); });
  }
}

// The contact text followed by the contact page from app::kContactPage, turned into a QString as
// Latin-1.
QString TransferHelpText() {
  return QStringLiteral("Questions? Please contact Team Tarnwick at ") +
         QString::fromLatin1(app::kContactPage);
}

}  // namespace transfer
