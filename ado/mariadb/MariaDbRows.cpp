/*
 * Reads result rows in two ways. MariaDbTextRows wraps a text-protocol result, either stored or
 * streamed, and converts each cell from text. MariaDbStatementRows binds one growable buffer per
 * column to an executed prepared statement and converts each fetched binary value. When a fetch
 * reports truncation, the cut columns are re-read into grown buffers and rebound. Reaching the end
 * ends the snapshot, and destruction closes the statement before dropping it.
 */
#include "ado/mariadb/MariaDbRows.h"

#include <algorithm>

#include "ado/mariadb/MariaDbError.h"

namespace ado::detail {
namespace {

// A first buffer for long text and bytes; a longer value grows it.
constexpr unsigned long kFirstBuffer = 64 * 1024;

std::vector<FieldInfo> infos(const std::vector<MariaDbColumn>& columns) {
  std::vector<FieldInfo> out;
  out.reserve(columns.size());
  for (const MariaDbColumn& c : columns) {
    out.push_back(c.info);
  }
  return out;
}

std::vector<MariaDbColumn> columnsOf(MYSQL_RES* result) {
  const unsigned n = mysql_num_fields(result);
  const MYSQL_FIELD* fields = mysql_fetch_fields(result);
  std::vector<MariaDbColumn> out;
  out.reserve(n);
  for (unsigned i = 0; i < n; ++i) {
    out.push_back(mariaDbColumn(fields[i]));
  }
  return out;
}

// Fixed-size decodings get their exact size. Text and bytes start at the column's length clamped
// to 1..kFirstBuffer: a length of 300 gets 300, a length of 4 GB gets 65,536, and 0 gets 1.
size_t firstBufferSize(const MariaDbColumn& column) {
  switch (column.decode) {
    case MariaDbDecode::Integer:
    case MariaDbDecode::Double:
      return 8;
    case MariaDbDecode::Float:
      return 4;
    case MariaDbDecode::Decimal:
      return 80;  // 65 digits, sign and point
    case MariaDbDecode::Date:
    case MariaDbDecode::Time:
    case MariaDbDecode::DateTime:
      return sizeof(MYSQL_TIME);
    case MariaDbDecode::Null:
      return 1;
    default:
      return static_cast<size_t>(std::clamp<long long>(column.info.native.lengthBytes, 1,
                                                       static_cast<long long>(kFirstBuffer)));
  }
}

}  // namespace

MariaDbTextRows::MariaDbTextRows(std::shared_ptr<MariaDbLink> link, ResultHandle result,
                                 bool stored)
    : link_(std::move(link)),
      result_(std::move(result)),
      stored_(stored),
      columns_(columnsOf(result_.get())),
      fields_(infos(columns_)) {}

bool MariaDbTextRows::fetch(std::vector<Value>& row) {
  MYSQL_ROW cells = mysql_fetch_row(result_.get());
  if (cells == nullptr) {
    // A streamed result ends the same way whether it is complete or broke.
    if (!stored_ && mysql_errno(link_->get()) != 0) {
      raiseMariaDbError(link_->get(), Error::Kind::Rejected);
    }
    return false;
  }
  // Per-cell byte counts, so values holding zero bytes are read whole.
  const unsigned long* lengths = mysql_fetch_lengths(result_.get());
  row.clear();
  row.reserve(columns_.size());
  for (size_t i = 0; i < columns_.size(); ++i) {
    row.push_back(mariaDbTextValue(columns_[i], cells[i], lengths[i]));
  }
  return true;
}

long long MariaDbTextRows::count() const {
  // -1 for a streamed result, whose size is known only after its last row.
  return stored_ ? static_cast<long long>(mysql_num_rows(result_.get())) : -1;
}

MariaDbStatementRows::MariaDbStatementRows(std::shared_ptr<MariaDbLink> link, StatementHandle stmt,
                                           long long count,
                                           std::unique_ptr<MariaDbSnapshot> snapshot)
    : link_(std::move(link)),
      snapshot_(std::move(snapshot)),
      stmt_(std::move(stmt)),
      count_(count) {
  // The metadata describes the columns only; it is freed when meta goes out of scope. Getting none
  // is treated as a failure.
  ResultHandle meta(mysql_stmt_result_metadata(stmt_.get()));
  if (!meta) {
    raiseMariaDbError(stmt_.get(), Error::Kind::Rejected);
  }
  columns_ = columnsOf(meta.get());
  fields_ = infos(columns_);
  cells_.resize(columns_.size());
  for (size_t i = 0; i < columns_.size(); ++i) {
    cells_[i].data.resize(firstBufferSize(columns_[i]));
  }
  bindCells();
}

MariaDbStatementRows::~MariaDbStatementRows() {
  // Closing the statement reads any rows still on their way; the snapshot
  // can end only after that.
  stmt_.reset();
  snapshot_.reset();
}

void MariaDbStatementRows::bindCells() {
  // Rebuilt whole each time, since each bind points into a cell's data, which fetchTruncated may
  // reallocate.
  binds_.assign(columns_.size(), MYSQL_BIND{});
  for (size_t i = 0; i < columns_.size(); ++i) {
    MYSQL_BIND& b = binds_[i];
    Cell& cell = cells_[i];
    b.buffer_type = mariaDbBufferType(columns_[i].decode);
    b.buffer = cell.data.data();
    b.buffer_length = static_cast<unsigned long>(cell.data.size());
    b.length = &cell.length;
    b.is_null = &cell.isNull;
    // Receives the column's truncation flag, which fetchTruncated reads. It is only reported
    // because the connection sets MYSQL_REPORT_DATA_TRUNCATION.
    b.error = &cell.truncated;
    b.is_unsigned = columns_[i].info.native.isUnsigned;
  }
  if (mysql_stmt_bind_result(stmt_.get(), binds_.data()) != 0) {
    raiseMariaDbError(stmt_.get(), Error::Kind::Rejected);
  }
}

void MariaDbStatementRows::fetchTruncated() {
  bool grown = false;
  for (size_t i = 0; i < cells_.size(); ++i) {
    Cell& cell = cells_[i];
    // The library leaves the flag of a null value as it was.
    if (!cell.truncated || cell.isNull) {
      cell.truncated = 0;
      continue;
    }
    // cell.length holds the value's full length, not what fit. E.g. 200,000 bytes cut to a
    // 65,536-byte buffer grow it to 200,000 and re-read column i from offset 0.
    cell.data.resize(cell.length);
    // A copy pointing at the grown buffer, used only for this one column read.
    MYSQL_BIND b = binds_[i];
    b.buffer = cell.data.data();
    b.buffer_length = cell.length;
    if (mysql_stmt_fetch_column(stmt_.get(), &b, static_cast<unsigned>(i), 0) != 0) {
      raiseMariaDbError(stmt_.get(), Error::Kind::Rejected);
    }
    grown = true;
  }
  // Later rows are read straight into the grown buffers.
  if (grown) {
    bindCells();
  }
}

void MariaDbStatementRows::finish() {
  // Set first, so any later fetch returns false without calling the library.
  done_ = true;
  // The rows are all read: nothing needs the snapshot any more, and the
  // connection takes statements again.
  if (snapshot_) {
    snapshot_->end();
  }
}

bool MariaDbStatementRows::fetch(std::vector<Value>& row) {
  if (done_) {
    return false;
  }
  const int rc = mysql_stmt_fetch(stmt_.get());
  if (rc == MYSQL_NO_DATA) {
    finish();
    return false;
  }
  // A return of 1 is an error. done_ is set before throwing so that a later fetch returns false
  // instead of fetching again.
  if (rc == 1) {
    done_ = true;
    raiseMariaDbError(stmt_.get(), Error::Kind::Rejected);
  }
  if (rc == MYSQL_DATA_TRUNCATED) {
    fetchTruncated();
  }
  row.clear();
  row.reserve(columns_.size());
  for (size_t i = 0; i < columns_.size(); ++i) {
    const Cell& cell = cells_[i];
    // A null value is emitted without reading the buffer, whatever it holds.
    if (cell.isNull) {
      row.emplace_back(Null{});
    } else {
      // Never reads past the buffer, whatever length the library reported.
      row.push_back(mariaDbBinaryValue(columns_[i], cell.data.data(),
                                       std::min<unsigned long>(cell.length, cell.data.size())));
    }
  }
  return true;
}

}  // namespace ado::detail
