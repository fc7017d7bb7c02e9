#pragma once

class QWidget;

namespace app {

class MainWindow;

// What moving the mouse over an element does to its window's pointer.
enum class PointerRule {
  HandUnlessBusy,     // push buttons: the hand, but the busy pointer stays
  DefaultUnlessBusy,  // window background, frames, most fields, lists
  DefaultAlways,      // resets even the busy pointer
};

// Installs the rule on `element` of `window`. Elements without a rule leave
// the pointer as it is; they keep mouse movement to themselves so that the
// frame around them does not react in their place.
void SetPointerRule(MainWindow* window, QWidget* element, PointerRule rule);
void SetNoPointerRule(QWidget* element);

// Gives every push button of `window` the hand rule.
void UseHandOverButtons(MainWindow* window);

}  // namespace app
