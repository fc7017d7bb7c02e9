/*
 * Readers for the tokens a server parses. Each gives nothing, or false, unless the whole token is
 * exactly one well-formed literal, so trailing text also fails. digits() is the shared step: it
 * moves a position past a run of ASCII digits and reports how many it passed.
 */
#include "fuzz/SqlLiterals.h"

namespace fuzz {
namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// The value of one hexadecimal digit of either case, so 'b' and 'B' both give 11. Any other
// character gives -1, which lets the caller reject the token.
int hexValue(char c) {
  if (isDigit(c)) {
    return c - '0';
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  return -1;
}

// Skips digits from `at`; returns how many there were.
size_t digits(std::string_view s, size_t& at) {
  const size_t start = at;
  while (at < s.size() && isDigit(s[at])) {
    ++at;
  }
  return at - start;
}

}  // namespace

std::optional<std::string> ReadDelimited(std::string_view token, char quote) {
  if (token.empty() || token.front() != quote) {
    return std::nullopt;
  }
  std::string inside;
  // The scan starts after the opening quote. A doubled quote is one quote of text, so 'a''b' gives
  // a'b.
  for (size_t at = 1; at < token.size(); ++at) {
    if (token[at] != quote) {
      inside += token[at];
    } else if (at + 1 < token.size() && token[at + 1] == quote) {
      inside += quote;
      ++at;
    } else {
      // The end of the token: nothing may follow it.
      if (at + 1 != token.size()) {
        return std::nullopt;
      }
      return inside;
    }
  }
  return std::nullopt;  // never closed
}

std::optional<std::string> ReadHexLiteral(std::string_view token) {
  // A token needs at least the X, an opening quote and a closing quote, so X'' is the shortest one
  // and gives zero bytes.
  if (token.size() < 3 || (token[0] != 'X' && token[0] != 'x') || token[1] != '\'' ||
      token.back() != '\'') {
    return std::nullopt;
  }
  const std::string_view hex = token.substr(2, token.size() - 3);
  // Each byte takes a pair of digits, so an odd count such as X'abc' is no literal.
  if (hex.size() % 2 != 0) {
    return std::nullopt;
  }
  std::string bytes;
  for (size_t at = 0; at < hex.size(); at += 2) {
    const int high = hexValue(hex[at]);
    const int low = hexValue(hex[at + 1]);
    if (high < 0 || low < 0) {
      return std::nullopt;
    }
    // high and low are each 0 to 15, so the byte is 0 to 255; "0a" gives 10.
    bytes += static_cast<char>(high * 16 + low);
  }
  return bytes;
}

// ".5", "5." and "-1e+3" all pass. A leading plus, a lone point or "1e" fails, and so does
// anything left after the exponent.
bool IsNumberLiteral(std::string_view token) {
  size_t at = 0;
  if (at < token.size() && token[at] == '-') {
    ++at;
  }
  size_t count = digits(token, at);
  if (at < token.size() && token[at] == '.') {
    ++at;
    count += digits(token, at);
  }
  // count covers both sides of the point, so "." and "-" are rejected here.
  if (count == 0) {
    return false;
  }
  if (at < token.size() && (token[at] == 'e' || token[at] == 'E')) {
    ++at;
    if (at < token.size() && (token[at] == '+' || token[at] == '-')) {
      ++at;
    }
    if (digits(token, at) == 0) {
      return false;
    }
  }
  return at == token.size();
}

std::optional<std::string> NormalDecimal(std::string_view text) {
  bool negative = false;
  // Unlike IsNumberLiteral, this also accepts a leading plus and drops it.
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  const size_t point = text.find('.');
  std::string_view whole = text.substr(0, point);
  std::string_view fraction =
      point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
  size_t wholeEnd = 0;
  size_t fractionEnd = 0;
  if (digits(whole, wholeEnd) != whole.size() || digits(fraction, fractionEnd) != fraction.size() ||
      whole.size() + fraction.size() == 0) {
    return std::nullopt;
  }
  while (!whole.empty() && whole.front() == '0') {
    whole.remove_prefix(1);
  }
  while (!fraction.empty() && fraction.back() == '0') {
    fraction.remove_suffix(1);
  }
  std::string out;
  if (negative && !(whole.empty() && fraction.empty())) {
    out += '-';
  }
  // When no whole digits are left the whole part is written as 0, so "+.50" gives "0.5".
  out += whole.empty() ? std::string_view("0") : whole;
  if (!fraction.empty()) {
    out += '.';
    out += fraction;
  }
  return out;
}

}  // namespace fuzz
