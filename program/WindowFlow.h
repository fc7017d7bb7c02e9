#pragma once

#include <memory>

namespace connections {
class Form1;
}
namespace transfer {
class Form2;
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

  connections::Form1& SetupWindow() { return *form1_; }
  // The transfer window, or nullptr before the first Next.
  transfer::Form2* TransferWindowIfLoaded() { return form2_.get(); }

  void Form1_Form_Load();
  void Form1_PushButton2_Click();  // "Next >"
  void Form2_Form_Load();
  void Form2_PushButton2_Click();  // "< Back"

 private:
  // The first access creates the transfer window and runs its load.
  transfer::Form2& transferWindow();

  std::unique_ptr<connections::Form1> form1_;
  std::unique_ptr<transfer::Form2> form2_;
};

}  // namespace program
