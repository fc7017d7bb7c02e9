#include "app/MainWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QIcon>
#include <QFile>
#include <QPixmap>
#include <QScreen>

#include "app/Twips.h"

namespace app {
namespace {

std::function<void()>& endProgram() {
  static std::function<void()> end = [] { QApplication::exit(0); };
  return end;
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

void MainWindow::SetClientHeightTwips(int height) { setFixedHeight(TwipsToPixels(height)); }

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

void EndProgram() { endProgram()(); }
void SetEndProgramForTesting(std::function<void()> end) { endProgram() = std::move(end); }

QIcon ProductIcon() { return QIcon(QStringLiteral(":/quillfen.png")); }

}  // namespace app
