/*
 * Formats two values of one column for a difference report. ShownValue gives NULL,
 * apostrophe-quoted text with escapes, X'..' hex bytes, or ado::toText. When either shown value is
 * longer than width characters, ShowDifference strips the quotes and finds the first byte where
 * the bodies differ. It then cuts both to the same window of characters, starting a third of the
 * width before that point, and puts the quotes back. characterStarts underlies every count of
 * characters, and window does the cutting.
 */
#include "engine/DifferenceText.h"

#include <algorithm>
#include <vector>

namespace engine {
namespace {

const char kEllipsis[] = "\xE2\x80\xA6";  // …

// Bytes below 0x20 and 0x7F become \xNN in upper-case hex, so a tab becomes \x09; bytes of
// multi-byte UTF-8 characters pass unchanged.
void appendQuoted(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += '\'';
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '\'') {
      out += "''";
    } else if (b < 0x20 || b == 0x7F) {
      out += "\\x";
      out += kHex[b >> 4];
      out += kHex[b & 0x0F];
    } else {
      out += c;
    }
  }
  out += '\'';
}

// Where each character of UTF-8 text starts; a stray byte counts as one.
std::vector<size_t> characterStarts(const std::string& s) {
  std::vector<size_t> starts;
  for (size_t i = 0; i < s.size(); ++i) {
    // UTF-8 continuation bytes have the top bits 10; any other byte starts a character. An empty
    // string gives no starts.
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
      starts.push_back(i);
    }
  }
  return starts;
}

// Characters [from, from + width) of `s`, "…" where it was cut.
std::string window(const std::string& s, size_t from, size_t width) {
  const std::vector<size_t> starts = characterStarts(s);
  if (starts.size() <= width) {
    return s;
  }
  // The window is pulled back so it always holds width characters: with 100 characters and width
  // 60, from 70 becomes 40.
  from = std::min(from, starts.size() - width);
  const size_t begin = starts[from];
  const size_t end = from + width < starts.size() ? starts[from + width] : s.size();
  std::string out = from > 0 ? kEllipsis : "";
  out.append(s, begin, end - begin);
  if (end < s.size()) {
    out += kEllipsis;
  }
  return out;
}

}  // namespace

std::string ShownValue(const ado::Value& value) {
  std::string out;
  if (ado::isNull(value)) {
    return "NULL";
  }
  if (const auto* t = std::get_if<ado::Text>(&value)) {
    appendQuoted(out, t->bytes);
    return out;
  }
  if (const auto* b = std::get_if<ado::Bytes>(&value)) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    out = "X'";
    for (const char c : b->bytes) {
      out += kHex[static_cast<unsigned char>(c) >> 4];
      out += kHex[static_cast<unsigned char>(c) & 0x0F];
    }
    out += '\'';
    return out;
  }
  return ado::toText(value);
}

ShownPair ShowDifference(const ado::Value& mysql, const ado::Value& firebird, size_t width) {
  ShownPair pair{ShownValue(mysql), ShownValue(firebird), 0};
  // When both values fit, at stays 0.
  if (characterStarts(pair.mysql).size() <= width &&
      characterStarts(pair.firebird).size() <= width) {
    return pair;
  }
  // The quotes of text and bytes stay around what is shown of them.
  auto opening = [](const ado::Value& v) -> size_t {
    return std::holds_alternative<ado::Text>(v) ? 1 : std::holds_alternative<ado::Bytes>(v) ? 2 : 0;
  };
  const size_t mysqlOpening = opening(mysql);
  const size_t firebirdOpening = opening(firebird);
  const std::string m = pair.mysql.substr(
      mysqlOpening, pair.mysql.size() - mysqlOpening - (mysqlOpening > 0 ? 1 : 0));
  const std::string f = pair.firebird.substr(
      firebirdOpening, pair.firebird.size() - firebirdOpening - (firebirdOpening > 0 ? 1 : 0));
  // The first character that differs, counted in the MySQL value.
  const auto mismatch = std::mismatch(m.begin(), m.end(), f.begin(), f.end());
  const std::vector<size_t> starts = characterStarts(m);
  const auto byte = static_cast<size_t>(mismatch.first - m.begin());
  // upper_bound counts the starts at or before the byte, so the count minus one indexes the
  // character holding it: in "abéc" (starts 0,1,2,4) byte 3 gives 3, which is character 2, the é.
  const size_t character =
      static_cast<size_t>(std::upper_bound(starts.begin(), starts.end(), byte) - starts.begin());
  // When m is a prefix of f, the difference lies just past m's last character.
  const size_t first = byte >= m.size() ? starts.size() : (character > 0 ? character - 1 : 0);
  // A third of the window before it, the rest after.
  const size_t from = first > width / 3 ? first - width / 3 : 0;
  pair.at = static_cast<long long>(first) + 1;
  auto rewrap = [](const std::string& shown, size_t openingLength, const std::string& body) {
    if (openingLength == 0) {
      return body;
    }
    return shown.substr(0, openingLength) + body + "'";
  };
  // Both bodies match up to the difference, so the same character offset cuts them at the same
  // place.
  pair.mysql = rewrap(pair.mysql, mysqlOpening, window(m, from, width));
  pair.firebird = rewrap(pair.firebird, firebirdOpening, window(f, from, width));
  const auto* mysqlText = std::get_if<ado::Text>(&mysql);
  const auto* firebirdText = std::get_if<ado::Text>(&firebird);
  if (mysqlText != nullptr && firebirdText != nullptr) {
    // Counted in the text itself rather than in its shown form, whose
    // escapes take more than one character.
    const std::string& raw = mysqlText->bytes;
    const auto in = std::mismatch(raw.begin(), raw.end(), firebirdText->bytes.begin(),
                                  firebirdText->bytes.end());
    const std::vector<size_t> rawStarts = characterStarts(raw);
    const auto at = static_cast<size_t>(in.first - raw.begin());
    // If the MySQL text is a prefix of the other, at is one past its last character; otherwise the
    // count of starts at or before the byte is the character's position counted from 1.
    pair.at = in.first == raw.end()
                  ? static_cast<long long>(rawStarts.size()) + 1
                  : std::upper_bound(rawStarts.begin(), rawStarts.end(), at) - rawStarts.begin();
  }
  return pair;
}

}  // namespace engine
