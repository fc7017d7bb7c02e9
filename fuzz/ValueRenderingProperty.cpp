/*
 * Draws a target dialect, a column and a value from the fuzzer's bytes. It renders the value for
 * that column and reads the rendered text back as the server would, to check that it still says
 * the value. Values stay within what the other server, the source of the copy, can hold, as set in
 * Source. readToken sorts the text into a null, number, string or bytes token, and says and its
 * number and date-time helpers compare that token with the value. CheckValueRendering then holds
 * Render and AppendLiteral to the same text and returns the first failure, described through
 * describe and printable.
 */
#include "fuzz/ValueRenderingProperty.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <variant>

#include "engine/Dialect.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/SqlLiterals.h"

namespace fuzz {
namespace {

// The values each direction's source server holds. MySQL: decimals of up to
// 65 digits, 30 after the point; TIME from -838:59:59 to 838:59:59 and every
// time to the microsecond; dates with zero months and days. Firebird:
// NUMERIC of up to 18 digits, times of day to the ten-thousandth of a second.
// Neither holds NaN or an infinity.
struct Source {
  bool mySql;
  int maxDigits;
  int maxScale;
  int maxHour;
  // Microseconds are rounded down to a multiple of this, so 100 keeps four digits of fraction.
  int microsecondStep;
  // The lowest month and day, and also the lowest year. A value of 0 lets MySQL's zero years,
  // months and days through, while 1 keeps Firebird's at 1 and up.
  int minMonthAndDay;
};
constexpr Source kFromMySql{true, 65, 30, 838, 1, 0};
constexpr Source kFromFirebird{false, 18, 18, 23, 100, 1};

// Only an infinity or NaN changes, and it keeps its sign and mantissa bits. Float +infinity, for
// example, becomes 2^127.
float finite(float f) {
  if (!std::isfinite(f)) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    bits ^= 1u << 23;  // the lowest exponent bit: the largest exponents become finite
    std::memcpy(&f, &bits, sizeof bits);
  }
  return f;
}

// The same for double, where +infinity becomes 2^1023.
double finite(double d) {
  if (!std::isfinite(d)) {
    std::uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    bits ^= std::uint64_t{1} << 52;
    std::memcpy(&d, &bits, sizeof bits);
  }
  return d;
}

// A decimal as the readers give it: no leading zeros, `scale` digits after
// the point, no minus on zero.
ado::Decimal decimal(FuzzInput& in, const Source& from) {
  // scale is drawn first and caps the whole digits, so the two together never exceed maxDigits.
  // For Firebird, a scale of 5 leaves 0 to 13 whole digits.
  const int scale = in.Below(from.maxScale + 1);
  const int whole = in.Below(from.maxDigits - scale + 1);
  const bool negative = (in.Byte() & 1) != 0;
  std::string wholeDigits;
  for (int i = 0; i < whole; ++i) {
    const char digit = static_cast<char>('0' + in.Byte() % 10);
    // Leading zeros are skipped as they are drawn. Bytes giving 0, 4 and 7 make "47", so the
    // decimal can hold fewer whole digits than were drawn.
    if (!(wholeDigits.empty() && digit == '0')) {
      wholeDigits += digit;
    }
  }
  std::string fraction;
  for (int i = 0; i < scale; ++i) {
    fraction += static_cast<char>('0' + in.Byte() % 10);
  }
  // A value of all zeros gets no minus, so a negative draw with no whole digits and fraction "00"
  // still gives "0.00".
  const bool zero = wholeDigits.empty() && fraction.find_first_not_of('0') == std::string::npos;
  std::string text = negative && !zero ? "-" : "";
  text += wholeDigits.empty() ? "0" : wholeDigits;
  if (scale > 0) {
    text += "." + fraction;
  }
  return {text};
}

ado::Date date(FuzzInput& in, const Source& from) {
  ado::Date d;
  // The year runs from minMonthAndDay to 9999, the month to 12 and the day to 31. From MySQL all
  // three may be 0; from Firebird they start at 1.
  d.year = from.minMonthAndDay + in.Below(10000 - from.minMonthAndDay);
  d.month = from.minMonthAndDay + in.Below(13 - from.minMonthAndDay);
  d.day = from.minMonthAndDay + in.Below(32 - from.minMonthAndDay);
  return d;
}

ado::Time time(FuzzInput& in, const Source& from, bool ofDay) {
  ado::Time t;
  // Only a MySQL TIME, never a time of day, may be negative, and only it may go past hour 23, up
  // to 838.
  t.negative = !ofDay && from.mySql && (in.Byte() & 1) != 0;
  t.hour = in.Below((ofDay ? 23 : from.maxHour) + 1);
  t.minute = in.Below(60);
  t.second = in.Below(60);
  // Four bytes are taken modulo a million and then rounded down to the source's step, so from
  // Firebird 123456 becomes 123400.
  t.microsecond = static_cast<int>(in.Raw<std::uint32_t>() % 1000000);
  t.microsecond -= t.microsecond % from.microsecondStep;
  return t;
}

ado::Value value(FuzzInput& in, const Source& from) {
  // Case 11, the default, pairs a date with a time of day, which is never negative.
  switch (in.Below(12)) {
    case 0:
      return ado::Null{};
    case 1:
      return (in.Byte() & 1) != 0;
    case 2:
      return in.Raw<std::int64_t>();
    case 3:
      return in.Raw<std::uint64_t>();
    case 4:
      return finite(in.Raw<float>());
    case 5:
      return finite(in.Raw<double>());
    case 6:
      return decimal(in, from);
    case 7:
      return ado::Text{in.Text()};
    case 8:
      return ado::Bytes{in.Text()};
    case 9:
      return date(in, from);
    case 10:
      return time(in, from, false);
    default:
      return ado::DateTime{date(in, from), time(in, from, true)};
  }
}

engine::TargetColumn column(FuzzInput& in, bool toFirebird) {
  engine::TargetColumn c;
  c.name = "c";
  c.form = static_cast<engine::ValueForm>(in.Below(9));
  // numeric is set only for a Firebird target, and only for its number forms.
  c.numeric =
      toFirebird && (c.form == engine::ValueForm::Integer || c.form == engine::ValueForm::Exact ||
                     c.form == engine::ValueForm::Float || c.form == engine::ValueForm::Double);
  // Firebird keeps 18 digits; MySQL DECIMAL 65, of them 30 after the point.
  c.precision = 1 + in.Below(toFirebird ? 18 : 65);
  // scale never exceeds precision or the target's limit. For MySQL, precision 50 allows a scale of
  // 0 to 30, and precision 10 allows 0 to 10.
  c.scale = in.Below(std::min(c.precision, toFirebird ? 18 : 30) + 1);
  // type only describes the column in failure messages, for example "form 3 (10,2)".
  c.type = "form " + std::to_string(static_cast<int>(c.form)) + " (" + std::to_string(c.precision) +
           "," + std::to_string(c.scale) + ")";
  return c;
}

// What a token of a statement says.
struct Token {
  enum class Kind { Null, Number, Characters, Bytes } kind;
  std::string text;  // the number's text, or the characters or bytes
};

// NULL is tried first, then a quoted string, a hexadecimal literal and a plain number. Text that
// matches none of these, such as an unquoted word, gives nothing.
std::optional<Token> readToken(std::string_view text) {
  if (text == "NULL") {
    return Token{Token::Kind::Null, {}};
  }
  if (auto s = ReadDelimited(text, '\'')) {
    return Token{Token::Kind::Characters, std::move(*s)};
  }
  if (auto b = ReadHexLiteral(text)) {
    return Token{Token::Kind::Bytes, std::move(*b)};
  }
  if (IsNumberLiteral(text)) {
    return Token{Token::Kind::Number, std::string(text)};
  }
  return std::nullopt;
}

// from_chars must read the whole text and land on the exact value. "+5" fails because from_chars
// takes no plus, and "-1" fails when the expected value is unsigned.
template <class Integer>
bool readsAs(const std::string& text, Integer expected) {
  Integer n{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  return ec == std::errc() && end == text.data() + text.size() && n == expected;
}

// Comparing bits tells -0.0 from 0.0, so a negative zero written as "0" fails, while "-0" passes.
bool sameBits(double a, double b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}
bool sameBits(float a, float b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// A number's text says `v`, a number.
bool numberSays(const std::string& text, const ado::Value& v) {
  if (!IsNumberLiteral(text)) {
    return false;
  }
  if (const auto* n = std::get_if<std::int64_t>(&v)) {
    return readsAs(text, *n);
  }
  if (const auto* u = std::get_if<std::uint64_t>(&v)) {
    return readsAs(text, *u);
  }
  if (const auto* f = std::get_if<float>(&v)) {
    // Read as a float, and as MySQL reads it, through a double.
    return sameBits(std::strtof(text.c_str(), nullptr), *f) &&
           sameBits(static_cast<float>(std::strtod(text.c_str(), nullptr)), *f);
  }
  if (const auto* d = std::get_if<double>(&v)) {
    return sameBits(std::strtod(text.c_str(), nullptr), *d);
  }
  if (const auto* b = std::get_if<bool>(&v)) {
    return text == (*b ? "1" : "0");
  }
  if (const auto* d = std::get_if<ado::Decimal>(&v)) {
    // Decimals are compared after NormalDecimal on both sides. "12.50" says the decimal 12.5, but
    // an exponent form such as "1.25e1" normalizes to nothing and does not.
    return NormalDecimal(text) == NormalDecimal(d->text);
  }
  return false;
}

// Reads `width` digits (or at least `width` when `orMore`) at `at`.
std::optional<int> field(std::string_view s, size_t& at, size_t width, bool orMore = false) {
  // Digits are taken up to width, or without limit when orMore is set. More than nine are refused
  // so that n never overflows an int, and fewer than width fail, so width 2 on "5:" fails.
  size_t end = at;
  while (end < s.size() && s[end] >= '0' && s[end] <= '9' && (orMore || end - at < width)) {
    ++end;
  }
  if (end - at < width || end - at > 9) {
    return std::nullopt;
  }
  int n = 0;
  for (size_t i = at; i < end; ++i) {
    n = n * 10 + (s[i] - '0');
  }
  at = end;
  return n;
}

bool expect(std::string_view s, size_t& at, char c) {
  if (at < s.size() && s[at] == c) {
    ++at;
    return true;
  }
  return false;
}

// "yyyy-mm-dd" or "mm/dd/yyyy".
std::optional<ado::Date> readDate(std::string_view s, size_t& at) {
  ado::Date d;
  size_t p = at;
  // The ISO form is tried first. Once a four-digit year and a '-' are read, any later failure
  // gives nothing instead of falling back to mm/dd/yyyy.
  auto year = field(s, p, 4);
  if (year && expect(s, p, '-')) {
    auto month = field(s, p, 2);
    auto day = month && expect(s, p, '-') ? field(s, p, 2) : std::nullopt;
    if (!day) {
      return std::nullopt;
    }
    // at moves only on success, so a failed read leaves the caller's position as it was.
    at = p;
    return ado::Date{*year, *month, *day};
  }
  p = at;
  auto month = field(s, p, 2);
  auto day = month && expect(s, p, '/') ? field(s, p, 2) : std::nullopt;
  auto yearUs = day && expect(s, p, '/') ? field(s, p, 4) : std::nullopt;
  if (!yearUs) {
    return std::nullopt;
  }
  at = p;
  d = {*yearUs, *month, *day};
  return d;
}

// "[-]hh:nn:ss[.f]" with one to six digits of fraction.
std::optional<ado::Time> readTime(std::string_view s, size_t& at) {
  ado::Time t;
  t.negative = expect(s, at, '-');
  // The hour takes two or more digits, so three-digit MySQL hours read but a one-digit hour does
  // not.
  auto hour = field(s, at, 2, true);
  auto minute = hour && expect(s, at, ':') ? field(s, at, 2) : std::nullopt;
  auto second = minute && expect(s, at, ':') ? field(s, at, 2) : std::nullopt;
  if (!second) {
    return std::nullopt;
  }
  t.hour = *hour;
  t.minute = *minute;
  t.second = *second;
  if (expect(s, at, '.')) {
    int digits = 0;
    // At most six fraction digits are read and the rest are padded with zeros, so ".5" gives
    // 500000. A seventh digit stays unread, which makes the caller's end-of-text check fail.
    for (; at < s.size() && s[at] >= '0' && s[at] <= '9' && digits < 6; ++at, ++digits) {
      t.microsecond = t.microsecond * 10 + (s[at] - '0');
    }
    if (digits == 0) {
      return std::nullopt;
    }
    for (; digits < 6; ++digits) {
      t.microsecond *= 10;
    }
  }
  return t;
}

// Drops the fraction digits past keptDigits. With 4 the unit is 100, so 123456 becomes 123400.
ado::Time cut(ado::Time t, int keptDigits) {
  int unit = 1;
  for (int i = keptDigits; i < 6; ++i) {
    unit *= 10;
  }
  t.microsecond -= t.microsecond % unit;
  return t;
}

// Text says `v`, a date or time; times cut to `keptDigits`.
bool dateTimeTextSays(std::string_view s, const ado::Value& v, int keptDigits) {
  size_t at = 0;
  if (const auto* t = std::get_if<ado::Time>(&v)) {
    const auto read = readTime(s, at);
    // A Time must take up the whole text.
    return read && at == s.size() && *read == cut(*t, keptDigits);
  }
  const auto readDay = readDate(s, at);
  if (!readDay) {
    return false;
  }
  ado::Time readClock;
  // A date may stand alone or be followed by one space and a non-negative time. A Date value then
  // needs that time to equal a default ado::Time.
  if (at < s.size()) {
    const auto clock = expect(s, at, ' ') ? readTime(s, at) : std::nullopt;
    if (!clock || clock->negative || at != s.size()) {
      return false;
    }
    readClock = *clock;
  }
  if (const auto* d = std::get_if<ado::Date>(&v)) {
    return *readDay == *d && readClock == ado::Time{};
  }
  if (const auto* dt = std::get_if<ado::DateTime>(&v)) {
    return *readDay == dt->date && readClock == cut(dt->time, keptDigits);
  }
  return false;
}

// The token says `v`; times are cut to `keptDigits` digits of fraction.
bool says(const Token& token, const ado::Value& v, int keptDigits) {
  if (std::holds_alternative<ado::Null>(v) || token.kind == Token::Kind::Null) {
    return std::holds_alternative<ado::Null>(v) && token.kind == Token::Kind::Null;
  }
  if (token.kind == Token::Kind::Number) {
    return numberSays(token.text, v);
  }
  // Characters or bytes: as the value is written out in text.
  if (const auto* t = std::get_if<ado::Text>(&v)) {
    return token.text == t->bytes;
  }
  if (const auto* b = std::get_if<ado::Bytes>(&v)) {
    return token.text == b->bytes;
  }
  if (const auto* b = std::get_if<bool>(&v)) {
    return token.text == (*b ? "True" : "False");
  }
  if (std::holds_alternative<ado::Date>(v) || std::holds_alternative<ado::Time>(v) ||
      std::holds_alternative<ado::DateTime>(v)) {
    return dateTimeTextSays(token.text, v, keptDigits);
  }
  // Anything else in quotes, such as a number, is read as the number's text, so '12.5' may say the
  // double 12.5.
  return numberSays(token.text, v);
}

std::string printable(std::string_view s) {
  std::string out;
  for (unsigned char c : s) {
    // Control bytes, non-ASCII bytes and the backslash become \xNN. This keeps messages on one
    // line, and an escape cannot be mistaken for the bytes themselves.
    if (c < 0x20 || c >= 0x7F || c == '\\') {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::string describe(const ado::Value& v) {
  // kKinds is indexed by v.index(), so its order must follow the alternatives of ado::Value.
  static const char* const kKinds[] = {"Null",    "bool", "int64", "uint64", "float", "double",
                                       "Decimal", "Text", "Bytes", "Date",   "Time",  "DateTime"};
  std::string text = printable(ado::toText(v));
  if (const auto* d = std::get_if<double>(&v)) {
    char bits[64];
    // %a prints the exact binary value, which tells apart values that toText may show alike.
    std::snprintf(bits, sizeof bits, " (%a)", *d);
    text += bits;
  } else if (const auto* f = std::get_if<float>(&v)) {
    char bits[64];
    std::snprintf(bits, sizeof bits, " (%a)", static_cast<double>(*f));
    text += bits;
  }
  return std::string(kKinds[v.index()]) + " " + text;
}

}  // namespace

std::string CheckValueRendering(std::string_view bytes) {
  FuzzInput in(bytes);
  const bool toFirebird = (in.Byte() & 1) != 0;
  const engine::Dialect& dialect = toFirebird ? engine::FirebirdTarget() : engine::MySqlTarget();
  const engine::TargetColumn c = column(in, toFirebird);
  // A Firebird target is fed values as MySQL holds them, and a MySQL target is fed values from
  // Firebird.
  const ado::Value v = value(in, toFirebird ? kFromMySql : kFromFirebird);
  const std::string where =
      describe(v) + " for a " + std::string(dialect.TargetName()) + " " + c.type + ": ";

  // Render's text must be one token the server reads that says the value. A Parameter's bound
  // value must match that token too, and a refusal must carry a reason.
  const engine::RenderedValue r = dialect.Render(v, c);
  const std::optional<Token> token = readToken(r.text);
  if (!token) {
    return where + "rendered as " + printable(r.text) + ", which the server does not read";
  }
  // Firebird keeps a time to the ten-thousandth of a second; what it is sent
  // for its own TIME and TIMESTAMP columns is cut there. Everything else, and
  // a refused value's text, says the value exactly.
  const bool cutToTarget =
      toFirebird && r.kind != engine::RenderedValue::Kind::Refused &&
      (c.form == engine::ValueForm::Time || c.form == engine::ValueForm::Timestamp);
  if (!says(*token, v, cutToTarget ? 4 : 6)) {
    return where + "rendered as " + printable(r.text) + ", which says another value";
  }
  // Firebird refuses a date with a time of day, even midnight, for a DATE
  // (MySQL takes one with a midnight).
  if (toFirebird && c.form == engine::ValueForm::Date && std::holds_alternative<ado::Date>(v) &&
      token->kind == Token::Kind::Characters && token->text.find(' ') != std::string::npos) {
    return where + "rendered as " + printable(r.text) + ", a time of day for a date column";
  }
  // Parameters are compared with all six fraction digits, whatever the column.
  if (r.kind == engine::RenderedValue::Kind::Parameter && !says(*token, r.parameter, 6)) {
    return where + "bound as " + describe(r.parameter) + " but written as " + printable(r.text);
  }
  if (r.kind == engine::RenderedValue::Kind::Refused && r.refusal.empty()) {
    return where + "refused without a reason";
  }

  const std::string before = "INSERT INTO t VALUES (1, ";
  std::string statement = before;
  // AppendLiteral must agree with Render. It appends exactly Render's text when that text is a
  // Literal, and leaves the statement untouched when it declines.
  if (dialect.AppendLiteral(v, c, statement)) {
    if (r.kind != engine::RenderedValue::Kind::Literal || statement != before + r.text) {
      return where + "AppendLiteral wrote " + printable(statement.substr(before.size())) +
             " where Render gives " + printable(r.text) +
             (r.kind == engine::RenderedValue::Kind::Literal ? "" : " to be sent apart");
    }
  } else if (statement != before) {
    return where + "AppendLiteral declined but left " + printable(statement.substr(before.size()));
  }
  return {};
}

}  // namespace fuzz
