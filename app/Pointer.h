#pragma once

#include <QCursor>
#include <QHash>
#include <optional>

class QWidget;

namespace app {

// The pointer settings a window can have.
enum PointerSetting : int { kDefaultPointer = 0, kBusyPointer = 11, kHandPointer = 99 };

// The pointer of one window: it applies to the window and all its controls
// alike. The default setting gives every control its own pointer back (the
// text cursor over a text box); the hand shows the window's custom picture,
// or the arrow when the window has none.
class WindowPointer {
 public:
  explicit WindowPointer(QWidget* window) : window_(window) {}

  int setting() const { return setting_; }
  void set(int setting);

  void setHandPicture(const QCursor& hand) { hand_ = hand; }
  bool hasHandPicture() const { return hand_.has_value(); }

 private:
  void applyToAll(const QCursor& cursor);
  void restoreAll();

  QWidget* window_;
  int setting_ = kDefaultPointer;
  std::optional<QCursor> hand_;
  // Controls that had a pointer of their own before the window's was imposed.
  QHash<QWidget*, QCursor> own_;
  bool imposed_ = false;
};

}  // namespace app
