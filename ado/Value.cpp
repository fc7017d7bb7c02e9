/*
 * Renders a Value as plain text by visiting whichever alternative it holds. Numbers go through
 * std::to_chars, which ignores the locale and writes floats in their shortest round-tripping form.
 * Dates and times go through zero-padded snprintf patterns. Text, bytes and decimals are copied
 * exactly as stored.
 */
#include "ado/Value.h"

#include <charconv>
#include <cstdio>

namespace ado {
namespace {

template <class Number>
std::string numberText(Number n) {
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, n);
  (void)ec;  // the buffer holds any number of these types
  return std::string(buf, end);
}

std::string dateText(const Date& d) {
  char buf[32];
  // Each part is padded to its width, not limited to it: a year above 9999 simply prints with more
  // digits.
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
  return buf;
}

std::string timeText(const Time& t) {
  char buf[48];
  // The sign comes first and the hour is padded to two digits but can be wider, so a negative 838
  // hours 5 minutes prints "-838:05:00".
  int n = std::snprintf(buf, sizeof buf, "%s%02d:%02d:%02d", t.negative ? "-" : "", t.hour,
                        t.minute, t.second);
  // The fraction is appended at offset `n` only when it is nonzero, so whole seconds carry no
  // ".000000".
  if (t.microsecond != 0 && n > 0) {
    std::snprintf(buf + n, sizeof buf - static_cast<size_t>(n), ".%06d", t.microsecond);
  }
  return buf;
}

struct TextVisitor {
  std::string operator()(const Null&) const { return {}; }
  // Booleans are spelled "True" and "False", never 1 and 0.
  std::string operator()(bool b) const { return b ? "True" : "False"; }
  std::string operator()(std::int64_t n) const { return numberText(n); }
  std::string operator()(std::uint64_t n) const { return numberText(n); }
  std::string operator()(float f) const { return numberText(f); }
  std::string operator()(double d) const { return numberText(d); }
  std::string operator()(const Decimal& d) const { return d.text; }
  std::string operator()(const Text& t) const { return t.bytes; }
  std::string operator()(const Bytes& b) const { return b.bytes; }
  std::string operator()(const Date& d) const { return dateText(d); }
  std::string operator()(const Time& t) const { return timeText(t); }
  std::string operator()(const DateTime& dt) const {
    // A date-time joins the two forms with one space, and its time keeps the sign and fraction
    // rules of timeText.
    return dateText(dt.date) + " " + timeText(dt.time);
  }
};

}  // namespace

std::string toText(const Value& v) {
  return std::visit(TextVisitor{}, v);
}

}  // namespace ado
