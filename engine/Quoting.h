#pragma once

#include <string>
#include <string_view>

namespace engine {

// A Firebird name between double quotes, a double quote inside doubled: any
// legal name, blanks and letter case included, stays one name.
std::string QuoteFirebirdName(std::string_view name);

// A MySQL name between back-ticks, a back-tick inside doubled.
std::string QuoteMySqlName(std::string_view name);

// A string literal between apostrophes, an apostrophe inside doubled and
// nothing else changed (both servers' sessions treat a backslash as a plain
// character).
std::string QuotedText(std::string_view text);

// A binary literal: X'' with two upper-case hexadecimal digits per byte.
std::string HexLiteral(std::string_view bytes);

// The same two literals appended to `out`, for statements built row by row.
void AppendQuotedText(std::string& out, std::string_view text);
void AppendHexLiteral(std::string& out, std::string_view bytes);

}  // namespace engine
