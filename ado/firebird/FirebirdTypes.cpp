/*
 * Maps the engine's description of a Firebird column to a type name, text-or-bytes flags, an ADO
 * type, a size, a precision and a scale, and turns raw row-buffer bytes into Values.
 * describeFirebirdColumn works out a Variant from the column's sub-type, scale and character set.
 * It looks up the pair of engine type and Variant in kTypes, fills the FieldInfo from that row,
 * and returns the row's FirebirdDecode. The caller passes that decode to firebirdValue for each
 * cell of the column. firebirdValue and firebirdBlobValue read the isBinary, lengthChars and
 * typeName that describeFirebirdColumn sets, so it has to run on the column first.
 */
#include "ado/firebird/FirebirdTypes.h"

#include <ibase.h>

#include <cstring>
#include <limits>

#include "ado/Error.h"
#include "ado/firebird/FirebirdApi.h"
#include "ado/firebird/FirebirdCharsets.h"

namespace ado::detail {
namespace {

// Character-set ids that variantOf and describeFirebirdColumn test; any other id counts as narrow
// text.
constexpr int kOctets = 1;
constexpr int kUnicodeFss = 3;
constexpr int kUtf8 = 4;
// The defined size that every blob row reports: the largest 32-bit signed value.
constexpr long long kLongest = std::numeric_limits<std::int32_t>::max();

// What tells rows of the same engine type apart.
enum class Variant {
  // Any is what variantOf returns for every engine type it does not split, so those types each
  // have a single row.
  Any,
  Integer,     // scale 0, no numeric sub-type
  Numeric,     // sub-type 1, or a scale without a sub-type
  Decimal,     // sub-type 2
  Text,        // characters in a single-byte or other narrow character set
  Wide,        // UTF8 or UNICODE_FSS: Unicode characters
  Octets,      // CHARACTER SET OCTETS, or a text blob in it
  BinaryBlob,  // a blob of any sub-type but text
};

// Which value describeFirebirdColumn copies into definedSize for a row.
enum class Size {
  Fixed,  // the row's `size`
  Chars,  // the declared length in characters
  Bytes,  // the declared length in bytes
};

// One row of kTypes. rowFor matches it on sqlType and variant, and describeFirebirdColumn copies
// the other fields into the FieldInfo or returns them as the decode.
struct TypeRow {
  unsigned sqlType;
  Variant variant;
  const char* name;
  FirebirdDecode decode;
  int adoType;
  Size sizing;
  // Read only when sizing is Fixed; the Chars and Bytes rows hold 0 here.
  long long size;
  int precision;  // for exact numerics: the storage's digits, when none is declared
  int scale;      // 255: not applicable; -1: the column's own
};

using D = FirebirdDecode;

// What the classic ODBC driver reported for each type.
constexpr TypeRow kTypes[] = {
    {SQL_SHORT, Variant::Integer, "SMALLINT", D::Integer, adSmallInt, Size::Fixed, 2, 5, 0},
    {SQL_LONG, Variant::Integer, "INTEGER", D::Integer, adInteger, Size::Fixed, 4, 10, 0},
    {SQL_INT64, Variant::Integer, "BIGINT", D::Integer, adBigInt, Size::Fixed, 8, 19, 0},
    {SQL_SHORT, Variant::Numeric, "NUMERIC", D::Exact, adNumeric, Size::Fixed, 19, 4, -1},
    {SQL_LONG, Variant::Numeric, "NUMERIC", D::Exact, adNumeric, Size::Fixed, 19, 9, -1},
    {SQL_INT64, Variant::Numeric, "NUMERIC", D::Exact, adNumeric, Size::Fixed, 19, 18, -1},
    {SQL_SHORT, Variant::Decimal, "DECIMAL", D::Exact, adNumeric, Size::Fixed, 19, 4, -1},
    {SQL_LONG, Variant::Decimal, "DECIMAL", D::Exact, adNumeric, Size::Fixed, 19, 9, -1},
    {SQL_INT64, Variant::Decimal, "DECIMAL", D::Exact, adNumeric, Size::Fixed, 19, 18, -1},
    {SQL_FLOAT, Variant::Any, "FLOAT", D::Float, adSingle, Size::Fixed, 4, 7, 0},
    {SQL_DOUBLE, Variant::Any, "DOUBLE PRECISION", D::Double, adDouble, Size::Fixed, 8, 15, 0},
    {SQL_D_FLOAT, Variant::Any, "DOUBLE PRECISION", D::Double, adDouble, Size::Fixed, 8, 15, 0},
    {SQL_TYPE_DATE, Variant::Any, "DATE", D::Date, adDBDate, Size::Fixed, 6, 255, 255},
    {SQL_TYPE_TIME, Variant::Any, "TIME", D::Time, adDBTime, Size::Fixed, 6, 255, 255},
    {SQL_TIMESTAMP, Variant::Any, "TIMESTAMP", D::Timestamp, adDBTimeStamp, Size::Fixed, 16, 19,
     -1},
    {SQL_TEXT, Variant::Text, "CHAR", D::FixedText, adChar, Size::Chars, 0, 255, 255},
    {SQL_TEXT, Variant::Wide, "CHAR", D::FixedText, adWChar, Size::Chars, 0, 255, 255},
    {SQL_TEXT, Variant::Octets, "CHAR", D::FixedText, adBinary, Size::Bytes, 0, 255, 255},
    {SQL_VARYING, Variant::Text, "VARCHAR", D::VaryingText, adVarChar, Size::Chars, 0, 255, 255},
    {SQL_VARYING, Variant::Wide, "VARCHAR", D::VaryingText, adVarWChar, Size::Chars, 0, 255, 255},
    {SQL_VARYING, Variant::Octets, "VARCHAR", D::VaryingText, adVarBinary, Size::Bytes, 0, 255,
     255},
    {SQL_BLOB, Variant::Text, "BLOB SUB_TYPE TEXT", D::Blob, adLongVarChar, Size::Fixed, kLongest,
     255, 255},
    {SQL_BLOB, Variant::Wide, "BLOB SUB_TYPE TEXT", D::Blob, adLongVarChar, Size::Fixed, kLongest,
     255, 255},
    {SQL_BLOB, Variant::Octets, "BLOB SUB_TYPE TEXT", D::Blob, adLongVarBinary, Size::Fixed,
     kLongest, 255, 255},
    {SQL_BLOB, Variant::BinaryBlob, "BLOB SUB_TYPE BINARY", D::Blob, adLongVarBinary, Size::Fixed,
     kLongest, 255, 255},
    {SQL_BOOLEAN, Variant::Any, "BOOLEAN", D::Boolean, adBoolean, Size::Fixed, 2, 255, 255},
    {SQL_NULL, Variant::Any, "NULL", D::Null, adEmpty, Size::Fixed, 0, 255, 255},
    {SQL_ARRAY, Variant::Any, "ARRAY", D::Unreadable, adVariant, Size::Fixed, 16, 255, 255},
};

// Returned by rowFor when no row matches. Such a column decodes as Unreadable, so firebirdValue
// throws for each of its non-null cells.
constexpr TypeRow kUnknown = {0,  Variant::Any, "UNKNOWN", D::Unreadable, adVariant, Size::Fixed,
                              16, 255,          255};

// For integer storage, sub-type 2 is checked before scale. With SQL_LONG, sub-type 2 gives Decimal
// whatever the scale, sub-type 0 with scale -2 gives Numeric, and sub-type 0 with scale 0 gives
// Integer.
Variant variantOf(const NativeColumn& n) {
  switch (n.type) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
      if (n.subType == 2) {
        return Variant::Decimal;
      }
      return n.subType == 1 || n.scale != 0 ? Variant::Numeric : Variant::Integer;
    case SQL_BLOB:
      // Only blob sub-type 1 holds text. It falls through and is split by character set like CHAR
      // and VARCHAR.
      if (n.subType != 1) {
        return Variant::BinaryBlob;
      }
      [[fallthrough]];
    case SQL_TEXT:
    case SQL_VARYING:
      // OCTETS is tested first, so it never lands in Text.
      if (n.charsetId == kOctets) {
        return Variant::Octets;
      }
      return n.charsetId == kUtf8 || n.charsetId == kUnicodeFss ? Variant::Wide : Variant::Text;
    default:
      return Variant::Any;
  }
}

// Linear search in which the first match wins. kTypes has at most one row for each pair of engine
// type and variant.
const TypeRow& rowFor(const NativeColumn& n) {
  const Variant variant = variantOf(n);
  for (const TypeRow& row : kTypes) {
    if (row.sqlType == static_cast<unsigned>(n.type) && row.variant == variant) {
      return row;
    }
  }
  return kUnknown;
}

// memcpy reads a T from a buffer position that need not be aligned for T, without a type-punned
// access.
template <class T>
T load(const unsigned char* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

Date decodeDate(ISC_DATE d) {
  unsigned y = 0, m = 0, day = 0;
  fb::util()->decodeDate(d, &y, &m, &day);
  return Date{static_cast<int>(y), static_cast<int>(m), static_cast<int>(day)};
}

// For example, 1234 ten-thousandths becomes 123400 in the last Time field.
Time decodeTime(ISC_TIME t) {
  unsigned h = 0, m = 0, s = 0, fractions = 0;
  fb::util()->decodeTime(t, &h, &m, &s, &fractions);
  // Fractions are ten-thousandths of a second.
  return Time{false, static_cast<int>(h), static_cast<int>(m), static_cast<int>(s),
              static_cast<int>(fractions) * 100};
}

// Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so the two bytes C3 A9 count
// as one character.
size_t utf8Characters(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s) {
    if ((c & 0xC0) != 0x80) {
      ++n;
    }
  }
  return n;
}

// A CHAR(n) column in a multi-byte character set comes padded with blanks to
// its byte length; the value itself is n characters long.
void trimCharPadding(std::string& utf8, const NativeColumn& column) {
  // Single-byte sets need no trim, and a column with no known character length keeps its value as
  // is.
  if (firebirdCharset(column.charsetId).bytesPerChar == 1 || column.lengthChars <= 0) {
    return;
  }
  size_t chars = utf8Characters(utf8);
  // Drops trailing blanks only while the value has more characters than declared, so blanks that
  // belong to the value stay. For example, if a CHAR(3) value "ab " arrives padded to 12 bytes,
  // nine blanks go and "ab " remains.
  while (chars > static_cast<size_t>(column.lengthChars) && !utf8.empty() && utf8.back() == ' ') {
    utf8.pop_back();
    --chars;
  }
}

// Binary columns keep their raw bytes. Text goes through firebirdTextToUtf8, and only CHAR values
// (fixed) also get the padding trim.
Value textOrBytes(const NativeColumn& column, std::string bytes, bool fixed) {
  if (column.isBinary) {
    return Bytes{std::move(bytes)};
  }
  std::string text = firebirdTextToUtf8(column.charsetId, std::move(bytes));
  if (fixed) {
    trimCharPadding(text, column);
  }
  return Text{std::move(text)};
}

// Exact numerics come back as Decimal text even at scale 0.
Value exactNumber(const NativeColumn& column, std::int64_t v) {
  return Decimal{scaledIntegerText(v, column.scale)};
}

}  // namespace

