#pragma once

#include <cstdint>
#include <string>

namespace bench {

// Removes every table the benchmark makes on both sides (sources, the
// copies' targets, limit tables), writes rows 1..rows to loadFile, and fills
// the MySQL source table from it and the Firebird source table with the same
// rows. Returns the rows' data bytes.
std::int64_t Seed(const std::string& firebirdPath, const std::string& loadFile, std::int64_t rows);

// Removes the copies' targets on both sides (on MySQL the Firebird source's
// copy, in the Firebird database the MySQL source's copy), so that the next
// copies start as the first ones did and each check sees only its own copy's
// rows. firebirdDatabase is a file path or a server's "host/port:path".
void DropCopies(const std::string& firebirdDatabase);

}  // namespace bench
