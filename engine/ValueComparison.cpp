#include "engine/ValueComparison.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#include "engine/CopiedText.h"
#include "engine/ValueText.h"

namespace engine {
namespace {

// Firebird keeps times to the ten-thousandth of a second; the copy cuts finer
// MySQL fractions to that.
constexpr int kTimeDigits = 4;

// What a column holds, by the type code the data-access layer gives it.
enum class Nature { Integer, Boolean, Exact, Float, Double, Text, Bytes, Date, Time, DateTime };

Nature natureOf(const ado::FieldInfo& f) {
  switch (static_cast<std::int16_t>(f.type)) {
    case ado::adBoolean:
      return Nature::Boolean;
    case ado::adTinyInt:
    case ado::adUnsignedTinyInt:
    case ado::adSmallInt:
    case ado::adUnsignedSmallInt:
    case ado::adInteger:
    case ado::adUnsignedInt:
    case ado::adBigInt:
    case ado::adUnsignedBigInt:
      return Nature::Integer;
    case ado::adNumeric:
    case ado::adDecimal:
    case ado::adVarNumeric:
    case ado::adCurrency:
      return Nature::Exact;
    case ado::adSingle:
      return Nature::Float;
    case ado::adDouble:
      return Nature::Double;
    case ado::adBinary:
    case ado::adVarBinary:
    case ado::adLongVarBinary:
      return Nature::Bytes;
    case ado::adDate:
    case ado::adDBDate:
      return Nature::Date;
    case ado::adDBTime:
      return Nature::Time;
    case ado::adDBTimeStamp:
      return Nature::DateTime;
    default:
      return Nature::Text;
  }
}

bool numeric(Nature n) {
  return n == Nature::Integer || n == Nature::Boolean || n == Nature::Exact || n == Nature::Float ||
         n == Nature::Double;
}

bool isZeroDate(const ado::Date& d) {
  return d.month == 0 || d.day == 0;
}

bool isNullUnderCopyRules(const ado::Value& v) {
  if (ado::isNull(v)) {
    return true;
  }
  if (const auto* d = std::get_if<ado::Date>(&v)) {
    return isZeroDate(*d);
  }
  if (const auto* dt = std::get_if<ado::DateTime>(&v)) {
    return isZeroDate(dt->date);
  }
  return false;
}

// "-0012.3400" as "-12.34", "-0.0" as "0"; nothing when it is no plain
// decimal number.
std::optional<std::string> canonicalDecimal(std::string_view s) {
  bool negative = false;
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  const size_t point = s.find('.');
  std::string_view whole = s.substr(0, point);
  std::string_view fraction = point == std::string_view::npos ? "" : s.substr(point + 1);
  if (whole.empty() && fraction.empty()) {
    return std::nullopt;
  }
  for (const std::string_view part : {whole, fraction}) {
    for (const char c : part) {
      if (c < '0' || c > '9') {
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
  if (whole.empty() && fraction.empty()) {
    return std::string("0");
  }
  std::string out = negative ? "-" : "";
  out += whole.empty() ? std::string_view("0") : whole;
  if (!fraction.empty()) {
    out += '.';
    out += fraction;
  }
  return out;
}

// Orders two canonical decimals by value.
int compareDecimals(std::string_view a, std::string_view b) {
  const bool aNegative = !a.empty() && a[0] == '-';
  const bool bNegative = !b.empty() && b[0] == '-';
  if (aNegative != bNegative) {
    return aNegative ? -1 : 1;
  }
  if (aNegative) {
    a.remove_prefix(1);
    b.remove_prefix(1);
  }
  const std::string_view aWhole = a.substr(0, a.find('.'));
  const std::string_view bWhole = b.substr(0, b.find('.'));
  int order = 0;
  if (aWhole.size() != bWhole.size()) {
    order = aWhole.size() < bWhole.size() ? -1 : 1;
  } else {
    // Same number of digits before the point: the texts order as the numbers
    // (the fractions carry no trailing zeros).
    const int c = a.compare(b);
    order = c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  return aNegative ? -order : order;
}

// A value's text as the copy would write it into a text column of the other
// database.
std::string copiedText(const ado::Value& v, Side side) {
  if (const auto* t = std::get_if<ado::Text>(&v)) {
    return t->bytes;
  }
  if (const auto* b = std::get_if<ado::Bytes>(&v)) {
    return b->bytes;
  }
  return side == Side::MySql ? TextCopiedToFirebird(v) : TextCopiedToMySql(v);
}

std::optional<std::string> numberText(const ado::Value& v) {
  if (const auto* n = std::get_if<std::int64_t>(&v)) {
    return std::to_string(*n);
  }
  if (const auto* u = std::get_if<std::uint64_t>(&v)) {
    return std::to_string(*u);
  }
  if (const auto* b = std::get_if<bool>(&v)) {
    return std::string(*b ? "1" : "0");
  }
  if (const auto* d = std::get_if<ado::Decimal>(&v)) {
    return canonicalDecimal(d->text);
  }
  return std::nullopt;
}

template <class Floating>
std::optional<Floating> floatingOf(const ado::Value& v) {
  if (const auto* f = std::get_if<float>(&v)) {
    return static_cast<Floating>(*f);
  }
  if (const auto* d = std::get_if<double>(&v)) {
    if constexpr (sizeof(Floating) == sizeof(double)) {
      return *d;
    } else {
      return std::nullopt;  // a double is not one of a pair of single columns
    }
  }
  // An exact number bound into a floating-point column is read as the
  // server reads its text: to the nearest.
  const std::optional<std::string> text = numberText(v);
  if (!text) {
    return std::nullopt;
  }
  Floating f{};
  const auto r = std::from_chars(text->data(), text->data() + text->size(), f);
  if (r.ec != std::errc() || r.ptr != text->data() + text->size()) {
    return std::nullopt;
  }
  return f;
}

template <class Floating>
void appendBits(std::string& out, Floating f) {
  char bytes[sizeof f];
  std::memcpy(bytes, &f, sizeof f);
  out.append(bytes, sizeof f);
}

void appendDigits(std::string& out, long long n, int width) {
  const std::string digits = std::to_string(n);
  out.append(digits.size() < static_cast<size_t>(width) ? width - digits.size() : 0, '0');
  out += digits;
}

// A time of day in fixed width, cut to Firebird's precision: texts of equal
// width order as the times do.
void appendTimeOfDay(std::string& out, const ado::Time& t) {
  const ado::Time kept = TruncatedTime(t, kTimeDigits);
  appendDigits(out, kept.hour, 2);
  out += ':';
  appendDigits(out, kept.minute, 2);
  out += ':';
  appendDigits(out, kept.second, 2);
  out += '.';
  appendDigits(out, kept.microsecond / 100, 4);
}

// A time of the MySQL kind (negative, or past a day) as ten-thousandths of a
// second.
std::int64_t timeTicks(const ado::Time& t) {
  const ado::Time kept = TruncatedTime(t, kTimeDigits);
  const std::int64_t ticks =
      ((static_cast<std::int64_t>(kept.hour) * 60 + kept.minute) * 60 + kept.second) * 10000 +
      kept.microsecond / 100;
  return t.negative ? -ticks : ticks;
}

// A value that is not of the kind its pair of columns is compared as: kept
// apart from every form of that kind by its mark, and compared by its text.
void appendStray(const ado::Value& v, Side side, std::string& out) {
  out += '?';
  out += copiedText(v, side);
}

// The compared form of a value that is not NULL, without its frame. False
// for a stray value.
bool appendPayload(const ado::Value& v, Side side, ComparedAs as, std::string& out) {
  switch (as) {
    case ComparedAs::Number:
      if (const std::optional<std::string> text = numberText(v)) {
        out += *text;
        return true;
      }
      break;
    case ComparedAs::Float:
      if (const std::optional<float> f = floatingOf<float>(v)) {
        appendBits(out, *f);
        return true;
      }
      break;
    case ComparedAs::Double:
      if (const std::optional<double> d = floatingOf<double>(v)) {
        appendBits(out, *d);
        return true;
      }
      break;
    case ComparedAs::Text:
    case ComparedAs::Bytes:
      out += copiedText(v, side);
      return true;
    case ComparedAs::Date:
      if (const auto* d = std::get_if<ado::Date>(&v)) {
        AppendIsoDate(out, *d);
        return true;
      }
      break;
    case ComparedAs::DateTime:
      if (const auto* d = std::get_if<ado::Date>(&v)) {
        AppendIsoDate(out, *d);
        appendTimeOfDay(out += ' ', ado::Time{});
        return true;
      }
      if (const auto* dt = std::get_if<ado::DateTime>(&v)) {
        AppendIsoDate(out, dt->date);
        appendTimeOfDay(out += ' ', dt->time);
        return true;
      }
      break;
    case ComparedAs::Time:
      if (const auto* t = std::get_if<ado::Time>(&v)) {
        out += std::to_string(timeTicks(*t));
        return true;
      }
      break;
  }
  appendStray(v, side, out);
  return false;
}

std::string payload(const ado::Value& v, Side side, ComparedAs as, bool* proper = nullptr) {
  std::string out;
  const bool ok = appendPayload(v, side, as, out);
  if (proper != nullptr) {
    *proper = ok;
  }
  return out;
}

template <class T>
int threeWay(const T& a, const T& b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

ComparedAs ComparisonOf(const ado::FieldInfo& mysql, const ado::FieldInfo& firebird) {
  const Nature m = natureOf(mysql);
  const Nature f = natureOf(firebird);
  if (m == Nature::Bytes || f == Nature::Bytes) {
    return ComparedAs::Bytes;
  }
  if (m == Nature::Text || f == Nature::Text) {
    return ComparedAs::Text;
  }
  if (numeric(m) && numeric(f)) {
    if (m == Nature::Double || f == Nature::Double) {
      return ComparedAs::Double;
    }
    if (m == Nature::Float || f == Nature::Float) {
      return ComparedAs::Float;
    }
    return ComparedAs::Number;
  }
  if (m == Nature::Date && f == Nature::Date) {
    return ComparedAs::Date;
  }
  if ((m == Nature::Date || m == Nature::DateTime) &&
      (f == Nature::Date || f == Nature::DateTime)) {
    return ComparedAs::DateTime;
  }
  if (m == Nature::Time && f == Nature::Time) {
    return ComparedAs::Time;
  }
  return ComparedAs::Text;
}

void AppendComparedForm(const ado::Value& value, Side side, ComparedAs as, std::string& out) {
  if (isNullUnderCopyRules(value)) {
    out += 'N';
    return;
  }
  // 'V', the payload's length in four bytes, the payload.
  out += 'V';
  const size_t lengthAt = out.size();
  out.append(4, '\0');
  appendPayload(value, side, as, out);
  const auto length = static_cast<std::uint32_t>(out.size() - lengthAt - 4);
  for (int i = 0; i < 4; ++i) {
    out[lengthAt + i] = static_cast<char>((length >> (8 * i)) & 0xFF);
  }
}

bool SameUnderCopyRules(const ado::Value& mysql, const ado::Value& firebird, ComparedAs as) {
  const bool mysqlNull = isNullUnderCopyRules(mysql);
  const bool firebirdNull = isNullUnderCopyRules(firebird);
  if (mysqlNull || firebirdNull) {
    return mysqlNull == firebirdNull;
  }
  // The common cases without building the forms.
  if (as == ComparedAs::Text || as == ComparedAs::Bytes) {
    const auto* mt = std::get_if<ado::Text>(&mysql);
    const auto* ft = std::get_if<ado::Text>(&firebird);
    if (mt != nullptr && ft != nullptr) {
      return mt->bytes == ft->bytes;
    }
  }
  if (as == ComparedAs::Number) {
    const auto* mi = std::get_if<std::int64_t>(&mysql);
    const auto* fi = std::get_if<std::int64_t>(&firebird);
    if (mi != nullptr && fi != nullptr) {
      return *mi == *fi;
    }
  }
  return payload(mysql, Side::MySql, as) == payload(firebird, Side::Firebird, as);
}

int CompareKeyValues(const ado::Value& a, Side aSide, const ado::Value& b, Side bSide,
                     ComparedAs as) {
  const bool aNull = isNullUnderCopyRules(a);
  const bool bNull = isNullUnderCopyRules(b);
  if (aNull || bNull) {
    return aNull == bNull ? 0 : (aNull ? -1 : 1);
  }
  bool aProper = false;
  bool bProper = false;
  const std::string pa = payload(a, aSide, as, &aProper);
  const std::string pb = payload(b, bSide, as, &bProper);
  if (!aProper || !bProper) {
    return threeWay(pa, pb);
  }
  switch (as) {
    case ComparedAs::Number:
      return compareDecimals(pa, pb);
    case ComparedAs::Float: {
      float x, y;
      std::memcpy(&x, pa.data(), sizeof x);
      std::memcpy(&y, pb.data(), sizeof y);
      return threeWay(x, y);
    }
    case ComparedAs::Double: {
      double x, y;
      std::memcpy(&x, pa.data(), sizeof x);
      std::memcpy(&y, pb.data(), sizeof y);
      return threeWay(x, y);
    }
    case ComparedAs::Time:
      return threeWay(std::stoll(pa), std::stoll(pb));
    default:
      // Text and bytes by their bytes (as unsigned values, as the servers'
      // binary orders do); dates in their fixed-width text.
      return threeWay(pa, pb);
  }
}

}  // namespace engine
