/*
 * Fuzz target whose property is CheckQuoting, run on each input.
 */
#include "fuzz/FuzzTarget.h"
#include "fuzz/QuotingProperty.h"

std::string fuzz::CheckCase(std::string_view bytes) {
  return CheckQuoting(bytes);
}
