#include <ibase.h>
#include <signal.h>

#include <algorithm>
#include <list>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "ado/Error.h"
#include "ado/Session.h"
#include "ado/firebird/FirebirdApi.h"
#include "ado/firebird/FirebirdColumns.h"
#include "ado/firebird/FirebirdError.h"
#include "ado/firebird/FirebirdParameters.h"

namespace ado::detail {
namespace {

constexpr unsigned kDialect = 3;

// A read-only snapshot: a query's rows are counted and then read in it, with
// nothing changing in between.
constexpr unsigned char kSnapshotTpb[] = {isc_tpb_version3, isc_tpb_concurrency, isc_tpb_read,
                                          isc_tpb_wait};
// How long a statement waits for a lock another connection holds (a table it
// reads while this one drops it, say) before it is refused: a copy or a
// delete reports "lock time-out" instead of hanging for as long as the other
// connection stays.
constexpr unsigned char kLockWaitSeconds = 10;
// An explicit transaction: one snapshot too, so that a query counted inside
// it is read in the same state of the data.
constexpr unsigned char kExplicitTpb[] = {isc_tpb_version3,
                                          isc_tpb_concurrency,
                                          isc_tpb_write,
                                          isc_tpb_wait,
                                          isc_tpb_lock_timeout,
                                          4,
                                          kLockWaitSeconds,
                                          0,
                                          0,
                                          0};
// A statement that is committed at once, as an autocommit connection does.
constexpr unsigned char kStatementTpb[] = {isc_tpb_version3,
                                           isc_tpb_concurrency,
                                           isc_tpb_write,
                                           isc_tpb_wait,
                                           isc_tpb_lock_timeout,
                                           4,
                                           kLockWaitSeconds,
                                           0,
                                           0,
                                           0};

// A text or binary blob of at most this many bytes is read inline, as part
// of its row (see inlineShortBlobs); a longer one through the blob calls.
constexpr unsigned kInlineBlobBytes = 1024;
// Inline values are not worth a wrapped statement when the row leaves less
// room than this for each.
constexpr unsigned kInlineBlobLeast = 256;
// What the rows' message may grow to with the inline values: the engine
// refuses messages over 64 KB.
constexpr unsigned kInlineMessageBytes = 60000;
constexpr int kOctets = 1;

// Puts back, when it ends, how the process handled SIGINT and SIGTERM when
// it began.
class KeptSignals {
 public:
  KeptSignals() {
    sigaction(SIGINT, nullptr, &interrupt_);
    sigaction(SIGTERM, nullptr, &terminate_);
  }
  ~KeptSignals() {
    sigaction(SIGINT, &interrupt_, nullptr);
    sigaction(SIGTERM, &terminate_, nullptr);
  }
  KeptSignals(const KeptSignals&) = delete;
  KeptSignals& operator=(const KeptSignals&) = delete;

 private:
  struct sigaction interrupt_ {};
  struct sigaction terminate_ {};
};

void rtrimBlanks(std::string& s) {
  while (!s.empty() && s.back() == ' ') {
    s.pop_back();
  }
}

std::string upperAscii(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    }
  }
  return s;
}

std::string sqlQuoted(const std::string& s) {
  std::string out = "'";
  for (char c : s) {
    out += c;
    if (c == '\'') {
      out += '\'';
    }
  }
  return out + "'";
}

// Owns the attachment; shared by the session and every row source reading
// from it, so a result outlives an early Close of its connection.
class FirebirdLink {
 public:
  explicit FirebirdLink(fb::Attachment att) : att_(std::move(att)) {}
  Firebird::IAttachment* get() const { return att_.get(); }

 private:
  fb::Attachment att_;
};

// A transaction shared by the session (an explicit one) and the row sources
// reading in it; rolled back by its last owner unless it was ended.
using SharedTransaction = std::shared_ptr<fb::Transaction>;

// One statement's rows inside the transaction they are read in. A transaction
// of their own is committed as soon as the last row is read: it only read.
class FirebirdRows : public RowSource {
 public:
  FirebirdRows(std::shared_ptr<FirebirdLink> link, SharedTransaction tx, bool ownsTransaction,
               fb::Statement stmt, fb::ResultSet rs, FirebirdLayout layout, long long count)
      : link_(std::move(link)),
        tx_(std::move(tx)),
        ownsTransaction_(ownsTransaction),
        stmt_(std::move(stmt)),
        rs_(std::move(rs)),
        layout_(std::move(layout)),
        buffer_(layout_.messageLength),
        count_(count) {}

