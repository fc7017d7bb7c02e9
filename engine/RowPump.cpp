#include "engine/RowPump.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include "ado/Connection.h"
#include "ado/Error.h"
#include "ado/Recordset.h"
#include "engine/SourceReader.h"
#include "engine/TargetWriter.h"

namespace engine {
namespace {

using Way = TargetWriter::Way;

// The bytes a row's values take, near enough to size a group by.
size_t valueBytes(const std::vector<ado::Value>& row) {
  size_t bytes = 0;
  for (const ado::Value& v : row) {
    if (const auto* t = std::get_if<ado::Text>(&v)) {
      bytes += t->bytes.size();
    } else if (const auto* b = std::get_if<ado::Bytes>(&v)) {
      bytes += b->bytes.size();
    }
    bytes += 8;
  }
  return bytes;
}

class Pump {
 public:
  Pump(ado::Recordset& source, long long count, ado::Connection& target, const Dialect& dialect,
       std::string_view table, const std::vector<TargetColumn>& columns, const PumpHooks& hooks,
       const PumpOptions& options)
      : source_(source),
        count_(count),
        target_(target),
        dialect_(dialect),
        quotedTable_(dialect.QuoteName(table)),
        table_(table),
        columns_(columns),
        hooks_(hooks),
        options_(options) {}

  PumpResult run() {
    try {
      target_.BeginTrans();
    } catch (const ado::Error& e) {
      broken(PumpEnd::TargetLost, {}, e.description());
      return result_;
    }
    // An engine in this process is lost only with the program: its rows are
    // committed as the options say for such a target (by default once, at
    // the end, as a commit midway waits for the disk while nothing is stored).
    const bool inProcess = targetIsInProcess();
    rowsPerCommit_ = inProcess ? options_.rowsPerCommitInProcess : options_.rowsPerCommit;
    groups_ = dialect_.Groups();
    if (groups_ == Dialect::RowGroups::MultiRowInsert && !targetUndoesFailedStatements()) {
      groups_ = Dialect::RowGroups::None;
    }
    if (groups_ == Dialect::RowGroups::Block) {
      rowsPerBlock_ = dialect_.RowsPerBlock(columns_);
      if (rowsPerBlock_ < 2) {
        groups_ = Dialect::RowGroups::None;
      } else if (inProcess) {
        // An engine in this process takes a prepared INSERT per row faster
        // than the same rows in blocks, which only spare trips to a server.
        blockWay_ = Way::Prepared;
        rowsPerBlock_ = options_.rowsPerHandover;
      }
    }
    std::string loadStatement;
    if (groups_ == Dialect::RowGroups::MultiRowInsert) {
      loadStatement = dialect_.LoadStatement(quotedTable_, columns_);
      loads_ = !loadStatement.empty();
    }
    const TargetWriter::RowWriter writeRow = [this](const std::vector<ado::Value>& values,
                                                    RowStatement& out) {
      BuildRowStatement(dialect_, quotedTable_, columns_, values, out);
    };
    const std::string insertHead = "INSERT INTO " + quotedTable_ + " VALUES";
    std::vector<ado::Connection*> targets{&target_};
    if (groups_ == Dialect::RowGroups::Block && blockWay_ == Way::Block) {
      openMoreTargets(targets);
    }
    std::vector<std::unique_ptr<TargetWriter>> writers;
    for (ado::Connection* target : targets) {
      writers.push_back(
          std::make_unique<TargetWriter>(*target, writeRow, insertHead, loadStatement));
    }
    writers_.resize(writers.size());
    for (size_t w = 0; w < writers.size(); ++w) {
      writers_[w].writer = writers[w].get();
    }
    SourceReader reader(source_);
    std::optional<ado::Error> sourceFailure;
    while (true) {
      if (hooks_.stopRequested && hooks_.stopRequested()) {
        result_.end = PumpEnd::Stopped;
        break;
      }
      if (hooks_.events) {
        hooks_.events();
      }
      SourceReader::Row* row = reader.Next(hooks_.events);
      if (row == nullptr) {
        sourceFailure = reader.failure();
        break;
      }
      ++result_.read;
      if (hooks_.progress) {
        hooks_.progress(result_.read, count_);
      }
      if (!hold(*row)) {
        break;
      }
    }
    // What was read and is still held goes, and every writer commits.
    if (result_.end != PumpEnd::TargetLost) {
      for (size_t w = 0; w < writers_.size() && result_.end != PumpEnd::TargetLost; ++w) {
        job_.commit = true;
        job_.beginAgain = false;
        hand();
      }
    }
    // Each writer's last outcome: the rows its last commit kept count as
    // written even when another one broke meanwhile.
    for (size_t w = 0; w < writers_.size(); ++w) {
      take(writers_[w].writer->Wait(hooks_.events), w);
    }
    if (targetBroke_) {
      reportTargetBroke();
    }
    if (result_.read > 0) {
      result_.lastStatement = lastRowText(*writers_[lastWriter_].writer);
    }
    // A source that failed is reported once what it gave is in; when the
    // target broke meanwhile, that was the one report.
    if (sourceFailure && result_.end != PumpEnd::TargetLost) {
      broken(sourceFailure->kind() == ado::Error::Kind::ConnectionLost ? PumpEnd::SourceLost
                                                                       : PumpEnd::SourceFailed,
             result_.lastStatement, sourceFailure->description());
    }
    if (result_.end == PumpEnd::TargetLost) {
      // Every row read and neither committed nor reported is gone with the
      // connection.
      result_.rejected = result_.read - result_.written;
    }
    return result_;
  }

