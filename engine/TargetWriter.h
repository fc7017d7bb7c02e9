#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ado/Value.h"

namespace ado {
class Connection;
}

namespace engine {

// Rows on their way to the target, sent by a thread of its own so that the
// next rows are read and rendered while the target takes these: a copy then
// goes at the pace of the slower side instead of the sum of both.
class TargetWriter {
 public:
  struct Row {
    std::string text;  // the row's own statement, as a reader can run it
    std::string sent;  // what is sent when the row goes alone ("?" markers)
    std::vector<ado::Value> parameters;
  };

  // Rows sent together: in one multi-row INSERT when `together` is set (a
  // statement the target refuses is sent again a row at a time), else one
  // statement each; then, when asked, a commit and a new transaction.
  struct Job {
    std::string together;
    // The same rows as the target's load lines, when each of them has one:
    // loaded first, and sent as above only when the load does not store them
    // all without a warning.
    std::string load;
    std::vector<Row> rows;
    bool commit = false;
    bool beginAgain = true;
  };

  struct Outcome {
    long long taken = 0;     // rows the target took
    bool committed = false;  // the rows taken so far are committed
    std::vector<std::pair<std::string, std::string>> refused;  // statement, why
    // The connection broke: the statement that met it, and why. Nothing
    // more is sent.
    std::optional<std::pair<std::string, std::string>> broken;
  };

  // `loadStatement` loads a job's load lines; empty when the target has none.
  explicit TargetWriter(ado::Connection& target, std::string loadStatement = {});
  ~TargetWriter();
  TargetWriter(const TargetWriter&) = delete;
  TargetWriter& operator=(const TargetWriter&) = delete;

  // Waits until the job before is done and hands this one over; returns the
  // outcome of the one before (empty for the first). While it waits,
  // `whileWaiting` is called every few tens of milliseconds.
  Outcome Send(Job job, const std::function<void()>& whileWaiting = {});
  // Waits until the last job is done; its outcome.
  Outcome Wait(const std::function<void()>& whileWaiting = {});

 private:
  void work();
  Outcome run(Job& job);
  bool sendAlone(const Row& row, Outcome& outcome);
  bool load(const Job& job, Outcome& outcome);

  ado::Connection& target_;
  std::string loadStatement_;  // emptied when the target refuses loads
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
