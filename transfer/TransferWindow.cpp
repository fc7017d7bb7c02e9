#include "transfer/TransferWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QPushButton>
#include <iterator>
#include <stdexcept>
#include <string>

#include "app/Controls.h"
#include "app/Dialogs.h"
#include "app/ErrorReport.h"
#include "app/Fonts.h"
#include "app/Identity.h"
#include "app/PointerRules.h"
#include "app/Twips.h"
#include "transfer/MaintenanceCommands.h"
#include "transfer/TransferCommand.h"
#include "transfer/TransferHost.h"

namespace transfer {
namespace {

const QString kWindowName = QStringLiteral("Form2");
const QString kIdleProgressText = QStringLiteral("Progress Bar");
// Pending events are processed at least this often while a command works, so
// the window repaints and the progress bar moves.
constexpr int kEventIntervalMs = 25;

// A transfer run from the window: the window's pointer and progress bar, and
// its events processed on a time budget.
class WindowHost : public TransferHost {
 public:
  explicit WindowHost(Form2* window) : window_(window) { sinceEvents_.start(); }

  QWidget* Window() override { return window_; }
  void SetPointer(int setting) override { window_->SetMousePointer(setting); }
  void Events() override {
    if (sinceEvents_.elapsed() >= kEventIntervalMs) {
      QApplication::processEvents();
      sinceEvents_.restart();
    }
  }
  bool StopRequested() override { return app::EndRequested(); }
  app::ProgressDisplay& Progress() override { return *window_->ProgressBar1; }

 private:
  Form2* window_;
  QElapsedTimer sinceEvents_;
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

void ProgressBar::SetValue(int percent) {
  if (percent < minimum() || percent > maximum()) {
    throw std::out_of_range("Invalid progress value " + std::to_string(percent) +
                            " (0 to 100 allowed)");
  }
  setValue(percent);
}

void ProgressBar::SetText(const QString& text) {
  text_ = text;
  // The format is only kept in step with the text; text() answers the text as
  // it is, so nothing in it is replaced by numbers.
  setFormat(text);
  update();
}

Form2::Form2(QWidget* parent) : app::MainWindow(parent) {
  setObjectName(QStringLiteral("transferWindow"));
  setFont(app::TextFont());
  SetClientSizeTwips(8040, 5505);
  buildControls();

  connect(PushButton3, &QPushButton::clicked, this, [this] { PushButton3_Click(); });
  connect(PushButton4, &QPushButton::clicked, this, [this] { PushButton4_Click(); });
  connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Click(); });
  connect(PushButton5, &QPushButton::clicked, this, [this] { PushButton5_Click(); });
  connect(PushButton6, &QPushButton::clicked, this, [this] { PushButton6_Click(); });
  connect(PushButton7, &QPushButton::clicked, this, [this] { PushButton7_Click(); });
  connect(PushButton10, &QPushButton::clicked, this, [this] { PushButton10_Click(); });
  connect(PushButton11, &QPushButton::clicked, this, [this] { PushButton11_Click(); });
  connect(PushButton8, &QPushButton::clicked, this, [this] { PushButton8_Click(); });
  connect(PushButton9, &QPushButton::clicked, this, [this] { PushButton9_Click(); });
  connect(PushButton12, &QPushButton::clicked, this, [this] { PushButton12_Click(); });