  ~FirebirdRows() override {
    try {
      finish();
    } catch (const fb::FbException&) {
      // Only reads happened; the transaction's owner rolls it back.
    }
  }

  const std::vector<FieldInfo>& columns() const override { return layout_.fields; }

  bool fetch(std::vector<Value>& row) override {
    if (!rs_) {
      return false;
    }
    if (!*tx_) {
      throw Error(Error::Kind::Usage,
                  "The transaction this record set was reading in has been ended.");
    }
    try {
      fb::Status st;
      if (rs_->fetchNext(&st, buffer_.data()) != Firebird::IStatus::RESULT_OK) {
        finish();
        return false;
      }
      row.clear();
      row.reserve(layout_.fields.size());
      auto readBlob = [this](const ISC_QUAD& id) { return blobBytes(id); };
      for (size_t i = 0; i < layout_.fields.size(); ++i) {
        row.push_back(firebirdRowValue(layout_, i, buffer_.data(), readBlob));
      }
      return true;
    } catch (const fb::FbException& e) {
      raiseFirebirdError(e, Error::Kind::Rejected);
    }
  }

  long long count() const override { return count_; }

 private:
  void finish() {
    rs_.reset();
    stmt_.reset();
    if (ownsTransaction_ && *tx_) {
      fb::commit(*tx_);
    }
  }

  std::string blobBytes(const ISC_QUAD& id) {
    fb::Status st;
    ISC_QUAD blobId = id;
    fb::Blob blob(link_->get()->openBlob(&st, tx_->get(), &blobId, 0, nullptr));
    std::string out;
    unsigned char chunk[32768];
    for (;;) {
      unsigned got = 0;
      const int rc = blob->getSegment(&st, sizeof chunk, chunk, &got);
      if (rc != Firebird::IStatus::RESULT_OK && rc != Firebird::IStatus::RESULT_SEGMENT) {
        break;
      }
      out.append(reinterpret_cast<const char*>(chunk), got);
    }
    return out;
  }

  std::shared_ptr<FirebirdLink> link_;  // declared first: ends after everything below
  SharedTransaction tx_;
  bool ownsTransaction_;
  fb::Statement stmt_;
  fb::ResultSet rs_;
  FirebirdLayout layout_;
  std::vector<unsigned char> buffer_;
  long long count_;
};

class FirebirdSession : public Session {
 public:
  // `storedText`: the connection's character set is NONE, so text reaches
  // the program in the bytes each column stores, converted by nothing.
  FirebirdSession(std::shared_ptr<FirebirdLink> link, bool storedText)
      : link_(std::move(link)), storedText_(storedText) {}

  std::unique_ptr<RowSource> execute(const std::string& sql, const std::vector<Value>& parameters,
                                     bool counted) override {
    try {
      return run(sql, parameters, counted);
    } catch (const fb::FbException& e) {
      raiseFirebirdError(e, Error::Kind::Rejected);
    }
  }

  std::vector<TableEntry> tables() override {
    auto rows = execute(
        "SELECT RDB$RELATION_NAME, CASE WHEN RDB$SYSTEM_FLAG = 1 THEN 'SYSTEM TABLE' "
        "WHEN RDB$VIEW_BLR IS NOT NULL THEN 'VIEW' ELSE 'TABLE' END "
        "FROM RDB$RELATIONS ORDER BY 2, 1",
        {}, false);
    std::vector<TableEntry> out;
    std::vector<Value> row;
    while (rows->fetch(row)) {
      // The catalogue stores names padded with blanks to their full width.
      TableEntry entry{toText(row[0]), toText(row[1])};
      rtrimBlanks(entry.name);
      rtrimBlanks(entry.type);
      out.push_back(std::move(entry));
    }
    return out;
  }

  std::unique_ptr<PreparedWrite> prepareWrite(const std::string& sql) override {
    try {
      // Prepared in the transaction open now, or else one of its own: the
      // statement outlives it and runs in whichever is open at each run.
      SharedTransaction tx = explicit_ ? explicit_ : start(kStatementTpb, sizeof kStatementTpb);
      fb::Statement stmt = prepare(tx, sql);
      if (tx != explicit_) {
        fb::commit(*tx);
      }
      return std::make_unique<FirebirdPreparedWrite>(*this, std::move(stmt));
    } catch (const fb::FbException& e) {
      raiseFirebirdError(e, Error::Kind::Rejected);
    }
  }

