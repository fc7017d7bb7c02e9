/*
 * Converts between twips and pixels at the primary screen's logical resolution, and places widgets
 * at positions designed in twips.
 */
#include "app/Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace app {
namespace {

double logicalDpi() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  // With no primary screen, 96 dpi is assumed, so a pixel is 15 twips.
  return screen != nullptr ? screen->logicalDotsPerInch() : 96.0;
}

}  // namespace

int TwipsToPixels(int twips, double dpi) {
  // For example, 1440 twips at 144 dpi gives 1440 / 15 = 96, times 144 / 96, which is 144 pixels,
  // rounded to the nearest pixel.
  return static_cast<int>(std::lround(twips / 15.0 * dpi / 96.0));
}

int TwipsToPixels(int twips) {
  return TwipsToPixels(twips, logicalDpi());
}

int PixelsToTwips(int pixels) {
  return static_cast<int>(std::lround(pixels * 15.0 * 96.0 / logicalDpi()));
}

void PlaceTwips(QWidget* w, int left, int top, int width, int height) {
  w->setGeometry(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width),
                 TwipsToPixels(height));
}

}  // namespace app
