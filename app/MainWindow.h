#pragma once

#include <QWidget>
#include <functional>

#include "app/Pointer.h"

namespace app {

// What the two main windows share: a fixed-size window without a maximize
// button that opens centred the first time, the window-wide pointer setting
// with its custom hand picture, and the rule that closing it ends the program.
class MainWindow : public QWidget {
  Q_OBJECT
 public:
  explicit MainWindow(QWidget* parent = nullptr);

  // The pointer setting of the window (0 default, 11 busy, 99 hand).
  int MousePointer() const { return pointer_.setting(); }
  void SetMousePointer(int setting) { pointer_.set(setting); }
  // Loads the hand picture from a cursor file; returns false when it cannot.
  bool LoadHandPicture(const QString& path);
  bool HasHandPicture() const { return pointer_.hasHandPicture(); }

  // Sets the designed client-area size in twips.
  void SetClientSizeTwips(int width, int height);
  // Sets the window's height in twips, title bar and borders included: the
  // client area is what remains of it.
  void SetWindowHeightTwips(int height);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  int decorationHeight() const;

  WindowPointer pointer_;
  bool placed_ = false;
};

// Ends the program at once. Tests replace what it does. A command running
// when the program is asked to end sees EndRequested() and stops at its next
// row, keeping what it sent.
void EndProgram();
bool EndRequested();
void SetEndProgramForTesting(std::function<void()> end);

// The picture both main windows carry as their icon.
QIcon ProductIcon();

}  // namespace app
