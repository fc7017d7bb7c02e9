#pragma once

#include <QProgressBar>
#include <QString>
#include <functional>

#include "app/MainWindow.h"
#include "app/TableList.h"
#include "transfer/ListBox.h"

class QGroupBox;
class QPushButton;

namespace app {
class Routine;
}
namespace connections {
class LoginSource;
}

namespace transfer {

class TransferHost;

// The transfers' progress: a value from 0 to 100 with a text drawn on the bar.
// The text shows exactly as set; '%' in it means nothing special.
class ProgressBar : public QProgressBar, public app::ProgressDisplay {
  Q_OBJECT
 public:
  explicit ProgressBar(QWidget* parent = nullptr);

  // A value outside 0 to 100 is a failure and leaves the bar as it was.
  void SetValue(int percent) override;
  int Value() const override { return value(); }
  void SetText(const QString& text) override;
  QString Text() const override { return text_; }

  // What the bar draws.
  QString text() const override { return text_; }

 private:
  QString text_;
};

// The transfer window: the MySQL tables on the left, the Firebird/InterBase
// tables on the right, each list with its own Select All, Deselect All, send,
// delete and rename buttons below it; the progress bar across the window; Back
// and Help at the bottom.
class Form2 : public app::MainWindow {
  Q_OBJECT
 public:
  explicit Form2(QWidget* parent = nullptr);
  ~Form2() override;

  // Where the commands take the logins from (the setup window); not owned.
  void SetLogins(const connections::LoginSource* logins) { logins_ = logins; }

  void PushButton3_Click();   // "Send Table/s To Firebird"
  void PushButton4_Click();   // "Send Table/s To MySQL"
  void PushButton1_Click();   // MySQL "Delete Table/s"
  void PushButton5_Click();   // Firebird "Delete Table/s"
  void PushButton6_Click();   // MySQL "Rename Table"
  void PushButton7_Click();   // Firebird "Rename Table"
  void PushButton10_Click();  // MySQL "Select All"
  void PushButton11_Click();  // MySQL "Deselect All"
  void PushButton8_Click();   // Firebird "Select All"
  void PushButton9_Click();   // Firebird "Deselect All"
  void PushButton12_Click();  // "Help"

  // True while a transfer or maintenance command runs: the window's other
  // commands then refuse to start (pending events are processed during a
  // command, so their buttons can be clicked).
  bool CommandRunning() const { return commandRunning_; }

  // Controls, by their designed names, in tab order.
  QGroupBox* Frame1;
  ListBox* List1;  // MySQL tables
  QGroupBox* Frame2;
  ListBox* List2;  // Firebird/InterBase tables
  QPushButton* PushButton2;
  QPushButton* PushButton10;
  QPushButton* PushButton11;
  QPushButton* PushButton3;
  QPushButton* PushButton1;
  QPushButton* PushButton6;
  QPushButton* PushButton8;
  QPushButton* PushButton9;
  QPushButton* PushButton4;
  QPushButton* PushButton5;
  QPushButton* PushButton7;
  ProgressBar* ProgressBar1;
  QPushButton* PushButton12;

 private:
  void buildControls();
  void setEveryItem(ListBox* list, const QString& routine, bool selected);
  // Runs `command` unless another command is running.
  void runCommand(const std::function<void()>& command);
  // Runs a command that needs the logins, with this window as its host.
  void runWithHost(const std::function<void(TransferHost&)>& command);

  const connections::LoginSource* logins_ = nullptr;
  bool commandRunning_ = false;
};

// Sets the selected state of every item of `list`, from the first to the
// last. Counting the items is step 100 of `r`; each item is a step 102, so an
// item that fails is reported and the walk goes on with the next.
void SetEveryItemSelected(app::Routine& r, app::TableList& list, bool selected);

// The text Help shows.
QString TransferHelpText();

}  // namespace transfer
