#include "app/MainWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QFile>
#include <QIcon>
#include <QPixmap>
#include <QScreen>
#include <QStyle>
#include <algorithm>

#include "app/Twips.h"

namespace app {
namespace {

std::function<void()>& endProgram() {
  static std::function<void()> end = [] { QApplication::exit(0); };
  return end;
}

bool& endRequested() {
  static bool requested = false;
  return requested;
}

// A .cur file names its hot spot (the fingertip) in its directory entry, which
// Qt's reader does not pass on.
QPoint cursorHotSpot(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    return {0, 0};
  }
  // Directory (6 bytes: reserved, type 2 for cursors, count), then the first
  // entry, whose bytes 4-7 hold the hot spot's x and y.
  const QByteArray head = file.read(14);
  auto word = [&](int at) {
    return static_cast<int>(static_cast<uchar>(head[at])) |
           (static_cast<int>(static_cast<uchar>(head[at + 1])) << 8);
  };
  if (head.size() < 14 || word(2) != 2) {
    return {0, 0};
  }
  return {word(10), word(12)};
}

}  // namespace

MainWindow::MainWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      pointer_(this) {}

bool MainWindow::LoadHandPicture(const QString& path) {
  QPixmap picture(path);
  if (picture.isNull()) {
    return false;
  }
  const QPoint hot = cursorHotSpot(path);
  pointer_.setHandPicture(QCursor(picture, hot.x(), hot.y()));
  return true;
}

void MainWindow::SetClientSizeTwips(int width, int height) {
  setFixedSize(TwipsToPixels(width), TwipsToPixels(height));
}

void MainWindow::SetWindowHeightTwips(int height) {
  setFixedHeight(std::max(1, TwipsToPixels(height) - decorationHeight()));
}

int MainWindow::decorationHeight() const {
  // Known once the window system has framed the window; before that, the
  // style's title bar and frame stand in for it.
  const int framed = frameGeometry().height() - geometry().height();
  if (framed > 0) {
    return framed;
  }
  return style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this) +
         2 * style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, this);
}

void MainWindow::showEvent(QShowEvent* event) {
  if (!placed_) {
    placed_ = true;
    if (const QScreen* screen = this->screen()) {
      QRect frame = frameGeometry();
      frame.moveCenter(screen->availableGeometry().center());
      move(frame.topLeft());
    }
  }
  QWidget::showEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  event->accept();
  EndProgram();
}

void EndProgram() {
  endRequested() = true;
  endProgram()();
}
bool EndRequested() {
  return endRequested();
}
void SetEndProgramForTesting(std::function<void()> end) {
  endProgram() = std::move(end);
  endRequested() = false;
}

QIcon ProductIcon() {
  return QIcon(QStringLiteral(":/quillfen.png"));
}

}  // namespace app
