#include "engine/TypeRules.h"

#include <cstdint>

namespace engine {

std::string LowerAdoTypeName(int typeCode) {
  std::string name = AdoTypeName(static_cast<std::int16_t>(typeCode));
  for (char& c : name) {
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return name;
}

void FitRecord(std::vector<TargetColumn>& columns, const std::vector<ado::FieldInfo>& source,
               const RecordLayout& layout) {
  auto total = [&] {
    long long bytes = 0;
    for (size_t i = 0; i < columns.size(); ++i) {
      bytes += layout.bytes(columns[i], source[i]);
    }
    return bytes;
  };
  while (total() > layout.limit) {
    size_t widest = columns.size();
    for (size_t i = 0; i < columns.size(); ++i) {
      if (layout.movable(columns[i]) &&
          (widest == columns.size() ||
           layout.bytes(columns[i], source[i]) > layout.bytes(columns[widest], source[widest]))) {
        widest = i;
      }
    }
    if (widest == columns.size()) {
      return;
    }
    columns[widest] = layout.moved(columns[widest], source[widest]);
  }
}

}  // namespace engine
