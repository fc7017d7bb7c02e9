#pragma once

namespace ado {

// What a bulk load did.
struct LoadResult {
  long long rows = 0;     // rows added
  unsigned warnings = 0;  // values the server changed or rows it skipped, with a warning each
};

}  // namespace ado
