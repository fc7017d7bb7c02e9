/*
 * Wraps the Firebird C client for the benchmark: an attachment opened with a parameter block of
 * user, password and UTF8, short transactions that roll back unless committed, and a query helper
 * that reads the first row of text columns. Failed calls end in ThrowFirebird, which turns the
 * status vector into one exception message.
 */
#include "Firebird.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace bench {
namespace {

struct FreeSqlda {
  void operator()(XSQLDA* d) const { std::free(d); }
};
using Sqlda = std::unique_ptr<XSQLDA, FreeSqlda>;

Sqlda makeSqlda(short columns) {
  // calloc zeroes the whole descriptor, and XSQLDA_LENGTH sizes it for the given number of column
  // entries.
  auto* d = static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(columns)));
  if (d == nullptr) {
    throw std::bad_alloc();
  }
  d->version = SQLDA_VERSION1;
  d->sqln = columns;
  return Sqlda(d);
}

void appendItem(std::string& dpb, char item, std::string_view value) {
  dpb += item;
  // Each item is laid out as tag, a one-byte length, then the value's bytes.
  dpb += static_cast<char>(value.size());
  dpb += value;
}

}  // namespace

void ThrowFirebird(const ISC_STATUS* status, std::string_view what) {
  // The statement text is cut to 300 characters so that long SQL does not bury the engine's
  // messages.
  std::string message(what.substr(0, 300));
  char line[1024];
  const ISC_STATUS* p = status;
  // fb_interpret moves p along the status vector and returns the length of each message, and 0
  // when none are left.
  while (fb_interpret(line, sizeof line, &p) > 0) {
    message += "\n  ";
    message += line;
  }
  throw std::runtime_error("Firebird: " + message);
}

FirebirdDb::FirebirdDb(const std::string& path) {
  // A database parameter block must begin with its version byte.
  std::string dpb(1, static_cast<char>(isc_dpb_version1));
  appendItem(dpb, isc_dpb_user_name, "SYSDBA");
  // A Firebird server checks the password; the embedded engine run by the
  // file's owner takes any.
  const char* password = std::getenv("QF_FIREBIRD_PASSWORD");
  appendItem(dpb, isc_dpb_password, password != nullptr ? password : "bench");
  appendItem(dpb, isc_dpb_lc_ctype, "UTF8");
  ISC_STATUS_ARRAY status;
  if (isc_attach_database(status, 0, path.c_str(), &db_, static_cast<short>(dpb.size()),
                          dpb.data()) != 0) {
    ThrowFirebird(status, "attach " + path);
  }
  // The engine takes SIGINT and SIGTERM for itself when it loads; the
  // benchmark's databases are thrown away anyway, so Ctrl+C may end the helper.
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
}

FirebirdDb::~FirebirdDb() {
  ISC_STATUS_ARRAY status;
  isc_detach_database(status, &db_);
}

void FirebirdDb::execute(const std::string& sql) {
  // If the statement fails, the exception leaves before commit and the transaction's destructor
  // rolls it back.
  FirebirdTransaction tr(*this);
  ISC_STATUS_ARRAY status;
  if (isc_dsql_execute_immediate(status, &db_, tr.handle(), 0, sql.c_str(), SQL_DIALECT_V6,
                                 nullptr) != 0) {
    ThrowFirebird(status, sql);
  }
  tr.commit();
}

