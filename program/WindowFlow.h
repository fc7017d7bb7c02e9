#pragma once

#include <memory>

namespace connections {
class SetupWindow;
}
namespace transfer {
class TransferWindow;
}

namespace program {

// The two main windows and the way between them. The setup window's load is
// where the program's own logic starts: it restores the logins and moves on to
// the transfer window at once when both of them work. Next and Back move
// between the windows; each window is created once and lives to the end.
class WindowFlow {
 public:
  WindowFlow();
  ~WindowFlow();

  // Creates the setup window and runs its load; shows it unless the load moved
  // on to the transfer window.
  void Start();

  connections::SetupWindow& SetupWindow() { return *setupWindow_; }
  // The transfer window, or nullptr before the first Next.
  transfer::TransferWindow* TransferWindowIfLoaded() { return transferWindow_.get(); }

  void LoadSetupWindow();
  void Next();  // the setup window's "Next >": on to the transfer window
  void LoadTransferWindow();
  void Back();  // the transfer window's "< Back": back to the setup window

 private:
  // The first access creates the transfer window and runs its load.
  transfer::TransferWindow& transferWindow();

  std::unique_ptr<connections::SetupWindow> setupWindow_;
  std::unique_ptr<transfer::TransferWindow> transferWindow_;
};

}  // namespace program
