#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ado/FieldInfo.h"
#include "engine/AdoTypeName.h"
#include "engine/Dialect.h"

namespace engine {

// One row of a type translation table: the first row one of whose fragments
// occurs in the lower-cased ADO type name of a source column decides the
// target column. Fragments are searched anywhere in the name, so the order of
// the rows matters ("adbigint" also contains "int").
struct TypeRule {
  std::array<std::string_view, 3> anyOf;
  TargetColumn (*translate)(const ado::FieldInfo& source);
};

// The lower-cased ADO type name of a field's type code (taken as a 16-bit
// number); empty for codes without a name.
std::string LowerAdoTypeName(int typeCode);

// The target column the first matching rule gives, or `fallback`'s.
template <size_t N>
TargetColumn Translate(const TypeRule (&rules)[N], const TypeRule& fallback,
                       const ado::FieldInfo& source) {
  const std::string name = LowerAdoTypeName(source.type);
  for (const TypeRule& rule : rules) {
    for (std::string_view fragment : rule.anyOf) {
      if (!fragment.empty() && name.find(fragment) != std::string::npos) {
        return rule.translate(source);
      }
    }
  }
  return fallback.translate(source);
}

// The target columns for `source`, one for one, by the first matching rule.
template <size_t N>
std::vector<TargetColumn> TranslateAll(const TypeRule (&rules)[N], const TypeRule& fallback,
                                       const std::vector<ado::FieldInfo>& source) {
  std::vector<TargetColumn> columns;
  columns.reserve(source.size());
  for (const ado::FieldInfo& f : source) {
    columns.push_back(Translate(rules, fallback, f));
  }
  return columns;
}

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
