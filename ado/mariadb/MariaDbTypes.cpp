/*
 * Maps each MariaDB result field to an ADO-style column description and reads its cells from
 * either the text or the binary protocol. mariaDbColumn folds the protocol type with normalType
 * and picks a Variant from the character set, flags and extended metadata. It then looks that pair
 * up, with the field's length, in kTypes through rowFor, and describe fills the ADO type, size,
 * precision and scale from the chosen row. The row's decode kind is stored on the column and
 * steers mariaDbTextValue, mariaDbBinaryValue and mariaDbBufferType, so a binary buffer must be
 * bound with the type mariaDbBufferType gives for that same decode kind. Cells that fail to parse
 * fall back to text, and parsed dates with a zero month or day read as null.
 */
#include "ado/mariadb/MariaDbTypes.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>

namespace ado::detail {
namespace {

// Character set number the code treats as binary: a string or blob field in it reads as bytes, not
// text.
constexpr unsigned kBinaryCharset = 63;
// ADO sizes are 32-bit: the longest types report the largest size there is.
constexpr long long kLongest = std::numeric_limits<std::int32_t>::max();

// What tells rows of the same protocol type apart.
enum class Variant { Any, Text, Binary, Enum, Set, Json, Bit1, BitN };

// Where a column's DefinedSize comes from.
enum class Size {
  Fixed,  // the row's `size`
  Chars,  // the declared length in characters
  Bytes,  // the declared length in bytes
};

// One row of the lookup table. rowFor takes the first row whose type matches, whose variant is Any
// or equal, and whose maxLength is 0 or at least the column's length. Rows of one type must
// therefore run from shortest to longest, with the unbounded row last.
struct TypeRow {
  enum_field_types type;  // as the protocol reports it, after normalType()
  Variant variant;
  long long maxLength;  // the largest length (characters or bytes) of this row; 0: any
  const char* name;
  MariaDbDecode decode;
  // adoType is used for signed columns and adoUnsignedType when the field has UNSIGNED_FLAG;
  // precision and unsignedPrecision are chosen the same way for integer and floating rows.
  int adoType;
  int adoUnsignedType;
  Size sizing;
  // Read only when sizing is Fixed; Chars and Bytes rows leave it 0 and take the column's own
  // length instead.
  long long size;
  int precision;  // 0: the declared precision (DECIMAL)
  int unsignedPrecision;
};

using D = MariaDbDecode;

// What the classic ODBC driver reported for each type. Precision and scale
// of the non-numeric types are the 255 the driver gave for "not applicable".
constexpr TypeRow kTypes[] = {
    {MYSQL_TYPE_TINY, Variant::Any, 0, "TINYINT", D::Integer, adTinyInt, adUnsignedTinyInt,
     Size::Fixed, 1, 3, 3},
    {MYSQL_TYPE_SHORT, Variant::Any, 0, "SMALLINT", D::Integer, adSmallInt, adUnsignedSmallInt,
     Size::Fixed, 2, 5, 5},
    {MYSQL_TYPE_YEAR, Variant::Any, 0, "YEAR", D::Integer, adSmallInt, adUnsignedSmallInt,
     Size::Fixed, 2, 5, 5},
    {MYSQL_TYPE_INT24, Variant::Any, 0, "MEDIUMINT", D::Integer, adInteger, adUnsignedInt,
     Size::Fixed, 4, 8, 8},
    {MYSQL_TYPE_LONG, Variant::Any, 0, "INT", D::Integer, adInteger, adUnsignedInt, Size::Fixed, 4,
     10, 10},
    {MYSQL_TYPE_LONGLONG, Variant::Any, 0, "BIGINT", D::Integer, adBigInt, adUnsignedBigInt,
     Size::Fixed, 8, 19, 20},
    {MYSQL_TYPE_NEWDECIMAL, Variant::Any, 0, "DECIMAL", D::Decimal, adNumeric, adNumeric,
     Size::Fixed, 19, 0, 0},
    {MYSQL_TYPE_FLOAT, Variant::Any, 0, "FLOAT", D::Float, adSingle, adSingle, Size::Fixed, 4, 7,
     7},
    {MYSQL_TYPE_DOUBLE, Variant::Any, 0, "DOUBLE", D::Double, adDouble, adDouble, Size::Fixed, 8,
     15, 15},
    {MYSQL_TYPE_DATE, Variant::Any, 0, "DATE", D::Date, adDBDate, adDBDate, Size::Fixed, 6, 255,
     255},
    {MYSQL_TYPE_TIME, Variant::Any, 0, "TIME", D::Time, adDBTime, adDBTime, Size::Fixed, 6, 255,
     255},
    {MYSQL_TYPE_DATETIME, Variant::Any, 0, "DATETIME", D::DateTime, adDBTimeStamp, adDBTimeStamp,
     Size::Fixed, 16, 19, 19},
    {MYSQL_TYPE_TIMESTAMP, Variant::Any, 0, "TIMESTAMP", D::DateTime, adDBTimeStamp, adDBTimeStamp,
     Size::Fixed, 16, 19, 19},
    {MYSQL_TYPE_BIT, Variant::Bit1, 0, "BIT", D::Boolean, adBoolean, adBoolean, Size::Fixed, 2, 255,
     255},
    {MYSQL_TYPE_BIT, Variant::BitN, 0, "BIT", D::Bytes, adBinary, adBinary, Size::Bytes, 0, 255,
     255},
    {MYSQL_TYPE_STRING, Variant::Enum, 0, "ENUM", D::Text, adWChar, adWChar, Size::Chars, 0, 255,
     255},
    {MYSQL_TYPE_STRING, Variant::Set, 0, "SET", D::Text, adWChar, adWChar, Size::Chars, 0, 255,
     255},
    {MYSQL_TYPE_STRING, Variant::Text, 0, "CHAR", D::Text, adWChar, adWChar, Size::Chars, 0, 255,
     255},
    {MYSQL_TYPE_STRING, Variant::Binary, 0, "BINARY", D::Bytes, adBinary, adBinary, Size::Bytes, 0,
     255, 255},
    {MYSQL_TYPE_VAR_STRING, Variant::Text, 0, "VARCHAR", D::Text, adVarWChar, adVarWChar,
     Size::Chars, 0, 255, 255},
    {MYSQL_TYPE_VAR_STRING, Variant::Binary, 0, "VARBINARY", D::Bytes, adVarBinary, adVarBinary,
     Size::Bytes, 0, 255, 255},
    // JSON is LONGTEXT with a check; the server marks it in the extended metadata.
    {MYSQL_TYPE_BLOB, Variant::Json, 0, "JSON", D::Text, adLongVarWChar, adLongVarWChar,
     Size::Fixed, kLongest, 255, 255},
    // Every TEXT and BLOB type comes as MYSQL_TYPE_BLOB; its length tells the class.
    {MYSQL_TYPE_BLOB, Variant::Text, 255, "TINYTEXT", D::Text, adLongVarWChar, adLongVarWChar,
     Size::Fixed, 255, 255, 255},
    {MYSQL_TYPE_BLOB, Variant::Text, 65535, "TEXT", D::Text, adLongVarWChar, adLongVarWChar,
     Size::Fixed, 65535, 255, 255},
    {MYSQL_TYPE_BLOB, Variant::Text, 16777215, "MEDIUMTEXT", D::Text, adLongVarWChar,
     adLongVarWChar, Size::Fixed, 16777215, 255, 255},
    {MYSQL_TYPE_BLOB, Variant::Text, 0, "LONGTEXT", D::Text, adLongVarWChar, adLongVarWChar,
     Size::Fixed, kLongest, 255, 255},
    {MYSQL_TYPE_BLOB, Variant::Binary, 255, "TINYBLOB", D::Bytes, adLongVarBinary, adLongVarBinary,
     Size::Fixed, 255, 255, 255},
    {MYSQL_TYPE_BLOB, Variant::Binary, 65535, "BLOB", D::Bytes, adLongVarBinary, adLongVarBinary,
     Size::Fixed, 65535, 255, 255},
    {MYSQL_TYPE_BLOB, Variant::Binary, 16777215, "MEDIUMBLOB", D::Bytes, adLongVarBinary,
     adLongVarBinary, Size::Fixed, 16777215, 255, 255},
    {MYSQL_TYPE_BLOB, Variant::Binary, 0, "LONGBLOB", D::Bytes, adLongVarBinary, adLongVarBinary,
     Size::Fixed, kLongest, 255, 255},
    {MYSQL_TYPE_GEOMETRY, Variant::Any, 0, "GEOMETRY", D::Bytes, adLongVarBinary, adLongVarBinary,
     Size::Fixed, kLongest, 255, 255},
    {MYSQL_TYPE_NULL, Variant::Any, 0, "NULL", D::Null, adVarWChar, adVarWChar, Size::Fixed, 0, 255,
     255},
};

// Types the table does not name (none the server sends today) are read as
// what their character set says.
constexpr TypeRow kUnknownText = {MYSQL_TYPE_VAR_STRING,
                                  Variant::Text,
                                  0,
                                  "UNKNOWN",
                                  D::Text,
                                  adVarWChar,
                                  adVarWChar,
                                  Size::Chars,
                                  0,
                                  255,
                                  255};
// Fallback for an unlisted type whose variant is Binary; every other unlisted type gets
// kUnknownText.
constexpr TypeRow kUnknownBytes = {
    MYSQL_TYPE_VAR_STRING, Variant::Binary, 0, "UNKNOWN", D::Bytes, adVarBinary,
    adVarBinary,           Size::Bytes,     0, 255,       255};

// Folds the protocol's synonyms into the types the table lists.
enum_field_types normalType(enum_field_types t) {
  // After this, rowFor and variantOf see one code per kind of table row. For example, a
  // MYSQL_TYPE_ENUM field looks up the MYSQL_TYPE_STRING rows, where the variant tells ENUM apart.
  switch (t) {
    case MYSQL_TYPE_VARCHAR:
      return MYSQL_TYPE_VAR_STRING;
    case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB:
    case MYSQL_TYPE_JSON:
      return MYSQL_TYPE_BLOB;
    case MYSQL_TYPE_ENUM:
    case MYSQL_TYPE_SET:
      return MYSQL_TYPE_STRING;
    case MYSQL_TYPE_NEWDATE:
      return MYSQL_TYPE_DATE;
    case MYSQL_TYPE_DECIMAL:
      return MYSQL_TYPE_NEWDECIMAL;
    default:
      return t;
  }
}

// JSON may come as its own protocol type or as a BLOB whose extended format-name attribute is
// "json"; a failing attribute call counts as not JSON.
bool isJson(const MYSQL_FIELD& field) {
  if (field.type == MYSQL_TYPE_JSON) {
    return true;
  }
  MARIADB_CONST_STRING format{};
  return mariadb_field_attr(&format, &field, MARIADB_FIELD_ATTR_FORMAT_NAME) == 0 &&
         std::string_view(format.str, format.length) == "json";
}

// Reads the raw field.type as well as the folded one, because folding hides ENUM and SET; the
// flags catch them when they arrive as plain MYSQL_TYPE_STRING.
Variant variantOf(const MYSQL_FIELD& field) {
  const bool binary = field.charsetnr == kBinaryCharset;
  switch (normalType(field.type)) {
    case MYSQL_TYPE_BIT:
      // Only BIT(1) becomes a Boolean. Here field.length is still the width in bits, before
      // mariaDbColumn turns it into bytes.
      return field.length == 1 ? Variant::Bit1 : Variant::BitN;
    case MYSQL_TYPE_STRING:
      if (field.type == MYSQL_TYPE_ENUM || (field.flags & ENUM_FLAG) != 0) {
        return Variant::Enum;
      }
      if (field.type == MYSQL_TYPE_SET || (field.flags & SET_FLAG) != 0) {
        return Variant::Set;
      }
      return binary ? Variant::Binary : Variant::Text;
    case MYSQL_TYPE_VAR_STRING:
      return binary ? Variant::Binary : Variant::Text;
    case MYSQL_TYPE_BLOB:
      if (isJson(field)) {
        return Variant::Json;
      }
      return binary ? Variant::Binary : Variant::Text;
    default:
      return Variant::Any;
  }
}

// Length is in characters for character-like variants and in bytes otherwise, as mariaDbColumn
// passes it. Example: a text BLOB of 65535 bytes in a 4-byte character set is 16383 characters.
// That is past TINYTEXT's 255 but within TEXT's 65535, so the row is TEXT.
const TypeRow& rowFor(enum_field_types type, Variant variant, long long length) {
  for (const TypeRow& row : kTypes) {
    if (row.type == type && (row.variant == Variant::Any || row.variant == variant) &&
        (row.maxLength == 0 || length <= row.maxLength)) {
      return row;
    }
  }
  // No row matched: Binary gets the bytes fallback, and every other variant, Any included, reads
  // as UNKNOWN text.
  return variant == Variant::Binary ? kUnknownBytes : kUnknownText;
}

// The most bytes one character takes in the set. An unknown set or a zero width counts as 1, so
// the division in mariaDbColumn never divides by zero.
unsigned bytesPerChar(unsigned charsetnr) {
  const MARIADB_CHARSET_INFO* cs = mariadb_get_charset_by_nr(charsetnr);
  return cs != nullptr && cs->char_maxlen > 0 ? cs->char_maxlen : 1;
}

// Fills the ADO-facing fields of f from the row and from the facts already stored in f.native, so
// mariaDbColumn must fill native first.
void describe(FieldInfo& f, const TypeRow& row) {
  const NativeColumn& n = f.native;
  f.type = n.isUnsigned ? row.adoUnsignedType : row.adoType;
  switch (row.sizing) {
    case Size::Fixed:
      f.definedSize = row.size;
      break;
    case Size::Chars:
      // Declared lengths are clamped to kLongest so they fit ADO's 32-bit sizes.
      f.definedSize = std::min(n.lengthChars, kLongest);
      break;
    case Size::Bytes:
      f.definedSize = std::min(n.lengthBytes, kLongest);
      break;
  }
  // DECIMAL takes the precision and scale worked out from the declaration in mariaDbColumn; the
  // row's 0 is not used.
  if (row.decode == D::Decimal) {
    f.precision = n.precision;
    f.numericScale = n.scale;
  } else if (row.decode == D::Integer || row.decode == D::Float || row.decode == D::Double) {
    f.precision = n.isUnsigned ? row.unsignedPrecision : row.precision;
    f.numericScale = 0;
  } else if (row.decode == D::DateTime) {
    f.precision = row.precision;
    f.numericScale = n.scale;
  } else {
    // Dates, times, text, bytes, BIT and NULL rows report 255 as scale, the value kTypes uses for
    // not applicable.
    f.precision = row.precision;
    f.numericScale = 255;
  }
}

// --- reading values -------------------------------------------------------

template <class Number>
std::optional<Number> parseNumber(std::string_view s) {
  // Succeeds only when from_chars consumes the whole text. Leading spaces, a '+', trailing
  // characters or an out-of-range value all give nullopt, and the cell then falls back to text.
  Number n{};
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
  if (ec != std::errc() || end != s.data() + s.size()) {
    return std::nullopt;
  }
  return n;
}

// Reads exactly `digits` decimal digits at `pos`.
std::optional<int> fixedDigits(std::string_view s, size_t pos, size_t digits) {
  // Checks the range first, so substr never throws on a short input.
  if (pos + digits > s.size()) {
    return std::nullopt;
  }
  return parseNumber<int>(s.substr(pos, digits));
}

std::optional<Date> parseDate(std::string_view s) {
  // Accepts only the 10-character YYYY-MM-DD shape; the digit groups are read by fixedDigits.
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
  // The hour has no fixed width, so the first colon ends it. After the colon there must be at
  // least "mm:ss", which reaches colon + 6, with a second colon at colon + 3.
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
    // A fraction of 1 to 6 digits is padded on the right to microseconds. For example,
    // "-838:59:59.5" parses as negative, 838 h, 59 min, 59 s, and ".5" becomes "500000", that is
    // 500000 µs.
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
  // Needs at least the 19 characters of "YYYY-MM-DD hh:mm:ss", with a space at index 10. The time
  // part goes through parseTime and is then limited to a non-negative hour from 0 to 23.
  if (s.size() < 19 || s[10] != ' ') {
    return std::nullopt;
  }
  auto d = parseDate(s.substr(0, 10));
  auto t = parseTime(s.substr(11));
  if (!d || !t || t->negative || t->hour > 23) {
    return std::nullopt;
  }
  return DateTime{*d, *t};
}

// MySQL keeps dates with a zero month or day ("0000-00-00" above all) that
// are no dates at all; they read as null, as the classic driver gave them.
bool isZeroDate(const Date& d) {
  return d.month == 0 || d.day == 0;
}

Value dateValue(const Date& d) {
  return isZeroDate(d) ? Value(Null{}) : Value(d);
}

Value dateTimeValue(const DateTime& dt) {
  return isZeroDate(dt.date) ? Value(Null{}) : Value(dt);
}

// A cell that does not read as its column's kind keeps its text, so nothing
// is lost.
template <class T>
Value orText(std::optional<T> parsed, std::string_view s) {
  if (parsed) {
    return *parsed;
  }
  return Text{std::string(s)};
}

Date dateOf(const MYSQL_TIME& t) {
  return Date{static_cast<int>(t.year), static_cast<int>(t.month), static_cast<int>(t.day)};
}

// The unsigned MYSQL_TIME fields are cast into Time's ints; second_part carries the microseconds.
Time timeOf(const MYSQL_TIME& t) {
  return Time{t.neg != 0, static_cast<int>(t.hour), static_cast<int>(t.minute),
              static_cast<int>(t.second), static_cast<int>(t.second_part)};
}

template <class T>
T load(const void* p) {
  // memcpy reads the value whatever the buffer's alignment, without breaking strict aliasing.
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

}  // namespace

// Order matters here. The native facts are gathered first, and BIT's length is turned into bytes
// before rowFor runs. describe comes last because it reads all of them.
MariaDbColumn mariaDbColumn(const MYSQL_FIELD& field) {
  MariaDbColumn column;
  FieldInfo& info = column.info;
  info.name.assign(field.name, field.name_length);
  NativeColumn& n = info.native;
  n.type = field.type;
  n.lengthBytes = static_cast<long long>(field.length);
  n.isUnsigned = (field.flags & UNSIGNED_FLAG) != 0;
  // Nullable unless NOT_NULL_FLAG is set, so a field with no flags counts as nullable.
  n.nullable = (field.flags & NOT_NULL_FLAG) == 0;
  n.charsetId = static_cast<int>(field.charsetnr);
  if (const MARIADB_CHARSET_INFO* cs = mariadb_get_charset_by_nr(field.charsetnr)) {
    n.charset = cs->csname;
  }
  n.table.assign(field.org_table, field.org_table_length);
  n.column.assign(field.org_name, field.org_name_length);

  const enum_field_types type = normalType(field.type);
  const Variant variant = variantOf(field);
  const bool characters = variant == Variant::Text || variant == Variant::Enum ||
                          variant == Variant::Set || variant == Variant::Json;
  // Only character-like variants get a character length. For example, a field of 200 bytes in a
  // set of up to 4 bytes per character has 50 characters. Binary variants keep 0.
  n.lengthChars = characters ? n.lengthBytes / bytesPerChar(field.charsetnr) : 0;
  if (type == MYSQL_TYPE_NEWDECIMAL) {
    // The display length counts the sign and the decimal point.
    long long digits = n.lengthBytes;
    // Traced: a signed field with 2 decimals and length 12 loses one for the point and one for the
    // sign, giving precision 10 and scale 2. An unsigned field with 0 decimals and length 10 keeps
    // 10.
    if (field.decimals > 0) {
      --digits;
    }
    if (!n.isUnsigned) {
      --digits;
    }
    n.precision = static_cast<int>(digits);
    n.scale = static_cast<int>(field.decimals);
  } else if (type == MYSQL_TYPE_TIME || type == MYSQL_TYPE_DATETIME ||
             type == MYSQL_TYPE_TIMESTAMP) {
    n.scale = static_cast<int>(field.decimals);  // fractional-second digits
  } else if (type == MYSQL_TYPE_BIT) {
    // The protocol gives a BIT column's width in bits; its values take whole bytes.
    n.precision = static_cast<int>(field.length);
    // For example, BIT(12) gets precision 12 and (12 + 7) / 8 = 2 bytes, which rowFor and the BitN
    // size then use.
    n.lengthBytes = (n.lengthBytes + 7) / 8;
  }

  const TypeRow& row = rowFor(type, variant, characters ? n.lengthChars : n.lengthBytes);
  n.typeName = row.name;
  n.isText = row.decode == D::Text;
  // Boolean counts as binary because BIT(1) values arrive as a raw byte.
  n.isBinary = row.decode == D::Bytes || row.decode == D::Boolean;
  column.decode = row.decode;
  describe(info, row);
  return column;
}

// Each decode kind parses its own text shape and keeps the raw text when parsing fails. Decimal
// and Bytes are kept exactly as given.
Value mariaDbTextValue(const MariaDbColumn& column, const char* cell, unsigned long length) {
  if (cell == nullptr) {
    return Null{};
  }
  const std::string_view s(cell, length);
  switch (column.decode) {
    case D::Integer:
      if (column.info.native.isUnsigned) {
        return orText(parseNumber<std::uint64_t>(s), s);
      }
      return orText(parseNumber<std::int64_t>(s), s);
    case D::Decimal:
      return Decimal{std::string(s)};
    case D::Float:
      return orText(parseNumber<float>(s), s);
    case D::Double:
      return orText(parseNumber<double>(s), s);
    case D::Date: {
      const auto d = parseDate(s);
      // A zero date becomes null only when the text parses; text that does not parse stays text.
      return d ? dateValue(*d) : Value(Text{std::string(s)});
    }
    case D::Time:
      return orText(parseTime(s), s);
    case D::DateTime: {
      const auto dt = parseDateTime(s);
      return dt ? dateTimeValue(*dt) : Value(Text{std::string(s)});
    }
    case D::Boolean:
      // BIT(1) arrives as one raw byte: true unless the cell is empty or the byte is NUL.
      return !s.empty() && s.front() != '\0';
    case D::Bytes:
      return Bytes{std::string(s)};
    case D::Null:
      return Null{};
    case D::Text:
      break;
  }
  return Text{std::string(s)};
}

// Every integer width is requested as 64 bits, so mariaDbBinaryValue can always load 8 bytes.
// DECIMAL comes as its decimal text, and booleans, bytes and text come as a BLOB buffer of raw
// bytes.
enum_field_types mariaDbBufferType(MariaDbDecode decode) {
  switch (decode) {
    case D::Integer:
      return MYSQL_TYPE_LONGLONG;
    case D::Decimal:
      return MYSQL_TYPE_STRING;
    case D::Float:
      return MYSQL_TYPE_FLOAT;
    case D::Double:
      return MYSQL_TYPE_DOUBLE;
    case D::Date:
      return MYSQL_TYPE_DATE;
    case D::Time:
      return MYSQL_TYPE_TIME;
    case D::DateTime:
      return MYSQL_TYPE_DATETIME;
    case D::Null:
      return MYSQL_TYPE_NULL;
    case D::Boolean:
    case D::Bytes:
    case D::Text:
      break;
  }
  return MYSQL_TYPE_BLOB;
}

// The buffer must have been filled as mariaDbBufferType(column.decode) requested. Only the
// Decimal, Boolean, Bytes and Text cases use length; the others read a fixed-size object. There is
// no null case, so a database null must be dealt with before this call.
Value mariaDbBinaryValue(const MariaDbColumn& column, const void* buffer, unsigned long length) {
  const auto* bytes = static_cast<const char*>(buffer);
  switch (column.decode) {
    case D::Integer:
      if (column.info.native.isUnsigned) {
        return load<std::uint64_t>(buffer);
      }
      return load<std::int64_t>(buffer);
    case D::Decimal:
      return Decimal{std::string(bytes, length)};
    case D::Float:
      return load<float>(buffer);
    case D::Double:
      return load<double>(buffer);
    case D::Date:
      return dateValue(dateOf(load<MYSQL_TIME>(buffer)));
    case D::Time: {
      // The library may hand long times over as days plus hours.
      MYSQL_TIME t = load<MYSQL_TIME>(buffer);
      // For example, day 1 and hour 10 become hour 34, matching the unbounded hours of the text
      // protocol.
      t.hour += t.day * 24;
      return timeOf(t);
    }
    case D::DateTime: {
      const auto t = load<MYSQL_TIME>(buffer);
      return dateTimeValue(DateTime{dateOf(t), timeOf(t)});
    }
    case D::Boolean:
      return length > 0 && bytes[0] != '\0';
    case D::Bytes:
      return Bytes{std::string(bytes, length)};
    case D::Null:
      return Null{};
    case D::Text:
      break;
  }
  return Text{std::string(bytes, length)};
}

}  // namespace ado::detail
