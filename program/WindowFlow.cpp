/*
 * Runs the program's two main windows, the setup window and the transfer window. Start creates the
 * setup window, wires its Next button and loads it. The load restores the saved login fields and
 * calls Next at once when both the MySQL and the Firebird login connect. Next creates the transfer
 * window on first use through transferWindow(), fills its two table lists, shows it and hides the
 * setup window. Back is wired to the transfer window's button and swaps the two windows back
 * unless a command is running there.
 */
#include "program/WindowFlow.h"

#include <QLineEdit>
#include <QPushButton>
#include <stdexcept>

#include "app/ErrorReport.h"
#include "app/Identity.h"
#include "app/Look.h"
#include "app/MainWindow.h"
#include "app/ProgramFolder.h"
#include "app/Settings.h"
#include "app/Twips.h"
#include "connections/FirebirdModule.h"
#include "connections/MySqlModule.h"
#include "connections/SetupWindow.h"
#include "connections/SetupWindowReportNames.h"
#include "transfer/TransferWindow.h"
#include "transfer/TransferWindowReportNames.h"

namespace program {
namespace {

// The hand cursor file sits in the program folder. The load steps test that it exists before
// loading it; loadHand throws if the file is there but cannot be read as a picture.
QString cursorFile() {
  return app::ProgramFolder() + QStringLiteral("/HAND-M.CUR");
}

void loadHand(app::MainWindow* window) {
  if (!window->LoadHandPicture(cursorFile())) {
    throw std::runtime_error("Invalid picture");
  }
}

}  // namespace

WindowFlow::WindowFlow() = default;
WindowFlow::~WindowFlow() = default;

void WindowFlow::Start() {
  setupWindow_ = std::make_unique<connections::SetupWindow>();
  // The setup window is the connection's context, so the connection goes with the window; the
  // lambda captures this, which owns the window.
  QObject::connect(setupWindow_->nextButton, &QPushButton::clicked, setupWindow_.get(),
                   [this] { Next(); });
  // The connection has to be made before the load, because the load may call Next itself.
  LoadSetupWindow();
  // transferWindow_ stays null unless the load got through both connection tests and called Next;
  // only then is it visible.
  const bool movedOn = transferWindow_ != nullptr && transferWindow_->isVisible();
  if (!movedOn) {
    setupWindow_->show();
  }
}

void WindowFlow::LoadSetupWindow() {
  connections::SetupWindow* window = setupWindow_.get();
  app::Routine r(window, connections::report_names::kLoad);
  r.step(100, [&] { app::ApplySkin(window); });
  r.step(102, [&] { app::MaybeOpenHomePage(); });
  r.step(104, [&] { window->setWindowTitle(QString::fromLatin1(app::kProductName)); });
  r.step(104, [&] { window->setWindowIcon(app::ProductIcon()); });
  r.step(104, [&] { app::SetAppTitle(); });
  // When the cursor file is missing, the hand picture is skipped; only a file that exists is
  // passed to loadHand.
  if (r.test(122, [&] { return app::PathExists(cursorFile()); })) {
    r.step(124, [&] { loadHand(window); });
  }
  // Each assignment counts as a change of the field, which saves it back.
  auto restore = [](QLineEdit* field, const char* key, const QString& fallback) {
    field->setText(app::GetLoginSetting(key, fallback));
  };
  r.step(126, [&] { restore(window->firebirdDatabaseField, app::kFirebirdDatabaseKey, {}); });
  r.step(128, [&] { restore(window->firebirdPasswordField, app::kFirebirdPasswordKey, {}); });
  // Only the Firebird user, the MySQL server and the MySQL port have non-empty fallbacks; the port
  // is kept as text.
  r.step(130, [&] { restore(window->firebirdUserField, app::kFirebirdUserKey, "SYSDBA"); });
  r.step(132, [&] { restore(window->mysqlServerField, app::kMyServerKey, "localhost"); });
  r.step(134, [&] { restore(window->mysqlUserField, app::kMyUserKey, {}); });
  r.step(136, [&] { restore(window->mysqlPasswordField, app::kMyPasswordKey, {}); });
  r.step(138, [&] { restore(window->mysqlDatabaseField, app::kMyDatabaseKey, {}); });
  r.step(140, [&] { restore(window->mysqlPortField, app::kMyPortKey, "3306"); });
  // Firebird is tried only after MySQL connects. Next repeats both tests, so a startup that moves
  // on connects to each server twice.
  if (r.test(142, [&] { return connections::MySqlCanConnect(*window); })) {
    if (r.test(144, [&] { return connections::FirebirdCanConnect(*window); })) {
      r.step(146, [&] { Next(); });
    }
  }
}

void WindowFlow::Next() {
  connections::SetupWindow* window = setupWindow_.get();
  app::Routine r(window, connections::report_names::kNext);
  // The busy pointer is set before the tests, and the step at 114 lies outside both ifs, so it is
  // reset whether the tests pass or fail.
  r.step(100, [&] { window->SetMousePointer(app::kBusyPointer); });
  if (r.test(102, [&] { return connections::MySqlCanConnect(*window); })) {
    if (r.test(104, [&] { return connections::FirebirdCanConnect(*window); })) {
      // The first call to transferWindow() here creates the transfer window and runs its load
      // before the list is filled.
      r.step(106, [&] { connections::FillMySqlTableList(*window, *transferWindow().mysqlTables); });
      r.step(108, [&] {
        connections::FillFirebirdTableList(*window, *transferWindow().firebirdTables);
      });
      r.step(110, [&] { transferWindow().show(); });
      r.step(112, [&] { window->hide(); });
    }
  }
  r.step(114, [&] { window->SetMousePointer(app::kDefaultPointer); });
}

// The transfer window is created once and then reused, so later calls to Next refill the same
// lists.
transfer::TransferWindow& WindowFlow::transferWindow() {
  if (!transferWindow_) {
    transferWindow_ = std::make_unique<transfer::TransferWindow>();
    // The transfer window gets the setup window so it can read the login fields from it.
    transferWindow_->SetLogins(setupWindow_.get());
    // The Back button is wired before the load runs, as Start does for the setup window.
    QObject::connect(transferWindow_->backButton, &QPushButton::clicked, transferWindow_.get(),
                     [this] { Back(); });
    LoadTransferWindow();
  }
  return *transferWindow_;
}

void WindowFlow::LoadTransferWindow() {
  transfer::TransferWindow* window = transferWindow_.get();
  app::Routine r(window, transfer::report_names::kLoad);
  // The same skin as the setup window, so both windows' frames look alike.
  r.step(100, [&] {
    app::UseButtonFaceColours(window);
    app::ApplySkin(window);
  });
  r.step(102, [&] { window->setWindowIcon(app::ProductIcon()); });
  if (r.test(106, [&] { return app::PathExists(cursorFile()); })) {
    r.step(108, [&] { loadHand(window); });
  }
  r.step(110, [&] { window->setWindowTitle(QString::fromLatin1(app::kProductName)); });
  // The height is the bottom of the Back button, in twips, plus 580 twips. For example, a bottom
  // of 5000 twips gives a window height of 5580. Top and height are converted one at a time.
  r.step(112, [&] {
    const QRect back = window->backButton->geometry();
    window->SetWindowHeightTwips(app::PixelsToTwips(back.top()) +
                                 app::PixelsToTwips(back.height()) + 580);
  });
}

// This expects the transfer window to exist; it is wired only from that window's own Back button.
void WindowFlow::Back() {
  // Back would leave a running transfer's window behind the setup window.
  if (transferWindow_->CommandRunning()) {
    // Returning here happens before the Routine is made, so a refused Back runs no steps at all.
    return;
  }
  app::Routine r(transferWindow_.get(), transfer::report_names::kBack);
  r.step(100, [&] { setupWindow_->show(); });
  r.step(102, [&] { transferWindow_->hide(); });
}

}  // namespace program
