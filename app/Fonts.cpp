/*
 * Both faces come from one helper: bold Arial with a sans-serif fallback hint, differing only in
 * size.
 */
#include "app/Fonts.h"

namespace app {
namespace {

QFont arialBold(double points) {
  QFont f(QStringLiteral("Arial"));
  f.setPointSizeF(points);
  f.setBold(true);
  f.setStyleHint(QFont::SansSerif);
  return f;
}

}  // namespace

QFont TextFont() {
  return arialBold(9.0);
}
QFont ButtonFont() {
  return arialBold(11.25);
}

}  // namespace app
