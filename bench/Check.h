#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace bench {

// Checks that a table holds exactly rows 1..rows of the benchmark: the row
// count, and sums over every column (values, text lengths in characters,
// days, seconds, token bytes) that a lost, doubled or garbled row changes.
// Throws std::runtime_error naming each sum that differs. Column names are
// matched without regard to case.
void CheckMySqlTable(std::string_view table, std::int64_t rows);
void CheckFirebirdTable(const std::string& firebirdPath, std::string_view table, std::int64_t rows);

}  // namespace bench
