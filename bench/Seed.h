#pragma once

#include <cstdint>
#include <string>

namespace bench {

// Removes every table the benchmark makes on both sides (sources, the
// copies' targets, limit tables), writes rows 1..rows to loadFile, and fills
// the MySQL source table from it and the Firebird source table with the same
// rows. Returns the rows' data bytes.
std::int64_t Seed(const std::string& firebirdPath, const std::string& loadFile, std::int64_t rows);

}  // namespace bench