std::vector<std::optional<std::string>> FirebirdDb::firstRow(const std::string& sql) {
  FirebirdTransaction tr(*this);
  ISC_STATUS_ARRAY status;
  struct Statement {
    isc_stmt_handle handle = 0;
    ~Statement() {
      ISC_STATUS_ARRAY ignored;
      isc_dsql_free_statement(ignored, &handle, DSQL_drop);
    }
  } stmt;
  // The descriptor starts with room for one column. When prepare reports more (sqld > sqln), a
  // larger one is made and the statement is described again.
  Sqlda out = makeSqlda(1);
  if (isc_dsql_allocate_statement(status, &db_, &stmt.handle) != 0 ||
      isc_dsql_prepare(status, tr.handle(), &stmt.handle, 0, sql.c_str(), SQL_DIALECT_V6,
                       out.get()) != 0) {
    ThrowFirebird(status, sql);
  }
  if (out->sqld > out->sqln) {
    out = makeSqlda(out->sqld);
    if (isc_dsql_describe(status, &stmt.handle, SQL_DIALECT_V6, out.get()) != 0) {
      ThrowFirebird(status, sql);
    }
  }
  const std::size_t n = static_cast<std::size_t>(out->sqld);
  std::vector<std::vector<char>> buffers(n);
  std::vector<short> nulls(n);
  for (std::size_t i = 0; i < n; ++i) {
    XSQLVAR& v = out->sqlvar[i];
    // The low bit of sqltype marks a nullable column; masking it off tests only the type.
    if ((v.sqltype & ~1) != SQL_VARYING) {
      throw std::runtime_error("Firebird: select text columns only (CAST them) in: " + sql);
    }
    // A VARYING value arrives as a two-byte length followed by up to sqllen bytes.
    buffers[i].resize(sizeof(short) + static_cast<std::size_t>(v.sqllen));
    v.sqldata = buffers[i].data();
    v.sqlind = &nulls[i];
  }
  if (isc_dsql_execute(status, tr.handle(), &stmt.handle, SQL_DIALECT_V6, nullptr) != 0) {
    ThrowFirebird(status, sql);
  }
  std::vector<std::optional<std::string>> values;
  const ISC_STATUS fetched = isc_dsql_fetch(status, &stmt.handle, SQL_DIALECT_V6, out.get());
  // Status 100 means there is no row, which leaves values empty; any other nonzero status is an
  // error.
  if (fetched != 0 && fetched != 100) {
    ThrowFirebird(status, sql);
  }
  // Only one fetch is made, so any rows after the first are not read.
  for (std::size_t i = 0; fetched == 0 && i < n; ++i) {
    const XSQLVAR& v = out->sqlvar[i];
    // The null indicator is checked only when the column is nullable.
    if ((v.sqltype & 1) != 0 && *v.sqlind < 0) {
      values.emplace_back(std::nullopt);
      continue;
    }
    short length = 0;
    std::memcpy(&length, v.sqldata, sizeof length);
    values.emplace_back(std::string(v.sqldata + sizeof length, static_cast<std::size_t>(length)));
  }
  return values;
}

bool FirebirdDb::hasTable(std::string_view name) {
  std::string literal;
  for (const char c : name) {
    literal += c;
    if (c == '\'') {
      literal += c;
    }
  }
  // TRIM drops the blank padding of the system column so that the name compares equal; the count
  // is cast to text for firstRow.
  const auto row = firstRow(
      "SELECT CAST(COUNT(*) AS VARCHAR(10)) FROM RDB$RELATIONS WHERE TRIM(RDB$RELATION_NAME) = '" +
      literal + "'");
  // Any count other than "0" means the table exists.
  return !row.empty() && row[0] && *row[0] != "0";
}

FirebirdTransaction::FirebirdTransaction(FirebirdDb& db) {
  ISC_STATUS_ARRAY status;
  if (isc_start_transaction(status, &tr_, 1, db.handle(), 0, nullptr) != 0) {
    ThrowFirebird(status, "start transaction");
  }
}

FirebirdTransaction::~FirebirdTransaction() {
  // A successful commit sets the handle to 0, so only an uncommitted transaction is rolled back
  // here.
  if (tr_ != 0) {
    ISC_STATUS_ARRAY status;
    isc_rollback_transaction(status, &tr_);
  }
}

void FirebirdTransaction::commit() {
  ISC_STATUS_ARRAY status;
  if (isc_commit_transaction(status, &tr_) != 0) {
    ThrowFirebird(status, "commit");
  }
}

}  // namespace bench