  bool inProcess() override {
    if (!inProcess_) {
      // The engine's own word: a served attachment has a network protocol.
      auto rows = execute("SELECT RDB$GET_CONTEXT('SYSTEM', 'NETWORK_PROTOCOL') FROM RDB$DATABASE",
                          {}, false);
      std::vector<Value> row;
      inProcess_ = rows->fetch(row) && !row.empty() && isNull(row[0]);
    }
    return *inProcess_;
  }

  bool inTransaction() const override { return explicit_ != nullptr; }

  void beginTransaction() override {
    try {
      explicit_ = start(kExplicitTpb, sizeof kExplicitTpb);
    } catch (const fb::FbException& e) {
      raiseFirebirdError(e, Error::Kind::Rejected);
    }
  }

  void commit() override {
    SharedTransaction tx = std::move(explicit_);
    try {
      fb::commit(*tx);
    } catch (const fb::FbException& e) {
      raiseFirebirdError(e, Error::Kind::Rejected);
    }
  }

  void rollback() override {
    SharedTransaction tx = std::move(explicit_);
    try {
      fb::Status st;
      (*tx)->rollback(&st);
      tx->forget();  // a successful rollback releases the transaction
    } catch (const fb::FbException& e) {
      raiseFirebirdError(e, Error::Kind::Rejected);
    }
  }

 private:
  SharedTransaction start(const unsigned char* tpb, unsigned length) {
    fb::Status st;
    return std::make_shared<fb::Transaction>(
        link_->get()->startTransaction(&st, length, length > 0 ? tpb : nullptr));
  }

  fb::Statement prepare(const SharedTransaction& tx, const std::string& sql) {
    fb::Status st;
    return fb::Statement(link_->get()->prepare(&st, tx->get(), static_cast<unsigned>(sql.size()),
                                               sql.c_str(), kDialect,
                                               Firebird::IStatement::PREPARE_PREFETCH_METADATA));
  }

  // Runs one statement in the explicit transaction, or else in one of its
  // own: a query keeps it until its rows are read; any other statement is
  // committed at once, as an autocommit connection does.
  std::unique_ptr<RowSource> run(const std::string& sql, const std::vector<Value>& parameters,
                                 bool counted) {
    fb::Status st;
    const bool ownTransaction = explicit_ == nullptr;
    SharedTransaction tx = explicit_;
    if (ownTransaction) {
      tx = counted && isQuery(sql) ? start(kSnapshotTpb, sizeof kSnapshotTpb)
                                   : start(kStatementTpb, sizeof kStatementTpb);
    }
    const bool reusable = !parameters.empty() && !isQuery(sql);
    Kept* kept = reusable ? findKept(sql) : nullptr;
    fb::Statement stmt = kept ? fb::Statement() : prepare(tx, sql);
    Firebird::IStatement* statement = kept ? kept->stmt.get() : stmt.get();
    const unsigned type = statement->getType(&st);
    if (type == isc_info_sql_stmt_ddl) {
      // A kept statement holds its tables in use: DDL on them would be refused.
      kept_.clear();
    }
    fb::Metadata out(statement->getOutputMetadata(&st));
    FirebirdInputCache fresh;
    FirebirdInputCache& cache = kept ? kept->input : fresh;
    FirebirdInput input(link_->get(), tx->get(), statement, parameters, &cache);

    if (type == isc_info_sql_stmt_select || type == isc_info_sql_stmt_select_for_upd) {
      FirebirdLayout layout = firebirdLayout(out.get());
      addDeclaredPrecision(tx, layout);
      std::optional<long long> count;
      if (counted) {
        count = countRows(tx, sql, layout.fields.size(), parameters);
      }
      Firebird::IMessageMetadata* inputMeta = input.metadata();
      void* inputBuffer = input.buffer();
      if (storedText_ && parameters.empty() && type == isc_info_sql_stmt_select &&
          inlineShortBlobs(tx, sql, layout, stmt, out)) {
        inputMeta = nullptr;
        inputBuffer = nullptr;
      }
      fb::ResultSet rs(stmt->openCursor(&st, tx->get(), inputMeta, inputBuffer, out.get(), 0));
      auto rows =
          std::make_unique<FirebirdRows>(link_, std::move(tx), ownTransaction, std::move(stmt),
                                         std::move(rs), std::move(layout), count.value_or(-1));
      if (counted && !count) {
        return MemoryRows::readAll(*rows);
      }
      return rows;
    }

    std::vector<unsigned char> outBuffer(out ? out->getMessageLength(&st) : 0);
    statement->execute(&st, tx->get(), input.metadata(), input.buffer(), out.get(),
                       outBuffer.empty() ? nullptr : outBuffer.data());
    // EXECUTE BLOCK and EXECUTE PROCEDURE count as writes: a block of many
    // INSERTs is run again and again with other values.
    const bool rowWrite = type == isc_info_sql_stmt_insert || type == isc_info_sql_stmt_update ||
                          type == isc_info_sql_stmt_delete ||
                          type == isc_info_sql_stmt_exec_procedure;
    if (stmt && reusable && rowWrite) {
      keep(sql, std::move(stmt), std::move(fresh));
    }
    stmt.reset();
    if (ownTransaction) {
      fb::commit(*tx);
    }
    return nullptr;
  }

