/*
 * Turns one cell of a fetched Firebird row into a Value, choosing how to read it from the column's
 * engine type alone. Integer storage becomes a plain integer at scale 0 and decimal text at any
 * other scale. CHAR, VARCHAR and blob contents are passed on as the bytes that arrived, with no
 * character-set conversion, and the column's isBinary flag makes them Text or Bytes. CHAR text is
 * first trimmed of blanks beyond its declared character count, and blob ids go to a reader the
 * caller supplies.
 */
#include "ado/firebird/FirebirdValues.h"

#include <ibase.h>

#include <cstring>

#include "ado/Error.h"
#include "ado/firebird/FirebirdApi.h"
#include "ado/firebird/FirebirdCharsets.h"

namespace ado::detail {
namespace {

// memcpy reads a T from a buffer position that need not be aligned for T.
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

Time decodeTime(ISC_TIME t) {
  unsigned h = 0, m = 0, s = 0, fractions = 0;
  fb::util()->decodeTime(t, &h, &m, &s, &fractions);
  // Fractions are ten-thousandths of a second.
  return Time{false, static_cast<int>(h), static_cast<int>(m), static_cast<int>(s),
              static_cast<int>(fractions) * 100};
}

// Counts every byte that is not a UTF-8 continuation byte (10xxxxxx).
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
void trimCharPadding(std::string& s, const NativeColumn& column) {
  if (firebirdCharset(column.charsetId).bytesPerChar == 1 || column.lengthChars <= 0) {
    return;
  }
  size_t chars = utf8Characters(s);
  // Trims trailing blanks only while the character count, taken as UTF-8 over the bytes as they
  // arrived, exceeds the declared length.
  while (chars > static_cast<size_t>(column.lengthChars) && !s.empty() && s.back() == ' ') {
    s.pop_back();
    --chars;
  }
}

// Text keeps its bytes unchanged; only isBinary decides between Text and Bytes.
Value textOrBytes(const NativeColumn& column, std::string bytes) {
  if (column.isBinary) {
    return Bytes{std::move(bytes)};
  }
  return Text{std::move(bytes)};
}

// Scale 0 returns the integer itself, so SMALLINT, INTEGER and BIGINT come back as numbers. Any
// other scale goes through scaledIntegerText, where 1234 at scale 2 gives "12.34".
Value exactNumber(const NativeColumn& column, std::int64_t v) {
  if (column.scale == 0) {
    return v;
  }
  return Decimal{scaledIntegerText(v, column.scale)};
}

}  // namespace

std::string scaledIntegerText(std::int64_t value, int scale) {
  const bool negative = value < 0;
  // Magnitude in unsigned arithmetic so that the smallest int64 is exact too.
  const std::uint64_t magnitude =
      negative ? ~static_cast<std::uint64_t>(value) + 1 : static_cast<std::uint64_t>(value);
  std::string digits = std::to_string(magnitude);
  if (scale > 0) {
    const size_t s = static_cast<size_t>(scale);
    if (digits.size() <= s) {
      digits.insert(0, s + 1 - digits.size(), '0');
    }
    digits.insert(digits.size() - s, 1, '.');
  }
  return negative ? "-" + digits : digits;
}

Value firebirdCellValue(const NativeColumn& column, const unsigned char* data, bool isNull,
                        const FirebirdBlobReader& readBlob) {
  // Null cells return before the type is checked, so even an unreadable type gives Null here.
  if (isNull) {
    return Null{};
  }
  // Sub-type is never consulted: NUMERIC, DECIMAL and integer columns are told apart only by their
  // scale.
  switch (column.type) {
    case SQL_TEXT: {
      // Reads the full declared byte length. Trimming applies only to text, never to binary CHAR.
      std::string s(reinterpret_cast<const char*>(data), static_cast<size_t>(column.lengthBytes));
      if (column.isText) {
        trimCharPadding(s, column);
      }
      return textOrBytes(column, std::move(s));
    }
    case SQL_VARYING: {
      // A VARCHAR cell is a 2-byte length followed by that many bytes.
      const auto length = load<std::uint16_t>(data);
      return textOrBytes(column, std::string(reinterpret_cast<const char*>(data + 2), length));
    }
    case SQL_SHORT:
      return exactNumber(column, load<std::int16_t>(data));
    case SQL_LONG:
      return exactNumber(column, load<std::int32_t>(data));
    case SQL_INT64:
      return exactNumber(column, load<std::int64_t>(data));
    case SQL_FLOAT:
      return load<float>(data);
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
      return load<double>(data);
    case SQL_TYPE_DATE:
      return decodeDate(load<ISC_DATE>(data));
    case SQL_TYPE_TIME:
      return decodeTime(load<ISC_TIME>(data));
    case SQL_TIMESTAMP: {
      const auto ts = load<ISC_TIMESTAMP>(data);
      return DateTime{decodeDate(ts.timestamp_date), decodeTime(ts.timestamp_time)};
    }
    case SQL_BOOLEAN:
      return load<FB_BOOLEAN>(data) != 0;
    case SQL_BLOB:
      // The cell holds only the blob id; readBlob fetches the contents, which come back
      // unconverted.
      return textOrBytes(column, readBlob(load<ISC_QUAD>(data)));
    case SQL_NULL:
      return Null{};
    // Any other engine type, ARRAY among them, is rejected with the column's name and type name.
    default:
      throw Error(Error::Kind::Rejected, "Column " + column.column +
                                             " has a type this program cannot read (" +
                                             column.typeName + ").");
  }
}

}  // namespace ado::detail
