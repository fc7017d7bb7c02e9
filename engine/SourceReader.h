#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ado/Error.h"
#include "ado/Value.h"

namespace ado {
class Recordset;
}

namespace engine {

// Rows of a source record set read ahead by a thread of its own, in chunks,
// so that reading overlaps with rendering and writing. At most a few chunks
// wait at a time: memory stays flat whatever the table's size.
class SourceReader {
 public:
  using Row = std::vector<ado::Value>;

  // Starts reading at `source`'s current row. `source` must not be used
  // elsewhere until the reader is destroyed.
  explicit SourceReader(ado::Recordset& source, size_t rowsPerChunk = 256, size_t chunks = 4);
  ~SourceReader();
  SourceReader(const SourceReader&) = delete;
  SourceReader& operator=(const SourceReader&) = delete;

  // The next row, or nullptr at the end of the rows or when reading failed
  // (then failure() says why). Valid until the next call; its values may be
  // taken over. While it waits for
  // the reader, `whileWaiting` is called every few tens of milliseconds (the
  // window's events go on being handled).
  Row* Next(const std::function<void()>& whileWaiting = {});
  // Why reading stopped before the end, if it did.
  const std::optional<ado::Error>& failure() const { return failure_; }

 private:
  void work();

  ado::Recordset& source_;
  const size_t rowsPerChunk_;
  const size_t chunks_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::vector<Row>> ready_;  // chunks read, not yet taken
  bool done_ = false;                   // no more chunks will come
  bool quit_ = false;                   // the reader is asked to stop
  std::optional<ado::Error> failure_;   // set before done_
  std::vector<Row> current_;            // the chunk being taken
  size_t next_ = 0;
  std::thread thread_;
};

}  // namespace engine
