#pragma once

#include <QStringList>
#include <QWidget>

namespace testing_support {

// The names of the first `count` controls Tab reaches, starting at `first`.
inline QStringList TabOrderFrom(QWidget* first, qsizetype count) {
  QStringList walked;
  QWidget* w = first;
  for (qsizetype i = 0; i < count; ++i) {
    walked << w->objectName();
    do {
      w = w->nextInFocusChain();
    } while (!(w->focusPolicy() & Qt::TabFocus));
  }
  return walked;
}

}  // namespace testing_support
