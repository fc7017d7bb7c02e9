#pragma once

#include <memory>

namespace connections {
class Form1;
}

namespace app {

// The two main windows and the way between them: the setup window's load
// (the start of the program's own logic), Next from the setup window and
// Back from the transfer window.
class WindowFlow {
 public:
  WindowFlow();
  ~WindowFlow();

  // Creates the setup window and runs its load; shows it unless the load moved
  // on to the transfer window.
  void Start();

  connections::Form1& SetupWindow() { return *form1_; }

  // The setup window's load.
  void Form1_Form_Load();

 private:
  std::unique_ptr<connections::Form1> form1_;
};

}  // namespace app
