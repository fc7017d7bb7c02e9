#include "fuzz/ConnectionStringsProperty.h"
#include "fuzz/FuzzTarget.h"

// Each fuzz case runs the connection-string round-trip property.
std::string fuzz::CheckCase(std::string_view bytes) {
  return CheckConnectionStrings(bytes);
}
