#include "engine/TargetWriter.h"

#include <chrono>
#include <span>

#include "ado/Connection.h"
#include "ado/Error.h"
#include "ado/Recordset.h"

namespace engine {
namespace {

// How long a wait for the writer goes before the waiting side looks after
// its own duties (the window's events).
constexpr std::chrono::milliseconds kWaitSlice{20};

// The job holds its rows' values in `blockValues`, not in its rows.
bool holdsBoundValues(const TargetWriter::Job& job) {
  return job.way == TargetWriter::Way::Block || job.way == TargetWriter::Way::Prepared;
}

}  // namespace

TargetWriter::TargetWriter(ado::Connection& target, RowWriter writeRow, std::string insertHead,
                           std::string loadStatement)
    : target_(target),
      writeRow_(std::move(writeRow)),
      insertHead_(std::move(insertHead)),
      loadStatement_(std::move(loadStatement)),
      thread_([this] { work(); }) {}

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

std::string TargetWriter::LastRowText() {
  if (lastRow_.statement) {
    return lastRow_.statement->text;
  }
  if (lastRow_.values.empty()) {
    return {};
  }
  RowStatement statement;
  writeRow_(lastRow_.values, statement);
  return statement.text;
}

// Runs on the writer's thread, which alone uses the target meanwhile.
TargetWriter::Outcome TargetWriter::run(Job& job) {
  Outcome outcome;
  if (broken_) {
    keepLastRow(job);  // not sent, but the last row read
    return outcome;
  }
  bool alone = job.way == Way::Alone;
  bool refusedTogether = false;
  if (job.way == Way::Prepared) {
    if (!sendPrepared(job, outcome)) {
      return outcome;
    }
  } else if (!alone && !job.rows.empty()) {
    bool sent = false;
    if (job.way == Way::MultiRowInsert && !job.load.empty() && !loadStatement_.empty()) {
      sent = load(job, outcome);
    }
    if (!sent && !outcome.broken) {
      const Together together = sendTogether(job, outcome);
      sent = together == Together::Sent;
      refusedTogether = together == Together::Refused;
    }
    if (outcome.broken) {
      return outcome;
    }
    alone = !sent;
  }
  if (alone) {
    for (size_t i = 0; i < job.rows.size(); ++i) {
      if (!sendAlone(job, i, outcome)) {
        return outcome;
      }
    }
    outcome.togetherRefused = refusedTogether && outcome.refused.empty();
  }
  keepLastRow(job);
  if (job.commit) {
    try {
      target_.CommitTrans();
      outcome.committed = true;
      if (job.beginAgain) {
        target_.BeginTrans();
      }
    } catch (const ado::Error& e) {
      outcome.committed = false;
      breaks(LastRowText(), e.description(), outcome);
    }
  }
  return outcome;
}

// Sends the job's rows in one statement; when the target refuses it, or the
// rows cannot go in one, each row then goes alone.
TargetWriter::Together TargetWriter::sendTogether(Job& job, Outcome& outcome) {
  try {
    if (job.way == Way::Block) {
      target_.Execute(job.block, job.blockValues);
    } else {
      std::string sql = insertHead_;
      for (size_t i = 0; i < job.rows.size(); ++i) {
        const RowStatement& row = statementOf(job, i);
        if (!row.parameters.empty()) {
          return Together::NotTried;  // a value too long for a literal
        }
        if (i > 0) {
          sql += ',';
        }
        // A row's own statement is the head and its "(...)".
        sql.append(row.text, insertHead_.size());
      }
      target_.Execute(sql);
    }
    outcome.taken = static_cast<long long>(job.rows.size());
    return Together::Sent;
  } catch (const ado::Error& e) {
    if (e.kind() == ado::Error::Kind::ConnectionLost) {
      breaks(statementOf(job, 0).text, e.description(), outcome);
    }
    return Together::Refused;
  }
}

RowStatement& TargetWriter::statementOf(Job& job, size_t index) {
  Row& row = job.rows[index];
  if (!row.statement) {
    row.statement.emplace();
    if (holdsBoundValues(job)) {
      const auto first =
          job.blockValues.begin() + static_cast<std::ptrdiff_t>(index * job.valuesPerRow);
      const std::vector<ado::Value> values(first,
                                           first + static_cast<std::ptrdiff_t>(job.valuesPerRow));
      writeRow_(values, *row.statement);
    } else {
      writeRow_(row.values, *row.statement);
    }
  }
  return *row.statement;
}

void TargetWriter::keepLastRow(Job& job) {
  if (job.rows.empty()) {
    return;
  }
  Row& last = job.rows.back();
  if (holdsBoundValues(job) && !last.statement) {
    const auto first = job.blockValues.end() - static_cast<std::ptrdiff_t>(job.valuesPerRow);
    lastRow_.values.assign(first, job.blockValues.end());
    lastRow_.statement.reset();
    return;
  }
  lastRow_ = std::move(last);
}

void TargetWriter::breaks(std::string statement, std::string why, Outcome& outcome) {
  outcome.broken.emplace(std::move(statement), std::move(why));
  broken_ = true;
}

// Loads the job's rows and keeps them when every row was stored without a
// warning: then the server took each value as it takes the row's INSERT.
// Otherwise (a value it changed or refused, a row it skipped) what the load
// stored is undone, back to the savepoint set before it, and the rows go by
// INSERT, which refuses what the load would have changed. A target that
// refuses loads themselves is sent INSERTs from then on.
bool TargetWriter::load(Job& job, Outcome& outcome) {
  static const std::string kSavepoint = "SAVEPOINT quillfen_load";
  static const std::string kUndo = "ROLLBACK TO SAVEPOINT quillfen_load";
  try {
    target_.Execute(kSavepoint);
  } catch (const ado::Error& e) {
    if (e.kind() == ado::Error::Kind::ConnectionLost) {
      breaks(statementOf(job, 0).text, e.description(), outcome);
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
      breaks(statementOf(job, 0).text, e.description(), outcome);
      return false;
    }
    loadStatement_.clear();
  }
  try {
    target_.Execute(kUndo);
  } catch (const ado::Error& e) {
    breaks(statementOf(job, 0).text, e.description(), outcome);
  }
  return false;
}

// Runs the job's statement once for each row, with the row's values: a row
// the target refuses is reported with its own INSERT, and the rest go on.
// When the statement itself cannot be prepared, each row goes alone. False
// when the connection broke.
bool TargetWriter::sendPrepared(Job& job, Outcome& outcome) {
  if (preparedText_ != job.block) {
    prepared_.reset();
    preparedText_ = job.block;
    try {
      prepared_ = target_.Prepare(job.block);
    } catch (const ado::Error& e) {
      if (e.kind() == ado::Error::Kind::ConnectionLost) {
        breaks(statementOf(job, 0).text, e.description(), outcome);
        return false;
      }
    }
  }
  for (size_t i = 0; i < job.rows.size(); ++i) {
    if (!prepared_) {
      if (!sendAlone(job, i, outcome)) {
        return false;
      }
      continue;
    }
    try {
      prepared_->Execute(std::span<const ado::Value>(job.blockValues)
                             .subspan(i * job.valuesPerRow, job.valuesPerRow));
      ++outcome.taken;
    } catch (const ado::Error& e) {
      if (e.kind() == ado::Error::Kind::ConnectionLost) {
        breaks(statementOf(job, i).text, e.description(), outcome);
        return false;
      }
      outcome.refused.emplace_back(statementOf(job, i).text, e.description());
    }
  }
  return true;
}

bool TargetWriter::sendAlone(Job& job, size_t index, Outcome& outcome) {
  const RowStatement& row = statementOf(job, index);
  try {
    target_.Execute(row.sent.empty() ? row.text : row.sent, row.parameters);
    ++outcome.taken;
    return true;
  } catch (const ado::Error& e) {
    if (e.kind() == ado::Error::Kind::ConnectionLost) {
      breaks(row.text, e.description(), outcome);
      return false;
    }
    outcome.refused.emplace_back(row.text, e.description());
    return true;
  }
}

}  // namespace engine