FirebirdDecode describeFirebirdColumn(FieldInfo& f) {
  NativeColumn& n = f.native;
  const TypeRow& row = rowFor(n);
  n.typeName = row.name;
  // Character data means CHAR, VARCHAR and blobs of sub-type 1, in any character set.
  const bool character =
      n.type == SQL_TEXT || n.type == SQL_VARYING || (n.type == SQL_BLOB && n.subType == 1);
  n.isText = character && n.charsetId != kOctets;
  // Character data in OCTETS and every blob that is not text are binary. Numbers, dates and the
  // other types are neither text nor binary.
  n.isBinary = (character || n.type == SQL_BLOB) && !n.isText;
  if (n.type == SQL_TEXT || n.type == SQL_VARYING) {
    // Byte length divided by bytes per character gives the declared length in characters: a
    // VARCHAR(10) in a 4-byte set arrives as 40 bytes, which gives 10. OCTETS columns get 0, and
    // blobs keep whatever lengthChars already held.
    n.lengthChars = n.isText ? n.lengthBytes / firebirdCharset(n.charsetId).bytesPerChar : 0;
  }
  f.type = row.adoType;
  switch (row.sizing) {
    case Size::Fixed:
      f.definedSize = row.size;
      break;
    case Size::Chars:
      f.definedSize = n.lengthChars;
      break;
    case Size::Bytes:
      f.definedSize = n.lengthBytes;
      break;
  }
  if (row.decode == D::Exact) {
    // The declared precision where the catalogue has it; a computed column
    // has none and gets what its storage holds.
    f.precision = n.precision > 0 ? n.precision : row.precision;
  } else {
    f.precision = row.precision;
  }
  // A row scale of -1 takes the engine's own scale for the column, as given. Other rows report
  // their fixed 0 or 255.
  f.numericScale = row.scale < 0 ? n.scale : row.scale;
  return row.decode;
}

