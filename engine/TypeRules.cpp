/*
 * Maps each source column to a target column through an ordered rule table, and writes the rules
 * as a Markdown mapping table. When a row exceeds a server's byte limit, it also moves the widest
 * movable columns out of the row. FitRecord reads columns and source fields in step, index for
 * index, as TranslateAll produces them.
 */
#include "engine/TypeRules.h"

#include <algorithm>
#include <cstdint>

namespace engine {

TargetColumn Translate(const std::vector<TypeRule>& rules, const ado::FieldInfo& source) {
  const auto code = static_cast<std::int16_t>(source.type);
  for (const TypeRule& rule : rules) {
    if (std::find(rule.codes.begin(), rule.codes.end(), code) != rule.codes.end()) {
      return rule.translate(source);
    }
  }
  // When no row lists the code, the last row is the catch-all, so rules must not be empty.
  return rules.back().translate(source);
}

std::vector<TargetColumn> TranslateAll(const std::vector<TypeRule>& rules,
                                       const std::vector<ado::FieldInfo>& source) {
  std::vector<TargetColumn> columns;
  columns.reserve(source.size());
  for (const ado::FieldInfo& f : source) {
    columns.push_back(Translate(rules, f));
  }
  return columns;
}

std::string MappingTable(const std::vector<TypeRule>& rules, std::string_view from,
                         std::string_view to) {
  std::string table = "| " + std::string(from) + " | " + std::string(to) + " |\n|---|---|\n";
  for (const TypeRule& rule : rules) {
    if (!rule.sourceTypes.empty()) {
      table +=
          "| " + std::string(rule.sourceTypes) + " | " + std::string(rule.targetTypes) + " |\n";
    }
  }
  return table;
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
  // The total is recomputed on each pass, since moving a column changes its byte count. When two
  // columns tie for widest, the earliest is kept, because the comparison is strict.
  while (total() > layout.limit) {
    size_t widest = columns.size();
    for (size_t i = 0; i < columns.size(); ++i) {
      if (layout.movable(columns[i]) &&
          (widest == columns.size() ||
           layout.bytes(columns[i], source[i]) > layout.bytes(columns[widest], source[widest]))) {
        widest = i;
      }
    }
    // If no column can be moved, the row stays over the limit and the columns are left as they
    // are.
    if (widest == columns.size()) {
      return;
    }
    columns[widest] = layout.moved(columns[widest], source[widest]);
  }
}

}  // namespace engine
