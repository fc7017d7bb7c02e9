#include "engine/RowPump.h"

#include "ado/Connection.h"
#include "ado/Error.h"
#include "ado/Recordset.h"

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
        columns_(columns),
        hooks_(hooks),
        options_(options) {}

  PumpResult run() {
    if (!begin()) {
      return result_;
    }
    while (!sourceAtEnd()) {
      if (hooks_.stopRequested && hooks_.stopRequested()) {
        result_.end = PumpEnd::Stopped;
        break;
      }
      if (hooks_.events) {
        hooks_.events();
      }
      ++result_.read;
      if (hooks_.progress) {
        hooks_.progress(result_.read, count_);
      }
      BuildRowStatement(dialect_, quotedTable_, columns_, source_.Fields(), row_);
      result_.lastStatement = row_.text;
      if (!writeRow()) {
        return result_;
      }
      if (pending_ >= options_.rowsPerCommit && !(commit() && begin())) {
        return result_;
      }
      if (!moveNext()) {
        break;
      }
    }
    commit();
    return result_;
  }

 private:
  bool sourceAtEnd() {
    if (result_.end != PumpEnd::Finished) {
      return true;
    }
    return source_.Eof();
  }

  bool begin() {
    try {
      target_.BeginTrans();
      return true;
    } catch (const ado::Error& e) {
      brokenTarget(result_.lastStatement, e);
      return false;
    }
  }

  bool commit() {
    try {
      target_.CommitTrans();
      result_.written += pending_;
      pending_ = 0;
      return true;
    } catch (const ado::Error& e) {
      brokenTarget(result_.lastStatement, e);
      return false;
    }
  }

  // False when the copy cannot go on.
  bool writeRow() {
    if (!row_.refusal.empty()) {
      reject("Row " + std::to_string(result_.read) + ", " + row_.refusal);
      return true;
    }
    try {
      target_.Execute(row_.sent, row_.parameters);
      ++pending_;
      return true;
    } catch (const ado::Error& e) {
      if (e.kind() == ado::Error::Kind::ConnectionLost) {
        brokenTarget(row_.text, e);
        return false;
      }
      reject(e.description());
      return true;
    }
  }

  void reject(const std::string& why) {
    ++result_.rejected;
    if (hooks_.rowRejected) {
      hooks_.rowRejected(row_.text, why);
    }
  }

  bool moveNext() {
    try {
      source_.MoveNext();
      return true;
    } catch (const ado::Error& e) {
      result_.end = e.kind() == ado::Error::Kind::ConnectionLost ? PumpEnd::SourceLost
                                                                 : PumpEnd::SourceFailed;
      if (hooks_.broken) {
        hooks_.broken(result_.end, row_.text, e.description());
      }
      return false;
    }
  }

  // The rows sent since the last commit are gone with the connection.
  void brokenTarget(const std::string& statement, const ado::Error& e) {
    result_.end = PumpEnd::TargetLost;
    std::string why = e.description();
    if (pending_ > 0) {
      why += "\rThe last " + std::to_string(pending_) +
             " rows sent were not kept: they had not been committed yet.";
    }
    result_.rejected += pending_;
    pending_ = 0;
    if (hooks_.broken) {
      hooks_.broken(PumpEnd::TargetLost, statement, why);
    }
  }

  ado::Recordset& source_;
  long long count_;
  ado::Connection& target_;
  const Dialect& dialect_;
  std::string quotedTable_;
  const std::vector<TargetColumn>& columns_;
  const PumpHooks& hooks_;
  const PumpOptions& options_;
  RowStatement row_;
  long long pending_ = 0;  // rows sent since the last commit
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
