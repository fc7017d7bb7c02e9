/*
 * Turns a text-protocol cell into a typed Value by switching on the column's native protocol type
 * rather than on a decode kind. Integers, floats, dates and times are parsed strictly, and any
 * cell a parser rejects keeps its text through orText. DECIMAL stays exact text, and BIT and
 * GEOMETRY are bytes. Every other type is bytes or text according to the column's isBinary flag.
 */
#include "ado/mariadb/MariaDbValues.h"

#include <mysql.h>

#include <charconv>
#include <optional>

namespace ado::detail {
namespace {

// Whole-string parse: trailing characters, leading spaces or an out-of-range number give nullopt.
template <class Number>
std::optional<Number> parseNumber(std::string_view s) {
  Number n{};
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
  if (ec != std::errc() || end != s.data() + s.size()) {
    return std::nullopt;
  }
  return n;
}

// Reads exactly `digits` decimal digits at `pos`.
std::optional<int> fixedDigits(std::string_view s, size_t pos, size_t digits) {
  if (pos + digits > s.size()) {
    return std::nullopt;
  }
  return parseNumber<int>(s.substr(pos, digits));
}

std::optional<Date> parseDate(std::string_view s) {
  if (s.size() != 10 || s[4] != '-' || s[7] != '-') {
    return std::nullopt;
  }
  auto y = fixedDigits(s, 0, 4), m = fixedDigits(s, 5, 2), d = fixedDigits(s, 8, 2);
  if (!y || !m || !d) {
    return std::nullopt;
  }
  return Date{*y, *m, *d};
}

// "[-]h+:mm:ss[.f+]"; hours may exceed 23 for MySQL TIME values.
std::optional<Time> parseTime(std::string_view s) {
  Time t;
  if (!s.empty() && s.front() == '-') {
    t.negative = true;
    s.remove_prefix(1);
  }
  const size_t colon = s.find(':');
  if (colon == std::string_view::npos || colon == 0 || s.size() < colon + 6 ||
      s[colon + 3] != ':') {
    return std::nullopt;
  }
  auto h = parseNumber<int>(s.substr(0, colon));
  auto m = fixedDigits(s, colon + 1, 2), sec = fixedDigits(s, colon + 4, 2);
  if (!h || !m || !sec) {
    return std::nullopt;
  }
  t.hour = *h;
  t.minute = *m;
  t.second = *sec;
  std::string_view rest = s.substr(colon + 6);
  if (!rest.empty()) {
    // A fraction of 1 to 6 digits is padded to microseconds; for example, ".25" becomes "250000".
    if (rest.front() != '.' || rest.size() < 2 || rest.size() > 7) {
      return std::nullopt;
    }
    std::string micro(rest.substr(1));
    micro.resize(6, '0');
    auto us = parseNumber<int>(micro);
    if (!us) {
      return std::nullopt;
    }
    t.microsecond = *us;
  }
  return t;
}

std::optional<DateTime> parseDateTime(std::string_view s) {
  if (s.size() < 19 || s[10] != ' ') {
    return std::nullopt;
  }
  auto d = parseDate(s.substr(0, 10));
  auto t = parseTime(s.substr(11));
  // Rejects the negative or over-23 hours that parseTime alone allows for TIME values.
  if (!d || !t || t->negative || t->hour > 23) {
    return std::nullopt;
  }
  return DateTime{*d, *t};
}

template <class T>
Value orText(std::optional<T> parsed, std::string_view s) {
  if (parsed) {
    return *parsed;
  }
  return Text{std::string(s)};
}

}  // namespace

Value mariaDbCellValue(const NativeColumn& column, const char* cell, unsigned long length) {
  if (cell == nullptr) {
    return Null{};
  }
  const std::string_view s(cell, length);
  switch (column.type) {
    case MYSQL_TYPE_TINY:
    case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_INT24:
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_LONGLONG:
    // YEAR is read as an integer along with the integer types. Unsigned columns parse as uint64,
    // so values above the int64 range still fit.
    case MYSQL_TYPE_YEAR:
      if (column.isUnsigned) {
        return orText(parseNumber<std::uint64_t>(s), s);
      }
      return orText(parseNumber<std::int64_t>(s), s);
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL:
      return Decimal{std::string(s)};
    case MYSQL_TYPE_FLOAT:
      return orText(parseNumber<float>(s), s);
    case MYSQL_TYPE_DOUBLE:
      return orText(parseNumber<double>(s), s);
    case MYSQL_TYPE_DATE:
    case MYSQL_TYPE_NEWDATE:
      return orText(parseDate(s), s);
    case MYSQL_TYPE_TIME:
      return orText(parseTime(s), s);
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_TIMESTAMP:
      return orText(parseDateTime(s), s);
    case MYSQL_TYPE_BIT:
    case MYSQL_TYPE_GEOMETRY:
      return Bytes{std::string(s)};
    default:
      // Strings, blobs, ENUM, SET and JSON land here; isBinary decides whether the cell is bytes
      // or text.
      if (column.isBinary) {
        return Bytes{std::string(s)};
      }
      return Text{std::string(s)};
  }
}

}  // namespace ado::detail