std::string scaledIntegerText(std::int64_t value, int scale) {
  const bool negative = value < 0;
  // Magnitude in unsigned arithmetic so that the smallest int64 is exact too.
  const std::uint64_t magnitude =
      negative ? ~static_cast<std::uint64_t>(value) + 1 : static_cast<std::uint64_t>(value);
  std::string digits = std::to_string(magnitude);
  // A scale of 0 or below leaves the integer digits unchanged.
  if (scale > 0) {
    const size_t s = static_cast<size_t>(scale);
    // Left-pads with zeros so that one digit stays before the point: 5 at scale 2 becomes "005",
    // then "0.05".
    if (digits.size() <= s) {
      digits.insert(0, s + 1 - digits.size(), '0');
    }
    // Puts the point s digits from the right: "12345" at scale 2 gives "123.45".
    digits.insert(digits.size() - s, 1, '.');
  }
  return negative ? "-" + digits : digits;
}

// A blob is never trimmed, because only CHAR values carry padding.
Value firebirdBlobValue(const NativeColumn& column, std::string bytes) {
  return textOrBytes(column, std::move(bytes), false);
}

Value firebirdValue(const NativeColumn& column, FirebirdDecode decode, const unsigned char* data,
                    bool isNull, const FirebirdBlobReader& readBlob) {
  // A null cell is Null whatever the decode, so an Unreadable column throws only on non-null
  // cells.
  if (isNull) {
    return Null{};
  }
  switch (decode) {
    case D::Integer:
    case D::Exact: {
      std::int64_t v = 0;
      // The engine type picks the width: 2 bytes for SQL_SHORT, 4 for SQL_LONG, and 8 for anything
      // else.
      if (column.type == SQL_SHORT) {
        v = load<std::int16_t>(data);
      } else if (column.type == SQL_LONG) {
        v = load<std::int32_t>(data);
      } else {
        v = load<std::int64_t>(data);
      }
      return decode == D::Integer ? Value(v) : exactNumber(column, v);
    }
    case D::Float:
      return load<float>(data);
    case D::Double:
      return load<double>(data);
    case D::Date:
      return decodeDate(load<ISC_DATE>(data));
    case D::Time:
      return decodeTime(load<ISC_TIME>(data));
    case D::Timestamp: {
      const auto ts = load<ISC_TIMESTAMP>(data);
      return DateTime{decodeDate(ts.timestamp_date), decodeTime(ts.timestamp_time)};
    }
    case D::Boolean:
      return load<FB_BOOLEAN>(data) != 0;
    // Reads the whole declared byte length, padding included; textOrBytes trims the padding from
    // text.
    case D::FixedText:
      return textOrBytes(
          column,
          std::string(reinterpret_cast<const char*>(data), static_cast<size_t>(column.lengthBytes)),
          true);
    case D::VaryingText: {
      // A VARCHAR cell is a 2-byte length followed by that many bytes.
      const auto length = load<std::uint16_t>(data);
      return textOrBytes(column, std::string(reinterpret_cast<const char*>(data + 2), length),
                         false);
    }
    case D::Blob:
      // The cell holds only the blob id; readBlob fetches the contents.
      return firebirdBlobValue(column, readBlob(load<ISC_QUAD>(data)));
    case D::Null:
      return Null{};
    case D::Unreadable:
      break;
  }
  // Reached only by Unreadable, because every other case returns.
  throw Error(Error::Kind::Rejected, "Column " + column.column +
                                         " has a type this program cannot read (" +
                                         column.typeName + ").");
}

}  // namespace ado::detail
