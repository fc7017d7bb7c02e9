#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Dialect.h"
#include "engine/Statements.h"

namespace ado {
class Connection;
class Recordset;
}  // namespace ado

namespace engine {

// Where a copy that could not go on broke.
enum class PumpEnd {
  Finished,      // every row of the source was read
  Stopped,       // asked to stop; what was sent is kept
  SourceLost,    // the source connection broke
  SourceFailed,  // the source refused to give the next row
  TargetLost,    // the target connection broke
};

struct PumpResult {
  long long read = 0;      // rows taken from the source
  long long written = 0;   // rows the target holds (committed)
  long long rejected = 0;  // rows reported and not written
  PumpEnd end = PumpEnd::Finished;
  // The INSERT of the last row taken, as a reader can run it.
  std::string lastStatement;
};

// What the caller sees of the copy while it runs.
struct PumpHooks {
  // Before each row; the caller decides how often to let window events run.
  std::function<void()> events;
  // Before each row's statement: rows so far including this one, and the count.
  std::function<void(long long row, long long count)> progress;
  // Asked before each row: end now, keeping what was sent.
  std::function<bool()> stopRequested;
  // A row the target refused or that cannot be written, with its statement
  // and why; the copy goes on with the next row.
  std::function<void(const std::string& statement, const std::string& why)> rowRejected;
  // The copy cannot go on (a connection broke); `statement` is the one that
  // met the failure. Called once; the copy then ends.
  std::function<void(PumpEnd end, const std::string& statement, const std::string& why)> broken;
};

struct PumpOptions {
  // Rows per target transaction: a failed row costs no other row, and a
  // commit per row would be slow.
  long long rowsPerCommit = 10000;
  // The same for a database opened by an engine inside this process (a
  // Firebird file opened directly), which no lost server can take down
  // midway; 0: one commit, once the table's rows are in.
  long long rowsPerCommitInProcess = 0;
  // A target that takes many rows in one INSERT or load gets them in groups
  // of at most this many rows and bytes (a block: as many rows as the
  // dialect allows, and at most this many bytes).
  size_t rowsPerStatement = 1000;
  size_t bytesPerStatement = 1 << 20;
  // Rows sent one statement each are handed to the writer in groups of this
  // many.
  size_t rowsPerHandover = 256;
  // A table of at least `rowsForMoreWriters` rows goes into a Firebird server
  // through this many connections at once, each taking every so many groups
  // of rows in a transaction of its own: the server stores each connection's
  // rows on a thread of its own, where one connection keeps one busy and
  // waits for the program in between. Rows then reach the table in another
  // order than the source's, which a table without ORDER BY never promises.
  // Only for a table without unique keys, foreign keys or triggers (one just
  // made for the copy): two connections' rows could wait for each other's
  // locks there, each on a transaction the other cannot see end.
  size_t serverWriters = 1;
  long long rowsForMoreWriters = 2000;
};

// Copies every remaining row of `source` into `table` on `target` in
// transactions of `options.rowsPerCommit` rows (`rowsPerCommitInProcess`
// into an engine in this process), many rows to a statement where the target
// takes that: on MySQL as load lines, or else one multi-row INSERT, per group
// of rows; on Firebird one block of INSERTs with bound values per group, or,
// into an engine in this process, one prepared INSERT run for each row. A group the target refuses
// is sent again a row at a time, so that exactly the refused rows are reported, each with its own
// statement, and every other row lands. `count` is the row count the source
// announced (for progress). The target is written from a thread of its own
// while the next rows are read (the target connection must not be used
// elsewhere meanwhile); every hook runs on the calling thread.
PumpResult PumpRows(ado::Recordset& source, long long count, ado::Connection& target,
                    const Dialect& dialect, std::string_view table,
                    const std::vector<TargetColumn>& columns, const PumpHooks& hooks,
                    const PumpOptions& options = {});

}  // namespace engine