 private:
  // Adds the row just read to the rows held for the writer, and hands them
  // over when there are enough. False when the copy cannot go on.
  bool hold(std::vector<ado::Value>& values) {
    switch (groups_) {
      case Dialect::RowGroups::Block:
        return holdInBlock(values);
      case Dialect::RowGroups::MultiRowInsert:
        if (loads_ && (job_.rows.empty() || !job_.load.empty())) {
          line_.clear();
          if (appendLoadLine(values, line_)) {
            return holdLoaded(values);
          }
        }
        return holdWritten(values, true);
      case Dialect::RowGroups::None:
        break;
    }
    return holdWritten(values, false);
  }

  // A row whose values the block's markers take (or the prepared INSERT's):
  // nothing is written as text.
  bool holdInBlock(std::vector<ado::Value>& values) {
    if (!startJob(blockWay_, values)) {
      return false;
    }
    const size_t bytes = valueBytes(values);
    if (!BindRowValues(dialect_, columns_, values, job_.blockValues)) {
      return holdWritten(values, false);  // a value the column cannot hold: reported
    }
    job_.rows.emplace_back();
    return added(bytes, rowsPerBlock_);
  }

  // A row that goes as its load line (and its INSERT only if the load fails).
  bool holdLoaded(std::vector<ado::Value>& values) {
    if (!startJob(Way::MultiRowInsert, values)) {
      return false;
    }
    job_.load += line_;
    job_.rows.push_back({std::move(values), std::nullopt});
    return added(line_.size(), options_.rowsPerStatement);
  }

  // A row written as its own INSERT here: reported when a value cannot be
  // written; otherwise sent with others in a multi-row INSERT when `together`
  // allows and its values are all literals, else alone.
  bool holdWritten(std::vector<ado::Value>& values, bool together) {
    RowStatement statement;
    BuildRowStatement(dialect_, quotedTable_, columns_, values, statement);
    if (!statement.refusal.empty()) {
      ++result_.rejected;
      lastRowHeld_ = false;
      lastRefusedText_ = statement.text;
      if (hooks_.rowRejected) {
        hooks_.rowRejected(statement.text,
                           "Row " + std::to_string(result_.read) + ", " + statement.refusal);
      }
      return true;
    }
    const Way way = together && statement.parameters.empty() ? Way::MultiRowInsert : Way::Alone;
    if (!startJob(way, values)) {
      return false;
    }
    // A row without a load line sends its whole group by INSERT.
    job_.load.clear();
    const size_t bytes = statement.text.size();
    job_.rows.push_back({{}, std::move(statement)});
    return added(bytes, way == Way::Alone ? options_.rowsPerHandover : options_.rowsPerStatement);
  }

  // The INSERT of the last row read, as a reader can run it.
  std::string lastRowText(TargetWriter& writer) {
    if (!lastRowHeld_) {
      return lastRefusedText_;
    }
    if (!unsent_.empty()) {
      RowStatement statement;
      BuildRowStatement(dialect_, quotedTable_, columns_, unsent_, statement);
      return statement.text;
    }
    return writer.LastRowText();
  }

