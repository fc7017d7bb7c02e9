#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace ado {

// A database null; distinct from the empty text.
struct Null {
  bool operator==(const Null&) const = default;
};

struct Date {
  int year = 0, month = 0, day = 0;
  bool operator==(const Date&) const = default;
};

// A time of day. MySQL TIME values may be negative or exceed 24 hours.
struct Time {
  bool negative = false;
  int hour = 0, minute = 0, second = 0;
  int microsecond = 0;
  bool operator==(const Time&) const = default;
};

struct DateTime {
  Date date;
  Time time;
  bool operator==(const DateTime&) const = default;
};

// An exact decimal number kept as its canonical text ("-12.50"), never as a
// binary floating-point value.
struct Decimal {
  std::string text;
  bool operator==(const Decimal&) const = default;
};

// Character data in UTF-8. The one exception: Firebird columns declared in
// character set NONE, whose bytes arrive unchanged since nothing says what
// they mean (the field's native().charset is then "NONE").
struct Text {
  std::string bytes;
  bool operator==(const Text&) const = default;
};

// Binary data, any byte values including NUL.
struct Bytes {
  std::string bytes;
  bool operator==(const Bytes&) const = default;
};

using Value = std::variant<Null, bool, std::int64_t, std::uint64_t, float, double, Decimal, Text,
                           Bytes, Date, Time, DateTime>;

inline bool isNull(const Value& v) {
  return std::holds_alternative<Null>(v);
}

// Plain text form of a value: integers and decimals in C-locale digits, floats in
// their shortest exact form, booleans as "True"/"False", dates as
// "yyyy-mm-dd", times as "hh:nn:ss[.ffffff]", text and bytes as they are, null
// as the empty text.
std::string toText(const Value& v);

}  // namespace ado
