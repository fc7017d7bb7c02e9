#pragma once

#include <string>

#include "ado/Value.h"

namespace engine {

// A value as a difference shows it: NULL, text between apostrophes (an
// apostrophe inside doubled, control characters as \xNN), bytes as X'..'
// in hexadecimal, anything else in its plain text.
std::string ShownValue(const ado::Value& value);

// Two shown values of the same column of the same row. Values longer than
// `width` characters are cut to a window of that many characters around the
// first character where the two differ, "…" marking what is left out, and
// `at` tells that character, counted from 1 in the text itself for two
// texts (0 when nothing was cut).
struct ShownPair {
  std::string mysql;
  std::string firebird;
  long long at = 0;
};
ShownPair ShowDifference(const ado::Value& mysql, const ado::Value& firebird, size_t width = 60);

}  // namespace engine
