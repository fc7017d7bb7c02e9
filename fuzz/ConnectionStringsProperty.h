#pragma once

#include <string>
#include <string_view>

namespace fuzz {

// One case for the two connection-string formats, from the fuzzer's bytes:
// either login fields of any bytes, built into a string by the connections
// layer and read back by the data-access layer, or any text read as a
// connection string.
//
// A string built from fields must be read, and be read as fields that build
// the same string. When no other fields build that string, the fields read
// are exactly the ones it was built from. (Some strings can be built from
// several sets of fields, a server name holding ";USER=" for one: no reader
// can tell which was meant, and any of them is a right answer.) Any text
// that is read at all is read as fields that build exactly that text.
//
// Empty when the case holds, else what went wrong.
std::string CheckConnectionStrings(std::string_view bytes);

}  // namespace fuzz
