#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Before Firebird 3 had identity columns, a column numbered its rows by a
// BEFORE INSERT trigger that filled it from a generator when the row came
// without a number:
//
//   AS BEGIN IF (NEW.ID IS NULL) THEN NEW.ID = GEN_ID(GEN_T_ID, 1); END
//
// (or NEXT VALUE FOR GEN_T_ID). What such a trigger fills, and from where.
struct GeneratorFill {
  std::string column;     // as the catalogue names it: unquoted names in upper case
  std::string generator;  // likewise
  long long step = 1;     // GEN_ID's step; NEXT VALUE FOR: 0, the generator's own increment
};

// The column and generator when `source` (a trigger's RDB$TRIGGER_SOURCE)
// does that and nothing else; an inner BEGIN ... END is allowed, any other
// statement or condition makes it a trigger of its own.
std::optional<GeneratorFill> MatchGeneratorTrigger(std::string_view source);

// The source of such a trigger, as MatchGeneratorTrigger reads it.
std::string GeneratorTriggerSource(const GeneratorFill& fill);

}  // namespace engine
