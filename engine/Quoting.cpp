/*
 * Encloses text in a given quote character, doubling each one inside, to give quoted names and
 * string literals, and spells bytes as an X'..' hexadecimal literal; the Append forms write onto
 * the end of a caller's string.
 */
#include "engine/Quoting.h"

namespace engine {
namespace {

void appendEnclosed(std::string& out, std::string_view text, char quote) {
  out.reserve(out.size() + text.size() + 2);
  out += quote;
  // Whole runs between quote characters at a time.
  for (size_t at = 0;;) {
    const size_t found = text.find(quote, at);
    if (found == std::string_view::npos) {
      out.append(text, at);
      break;
    }
    // Copies through the quote found and adds one more, so a"b comes out as "a""b".
    out.append(text, at, found + 1 - at);
    out += quote;
    at = found + 1;
  }
  out += quote;
}

std::string enclosed(std::string_view text, char quote) {
  std::string out;
  appendEnclosed(out, text, quote);
  return out;
}

}  // namespace

std::string QuoteFirebirdName(std::string_view name) {
  return enclosed(name, '"');
}

std::string QuoteMySqlName(std::string_view name) {
  return enclosed(name, '`');
}

std::string QuotedText(std::string_view text) {
  return enclosed(text, '\'');
}

std::string HexLiteral(std::string_view bytes) {
  std::string out;
  AppendHexLiteral(out, bytes);
  return out;
}

void AppendQuotedText(std::string& out, std::string_view text) {
  appendEnclosed(out, text, '\'');
}

void AppendHexLiteral(std::string& out, std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  const size_t start = out.size();
  // Two digits per byte plus X and two apostrophes: two bytes give seven characters, X'0AFF',
  // filled in place through p.
  out.resize(start + bytes.size() * 2 + 3);
  char* p = out.data() + start;
  *p++ = 'X';
  *p++ = '\'';
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    *p++ = kDigits[b >> 4];
    *p++ = kDigits[b & 0x0F];
  }
  *p = '\'';
}

}  // namespace engine
