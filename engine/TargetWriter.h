#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ado/Value.h"
#include "engine/Statements.h"

namespace ado {
class Connection;
class PreparedCommand;
}  // namespace ado

namespace engine {

// Rows on their way to the target, sent by a thread of its own so that the
// next rows are read and rendered while the target takes these: a copy then
// goes at the pace of the slower side instead of the sum of both.
//
// A row's own INSERT is written only where it is needed: when the row goes
// alone, when its group goes as a multi-row INSERT, or when a report quotes
// it. On the way that works (a load, a block) no row is written as text.
class TargetWriter {
 public:
  // Writes a row's own INSERT from its values.
  using RowWriter = std::function<void(const std::vector<ado::Value>& values, RowStatement& out)>;

  struct Row {
    // The row's values as read; empty in a block, whose values the job holds.
    std::vector<ado::Value> values;
    // The row's own INSERT, when it was written already; else it is written
    // from the values when needed.
    std::optional<RowStatement> statement;
  };

  // How a job's rows go to the target.
  enum class Way {
    Alone,           // one statement each
    MultiRowInsert,  // one INSERT of every row's literals, after the load lines if any
    Block,           // one block statement whose markers take `blockValues`
    Prepared,        // `block`, one row's INSERT with markers, run for each row
  };

  // Rows sent together (a statement the target refuses is sent again a row
  // at a time, so that exactly the refused rows are reported), then, when
  // asked, a commit and a new transaction.
  struct Job {
    Way way = Way::Alone;
    // Block and Prepared: the statement, and its values, `valuesPerRow` for
    // each row in turn.
    std::string block;
    std::vector<ado::Value> blockValues;
    size_t valuesPerRow = 0;
    // MultiRowInsert: the same rows as the target's load lines, when each of
    // them has one: loaded first, and sent as an INSERT only when the load
    // does not store them all without a warning.
    std::string load;
    std::vector<Row> rows;
    bool commit = false;
    bool beginAgain = true;
  };

  struct Outcome {
    long long taken = 0;     // rows the target took
    bool committed = false;  // the rows taken so far are committed
    std::vector<std::pair<std::string, std::string>> refused;  // statement, why
    // The rows' statement together was refused while each row alone was
    // taken: this table takes them one by one.
    bool togetherRefused = false;
    // The connection broke: the statement that met it, and why. Nothing
    // more is sent.
    std::optional<std::pair<std::string, std::string>> broken;
  };

  // `insertHead` begins a multi-row INSERT ("INSERT INTO t VALUES");
  // `loadStatement` loads a job's load lines (empty when the target has none).
  TargetWriter(ado::Connection& target, RowWriter writeRow, std::string insertHead = {},
               std::string loadStatement = {});
  ~TargetWriter();
  TargetWriter(const TargetWriter&) = delete;
  TargetWriter& operator=(const TargetWriter&) = delete;

  // Waits until the job before is done and hands this one over; returns the
  // outcome of the one before (empty for the first). While it waits,
  // `whileWaiting` is called every few tens of milliseconds.
  Outcome Send(Job job, const std::function<void()>& whileWaiting = {});
  // Waits until the last job is done; its outcome.
  Outcome Wait(const std::function<void()>& whileWaiting = {});
  // The INSERT of the last row handed over, as a reader can run it; empty
  // when none was. Only while the writer waits (after Wait).
  std::string LastRowText();

 private:
  void work();
  Outcome run(Job& job);
  bool load(Job& job, Outcome& outcome);
  enum class Together { Sent, Refused, NotTried };
  Together sendTogether(Job& job, Outcome& outcome);
  bool sendAlone(Job& job, size_t index, Outcome& outcome);
  bool sendPrepared(Job& job, Outcome& outcome);
  // The row's own INSERT, written from its values when it was not yet.
  RowStatement& statementOf(Job& job, size_t index);
  void keepLastRow(Job& job);
  void breaks(std::string statement, std::string why, Outcome& outcome);

  ado::Connection& target_;
  // The statement Prepared jobs run, prepared for the first of them.
  std::string preparedText_;
  std::unique_ptr<ado::PreparedCommand> prepared_;
  RowWriter writeRow_;
  std::string insertHead_;
  std::string loadStatement_;  // emptied when the target refuses loads
  Row lastRow_;                // of the last job with rows
  std::mutex mutex_;
  std::condition_variable changed_;
  std::optional<Job> job_;          // handed over, not yet finished
  std::optional<Outcome> outcome_;  // of the last job finished, not yet collected
  bool busy_ = false;
  bool quit_ = false;
  bool broken_ = false;
  std::thread thread_;
};

}  // namespace engine
