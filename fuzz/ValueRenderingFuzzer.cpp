/*
 * Fuzz target whose property is CheckValueRendering, run on each input.
 */
#include "fuzz/FuzzTarget.h"
#include "fuzz/ValueRenderingProperty.h"

std::string fuzz::CheckCase(std::string_view bytes) {
  return CheckValueRendering(bytes);
}
