#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ado/FieldInfo.h"
#include "engine/Dialect.h"

namespace engine {

// One row of a type translation table: the source columns it takes, by
// their ADO type codes (taken as 16-bit numbers), the target column it gives
// them, and how the README's mapping table names both. A code is in one row
// at most; the table's last row has no codes and takes every code no other
// row takes.
struct TypeRule {
  std::vector<std::int16_t> codes;
  TargetColumn (*translate)(const ado::FieldInfo& source);
  // The source types as the README names them; empty for a row no column of
  // the source database reaches (it has no line in the README).
  std::string_view sourceTypes;
  std::string_view targetTypes;
};

// The target column the row taking `source`'s type code gives.
TargetColumn Translate(const std::vector<TypeRule>& rules, const ado::FieldInfo& source);

// The target columns for `source`, one for one.
std::vector<TargetColumn> TranslateAll(const std::vector<TypeRule>& rules,
                                       const std::vector<ado::FieldInfo>& source);

// The README's mapping table of `rules`: a header naming the two databases,
// then one line for each row that names its source types.
std::string MappingTable(const std::vector<TypeRule>& rules, std::string_view from,
                         std::string_view to);

// How a target holds its rows: the bytes a column takes in a row, whether a
// column can be moved out of the row (a string that can become a blob), and
// what it becomes then.
struct RecordLayout {
  long long limit;  // bytes a row may take
  std::function<long long(const TargetColumn&, const ado::FieldInfo&)> bytes;
  std::function<bool(const TargetColumn&)> movable;
  std::function<TargetColumn(const TargetColumn&, const ado::FieldInfo&)> moved;
};

// A server refuses a table whose row is longer than its limit; the widest
// movable columns move out of the row until it fits, so the table can still
// be created and every value still fits.
void FitRecord(std::vector<TargetColumn>& columns, const std::vector<ado::FieldInfo>& source,
               const RecordLayout& layout);

}  // namespace engine
