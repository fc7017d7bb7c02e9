/*
 * Recordset keeps the current row in current_; readRow fills it, and eof_ turns true once the
 * source has no more rows. attach builds one Field per column, each pointing at column data owned
 * by the row source and at this record set, so Fields stay valid only while that source is
 * attached. Field::Value reads the owner's current_ by index.
 */
#include "ado/Recordset.h"

#include <algorithm>

#include "ado/Error.h"
#include "ado/Session.h"

namespace ado {
namespace {

// Folds only ASCII A–Z; names of different lengths never match, and any other byte must be equal
// as it stands.
bool sameIgnoringCase(const std::string& a, const std::string& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    auto lower = [](char c) {
      return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    };
    return lower(x) == lower(y);
  });
}

[[noreturn]] void noSuchItem() {
  throw Error(Error::Kind::Usage,
              "Item cannot be found in the collection corresponding to the requested name or "
              "ordinal.");
}

}  // namespace

// Throws Usage at EOF, which also holds after Close.
const Value& Field::Value() const {
  if (owner_->eof_) {
    throw Error(Error::Kind::Usage,
                "Either BOF or EOF is True, or the current record has been deleted. Requested "
                "operation requires a current record.");
  }
  return owner_->current_[index_];
}

const Field& FieldCollection::operator[](int index) const {
  if (index < 0 || index >= count()) {
    noSuchItem();
  }
  return fields_[static_cast<size_t>(index)];
}

// The first field whose name matches wins, so with duplicate names the earlier column is returned.
const Field& FieldCollection::Item(const std::string& name) const {
  for (const Field& f : fields_) {
    if (sameIgnoringCase(f.name(), name)) {
      return f;
    }
  }
  noSuchItem();
}

Recordset::Recordset() = default;
Recordset::~Recordset() = default;

// The cursor and lock type are ignored; unlike Connection::Execute, a statement that gives no rows
// throws here instead of leaving the set closed.
void Recordset::Open(const std::string& source, Connection& connection, int /*cursorType*/,
                     int /*lockType*/) {
  if (rows_) {
    throw Error(Error::Kind::Usage, "Operation is not allowed when the object is open.");
  }
  // Rows are only ever read front to back here; the connection's cursor
  // location alone decides whether they are counted first.
  auto rows = connection.session().execute(source, {}, connection.CursorLocation == adUseClient);
  if (!rows) {
    throw Error(Error::Kind::Usage, "The statement returned no rows: " + source);
  }
  attach(std::move(rows));
}

// The first row is read at once, so Eof is already right before any caller checks it.
void Recordset::attach(std::unique_ptr<detail::RowSource> rows) {
  rows_ = std::move(rows);
  fields_.fields_.clear();
  const auto& columns = rows_->columns();
  for (size_t i = 0; i < columns.size(); ++i) {
    fields_.fields_.push_back(Field(&columns[i], this, i));
  }
  readRow();
}

void Recordset::requireOpen() const {
  if (!rows_) {
    throw Error(Error::Kind::Usage, "Operation is not allowed when the object is closed.");
  }
}

void Recordset::readRow() {
  current_.clear();
  eof_ = !rows_->fetch(current_);
}

const FieldCollection& Recordset::Fields() const {
  requireOpen();
  return fields_;
}

long long Recordset::RecordCount() const {
  requireOpen();
  return rows_->count();
}

bool Recordset::Eof() const {
  requireOpen();
  return eof_;
}

void Recordset::MoveNext() {
  requireOpen();
  if (eof_) {
    throw Error(Error::Kind::Usage,
                "Either BOF or EOF is True, or the current record has been deleted. Requested "
                "operation requires a current record.");
  }
  readRow();
}

// Swaps the row out without copying values; row is cleared first so that current_ starts empty for
// readRow.
void Recordset::TakeRowAndMoveNext(std::vector<ado::Value>& row) {
  requireOpen();
  if (eof_) {
    throw Error(Error::Kind::Usage,
                "Either BOF or EOF is True, or the current record has been deleted. Requested "
                "operation requires a current record.");
  }
  row.clear();
  row.swap(current_);
  readRow();
}

// rows_ becomes null, so the set reports closed and may be opened again; eof_ stays true.
void Recordset::Close() {
  requireOpen();
  fields_.fields_.clear();
  current_.clear();
  eof_ = true;
  rows_.reset();
}

}  // namespace ado
