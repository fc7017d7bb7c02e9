#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace bench {

// Writes rows 1..rows as a tab-separated file in LOAD DATA's default form
// (\N for NULL, backslash escapes); returns the rows' data bytes (DataBytes).
std::int64_t WriteLoadFile(const std::string& path, std::int64_t rows);

// The LOAD DATA LOCAL INFILE statement that reads such a file into table.
std::string LoadDataStatement(std::string_view table, const std::string& path);

}  // namespace bench
