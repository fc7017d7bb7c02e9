/*
 * Lets mouse movement over an element change its window's pointer setting. SetPointerRule turns on
 * mouse tracking and installs an event filter, parented to the watched widget so it is deleted
 * with it. The filter applies the rule on every move or enter. Stopping propagation keeps a
 * parent's rule from firing for moves over the child.
 */
#include "app/PointerRules.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QPushButton>

#include "app/MainWindow.h"

namespace app {
namespace {

class PointerRuleFilter : public QObject {
 public:
  PointerRuleFilter(MainWindow* window, PointerRule rule, QObject* parent)
      : QObject(parent), window_(window), rule_(rule) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter) {
      apply();
    }
    // The filter never consumes the event, so the widget still handles it.
    return QObject::eventFilter(watched, event);
  }

 private:
  void apply() {
    // Busy means setting 11, which both UnlessBusy rules leave as it is.
    const bool busy = window_->MousePointer() == kBusyPointer;
    switch (rule_) {
      case PointerRule::HandUnlessBusy:
        if (!busy) {
          window_->SetMousePointer(kHandPointer);
        }
        break;
      case PointerRule::DefaultUnlessBusy:
        if (!busy) {
          window_->SetMousePointer(kDefaultPointer);
        }
        break;
      case PointerRule::DefaultAlways:
        window_->SetMousePointer(kDefaultPointer);
        break;
    }
  }

  MainWindow* window_;
  PointerRule rule_;
};

}  // namespace

void SetPointerRule(MainWindow* window, QWidget* element, PointerRule rule) {
  // A list or other scroll area receives the mouse in its viewport.
  QWidget* target = element;
  if (auto* area = qobject_cast<QAbstractScrollArea*>(element)) {
    // Tracking and the filter go on the viewport, while the no-propagation attribute stays on the
    // element itself.
    target = area->viewport();
  }
  target->setMouseTracking(true);
  if (element != window) {
    element->setAttribute(Qt::WA_NoMousePropagation);
  }
  target->installEventFilter(new PointerRuleFilter(window, rule, target));
}

void SetNoPointerRule(QWidget* element) {
  element->setAttribute(Qt::WA_NoMousePropagation);
}

void UseHandOverButtons(MainWindow* window) {
  for (QPushButton* b : window->findChildren<QPushButton*>()) {
    SetPointerRule(window, b, PointerRule::HandUnlessBusy);
  }
}

}  // namespace app
