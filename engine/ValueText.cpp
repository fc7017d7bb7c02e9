#include "engine/ValueText.h"

#include <charconv>
#include <cstdio>

namespace engine {
namespace {

template <class Number>
std::string shortest(Number value) {
  char buf[64];
  const auto result = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, result.ptr);
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

int powerOfTen(int digits) {
  int p = 1;
  for (int i = 0; i < digits; ++i) {
    p *= 10;
  }
  return p;
}

}  // namespace

std::string ShortestText(double value) {
  return shortest(value);
}

std::string ShortestText(float value) {
  return shortest(value);
}

std::optional<std::string> FitDecimal(std::string_view text, int precision, int scale) {
  std::string_view rest = text;
  bool negative = false;
  if (!rest.empty() && (rest.front() == '-' || rest.front() == '+')) {
    negative = rest.front() == '-';
    rest.remove_prefix(1);
  }
  const size_t point = rest.find('.');
  std::string_view whole = rest.substr(0, point);
  std::string_view fraction =
      point == std::string_view::npos ? std::string_view{} : rest.substr(point + 1);
  if (whole.empty() && fraction.empty()) {
    return std::nullopt;
  }
  for (std::string_view part : {whole, fraction}) {
    for (char c : part) {
      if (!isDigit(c)) {
        return std::nullopt;
      }
    }
  }
  while (!whole.empty() && whole.front() == '0') {
    whole.remove_prefix(1);
  }
  while (!fraction.empty() && fraction.back() == '0') {
    fraction.remove_suffix(1);
  }
  if (static_cast<int>(fraction.size()) > scale ||
      static_cast<int>(whole.size()) > precision - scale) {
    return std::nullopt;
  }
  std::string out;
  if (negative && !(whole.empty() && fraction.empty())) {
    out += '-';
  }
  out += whole.empty() ? std::string_view("0") : whole;
  if (!fraction.empty()) {
    out += '.';
    out += fraction;
  }
  return out;
}

std::string UsDateText(const ado::Date& date) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", date.month, date.day, date.year);
  return buf;
}

std::string IsoDateText(const ado::Date& date) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", date.year, date.month, date.day);
  return buf;
}

ado::Time TruncatedTime(const ado::Time& time, int digits) {
  ado::Time t = time;
  const int unit = powerOfTen(6 - digits);
  t.microsecond = time.microsecond / unit * unit;
  return t;
}

std::string TimeText(const ado::Time& time, int digits) {
  char buf[48];
  int n = std::snprintf(buf, sizeof buf, "%s%02d:%02d:%02d", time.negative ? "-" : "", time.hour,
                        time.minute, time.second);
  const int fraction = time.microsecond / powerOfTen(6 - digits);
  if (fraction != 0 && n > 0) {
    std::snprintf(buf + n, sizeof buf - static_cast<size_t>(n), ".%0*d", digits, fraction);
  }
  return buf;
}

}  // namespace engine
