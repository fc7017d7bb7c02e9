/*
 * Creates the setup window, runs its load steps through a Routine (skin, home page, title, icon,
 * application title, then the hand picture from the program folder when that file exists) and
 * shows the window.
 */
#include "app/WindowFlow.h"

#include <QLineEdit>

#include "app/ErrorReport.h"
#include "app/Identity.h"
#include "app/Look.h"
#include "app/MainWindow.h"
#include "app/ProgramFolder.h"
#include "connections/SetupWindow.h"

namespace app {

WindowFlow::WindowFlow() = default;
WindowFlow::~WindowFlow() = default;

// The load runs before show(), so the window first appears already skinned and titled.
void WindowFlow::Start() {
  form1_ = std::make_unique<connections::Form1>();
  Form1_Form_Load();
  form1_->show();
}

void WindowFlow::Form1_Form_Load() {
  connections::Form1* form = form1_.get();
  Routine r(form, QStringLiteral("Form1"), QStringLiteral("Form_Load"));
  r.step(100, [&] { ApplySkin(form); });
  r.step(102, [&] { MaybeOpenHomePage(); });
  r.step(104, [&] { form->setWindowTitle(QString::fromLatin1(kProductName)); });
  r.step(104, [&] { form->setWindowIcon(ProductIcon()); });
  r.step(104, [&] { SetAppTitle(); });
  const QString cursorFile = ProgramFolder() + QStringLiteral("/HAND-M.CUR");
  if (r.test(122, [&] { return PathExists(cursorFile); })) {
    r.step(124, [&] {
      if (!form->LoadHandPicture(cursorFile)) {
        // A cursor file that exists but cannot be loaded is thrown as an error inside the step.
        throw std::runtime_error("Invalid picture");
      }
    });
  }
}

}  // namespace app
