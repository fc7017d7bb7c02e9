/*
 * Writes numbers, decimals, dates and times in the text forms a copy between databases uses. These
 * are shortest round-tripping floating text, exact decimals checked against a column's precision
 * and scale, US and ISO dates, and times with the fraction cut to a given number of digits.
 * Private helpers supply the zero padding and powers of ten that the public functions share.
 */
#include "engine/ValueText.h"

#include <charconv>

namespace engine {
namespace {

template <class Number>
std::string shortest(Number value) {
  char buf[64];
  // to_chars without a format gives the shortest text that reads back exactly, whatever the
  // locale; 64 bytes is more than any double needs.
  const auto result = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, result.ptr);
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// `n` in decimal, with leading zeros to at least `width` digits.
void appendDigits(std::string& out, int n, int width) {
  char buf[16];
  const auto result = std::to_chars(buf, buf + sizeof buf, n < 0 ? -n : n);
  const int length = static_cast<int>(result.ptr - buf);
  // The sign goes before the padding, so -5 at width 4 gives "-0005".
  if (n < 0) {
    out += '-';
  }
  if (length < width) {
    out.append(static_cast<size_t>(width - length), '0');
  }
  out.append(buf, result.ptr);
}

// Gives 10^digits for digits 0 to 6; a zero or negative count gives 1.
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
  // Trailing zeros are already gone, so "1.500" fits scale 1 as "1.5" while "1.05" does not.
  // Precision 5 with scale 2 leaves three digits before the point.
  if (static_cast<int>(fraction.size()) > scale ||
      static_cast<int>(whole.size()) > precision - scale) {
    return std::nullopt;
  }
  std::string out;
  // A value that is all zeros, such as "-0.00", loses its sign and becomes "0".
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
  std::string out;
  appendDigits(out, date.month, 2);
  out += '/';
  appendDigits(out, date.day, 2);
  out += '/';
  appendDigits(out, date.year, 4);
  return out;
}

std::string IsoDateText(const ado::Date& date) {
  std::string out;
  AppendIsoDate(out, date);
  return out;
}

void AppendIsoDate(std::string& out, const ado::Date& date) {
  appendDigits(out, date.year, 4);
  out += '-';
  appendDigits(out, date.month, 2);
  out += '-';
  appendDigits(out, date.day, 2);
}

ado::Time TruncatedTime(const ado::Time& time, int digits) {
  ado::Time t = time;
  const int unit = powerOfTen(6 - digits);
  // Integer division cuts rather than rounds: at 4 digits the unit is 100, so 123456 microseconds
  // become 123400.
  t.microsecond = time.microsecond / unit * unit;
  return t;
}

std::string TimeText(const ado::Time& time, int digits) {
  std::string out;
  AppendTime(out, time, digits);
  return out;
}

void AppendTime(std::string& out, const ado::Time& time, int digits) {
  if (time.negative) {
    out += '-';
  }
  appendDigits(out, time.hour, 2);
  out += ':';
  appendDigits(out, time.minute, 2);
  out += ':';
  appendDigits(out, time.second, 2);
  // At 4 digits, 5000 microseconds give 50, written ".0050". Fewer than 100 microseconds give 0,
  // and no fraction is written.
  const int fraction = time.microsecond / powerOfTen(6 - digits);
  if (fraction != 0) {
    out += '.';
    appendDigits(out, fraction, digits);
  }
}

}  // namespace engine
