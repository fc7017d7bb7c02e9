#pragma once

#include <string>
#include <vector>

#include "ado/FieldInfo.h"
#include "ado/Value.h"

namespace testing_support {

// A table read whole through the data-access layer, for comparing what a
// transfer wrote with what it read.
struct TableData {
  std::vector<ado::FieldInfo> fields;
  std::vector<std::vector<ado::Value>> rows;
  // The column of that name; throws when there is none.
  size_t column(const std::string& name) const;
};

TableData readTable(const std::string& connectionString, const std::string& sql);

// A readable, exact form of a value for test messages and comparisons:
// numbers of every kind as canonical decimals, floats by their bits, bytes in
// hexadecimal.
std::string describeValue(const ado::Value& v);

}  // namespace testing_support