  // The rows `sql` gives, counted by the engine in `tx`; nothing when the
  // statement cannot be nested in a count (its rows are then counted by
  // reading them). The derived table names its columns itself, so that
  // unnamed or repeated result columns do not stop it.
  std::optional<long long> countRows(const SharedTransaction& tx, const std::string& sql,
                                     size_t columns, const std::vector<Value>& parameters) {
    std::string names;
    for (size_t i = 1; i <= columns; ++i) {
      names += (i > 1 ? ", C" : "C") + std::to_string(i);
    }
    const std::string countSql = "SELECT COUNT(*) FROM (\n" + withoutTerminator(sql) +
                                 "\n) AS QUILLFEN_COUNTED (" + names + ")";
    fb::Status st;
    fb::Statement stmt;
    try {
      stmt = prepare(tx, countSql);
    } catch (const fb::FbException& e) {
      try {
        raiseFirebirdError(e, Error::Kind::Rejected);
      } catch (const Error& error) {
        if (error.kind() == Error::Kind::Rejected) {
          return std::nullopt;
        }
        throw;
      }
    }
    fb::Metadata out(stmt->getOutputMetadata(&st));
    const FirebirdLayout layout = firebirdLayout(out.get());
    FirebirdInput input(link_->get(), tx->get(), stmt.get(), parameters);
    fb::ResultSet rs(
        stmt->openCursor(&st, tx->get(), input.metadata(), input.buffer(), out.get(), 0));
    std::vector<unsigned char> buffer(layout.messageLength);
    if (rs->fetchNext(&st, buffer.data()) != Firebird::IStatus::RESULT_OK) {
      return std::nullopt;
    }
    const Value n = firebirdRowValue(layout, 0, buffer.data(), nullptr);
    const auto* count = std::get_if<std::int64_t>(&n);
    return count ? std::optional<long long>(*count) : std::nullopt;
  }

