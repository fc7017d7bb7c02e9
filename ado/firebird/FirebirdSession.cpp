#include <ibase.h>

#include <memory>
#include <vector>

#include "ado/AdoTypes.h"
#include "ado/Error.h"
#include "ado/Session.h"
#include "ado/firebird/FirebirdApi.h"
#include "ado/firebird/FirebirdColumns.h"
#include "ado/firebird/FirebirdError.h"
#include "ado/firebird/FirebirdValues.h"

namespace ado::detail {
namespace {

constexpr unsigned kDialect = 3;

void rtrimBlanks(std::string& s) {
  while (!s.empty() && s.back() == ' ') {
    s.pop_back();
  }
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

// One statement's rows inside the transaction it runs in. The transaction is
// committed when the rows are done with; it only ever read.
class FirebirdRows : public RowSource {
 public:
  FirebirdRows(std::shared_ptr<FirebirdLink> link, fb::Transaction tx, fb::Statement stmt,
               fb::ResultSet rs, FirebirdLayout layout)
      : link_(std::move(link)),
        tx_(std::move(tx)),
        stmt_(std::move(stmt)),
        rs_(std::move(rs)),
        layout_(std::move(layout)),
        buffer_(layout_.messageLength) {}

  ~FirebirdRows() override {
    rs_.reset();
    stmt_.reset();
    if (tx_) {
      try {
        fb::commit(tx_);
      } catch (const fb::FbException&) {
        // Only reads happened; the rollback of the owner ends it.
      }
    }
  }

  const std::vector<FieldInfo>& columns() const override { return layout_.fields; }

  bool fetch(std::vector<Value>& row) override {
    try {
      if (!rs_) {
        return false;
      }
      fb::Status st;
      if (rs_->fetchNext(&st, buffer_.data()) != Firebird::IStatus::RESULT_OK) {
        rs_.reset();
        return false;
      }
      row.clear();
      row.reserve(layout_.fields.size());
      auto readBlob = [this](const ISC_QUAD& id) { return blobBytes(id); };
      for (size_t i = 0; i < layout_.fields.size(); ++i) {
        const FirebirdSlot& slot = layout_.slots[i];
        const bool isNull = *reinterpret_cast<const short*>(buffer_.data() + slot.nullOffset) != 0;
        row.push_back(firebirdCellValue(layout_.fields[i].native, buffer_.data() + slot.offset,
                                        isNull, readBlob));
      }
      return true;
    } catch (const fb::FbException& e) {
      raiseFirebirdError(e, Error::Kind::Rejected);
    }
  }

  long long count() const override { return -1; }

 private:
  std::string blobBytes(const ISC_QUAD& id) {
    fb::Status st;
    ISC_QUAD blobId = id;
    fb::Blob blob(link_->get()->openBlob(&st, tx_.get(), &blobId, 0, nullptr));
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
  fb::Transaction tx_;
  fb::Statement stmt_;
  fb::ResultSet rs_;
  FirebirdLayout layout_;
  std::vector<unsigned char> buffer_;
};

class FirebirdSession : public Session {
 public:
  explicit FirebirdSession(std::shared_ptr<FirebirdLink> link) : link_(std::move(link)) {}

  std::unique_ptr<RowSource> execute(const std::string& sql, bool clientCursor) override {
    try {
      auto rows = run(sql);
      if (rows && clientCursor) {
        return MemoryRows::readAll(*rows);
      }
      return rows;
    } catch (const fb::FbException& e) {
      raiseFirebirdError(e, Error::Kind::Rejected);
    }
  }

  std::vector<TableEntry> tables() override {
    auto rows = execute(
        "SELECT RDB$RELATION_NAME, CASE WHEN RDB$SYSTEM_FLAG = 1 THEN 'SYSTEM TABLE' "
        "WHEN RDB$VIEW_BLR IS NOT NULL THEN 'VIEW' ELSE 'TABLE' END "
        "FROM RDB$RELATIONS ORDER BY 2, 1",
        false);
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

 private:
  // Runs one statement in a transaction of its own: a statement that returns
  // rows keeps the transaction until its rows are read; any other is committed
  // at once, as an autocommit connection does.
  std::unique_ptr<RowSource> run(const std::string& sql) {
    fb::Status st;
    Firebird::IAttachment* att = link_->get();
    fb::Transaction tx(att->startTransaction(&st, 0, nullptr));
    fb::Statement stmt(att->prepare(&st, tx.get(), static_cast<unsigned>(sql.size()), sql.c_str(),
                                    kDialect, Firebird::IStatement::PREPARE_PREFETCH_METADATA));
    const unsigned type = stmt->getType(&st);
    fb::Metadata out(stmt->getOutputMetadata(&st));

    if (type == isc_info_sql_stmt_select || type == isc_info_sql_stmt_select_for_upd) {
      FirebirdLayout layout = firebirdLayout(out.get());
      addDeclaredPrecision(tx, layout);
      fb::ResultSet rs(stmt->openCursor(&st, tx.get(), nullptr, nullptr, out.get(), 0));
      return std::make_unique<FirebirdRows>(link_, std::move(tx), std::move(stmt), std::move(rs),
                                            std::move(layout));
    }

    std::vector<unsigned char> outBuffer(out ? out->getMessageLength(&st) : 0);
    stmt->execute(&st, tx.get(), nullptr, nullptr, out.get(),
                  outBuffer.empty() ? nullptr : outBuffer.data());
    stmt.reset();
    fb::commit(tx);
    return nullptr;
  }

  // Result descriptions carry the storage type of NUMERIC and DECIMAL columns
  // but not the precision they were declared with; the catalogue has it.
  void addDeclaredPrecision(fb::Transaction& tx, FirebirdLayout& layout) {
    for (FieldInfo& f : layout.fields) {
      NativeColumn& n = f.native;
      const bool exact = (n.type == SQL_SHORT || n.type == SQL_LONG || n.type == SQL_INT64) &&
                         (n.subType != 0 || n.scale != 0);
      if (exact && !n.table.empty() && !n.column.empty()) {
        n.precision = declaredPrecision(tx, n.table, n.column);
      }
      describeFirebirdAdoType(f);
    }
  }

  int declaredPrecision(fb::Transaction& tx, const std::string& table, const std::string& column) {
    const std::string sql =
        "SELECT f.RDB$FIELD_PRECISION FROM RDB$RELATION_FIELDS rf "
        "JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
        "WHERE rf.RDB$RELATION_NAME = " +
        sqlQuoted(table) + " AND rf.RDB$FIELD_NAME = " + sqlQuoted(column);
    fb::Status st;
    Firebird::IAttachment* att = link_->get();
    fb::Statement stmt(att->prepare(&st, tx.get(), static_cast<unsigned>(sql.size()), sql.c_str(),
                                    kDialect, Firebird::IStatement::PREPARE_PREFETCH_METADATA));
    fb::Metadata out(stmt->getOutputMetadata(&st));
    FirebirdLayout layout = firebirdLayout(out.get());
    fb::ResultSet rs(stmt->openCursor(&st, tx.get(), nullptr, nullptr, out.get(), 0));
    std::vector<unsigned char> buffer(layout.messageLength);
    int precision = 0;
    if (rs->fetchNext(&st, buffer.data()) == Firebird::IStatus::RESULT_OK) {
      const FirebirdSlot& slot = layout.slots[0];
      if (*reinterpret_cast<const short*>(buffer.data() + slot.nullOffset) == 0) {
        precision = *reinterpret_cast<const short*>(buffer.data() + slot.offset);
      }
    }
    return precision;
  }

  std::shared_ptr<FirebirdLink> link_;
};

}  // namespace

std::unique_ptr<Session> openFirebird(const FirebirdLogin& login, const SessionOptions& options) {
  try {
    fb::Status st;
    auto* builder = fb::util()->getXpbBuilder(&st, Firebird::IXpbBuilder::DPB, nullptr, 0);
    struct Disposer {
      Firebird::IXpbBuilder* b;
      ~Disposer() { b->dispose(); }
    } disposer{builder};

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
    fb::Attachment att(provider->attachDatabase(
        &st, login.database.c_str(), builder->getBufferLength(&st), builder->getBuffer(&st)));
    return std::make_unique<FirebirdSession>(std::make_shared<FirebirdLink>(std::move(att)));
  } catch (const fb::FbException& e) {
    raiseFirebirdError(e, Error::Kind::ConnectFailed);
  }
}

}  // namespace ado::detail