  // Makes the job held take rows that go `way`, handing over first what is
  // held of another way. False when the copy cannot go on: the row, `values`,
  // is then kept as the last one read.
  bool startJob(Way way, std::vector<ado::Value>& values) {
    lastRowHeld_ = true;
    if (!job_.rows.empty() && job_.way != way && !hand()) {
      unsent_ = std::move(values);
      return false;
    }
    job_.way = way;
    return true;
  }

  // Counts the row just held; hands the held rows over when there are
  // `rowsPerJob` of them, they are large, or a commit is due. Each writer
  // commits its share of the rows per commit: all of them together never
  // hold more than that uncommitted.
  bool added(size_t bytes, size_t rowsPerJob) {
    heldBytes_ += bytes;
    WriterState& next = writers_[nextWriter_];
    ++next.sinceCommit;
    const bool full = job_.rows.size() >= rowsPerJob ||
                      (job_.way != Way::Alone && heldBytes_ >= options_.bytesPerStatement);
    const long long share = rowsPerCommit_ / static_cast<long long>(writers_.size());
    if (rowsPerCommit_ > 0 && next.sinceCommit >= std::max(share, 1LL)) {
      job_.commit = true;
      next.sinceCommit = 0;
    }
    return !(full || job_.commit) || hand();
  }

  // The row's load line; false, with `out` in any state, when a value cannot
  // go in a load exactly as in the row's INSERT.
  bool appendLoadLine(const std::vector<ado::Value>& values, std::string& out) const {
    for (size_t j = 0; j < columns_.size(); ++j) {
      if (j > 0) {
        out += '\t';
      }
      if (!dialect_.AppendLoadField(values.at(j), columns_[j], out)) {
        return false;
      }
    }
    out += '\n';
    return true;
  }

  // Whether the target runs in this process; when that cannot be told (the
  // connection broke: the first write says so), it is taken not to.
  bool targetIsInProcess() {
    try {
      return target_.IsInProcess();
    } catch (const ado::Error&) {
      return false;
    }
  }

  // Whether the target table undoes a statement that failed part way; when
  // that cannot be told, it is taken not to.
  bool targetUndoesFailedStatements() {
    const std::string query = dialect_.UndoesFailedStatementsQuery(table_);
    if (query.empty()) {
      return true;
    }
    try {
      auto rs = target_.Execute(query);
      const bool undoes = !rs->Eof() && ado::toText(rs->Fields()[0].Value()) == "YES";
      rs->Close();
      return undoes;
    } catch (const ado::Error&) {
      return false;
    }
  }

  // Opens the other connections that write a server's rows beside `target_`
  // when the table is large enough to be worth their logins, each in a
  // transaction of its own. One that cannot be opened is done without.
  void openMoreTargets(std::vector<ado::Connection*>& targets) {
    if (options_.serverWriters < 2 || count_ < options_.rowsForMoreWriters) {
      return;
    }
    for (size_t w = 1; w < options_.serverWriters; ++w) {
      try {
        std::unique_ptr<ado::Connection> other = target_.OpenAnother();
        other->BeginTrans();
        targets.push_back(other.get());
        moreTargets_.push_back(std::move(other));
      } catch (const ado::Error&) {
        return;
      }
    }
  }

  // Hands the held rows to the next writer and takes in what that writer's
  // group before came to. False when a target connection broke.
  bool hand() {
    if (job_.way == Way::Block && !job_.rows.empty()) {
      job_.block = blockStatement(job_.rows.size());
      job_.valuesPerRow = columns_.size();
    } else if (job_.way == Way::Prepared && !job_.rows.empty()) {
      job_.block = preparedInsert();
      job_.valuesPerRow = columns_.size();
    }
    const size_t w = nextWriter_;
    if (!job_.rows.empty()) {
      lastWriter_ = w;
    }
    TargetWriter::Outcome before = writers_[w].writer->Send(std::move(job_), hooks_.events);
    job_ = TargetWriter::Job{};
    heldBytes_ = 0;
    nextWriter_ = (w + 1) % writers_.size();
    return take(std::move(before), w);
  }

  // The block statement for `rows` rows: the same few sizes come back again
  // and again, and the target keeps each prepared for as long as its text is
  // the same.
  const std::string& blockStatement(size_t rows) {
    std::string& sql = blockStatements_[rows];
    if (sql.empty()) {
      sql = dialect_.BlockStatement(quotedTable_, columns_, rows);
    }
    return sql;
  }

