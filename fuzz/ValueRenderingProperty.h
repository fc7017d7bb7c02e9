#pragma once

#include <string>
#include <string_view>

namespace fuzz {

// One case for writing a value into a statement: a value of any ado::Value
// kind, built from the fuzzer's bytes within what the source server can hold,
// and a target column of any form, in either direction.
//
// Whatever Render gives, refused values included, is one token the server
// reads: NULL, a string literal, a hexadecimal literal or a plain number. What
// the token says is the value: text and bytes exactly; numbers read back to
// the same number (integers exactly, doubles and floats bit for bit, decimals
// digit for digit once redundant zeros are dropped); dates and times field
// for field, cut to the ten-thousandth of a second where the target keeps no
// more. A bound parameter is exactly what its literal says. AppendLiteral
// adds exactly Render's literal when it takes the value, and nothing when it
// does not.
//
// Empty when the case holds, else what went wrong.
std::string CheckValueRendering(std::string_view bytes);

}  // namespace fuzz
