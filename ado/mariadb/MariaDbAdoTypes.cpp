/*
 * Sets a field's ADO type, defined size, precision and scale from its native MySQL or MariaDB
 * column description, with one case per wire type. The unsigned flag picks between signed and
 * unsigned ADO integer codes. For character types, isBinary picks binary or wide-character codes:
 * binary data is sized in bytes and text in characters. Every size is capped at the largest 32-bit
 * signed value.
 */
#include <mysql.h>

#include <algorithm>
#include <limits>

#include "ado/AdoTypes.h"

namespace ado {
namespace {

// ADO sizes are 32-bit: LONGTEXT and LONGBLOB report the largest size there is.
long long adoSize(long long n) {
  return std::min<long long>(n, std::numeric_limits<std::int32_t>::max());
}

// Precision and scale default to 255, and the types that have neither leave them at that.
void set(FieldInfo& f, int type, long long size, int precision = 255, int scale = 255) {
  f.type = type;
  f.definedSize = adoSize(size);
  f.precision = precision;
  f.numericScale = scale;
}

}  // namespace

void describeMySqlAdoType(FieldInfo& f) {
  const NativeColumn& n = f.native;
  const bool u = n.isUnsigned;
  switch (n.type) {
    case MYSQL_TYPE_TINY:
      set(f, u ? adUnsignedTinyInt : adTinyInt, 1, 3);
      break;
    case MYSQL_TYPE_SHORT:
      set(f, u ? adUnsignedSmallInt : adSmallInt, 2, 5);
      break;
    case MYSQL_TYPE_YEAR:
      set(f, adSmallInt, 2, 5);
      break;
    case MYSQL_TYPE_INT24:
      set(f, u ? adUnsignedInt : adInteger, 4, 7);
      break;
    case MYSQL_TYPE_LONG:
      set(f, u ? adUnsignedInt : adInteger, 4, 10);
      break;
    case MYSQL_TYPE_LONGLONG:
      set(f, u ? adUnsignedBigInt : adBigInt, 8, u ? 20 : 19);
      break;
    case MYSQL_TYPE_FLOAT:
      set(f, adSingle, 4, 7);
      break;
    case MYSQL_TYPE_DOUBLE:
      set(f, adDouble, 8, 15);
      break;
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL:
      set(f, adNumeric, 19, n.precision, n.scale);
      break;
    case MYSQL_TYPE_DATE:
    case MYSQL_TYPE_NEWDATE:
      set(f, adDBDate, 6);
      break;
    case MYSQL_TYPE_TIME:
      set(f, adDBTime, 6);
      break;
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_TIMESTAMP:
      set(f, adDBTimeStamp, 16, 19, n.scale);
      break;
    case MYSQL_TYPE_BIT:
      // A one-bit BIT is a boolean; wider ones report bytes, counting the length in bits: a length
      // of 12 gives (12+7)/8 = 2.
      if (n.lengthBytes == 1) {
        set(f, adBoolean, 2);
      } else {
        set(f, adBinary, (n.lengthBytes + 7) / 8);
      }
      break;
    case MYSQL_TYPE_STRING:
    case MYSQL_TYPE_ENUM:
    case MYSQL_TYPE_SET:
      if (n.isBinary) {
        set(f, adBinary, n.lengthBytes);
      } else {
        set(f, adWChar, n.lengthChars);
      }
      break;
    case MYSQL_TYPE_VARCHAR:
    case MYSQL_TYPE_VAR_STRING:
      if (n.isBinary) {
        set(f, adVarBinary, n.lengthBytes);
      } else {
        set(f, adVarWChar, n.lengthChars);
      }
      break;
    case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB:
    case MYSQL_TYPE_BLOB:
    case MYSQL_TYPE_JSON:
      if (n.isBinary) {
        set(f, adLongVarBinary, n.lengthBytes);
      } else {
        set(f, adLongVarWChar, n.lengthChars);
      }
      break;
    case MYSQL_TYPE_GEOMETRY:
      set(f, adLongVarBinary, n.lengthBytes);
      break;
    // Unknown types report as variable wide text, sized by character length when known, otherwise
    // by bytes.
    default:
      set(f, adVarWChar, n.lengthChars > 0 ? n.lengthChars : n.lengthBytes);
      break;
  }
}

}  // namespace ado