  // One row's INSERT with a marker for each value, as a row alone sends it.
  const std::string& preparedInsert() {
    if (preparedInsert_.empty()) {
      preparedInsert_ = "INSERT INTO " + quotedTable_ + " VALUES(";
      for (size_t j = 0; j < columns_.size(); ++j) {
        preparedInsert_ += j > 0 ? ", ?" : "?";
      }
      preparedInsert_ += ")";
    }
    return preparedInsert_;
  }

  // Takes in what a group written by writer `w` came to.
  bool take(TargetWriter::Outcome outcome, size_t w) {
    if (outcome.togetherRefused) {
      // The table takes rows alone but not together (an existing table the
      // rows' statement together does not fit, say): one by one from now on.
      groups_ = Dialect::RowGroups::None;
    }
    WriterState& writer = writers_[w];
    writer.pending += outcome.taken;
    if (outcome.committed) {
      result_.written += writer.pending;
      writer.pending = 0;
    }
    for (const auto& [statement, why] : outcome.refused) {
      ++result_.rejected;
      if (hooks_.rowRejected) {
        hooks_.rowRejected(statement, why);
      }
    }
    if (outcome.broken) {
      // The first break is reported once every writer is done: another
      // one's last commit may still keep rows.
      if (!targetBroke_) {
        targetBroke_ = std::move(outcome.broken);
        result_.end = PumpEnd::TargetLost;
      }
      return false;
    }
    return true;
  }

  void reportTargetBroke() {
    const long long notKept = result_.read - result_.written - result_.rejected;
    std::string why = targetBroke_->second;
    if (notKept > 0) {
      why += "\rThe last " + std::to_string(notKept) +
             " rows read were not kept: they had not been committed yet.";
    }
    broken(PumpEnd::TargetLost, targetBroke_->first, why);
  }

  void broken(PumpEnd end, const std::string& statement, const std::string& why) {
    result_.end = end;
    if (hooks_.broken) {
      hooks_.broken(end, statement, why);
    }
  }

  ado::Recordset& source_;
  long long count_;
  ado::Connection& target_;
  const Dialect& dialect_;
  std::string quotedTable_;
  std::string table_;
  const std::vector<TargetColumn>& columns_;
  const PumpHooks& hooks_;
  const PumpOptions& options_;
  Dialect::RowGroups groups_ = Dialect::RowGroups::None;  // how rows go many to a statement
  bool loads_ = false;                                    // rows go as load lines first
  size_t rowsPerBlock_ = 0;
  Way blockWay_ = Way::Block;                      // how rows whose values are bound go
  std::string preparedInsert_;                     // for Way::Prepared
  std::map<size_t, std::string> blockStatements_;  // by rows
  // The connections beside `target_` that write rows too, and each writer's
  // state, the first writing to `target_`.
  std::vector<std::unique_ptr<ado::Connection>> moreTargets_;
  struct WriterState {
    TargetWriter* writer = nullptr;
    long long sinceCommit = 0;  // rows held or handed since its last commit was asked
    long long pending = 0;      // rows it took since its last commit
  };
  std::vector<WriterState> writers_;
  size_t nextWriter_ = 0;  // takes the job held
  size_t lastWriter_ = 0;  // took the last row handed over
  TargetWriter::Job job_;  // rows read and not yet handed to the writer
  std::string line_;       // the load line of the row being held
  size_t heldBytes_ = 0;
  long long rowsPerCommit_ = 0;  // 0: one commit, at the end
  // The last row read went to the writer; else it was refused here, as
  // `lastRefusedText_`.
  bool lastRowHeld_ = false;
  std::string lastRefusedText_;
  // The last row read, when the target broke before it went.
  std::vector<ado::Value> unsent_;
  // The statement that met the first broken target connection, and why.
  std::optional<std::pair<std::string, std::string>> targetBroke_;
  PumpResult result_;
};

}  // namespace

PumpResult PumpRows(ado::Recordset& source, long long count, ado::Connection& target,
                    const Dialect& dialect, std::string_view table,
                    const std::vector<TargetColumn>& columns, const PumpHooks& hooks,
                    const PumpOptions& options) {
  return Pump(source, count, target, dialect, table, columns, hooks, options).run();
}

}  // namespace engine
