#include "ado/Session.h"

namespace ado::detail {

std::unique_ptr<MemoryRows> MemoryRows::readAll(RowSource& source) {
  std::vector<std::vector<Value>> rows;
  std::vector<Value> row;
  while (source.fetch(row)) {
    rows.push_back(std::move(row));
    row.clear();
  }
  return std::make_unique<MemoryRows>(source.columns(), std::move(rows));
}

bool MemoryRows::fetch(std::vector<Value>& row) {
  if (next_ >= rows_.size()) {
    return false;
  }
  // Each row is handed out once; moving it keeps memory flat while reading.
  row = std::move(rows_[next_++]);
  return true;
}

}  // namespace ado::detail
