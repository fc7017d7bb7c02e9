#include "engine/RowPump.h"

#include "ado/Connection.h"
#include "ado/Error.h"
#include "ado/Recordset.h"
#include "engine/SourceReader.h"
#include "engine/TargetWriter.h"

namespace engine {
namespace {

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
        insertHead_("INSERT INTO " + quotedTable_ + " VALUES"),
        columns_(columns),
        hooks_(hooks),
        options_(options) {}

  PumpResult run() {
    try {
      target_.BeginTrans();
    } catch (const ado::Error& e) {
      broken(PumpEnd::TargetLost, row_.text, e.description());
      return result_;
    }
    together_ = dialect_.MultiRowInsert() && targetUndoesFailedStatements();
    if (together_) {
      loadStatement_ = dialect_.LoadStatement(quotedTable_, columns_);
    }
    TargetWriter writer(target_, loadStatement_);
    writer_ = &writer;
    SourceReader reader(source_);
    while (true) {
      if (hooks_.stopRequested && hooks_.stopRequested()) {
        result_.end = PumpEnd::Stopped;
        break;
      }
      if (hooks_.events) {
        hooks_.events();
      }
      const SourceReader::Row* row = reader.Next(hooks_.events);
      if (row == nullptr) {
        if (const auto& failure = reader.failure()) {
          broken(failure->kind() == ado::Error::Kind::ConnectionLost ? PumpEnd::SourceLost
                                                                     : PumpEnd::SourceFailed,
                 row_.text, failure->description());
        }
        break;
      }
      ++result_.read;
      if (hooks_.progress) {
        hooks_.progress(result_.read, count_);
      }
      BuildRowStatement(dialect_, quotedTable_, columns_, *row, row_);
      if (!hold(*row)) {
        break;
      }
    }
    // What was read and is still held goes, and is committed.
    if (result_.end != PumpEnd::TargetLost) {
      job_.commit = true;
      job_.beginAgain = false;
      if (hand()) {
        take(writer.Wait(hooks_.events));
      }
    }
    if (result_.end == PumpEnd::TargetLost) {
      // Every row read and neither committed nor reported is gone with the
      // connection.
      result_.rejected = result_.read - result_.written;
    }
    if (result_.read > 0) {
      result_.lastStatement = row_.text;
    }
    return result_;
  }

 private:
  // Adds the row just built to the rows held for the writer, and hands them
  // over when there are enough. False when the copy cannot go on.
  bool hold(const SourceReader::Row& values) {
    if (!row_.refusal.empty()) {
      ++result_.rejected;
      if (hooks_.rowRejected) {
        hooks_.rowRejected(row_.text, "Row " + std::to_string(result_.read) + ", " + row_.refusal);
      }
      return true;
    }
    const bool together = together_ && row_.parameters.empty();
    // A group holds rows of one kind: sent together, or each alone.
    if (!job_.rows.empty() && together != holdingTogether_ && !hand()) {
      return false;
    }
    holdingTogether_ = together;
    heldBytes_ += row_.text.size();
    TargetWriter::Row held{row_.text, {}, {}};
    if (!together) {
      held.sent = row_.sent;
      held.parameters = std::move(row_.parameters);
    }
    if (together && !loadStatement_.empty()) {
      addLoadLine(values);
    }
    job_.rows.push_back(std::move(held));
    ++sinceCommit_;
    const bool full = together ? job_.rows.size() >= options_.rowsPerStatement ||
                                     heldBytes_ >= options_.bytesPerStatement
                               : job_.rows.size() >= options_.rowsPerHandover;
    if (sinceCommit_ >= options_.rowsPerCommit) {
      job_.commit = true;
      sinceCommit_ = 0;
    }
    return !(full || job_.commit) || hand();
  }

  // The row's load line beside its INSERT, while every row of the group has
  // one; a group with a row that has none goes by INSERT alone.
  void addLoadLine(const SourceReader::Row& values) {
    if (!job_.rows.empty() && job_.load.empty()) {
      return;
    }
    for (size_t j = 0; j < columns_.size(); ++j) {
      if (j > 0) {
        job_.load += '\t';
      }
      if (!dialect_.AppendLoadField(values.at(j), columns_[j], job_.load)) {
        job_.load.clear();
        return;
      }
    }
    job_.load += '\n';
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

  // Hands the held rows to the writer and takes in what the group before came
  // to. False when the target connection broke.
  bool hand() {
    if (holdingTogether_ && !job_.rows.empty()) {
      std::string& sql = job_.together;
      sql.reserve(heldBytes_);
      sql = insertHead_;
      for (size_t i = 0; i < job_.rows.size(); ++i) {
        if (i > 0) {
          sql += ',';
        }
        // A row's own statement is the head and its "(...)".
        sql.append(job_.rows[i].text, insertHead_.size());
      }
    }
    TargetWriter::Outcome before = writer_->Send(std::move(job_), hooks_.events);
    job_ = TargetWriter::Job{};
    heldBytes_ = 0;
    return take(std::move(before));
  }

  bool take(TargetWriter::Outcome outcome) {
    pending_ += outcome.taken;
    if (outcome.committed) {
      result_.written += pending_;
      pending_ = 0;
    }
    for (const auto& [statement, why] : outcome.refused) {
      ++result_.rejected;
      if (hooks_.rowRejected) {
        hooks_.rowRejected(statement, why);
      }
    }
    if (outcome.broken) {
      const long long notKept = result_.read - result_.written - result_.rejected;
      std::string why = outcome.broken->second;
      if (notKept > 0) {
        why += "\rThe last " + std::to_string(notKept) +
               " rows read were not kept: they had not been committed yet.";
      }
      broken(PumpEnd::TargetLost, outcome.broken->first, why);
      return false;
    }
    return true;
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
  std::string insertHead_;     // "INSERT INTO <table> VALUES"
  std::string loadStatement_;  // empty: the target takes no loads
  bool together_ = false;      // rows may go to the target many in one statement
  const std::vector<TargetColumn>& columns_;
  const PumpHooks& hooks_;
  const PumpOptions& options_;
  TargetWriter* writer_ = nullptr;
  RowStatement row_;
  TargetWriter::Job job_;  // rows read and not yet handed to the writer
  bool holdingTogether_ = false;
  size_t heldBytes_ = 0;
  long long sinceCommit_ = 0;  // rows held or handed since the last commit was asked
  long long pending_ = 0;      // rows the target took since the last commit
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
