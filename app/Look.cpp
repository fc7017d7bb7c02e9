/*
 * Helpers for window looks: path checks, button-face colouring, the optional style-sheet skin, the
 * occasional home-page visit and the application title. ApplySkin colours the window before it
 * opens the skin, so a skin that exists but cannot be read still leaves the colours set when it
 * throws.
 */
#include "app/Look.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPalette>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QTime>
#include <QWidget>
#include <stdexcept>

#include "app/Dialogs.h"
#include "app/Identity.h"
#include "app/ProgramFolder.h"

namespace app {
namespace {

void useBackground(QWidget* w, const QColor& colour) {
  QPalette p = w->palette();
  p.setColor(QPalette::Window, colour);
  w->setPalette(p);
  // Without auto-fill the Window colour of the palette is not painted behind the widget.
  w->setAutoFillBackground(true);
}

bool takesButtonFace(const QWidget* w) {
  return qobject_cast<const QGroupBox*>(w) != nullptr ||
         qobject_cast<const QLabel*>(w) != nullptr ||
         qobject_cast<const QCheckBox*>(w) != nullptr ||
         qobject_cast<const QRadioButton*>(w) != nullptr;
}

}  // namespace

bool PathExists(const QString& path) {
  if (path.isEmpty()) {
    return false;
  }
  const QFileInfo info(path);
  // A path whose modification time is invalid counts as absent.
  return info.exists() && info.lastModified().isValid();
}

void UseButtonFaceColours(QWidget* window) {
  const QColor face = QApplication::palette().color(QPalette::Button);
  useBackground(window, face);
  // findChildren searches recursively, so nested controls are coloured too; other widget kinds
  // keep their palette.
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (takesButtonFace(w)) {
      useBackground(w, face);
    }
  }
}

void ApplySkin(QWidget* window) {
  const QString skin = ProgramFolder() + QStringLiteral("/x/o.cjs");
  if (!QFileInfo(skin).isFile()) {
    return;
  }
  UseButtonFaceColours(window);
  QFile file(skin);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
    throw std::runtime_error("Could not read the skin file " + skin.toStdString() + ": " +
                             file.errorString().toStdString());
  }
  window->setStyleSheet(QString::fromUtf8(file.readAll()));
}

void MaybeOpenHomePage() {
  // Seeded from milliseconds since midnight, so starts in the same millisecond of the day draw the
  // same number.
  QRandomGenerator random(static_cast<quint32>(QTime::currentTime().msecsSinceStartOfDay()));
  // generateDouble lies in [0, 1), so truncation gives 0 to 99 and the +1 gives 1 to 100; 0.064
  // gives 6 + 1 = 7.
  MaybeOpenHomePageFor(static_cast<int>(random.generateDouble() * 100) + 1);
}

void MaybeOpenHomePageFor(int number) {
  if (number == 7) {
    dialogs().openUrl(QString::fromLatin1(kHomePage));
  }
}

QString AppTitleFrom(const QString& name) {
  QString title = name;
  // The do-while cuts at least once even when the name is already short: "Ab Cd" becomes "Ab".
  do {
    const qsizetype blank = title.lastIndexOf(QLatin1Char(' '));
    if (blank < 0) {
      break;
    }
    title = title.left(blank);
  } while (title.size() > 40);
  return title;
}

void SetAppTitle() {
  setApplicationTitle(AppTitleFrom(QString::fromLatin1(kProductName)));
}

}  // namespace app
