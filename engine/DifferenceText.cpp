#include "engine/DifferenceText.h"

#include <algorithm>
#include <vector>

namespace engine {
namespace {

const char kEllipsis[] = "\xE2\x80\xA6";  // …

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
  const std::vector<size_t> mysqlStarts = characterStarts(pair.mysql);
  const std::vector<size_t> firebirdStarts = characterStarts(pair.firebird);
  if (mysqlStarts.size() <= width && firebirdStarts.size() <= width) {
    return pair;
  }
  // The first character that differs, counted in the MySQL value.
  const auto mismatch = std::mismatch(pair.mysql.begin(), pair.mysql.end(), pair.firebird.begin(),
                                      pair.firebird.end());
  const auto byte = static_cast<size_t>(mismatch.first - pair.mysql.begin());
  const size_t character = static_cast<size_t>(
      std::upper_bound(mysqlStarts.begin(), mysqlStarts.end(), byte) - mysqlStarts.begin());
  const size_t first = character > 0 ? character - 1 : 0;
  // A third of the window before it, the rest after.
  const size_t from = first > width / 3 ? first - width / 3 : 0;
  pair.at = static_cast<long long>(first) + 1;
  const auto* mysqlText = std::get_if<ado::Text>(&mysql);
  const auto* firebirdText = std::get_if<ado::Text>(&firebird);
  if (mysqlText != nullptr && firebirdText != nullptr) {
    // Counted in the text itself rather than in its quoted form.
    const std::string& m = mysqlText->bytes;
    const auto in =
        std::mismatch(m.begin(), m.end(), firebirdText->bytes.begin(), firebirdText->bytes.end());
    const std::vector<size_t> starts = characterStarts(m);
    pair.at =
        std::upper_bound(starts.begin(), starts.end(), static_cast<size_t>(in.first - m.begin())) -
        starts.begin();
    pair.at = std::max<long long>(pair.at, 1);
    if (in.first == m.end()) {
      pair.at = static_cast<long long>(starts.size()) + 1;  // one is the other's beginning
    }
  }
  pair.mysql = window(pair.mysql, from, width);
  pair.firebird = window(pair.firebird, from, width);
  return pair;
}

}  // namespace engine
