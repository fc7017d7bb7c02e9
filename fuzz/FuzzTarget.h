#pragma once

#include <string>
#include <string_view>

namespace fuzz {

// The property a fuzz target checks on one input: empty when it holds, else
// what went wrong. Each target defines it.
std::string CheckCase(std::string_view bytes);

}  // namespace fuzz
