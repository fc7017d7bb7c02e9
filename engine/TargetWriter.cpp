#include "engine/TargetWriter.h"

#include <chrono>

#include "ado/Connection.h"
#include "ado/Error.h"
#include "ado/Recordset.h"

namespace engine {
namespace {

// How long a wait for the writer goes before the waiting side looks after
// its own duties (the window's events).
constexpr std::chrono::milliseconds kWaitSlice{20};

}  // namespace

TargetWriter::TargetWriter(ado::Connection& target, std::string loadStatement)
    : target_(target), loadStatement_(std::move(loadStatement)), thread_([this] { work(); }) {}

TargetWriter::~TargetWriter() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    quit_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

TargetWriter::Outcome TargetWriter::Send(Job job, const std::function<void()>& whileWaiting) {
  Outcome before = Wait(whileWaiting);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    job_ = std::move(job);
    busy_ = true;
  }
  changed_.notify_all();
  return before;
}

TargetWriter::Outcome TargetWriter::Wait(const std::function<void()>& whileWaiting) {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!changed_.wait_for(lock, kWaitSlice, [this] { return !busy_; })) {
    if (whileWaiting) {
      lock.unlock();
      whileWaiting();
      lock.lock();
    }
  }
  Outcome done = outcome_ ? std::move(*outcome_) : Outcome{};
  outcome_.reset();
  return done;
}

void TargetWriter::work() {
  for (;;) {
    Job job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [this] { return quit_ || job_.has_value(); });
      if (!job_) {
        return;
      }
      job = std::move(*job_);
      job_.reset();
    }
    Outcome outcome = run(job);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      outcome_ = std::move(outcome);
      busy_ = false;
    }
    changed_.notify_all();
  }
}

// Runs on the writer's thread, which alone uses the target meanwhile.
TargetWriter::Outcome TargetWriter::run(Job& job) {
  Outcome outcome;
  if (broken_) {
    return outcome;
  }
  bool alone = job.together.empty();
  bool loaded = false;
  if (!alone && !job.load.empty() && !loadStatement_.empty()) {
    loaded = load(job, outcome);
    if (outcome.broken) {
      return outcome;
    }
  }
  if (!alone && !loaded) {
    try {
      target_.Execute(job.together);
      outcome.taken = static_cast<long long>(job.rows.size());
    } catch (const ado::Error& e) {
      if (e.kind() == ado::Error::Kind::ConnectionLost) {
        outcome.broken.emplace(job.rows.front().text, e.description());
        broken_ = true;
        return outcome;
      }
      // Refused as a whole: each row alone finds the ones the target refuses.
      alone = true;
    }
  }
  if (alone) {
    for (const Row& row : job.rows) {
      if (!sendAlone(row, outcome)) {
        return outcome;
      }
    }
  }
  if (job.commit) {
    try {
      target_.CommitTrans();
      outcome.committed = true;
      if (job.beginAgain) {
        target_.BeginTrans();
      }
    } catch (const ado::Error& e) {
      outcome.committed = false;
      outcome.broken.emplace(job.rows.empty() ? std::string() : job.rows.back().text,
                             e.description());
      broken_ = true;
    }
  }
  return outcome;
}

// Loads the job's rows and keeps them when every row was stored without a
// warning: then the server took each value as it takes the row's INSERT.
// Otherwise (a value it changed or refused, a row it skipped) what the load
// stored is undone, back to the savepoint set before it, and the rows go by
// INSERT, which refuses what the load would have changed. A target that
// refuses loads themselves is sent INSERTs from then on.
bool TargetWriter::load(const Job& job, Outcome& outcome) {
  static const std::string kSavepoint = "SAVEPOINT quillfen_load";
  static const std::string kUndo = "ROLLBACK TO SAVEPOINT quillfen_load";
  try {
    target_.Execute(kSavepoint);
  } catch (const ado::Error& e) {
    if (e.kind() == ado::Error::Kind::ConnectionLost) {
      outcome.broken.emplace(job.rows.front().text, e.description());
      broken_ = true;
    }
    loadStatement_.clear();
    return false;
  }
  try {
    const ado::LoadResult result = target_.LoadLocalData(loadStatement_, job.load);
    if (result.warnings == 0 && result.rows == static_cast<long long>(job.rows.size())) {
      outcome.taken = result.rows;
      return true;
    }
  } catch (const ado::Error& e) {
    if (e.kind() == ado::Error::Kind::ConnectionLost) {
      outcome.broken.emplace(job.rows.front().text, e.description());
      broken_ = true;
      return false;
    }
    loadStatement_.clear();
  }
  try {
    target_.Execute(kUndo);
  } catch (const ado::Error& e) {
    outcome.broken.emplace(job.rows.front().text, e.description());
    broken_ = true;
  }
  return false;
}

bool TargetWriter::sendAlone(const Row& row, Outcome& outcome) {
  try {
    target_.Execute(row.sent.empty() ? row.text : row.sent, row.parameters);
    ++outcome.taken;
    return true;
  } catch (const ado::Error& e) {
    if (e.kind() == ado::Error::Kind::ConnectionLost) {
      outcome.broken.emplace(row.text, e.description());
      broken_ = true;
      return false;
    }
    outcome.refused.emplace_back(row.text, e.description());
    return true;
  }
}

}  // namespace engine
