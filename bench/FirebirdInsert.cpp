/*
 * Binds each generated order row to an INSERT that is prepared once per table, and executes it
 * inside the caller's transaction. The constructor prepares the statement, has the engine describe
 * its parameters, checks them against kForms, and points each parameter at a buffer held here.
 * insert then only copies the row's values into those buffers and executes. The note column, a
 * text blob, is rebound as a UTF8 string so the engine builds the blob.
 */
#include "FirebirdInsert.h"

#include <cstring>
#include <stdexcept>
#include <string>

#include "Shape.h"

namespace bench {
namespace {

// Firebird counts days from 1858-11-17 and time in ten-thousandths of a second.
constexpr ISC_DATE kUnixEpochDay = 40587;

// The type the engine describes each column's parameter with, in the
// table's column order.
struct ParameterForm {
  short type;
  short scale;
};
// Entry i matches kColumns[i] and the column number passed to put in insert; {SQL_INT64, -2} is a
// two-decimal number held as cents.
constexpr ParameterForm kForms[] = {
    {SQL_LONG, 0},    {SQL_INT64, 0}, {SQL_SHORT, 0},     {SQL_INT64, -2},    {SQL_DOUBLE, 0},
    {SQL_VARYING, 0}, {SQL_BLOB, 0},  {SQL_TYPE_DATE, 0}, {SQL_TIMESTAMP, 0}, {SQL_VARYING, 0},
};
constexpr int kNoteColumn = 6;
constexpr short kUtf8 = 4;  // the character set id of UTF8
constexpr short kLongestNote = 8000;

}  // namespace

FirebirdRowInserter::FirebirdRowInserter(FirebirdDb& db, FirebirdTransaction& tr,
                                         std::string_view table)
    : tr_(tr) {
  // The SQL is "INSERT INTO table (columns) VALUES (?, ?, ...)" with one marker per column, and
  // the table name is left unquoted.
  constexpr short n = static_cast<short>(std::size(kColumns));
  std::string sql = "INSERT INTO " + std::string(table) + " (" + ColumnList() + ") VALUES (";
  for (int i = 0; i < n; ++i) {
    sql += i == 0 ? "?" : ", ?";
  }
  sql += ")";

  in_.reset(static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(n))));
  if (!in_) {
    throw std::bad_alloc();
  }
  in_->version = SQLDA_VERSION1;
  in_->sqln = n;
  ISC_STATUS_ARRAY status;
  // The INSERT returns nothing, so prepare gets no output descriptor; describe_bind fills in_ with
  // the engine's types for the markers.
  if (isc_dsql_allocate_statement(status, db.handle(), &stmt_) != 0 ||
      isc_dsql_prepare(status, tr_.handle(), &stmt_, 0, sql.c_str(), SQL_DIALECT_V6, nullptr) !=
          0 ||
      isc_dsql_describe_bind(status, &stmt_, SQL_DIALECT_V6, in_.get()) != 0) {
    ThrowFirebird(status, sql);
  }
  if (in_->sqld != n) {
    throw std::runtime_error("Firebird: unexpected parameter count in: " + sql);
  }

  // These vectors are not resized after this, because each sqldata and sqlind points into them.
  buffers_.resize(n);
  nulls_.assign(n, 0);
  for (int i = 0; i < n; ++i) {
    XSQLVAR& v = in_->sqlvar[i];
    // A blob's sqlscale holds its character set, not a scale.
    const short type = static_cast<short>(v.sqltype & ~1);
    if (type != kForms[i].type || (type != SQL_BLOB && v.sqlscale != kForms[i].scale)) {
      throw std::runtime_error("Firebird: column " + std::string(kColumns[i]) + " of " +
                               std::string(table) + " has another type than the benchmark's");
    }
    if (i == kNoteColumn) {
      // A string for the text blob: the engine makes the blob itself, which
      // saves the client a create, write and close per row.
      v.sqltype = SQL_VARYING;
      v.sqlsubtype = kUtf8;
      // Notes may be at most 8000 bytes; putText throws for a longer one.
      v.sqllen = kLongestNote;
    }
    // A VARYING buffer needs the two-byte length in front of the text.
    const std::size_t size = (v.sqltype & ~1) == SQL_VARYING
                                 ? sizeof(short) + static_cast<std::size_t>(v.sqllen)
                                 : static_cast<std::size_t>(v.sqllen);
    buffers_[i].assign(size, 0);
    v.sqldata = buffers_[i].data();
    // Every parameter is marked nullable so the engine reads its sqlind: put and putText set it to
    // 0, and putNull sets it to -1.
    v.sqltype = static_cast<short>(v.sqltype | 1);
    v.sqlind = &nulls_[i];
  }
}

FirebirdRowInserter::~FirebirdRowInserter() {
  ISC_STATUS_ARRAY status;
  isc_dsql_free_statement(status, &stmt_, DSQL_drop);
}

template <typename T>
void FirebirdRowInserter::put(int column, const T& value) {
  // Copies the raw bytes of value, so the caller's cast must match the parameter's size, for
  // example short for SQL_SHORT.
  std::memcpy(buffers_[column].data(), &value, sizeof value);
  nulls_[column] = 0;
}

void FirebirdRowInserter::putText(int column, std::string_view text) {
  const XSQLVAR& v = in_->sqlvar[column];
  // The length check keeps the copy inside the buffer, which holds sqllen text bytes after the
  // length.
  if (text.size() > static_cast<std::size_t>(v.sqllen)) {
    throw std::runtime_error("Firebird: a value is longer than its parameter");
  }
  const short length = static_cast<short>(text.size());
  std::memcpy(buffers_[column].data(), &length, sizeof length);
  std::memcpy(buffers_[column].data() + sizeof length, text.data(), text.size());
  nulls_[column] = 0;
}

void FirebirdRowInserter::putNull(int column) {
  nulls_[column] = -1;
}

void FirebirdRowInserter::insert(const OrderRow& row) {
  put(0, static_cast<ISC_LONG>(row.id));
  put(1, static_cast<ISC_INT64>(row.customerId));
  put(2, static_cast<short>(row.quantity));
  put(3, static_cast<ISC_INT64>(row.amountCents));
  put(4, row.weight);
  putText(5, row.customer);
  if (row.note) {
    putText(6, *row.note);
  } else {
    putNull(6);
  }
  put(7, static_cast<ISC_DATE>(row.orderDay + kUnixEpochDay));
  ISC_TIMESTAMP created;
  created.timestamp_date = row.createdDay + kUnixEpochDay;
  // ISC_TIME counts ten-thousandths of a second, so second 3600 becomes 36,000,000.
  created.timestamp_time = static_cast<ISC_TIME>(row.createdSecond) * 10'000U;
  put(8, created);
  // The token's bytes are passed unchanged as VARYING text.
  putText(9, std::string_view(reinterpret_cast<const char*>(row.token.data()), row.token.size()));

  ISC_STATUS_ARRAY status;
  // The same buffers are reused for every row; nothing is committed here, since the transaction
  // belongs to the caller.
  if (isc_dsql_execute(status, tr_.handle(), &stmt_, SQL_DIALECT_V6, in_.get()) != 0) {
    ThrowFirebird(status, "INSERT of row " + std::to_string(row.id));
  }
}

}  // namespace bench
