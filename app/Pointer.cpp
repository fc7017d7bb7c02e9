/*
 * Applies one pointer setting to a window and all its descendant widgets. The first override
 * records which controls had a cursor of their own, and the default setting restores those and
 * unsets the rest.
 */
#include "app/Pointer.h"

#include <QWidget>

namespace app {

void WindowPointer::set(int setting) {
  setting_ = setting;
  switch (setting) {
    case kBusyPointer:
      applyToAll(QCursor(Qt::WaitCursor));
      break;
    case kHandPointer:
      // Without a custom picture the arrow stands in.
      applyToAll(hand_.value_or(QCursor(Qt::ArrowCursor)));
      break;
    default:
      restoreAll();
      break;
  }
}

void WindowPointer::applyToAll(const QCursor& cursor) {
  const auto children = window_->findChildren<QWidget*>();
  // Only the first override takes the record, so going from busy to hand still restores the
  // cursors from before busy.
  if (!imposed_) {
    own_.clear();
    for (QWidget* w : children) {
      if (w->testAttribute(Qt::WA_SetCursor)) {
        own_.insert(w, w->cursor());
      }
    }
    imposed_ = true;
  }
  window_->setCursor(cursor);
  for (QWidget* w : children) {
    w->setCursor(cursor);
  }
}

void WindowPointer::restoreAll() {
  if (!imposed_) {
    return;
  }
  window_->unsetCursor();
  for (QWidget* w : window_->findChildren<QWidget*>()) {
    auto it = own_.constFind(w);
    if (it != own_.constEnd()) {
      w->setCursor(*it);
    } else {
      w->unsetCursor();
    }
  }
  imposed_ = false;
}

}  // namespace app
