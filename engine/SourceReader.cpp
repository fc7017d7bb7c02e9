/*
 * Reads a record set ahead on a thread of its own while Next hands its rows to the caller. The
 * thread builds chunks of up to rowsPerChunk_ rows and pushes them onto ready_, stopping while
 * chunks_ of them wait. Next takes a whole chunk at a time into current_ and serves rows from it
 * without locking. One mutex and one condition variable guard ready_, done_, quit_ and failure_,
 * and one notification wakes either side.
 */
#include "engine/SourceReader.h"

#include <chrono>

#include "ado/Recordset.h"

namespace engine {
namespace {

// How long a wait for the other thread goes before the waiting side looks
// after its own duties (the window's events).
constexpr std::chrono::milliseconds kWaitSlice{20};

}  // namespace

// thread_ is declared after every field work() reads, so the thread starts only once they are all
// initialised.
SourceReader::SourceReader(ado::Recordset& source, size_t rowsPerChunk, size_t chunks)
    : source_(source), rowsPerChunk_(rowsPerChunk), chunks_(chunks), thread_([this] { work(); }) {}

// Setting quit_ wakes a worker that is waiting for room, and it returns without queuing. A worker
// in the middle of a chunk finishes that chunk first, so join can wait for up to rowsPerChunk_
// rows.
SourceReader::~SourceReader() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    quit_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

SourceReader::Row* SourceReader::Next(const std::function<void()>& whileWaiting) {
  // current_ and next_ are touched only by the caller's thread, so rows of the chunk in hand need
  // no lock.
  if (next_ < current_.size()) {
    return &current_[next_++];
  }
  std::unique_lock<std::mutex> lock(mutex_);
  // wait_for returns false when a slice passes with nothing ready. whileWaiting then runs with the
  // lock released, so the worker can queue a chunk meanwhile.
  while (!changed_.wait_for(lock, kWaitSlice, [this] { return !ready_.empty() || done_; })) {
    if (whileWaiting) {
      lock.unlock();
      whileWaiting();
      lock.lock();
    }
  }
  // Nothing is queued and done_ is set: the rows ended or reading failed.
  if (ready_.empty()) {
    return nullptr;
  }
  current_ = std::move(ready_.front());
  ready_.pop_front();
  lock.unlock();
  // Taking a chunk frees a place for a worker that stopped at chunks_ queued.
  changed_.notify_all();
  next_ = 0;
  return current_.empty() ? nullptr : &current_[next_++];
}

// Runs on the reader's thread, which alone uses the record set meanwhile.
void SourceReader::work() {
  std::optional<ado::Error> failure;
  for (;;) {
    std::vector<Row> chunk;
    chunk.reserve(rowsPerChunk_);
    bool end = false;
    try {
      // end is set only when Eof is reached. A chunk that fills first (256 rows by default) leaves
      // it false and reading goes on.
      while (chunk.size() < rowsPerChunk_ && !(end = source_.Eof())) {
        chunk.emplace_back();
        source_.TakeRowAndMoveNext(chunk.back());
      }
    } catch (const ado::Error& e) {
      // Rows read before the error are still queued below. The failure shows only after they are
      // taken.
      failure = e;
      end = true;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    // This bounds memory. With chunks = 4, at most 4 chunks wait, plus the one being filled and
    // the caller's current_.
    changed_.wait(lock, [this] { return quit_ || ready_.size() < chunks_; });
    if (quit_) {
      return;
    }
    if (!chunk.empty()) {
      ready_.push_back(std::move(chunk));
    }
    if (end) {
      failure_ = std::move(failure);
      done_ = true;
    }
    lock.unlock();
    changed_.notify_all();
    if (end) {
      return;
    }
  }
}

}  // namespace engine
