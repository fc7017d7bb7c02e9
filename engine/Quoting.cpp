#include "engine/Quoting.h"

namespace engine {
namespace {

std::string enclosed(std::string_view text, char quote) {
  std::string out;
  out.reserve(text.size() + 2);
  out += quote;
  for (char c : text) {
    out += c;
    if (c == quote) {
      out += quote;
    }
  }
  out += quote;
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
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size() * 2 + 3);
  out += "X'";
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    out += kDigits[b >> 4];
    out += kDigits[b & 0x0F];
  }
  out += '\'';
  return out;
}

}  // namespace engine