  // The hand over every button, the arrow over the background, the frames and
  // the lists, neither while the hourglass shows. Over the progress bar the
  // pointer stays as it is.
  app::UseHandOverButtons(this);
  QWidget* const plain[] = {this, Frame1, Frame2, List1, List2};
  for (QWidget* w : plain) {
    app::SetPointerRule(this, w, app::PointerRule::DefaultUnlessBusy);
  }
  app::SetNoPointerRule(ProgressBar1);
}

Form2::~Form2() = default;

void Form2::buildControls() {
  Frame1 = app::MakeFrame(this, "Frame1", "MySQL Tables", 120, 120, 3840, 4215);
  List1 = app::Designed(new ListBox(Frame1), "List1", app::TextFont(), 240, 360, 3330, 1635);
  Frame2 = app::MakeFrame(this, "Frame2", "Firebird or Interbase Tables", 4080, 120, 3840, 4215);
  List2 = app::Designed(new ListBox(Frame2), "List2", app::TextFont(), 240, 360, 3330, 1635);
  PushButton2 = app::MakeButton(this, "PushButton2", "< Back", 120, 4980, 3840, 405);
  PushButton10 = app::MakeButton(Frame1, "PushButton10", "Select All", 240, 2100, 1600, 400);
  PushButton11 = app::MakeButton(Frame1, "PushButton11", "Deselect All", 1960, 2100, 1600, 400);
  PushButton3 =
      app::MakeButton(Frame1, "PushButton3", "Send Table/s To Firebird", 240, 2600, 3330, 405);
  PushButton1 = app::MakeButton(Frame1, "PushButton1", "Delete Table/s", 240, 3100, 3330, 405);
  PushButton6 = app::MakeButton(Frame1, "PushButton6", "Rename Table", 240, 3600, 3330, 405);
  PushButton8 = app::MakeButton(Frame2, "PushButton8", "Select All", 240, 2100, 1600, 400);
  PushButton9 = app::MakeButton(Frame2, "PushButton9", "Deselect All", 1960, 2100, 1600, 400);
  PushButton4 =
      app::MakeButton(Frame2, "PushButton4", "Send Table/s To MySQL", 240, 2600, 3330, 405);
  PushButton5 = app::MakeButton(Frame2, "PushButton5", "Delete Table/s", 240, 3100, 3330, 405);
  PushButton7 = app::MakeButton(Frame2, "PushButton7", "Rename Table", 240, 3600, 3330, 405);

  ProgressBar1 =
      app::Designed(new ProgressBar(this), "ProgressBar1", app::TextFont(), 120, 4460, 7800, 405);

  PushButton12 = app::MakeButton(this, "PushButton12", "Help", 4080, 4980, 3840, 405);

  // Focus moves in the designed tab order; frames and the progress bar take
  // no focus.
  QWidget* const order[] = {List1,       List2,       PushButton2, PushButton10, PushButton11,
                            PushButton3, PushButton1, PushButton6, PushButton8,  PushButton9,
                            PushButton4, PushButton5, PushButton7, PushButton12};
  for (size_t i = 0; i + 1 < std::size(order); ++i) {
    QWidget::setTabOrder(order[i], order[i + 1]);
  }
}

void Form2::runCommand(const std::function<void()>& command) {
  if (commandRunning_) {
    return;
  }
  commandRunning_ = true;
  try {
    command();
  } catch (...) {
    commandRunning_ = false;
    throw;
  }
  commandRunning_ = false;
}

void Form2::setEveryItem(ListBox* list, const QString& routine, bool selected) {
  runCommand([&] {
    app::Routine r(this, kWindowName, routine);
    SetEveryItemSelected(r, *list, selected);
  });
}

void Form2::runWithHost(const std::function<void(TransferHost&)>& command) {
  runCommand([&] {
    if (logins_ == nullptr) {
      return;
    }
    WindowHost host(this);
    command(host);
  });
}

void Form2::PushButton3_Click() {
  runWithHost([&](TransferHost& host) {
    SendTables(Direction::ToFirebird, *logins_, *List1, *List2, host);
  });
}

void Form2::PushButton4_Click() {
  runWithHost(
      [&](TransferHost& host) { SendTables(Direction::ToMySql, *logins_, *List1, *List2, host); });
}

void Form2::PushButton1_Click() {
  runWithHost([&](TransferHost& host) { DeleteTables(Side::MySql, *logins_, *List1, host); });
}

void Form2::PushButton5_Click() {
  runWithHost([&](TransferHost& host) { DeleteTables(Side::Firebird, *logins_, *List2, host); });
}

void Form2::PushButton6_Click() {
  runWithHost([&](TransferHost& host) { RenameTable(Side::MySql, *logins_, *List1, host); });
}

void Form2::PushButton7_Click() {
  runWithHost([&](TransferHost& host) { RenameTable(Side::Firebird, *logins_, *List2, host); });
}

void Form2::PushButton10_Click() {
  setEveryItem(List1, QStringLiteral("PushButton10_Click"), true);
}

void Form2::PushButton11_Click() {
  setEveryItem(List1, QStringLiteral("PushButton11_Click"), false);
}

void Form2::PushButton8_Click() {
  setEveryItem(List2, QStringLiteral("PushButton8_Click"), true);
}

void Form2::PushButton9_Click() {
  setEveryItem(List2, QStringLiteral("PushButton9_Click"), false);
}

void Form2::PushButton12_Click() {
  app::Routine r(this, kWindowName, QStringLiteral("PushButton12_Click"));
  r.step(100, [&] {
    app::dialogs().message(this, TransferHelpText(), app::appTitle(), app::Buttons::Ok,
                           app::Icon::None);
  });
}

void SetEveryItemSelected(app::Routine& r, app::TableList& list, bool selected) {
  int count = 0;
  r.step(100, [&] { count = list.ListCount(); });
  for (int i = 0; i < count; ++i) {
    r.step(102, [&] { list.SetSelected(i, selected); });
  }
}

QString TransferHelpText() {
  return QStringLiteral("Questions? Please contact Team Tarnwick at ") +
         QString::fromLatin1(app::kContactPage);
}

}  // namespace transfer
