#pragma once

#include <QProgressBar>
#include <QString>
#include <functional>

#include "app/MainWindow.h"
#include "app/TableList.h"
#include "transfer/ListBox.h"
#include "transfer/TransferCommand.h"

class QGroupBox;
class QCheckBox;
class QPushButton;

namespace app {
class Routine;
struct ReportName;
}  // namespace app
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
// and Help below it, and under them the choice to copy each table's keys,
// indexes and exact types.
class TransferWindow : public app::MainWindow {
  Q_OBJECT
 public:
  explicit TransferWindow(QWidget* parent = nullptr);
  ~TransferWindow() override;

  // Where the commands take the logins from (the setup window); not owned.
  void SetLogins(const connections::LoginSource* logins) { logins_ = logins; }

  // What the buttons do; each list's commands act on its selected tables.
  void SendToFirebird();                // "Send Table/s To Firebird"
  void SendToMySql();                   // "Send Table/s To MySQL"
  void DeleteSelectedMySqlTables();     // MySQL "Delete Table/s"
  void DeleteSelectedFirebirdTables();  // Firebird "Delete Table/s"
  void RenameSelectedMySqlTable();      // MySQL "Rename Table"
  void RenameSelectedFirebirdTable();   // Firebird "Rename Table"
  void SelectAllMySqlTables();          // MySQL "Select All"
  void DeselectAllMySqlTables();        // MySQL "Deselect All"
  void SelectAllFirebirdTables();       // Firebird "Select All"
  void DeselectAllFirebirdTables();     // Firebird "Deselect All"
  void ShowHelp();                      // "Help"

  // True while a transfer or maintenance command runs: the window's other
  // commands then refuse to start (pending events are processed during a
  // command, so their buttons can be clicked).
  bool CommandRunning() const { return commandRunning_; }

  // Controls, in tab order.
  QGroupBox* mysqlTablesFrame;
  ListBox* mysqlTables;
  QGroupBox* firebirdTablesFrame;
  ListBox* firebirdTables;  // Firebird/InterBase tables
  QPushButton* backButton;
  QPushButton* selectAllMySqlButton;
  QPushButton* deselectAllMySqlButton;
  QPushButton* sendToFirebirdButton;
  QPushButton* deleteMySqlButton;
  QPushButton* renameMySqlButton;
  QPushButton* selectAllFirebirdButton;
  QPushButton* deselectAllFirebirdButton;
  QPushButton* sendToMySqlButton;
  QPushButton* deleteFirebirdButton;
  QPushButton* renameFirebirdButton;
  ProgressBar* progressBar;
  QPushButton* helpButton;
  // "Copy keys, indexes and exact types": the transfers' full schema, kept
  // in the settings store as the user changes it.
  QCheckBox* fullSchemaCheckBox;

 private:
  void buildControls();
  void setEveryItem(ListBox* list, const app::ReportName& routine, bool selected);
  // Runs `command` unless another command is running.
  void runCommand(const std::function<void()>& command);
  // Runs a command that needs the logins, with this window as its host.
  void runWithHost(const std::function<void(TransferHost&)>& command);
  TransferOptions transferOptions() const;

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
