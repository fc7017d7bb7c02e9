/*
 * Maps a Firebird column's native description onto an ADO type code, a defined size, a precision
 * and a scale, and writes them into its FieldInfo. The mapping is chosen from the native type and,
 * within a type, from its subtype, scale and binary or text flags. Precision and scale keep
 * set()'s defaults wherever a case passes none.
 */
#include <ibase.h>

#include <limits>

#include "ado/AdoTypes.h"

namespace ado {
namespace {

// The defined size reported for blobs, the largest signed 32-bit value, since a blob has no
// declared length.
constexpr long long kLongSize = std::numeric_limits<std::int32_t>::max();

void set(FieldInfo& f, int type, long long size, int precision = 255, int scale = 255) {
  f.type = type;
  f.definedSize = size;
  f.precision = precision;
  f.numericScale = scale;
}

// Digits an integer of each storage size can hold, for exact numerics whose
// declared precision is not known.
int storagePrecision(int type) {
  // Example: an SQL_LONG column with scale 2 and no known precision is given precision 9.
  switch (type) {
    case SQL_SHORT:
      return 4;
    case SQL_LONG:
      return 9;
    default:
      return 18;
  }
}

}  // namespace

void describeFirebirdAdoType(FieldInfo& f) {
  const NativeColumn& n = f.native;
  switch (n.type) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
      // A nonzero subtype or scale marks an exact numeric kept in an integer. Whatever its storage
      // width, it maps to adNumeric with size 19 and keeps the column's own scale; only a plain
      // integer maps to the matching integer type.
      if (n.subType != 0 || n.scale != 0) {
        const int precision = n.precision > 0 ? n.precision : storagePrecision(n.type);
        set(f, adNumeric, 19, precision, n.scale);
      } else if (n.type == SQL_SHORT) {
        set(f, adSmallInt, 2, 5);
      } else if (n.type == SQL_LONG) {
        set(f, adInteger, 4, 10);
      } else {
        set(f, adBigInt, 8, 19);
      }
      break;
    case SQL_FLOAT:
      set(f, adSingle, 4, 7);
      break;
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
      set(f, adDouble, 8, 15);
      break;
    case SQL_TYPE_DATE:
      set(f, adDBDate, 6);
      break;
    case SQL_TYPE_TIME:
      set(f, adDBTime, 6);
      break;
    case SQL_TIMESTAMP:
      set(f, adDBTimeStamp, 16, 19, n.scale);
      break;
    case SQL_TEXT:
      // Fixed and varying strings both split on isBinary: binary ones take their length in bytes,
      // character ones their length in characters.
      if (n.isBinary) {
        set(f, adBinary, n.lengthBytes);
      } else {
        set(f, adChar, n.lengthChars);
      }
      break;
    case SQL_VARYING:
      if (n.isBinary) {
        set(f, adVarBinary, n.lengthBytes);
      } else {
        set(f, adVarChar, n.lengthChars);
      }
      break;
    case SQL_BLOB:
      set(f, n.isText ? adLongVarChar : adLongVarBinary, kLongSize);
      break;
    case SQL_BOOLEAN:
      set(f, adBoolean, 2);
      break;
    case SQL_NULL:
      set(f, adEmpty, 0);
      break;
    // Any native type not listed reads as adVariant.
    default:
      set(f, adVariant, 16);
      break;
  }
}

}  // namespace ado
