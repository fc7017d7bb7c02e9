#pragma once

#include <string>
#include <string_view>

namespace fuzz {

// One case for the quoting of names and literals: any bytes as a name (but
// NUL, which no name holds) or a text. Each dialect's quoted name, read back
// as its server reads a delimited identifier, is exactly one token and gives
// back exactly the name; so do string literals, and hexadecimal literals give
// back the bytes.
// The Append forms leave what a statement already holds as it was and add
// one such token.
//
// Empty when the case holds, else what went wrong.
std::string CheckQuoting(std::string_view bytes);

}  // namespace fuzz
