#include "program/WindowFlow.h"

#include <QLineEdit>
#include <QPushButton>
#include <stdexcept>

#include "app/ErrorReport.h"
#include "app/Identity.h"
#include "app/Look.h"
#include "app/MainWindow.h"
#include "app/ProgramFolder.h"
#include "app/Twips.h"
#include "connections/FirebirdModule.h"
#include "connections/MySqlModule.h"
#include "connections/SetupWindow.h"
#include "transfer/TransferWindow.h"

namespace program {
namespace {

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
  form1_ = std::make_unique<connections::Form1>();
  QObject::connect(form1_->PushButton2, &QPushButton::clicked, form1_.get(),
                   [this] { Form1_PushButton2_Click(); });
  Form1_Form_Load();
  const bool movedOn = form2_ != nullptr && form2_->isVisible();
  if (!movedOn) {
    form1_->show();
  }
}

void WindowFlow::Form1_Form_Load() {
  using namespace connections;
  Form1* form = form1_.get();
  app::Routine r(form, QStringLiteral("Form1"), QStringLiteral("Form_Load"));
  r.step(100, [&] { app::ApplySkin(form); });
  r.step(102, [&] { app::MaybeOpenHomePage(); });
  r.step(104, [&] { form->setWindowTitle(QString::fromLatin1(app::kProductName)); });
  r.step(104, [&] { form->setWindowIcon(app::ProductIcon()); });
  r.step(104, [&] { app::SetAppTitle(); });
  if (r.test(122, [&] { return app::PathExists(cursorFile()); })) {
    r.step(124, [&] { loadHand(form); });
  }
  // Each assignment counts as a change of the field, which saves it back.
  r.step(126, [&] { form->Text1->setText(GetLoginSetting(kFirebirdDatabaseKey, QString())); });
  r.step(128, [&] { form->Text2->setText(GetLoginSetting(kFirebirdPasswordKey, QString())); });
  r.step(130, [&] { form->Text7->setText(GetLoginSetting(kFirebirdUserKey, "SYSDBA")); });
  r.step(132, [&] { form->Text3->setText(GetLoginSetting(kMyServerKey, "localhost")); });
  r.step(134, [&] { form->Text4->setText(GetLoginSetting(kMyUserKey, QString())); });
  r.step(136, [&] { form->Text5->setText(GetLoginSetting(kMyPasswordKey, QString())); });
  r.step(138, [&] { form->Text6->setText(GetLoginSetting(kMyDatabaseKey, QString())); });
  r.step(140, [&] { form->Text9->setText(GetLoginSetting(kMyPortKey, "3306")); });
  if (r.test(142, [&] { return MySqlCanConnect(*form); })) {
    if (r.test(144, [&] { return FirebirdCanConnect(*form); })) {
      r.step(146, [&] { Form1_PushButton2_Click(); });
    }
  }
}

void WindowFlow::Form1_PushButton2_Click() {
  using namespace connections;
  Form1* form = form1_.get();
  app::Routine r(form, QStringLiteral("Form1"), QStringLiteral("PushButton2_Click"));
  r.step(100, [&] { form->SetMousePointer(app::kBusyPointer); });
  if (r.test(102, [&] { return MySqlCanConnect(*form); })) {
    if (r.test(104, [&] { return FirebirdCanConnect(*form); })) {
      r.step(106, [&] { FillMySqlTableList(*form, *transferWindow().List1); });
      r.step(108, [&] { FillFirebirdTableList(*form, *transferWindow().List2); });
      r.step(110, [&] { transferWindow().show(); });
      r.step(112, [&] { form->hide(); });
    }
  }
  r.step(114, [&] { form->SetMousePointer(app::kDefaultPointer); });
}

transfer::Form2& WindowFlow::transferWindow() {
  if (!form2_) {
    form2_ = std::make_unique<transfer::Form2>();
    form2_->SetLogins(form1_.get());
    QObject::connect(form2_->PushButton2, &QPushButton::clicked, form2_.get(),
                     [this] { Form2_PushButton2_Click(); });
    Form2_Form_Load();
  }
  return *form2_;
}

void WindowFlow::Form2_Form_Load() {
  transfer::Form2* form = form2_.get();
  app::Routine r(form, QStringLiteral("Form2"), QStringLiteral("Form_Load"));
  // The same skin as the setup window, so both windows' frames look alike.
  r.step(100, [&] {
    app::UseButtonFaceColours(form);
    app::ApplySkin(form);
  });
  r.step(102, [&] { form->setWindowIcon(app::ProductIcon()); });
  if (r.test(106, [&] { return app::PathExists(cursorFile()); })) {
    r.step(108, [&] { loadHand(form); });
  }
  r.step(110, [&] { form->setWindowTitle(QString::fromLatin1(app::kProductName)); });
  r.step(112, [&] {
    const QRect back = form->PushButton2->geometry();
    form->SetWindowHeightTwips(app::PixelsToTwips(back.top()) + app::PixelsToTwips(back.height()) +
                               580);
  });
}

void WindowFlow::Form2_PushButton2_Click() {
  // Back would leave a running transfer's window behind the setup window.
  if (form2_->CommandRunning()) {
    return;
  }
  app::Routine r(form2_.get(), QStringLiteral("Form2"), QStringLiteral("PushButton2_Click"));
  r.step(100, [&] { form1_->show(); });
  r.step(102, [&] { form2_->hide(); });
}

}  // namespace program