  // Puts in place of `stmt` (and its output `out`) the same query wrapped so
  // that each row also holds the bytes of its text and binary blobs as a
  // VARCHAR when they fit one; the slots of `layout` then read those, and
  // open a blob only for a long value. Reading a blob takes three calls into
  // the engine (open, read, close), which cost more than the rest of a row.
  // Only where the connection's character set is NONE: the blob calls then
  // give the stored bytes too, so both ways give the same value. False, with
  // nothing changed, when the query has no such blobs, leaves too little room
  // in its row, or does not take the wrapping.
  bool inlineShortBlobs(const SharedTransaction& tx, const std::string& sql, FirebirdLayout& layout,
                        fb::Statement& stmt, fb::Metadata& out) {
    std::vector<size_t> blobs;
    for (size_t i = 0; i < layout.fields.size(); ++i) {
      const int subType = layout.fields[i].native.subType;
      if (layout.slots[i].decode == FirebirdDecode::Blob && (subType == 0 || subType == 1)) {
        blobs.push_back(i);
      }
    }
    if (blobs.empty() || layout.messageLength >= kInlineMessageBytes) {
      return false;
    }
    // Each inline value costs its bytes, its length, its null flag and
    // alignment.
    const unsigned room =
        (kInlineMessageBytes - layout.messageLength) / static_cast<unsigned>(blobs.size());
    const unsigned each = std::min(kInlineBlobBytes, room > 8 ? room - 8 : 0);
    if (each < kInlineBlobLeast) {
      return false;
    }
    std::string names;
    std::string select = "SELECT ";
    for (size_t i = 1; i <= layout.fields.size(); ++i) {
      const std::string name = "C" + std::to_string(i);
      names += (i > 1 ? ", " : "") + name;
      select += (i > 1 ? ", QUILLFEN_ROWS." : "QUILLFEN_ROWS.") + name;
    }
    const std::string limit = std::to_string(each);
    for (size_t i : blobs) {
      const std::string value = "QUILLFEN_ROWS.C" + std::to_string(i + 1);
      select += ", CASE WHEN OCTET_LENGTH(" + value + ") <= " + limit + " THEN CAST(" + value +
                " AS VARCHAR(" + limit + ") CHARACTER SET OCTETS) END";
    }
    select += " FROM (\n" + withoutTerminator(sql) + "\n) AS QUILLFEN_ROWS (" + names + ")";

    fb::Status st;
    fb::Statement wrapped;
    try {
      wrapped = prepare(tx, select);
    } catch (const fb::FbException&) {
      return false;  // a query that cannot be nested is read as it is
    }
    fb::Metadata wideOut(wrapped->getOutputMetadata(&st));
    const FirebirdLayout wide = firebirdLayout(wideOut.get());
    if (wide.fields.size() != layout.fields.size() + blobs.size()) {
      return false;
    }
    for (size_t i = 0; i < layout.fields.size(); ++i) {
      const NativeColumn& a = layout.fields[i].native;
      const NativeColumn& b = wide.fields[i].native;
      if (a.type != b.type || a.subType != b.subType || a.scale != b.scale ||
          a.lengthBytes != b.lengthBytes || a.charsetId != b.charsetId) {
        return false;
      }
    }
    for (size_t k = 0; k < blobs.size(); ++k) {
      const NativeColumn& n = wide.fields[layout.fields.size() + k].native;
      if (n.type != SQL_VARYING || n.charsetId != kOctets || n.lengthBytes != each) {
        return false;
      }
    }
    for (size_t i = 0; i < layout.fields.size(); ++i) {
      layout.slots[i].offset = wide.slots[i].offset;
      layout.slots[i].nullOffset = wide.slots[i].nullOffset;
    }
    for (size_t k = 0; k < blobs.size(); ++k) {
      FirebirdSlot& slot = layout.slots[blobs[k]];
      const FirebirdSlot& copy = wide.slots[layout.fields.size() + k];
      slot.hasInline = true;
      slot.inlineOffset = copy.offset;
      slot.inlineNullOffset = copy.nullOffset;
    }
    layout.messageLength = wide.messageLength;
    stmt = std::move(wrapped);
    out = std::move(wideOut);
    return true;
  }

  // Result descriptions carry the storage type of NUMERIC and DECIMAL columns
  // but not the precision they were declared with; the catalogue has it.
  void addDeclaredPrecision(const SharedTransaction& tx, FirebirdLayout& layout) {
    for (size_t i = 0; i < layout.fields.size(); ++i) {
      FieldInfo& f = layout.fields[i];
      NativeColumn& n = f.native;
      if (layout.slots[i].decode == FirebirdDecode::Exact && !n.table.empty() &&
          !n.column.empty()) {
        n.precision = declaredPrecision(tx, n.table, n.column);
        describeFirebirdColumn(f);
      }
    }
  }

  int declaredPrecision(const SharedTransaction& tx, const std::string& table,
                        const std::string& column) {
    const std::string sql =
        "SELECT f.RDB$FIELD_PRECISION FROM RDB$RELATION_FIELDS rf "
        "JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
        "WHERE rf.RDB$RELATION_NAME = " +
        sqlQuoted(table) + " AND rf.RDB$FIELD_NAME = " + sqlQuoted(column);
    fb::Status st;
    fb::Statement stmt = prepare(tx, sql);
    fb::Metadata out(stmt->getOutputMetadata(&st));
    const FirebirdLayout layout = firebirdLayout(out.get());
    fb::ResultSet rs(stmt->openCursor(&st, tx->get(), nullptr, nullptr, out.get(), 0));
    std::vector<unsigned char> buffer(layout.messageLength);
    if (rs->fetchNext(&st, buffer.data()) != Firebird::IStatus::RESULT_OK) {
      return 0;
    }
    const Value precision = firebirdRowValue(layout, 0, buffer.data(), nullptr);
    const auto* digits = std::get_if<std::int64_t>(&precision);
    return digits ? static_cast<int>(*digits) : 0;
  }

