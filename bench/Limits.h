#pragma once

#include <cstdint>
#include <string>

namespace bench {

// What each server takes at best and at worst, in rows per second, for the
// benchmark's rows, each measured into a fresh table shaped as the source and
// dropped afterwards.
struct Limits {
  // LOAD DATA LOCAL INFILE of the whole load file (already written: writing
  // it is not timed), from the statement's start to its end.
  double mysqlLoad = 0;
  // One INSERT prepared once, every row's values bound and the statement
  // executed, then one commit; the commit is timed.
  double firebirdPrepared = 0;
  // One INSERT with literal values per row, each committed on its own
  // (autocommit on MariaDB, a transaction per row on Firebird).
  double mysqlLiteral = 0;
  double firebirdLiteral = 0;
};

Limits MeasureLimits(const std::string& firebirdPath, const std::string& loadFile,
                     std::int64_t rows, std::int64_t literalSample);

}  // namespace bench
