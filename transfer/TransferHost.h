#pragma once

#include <QString>

class QWidget;

namespace app {
class ProgressDisplay;
}

namespace transfer {

// What a table's copy came to.
struct TableOutcome {
  QString name;
  long long read = 0;      // rows taken from the source
  long long written = 0;   // rows the target holds
  long long rejected = 0;  // rows reported and not written
  double seconds = 0;
  bool failed = false;  // a step of the table failed (the table itself, not only rows)
};

// Where a command of the transfer window runs: the window, or a shell. The
// command asks its questions and shows its reports through the dialogs seam;
// everything else it needs of its surroundings comes through here.
class CommandHost {
 public:
  virtual ~CommandHost() = default;

  // The window message boxes belong to; nullptr in a shell.
  virtual QWidget* Window() { return nullptr; }
  // The window's pointer setting (busy, default).
  virtual void SetPointer(int /*setting*/) {}
  // Lets pending window events be processed; called often, so it decides
  // itself how often to actually do so.
  virtual void Events() {}
  // True once the user asked the program to end: the command keeps what it
  // sent and ends.
  virtual bool StopRequested() { return false; }
};

// A transfer's surroundings also show its progress and take in what each
// table came to.
class TransferHost : public CommandHost {
 public:
  virtual app::ProgressDisplay& Progress() = 0;

  // A table is being copied: its row count.
  virtual void TableStarted(const QString& /*name*/, long long /*rows*/) {}
  // Rows taken so far of the current table.
  virtual void RowsDone(long long /*done*/, long long /*total*/) {}
  virtual void TableFinished(const TableOutcome& /*outcome*/) {}
  // The user answered No to replacing a table the target lists.
  virtual void TableSkipped(const QString& /*name*/) {}
  // A full-schema copy gave a key, index or constraint another name than
  // the source's, or made the target do something otherwise: one line.
  virtual void SchemaNotice(const QString& /*text*/) {}
  // A part of a full-schema copy of `table` was left off or failed on the
  // target (it was reported): the copy did not bring everything.
  virtual void SchemaStepFailed(const QString& /*table*/) {}
  // A dry run: a statement the copy would run on the target, in order.
  virtual void StatementPlanned(const QString& /*table*/, const QString& /*sql*/) {}
};

}  // namespace transfer