  // Statements that write rows with parameters, typically run once per row,
  // are prepared once and kept for the next time (the last few of them).
  // A statement prepared once and run again with other values.
  struct Kept {
    std::string sql;
    fb::Statement stmt;
    FirebirdInputCache input;
  };

  Kept* findKept(const std::string& sql) {
    for (auto it = kept_.begin(); it != kept_.end(); ++it) {
      if (it->sql == sql) {
        kept_.splice(kept_.begin(), kept_, it);
        return &kept_.front();
      }
    }
    return nullptr;
  }

  void keep(const std::string& sql, fb::Statement stmt, FirebirdInputCache input) {
    kept_.push_front(Kept{sql, std::move(stmt), std::move(input)});
    if (kept_.size() > kKept) {
      kept_.pop_back();
    }
  }

  // One statement run again and again in the session's transaction.
  class FirebirdPreparedWrite : public PreparedWrite {
   public:
    FirebirdPreparedWrite(FirebirdSession& session, fb::Statement stmt)
        : session_(session), link_(session.link_), stmt_(std::move(stmt)) {}

    void run(std::span<const Value> values) override {
      try {
        fb::Status st;
        const bool ownTransaction = session_.explicit_ == nullptr;
        const SharedTransaction tx = ownTransaction
                                         ? session_.start(kStatementTpb, sizeof kStatementTpb)
                                         : session_.explicit_;
        FirebirdInput input(link_->get(), tx->get(), stmt_.get(), values, &input_);
        stmt_->execute(&st, tx->get(), input.metadata(), input.buffer(), nullptr, nullptr);
        if (ownTransaction) {
          fb::commit(*tx);
        }
      } catch (const fb::FbException& e) {
        raiseFirebirdError(e, Error::Kind::Rejected);
      }
    }

   private:
    FirebirdSession& session_;
    std::shared_ptr<FirebirdLink> link_;  // declared before the statement: detached after it
    fb::Statement stmt_;
    FirebirdInputCache input_;
  };

  static constexpr size_t kKept = 8;
  std::shared_ptr<FirebirdLink> link_;  // declared first: detached after the statements
  const bool storedText_;
  SharedTransaction explicit_;
  std::list<Kept> kept_;  // most recently used first
  std::optional<bool> inProcess_;
};

}  // namespace

std::unique_ptr<Session> openFirebird(const FirebirdLogin& login, const SessionOptions& options) {
  try {
    fb::Status st;
    fb::XpbBuilder builder(fb::util()->getXpbBuilder(&st, Firebird::IXpbBuilder::DPB, nullptr, 0));
    const std::string& user = login.uid.empty() ? login.user : login.uid;
    builder->insertString(&st, isc_dpb_user_name, user.c_str());
    builder->insertString(&st, isc_dpb_password, login.password.c_str());
    if (!login.charset.empty()) {
      builder->insertString(&st, isc_dpb_lc_ctype, login.charset.c_str());
    }
    if (!login.role.empty()) {
      builder->insertString(&st, isc_dpb_sql_role_name, login.role.c_str());
    }
    if (options.connectionTimeoutSeconds > 0) {
      builder->insertInt(&st, isc_dpb_connect_timeout,
                         static_cast<int>(options.connectionTimeoutSeconds));
    }

    fb::Provider provider(fb::master()->getDispatcher());
    // The embedded engine takes SIGINT and SIGTERM for itself when it starts
    // (on the first attachment): the process keeps the handling it had, so
    // that the program decides what Ctrl+C and kill do.
    const KeptSignals kept;
    fb::Attachment att(provider->attachDatabase(
        &st, login.database.c_str(), builder->getBufferLength(&st), builder->getBuffer(&st)));
    const bool storedText = login.charset.empty() || upperAscii(login.charset) == "NONE";
    return std::make_unique<FirebirdSession>(std::make_shared<FirebirdLink>(std::move(att)),
                                             storedText);
  } catch (const fb::FbException& e) {
    raiseFirebirdError(e, Error::Kind::ConnectFailed);
  }
}

}  // namespace ado::detail
