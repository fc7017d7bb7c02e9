#pragma once

// The servers' own reading of the tokens Quillfen writes, kept apart from the
// code that writes them so that the fuzz targets check one against the other.

#include <optional>
#include <string>
#include <string_view>

namespace fuzz {

// A delimited name or string literal: it opens with `quote`, two quotes in a
// row inside stand for one, and the first single quote ends it. The text
// between, or nothing when `token` is not exactly one such token.
std::optional<std::string> ReadDelimited(std::string_view token, char quote);

// X'..' with an even number of hexadecimal digits of either case: the bytes.
std::optional<std::string> ReadHexLiteral(std::string_view token);

// True for a plain number: an optional minus, digits with at most one point
// among them (at least one digit in all), then an optional exponent (e or E,
// an optional sign, digits).
bool IsNumberLiteral(std::string_view token);

// An exact decimal without its redundant zeros: "-0012.3400" gives "-12.34",
// "-0.0" gives "0". Nothing when `text` is not [sign]digits[.digits] with at
// least one digit.
std::optional<std::string> NormalDecimal(std::string_view text);

}  // namespace fuzz
