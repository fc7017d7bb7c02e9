#pragma once

#include <string>

namespace ado {

// ADO DataTypeEnum codes reported as a field's Type.
enum DataTypeEnum : int {
  adEmpty = 0,
  adSmallInt = 2,
  adInteger = 3,
  adSingle = 4,
  adDouble = 5,
  adCurrency = 6,
  adDate = 7,
  adBSTR = 8,
  adIDispatch = 9,
  adError = 10,
  adBoolean = 11,
  adVariant = 12,
  adIUnknown = 13,
  adDecimal = 14,
  adTinyInt = 16,
  adUnsignedTinyInt = 17,
  adUnsignedSmallInt = 18,
  adUnsignedInt = 19,
  adBigInt = 20,
  adUnsignedBigInt = 21,
  adFileTime = 64,
  adGUID = 72,
  adBinary = 128,
  adChar = 129,
  adWChar = 130,
  adNumeric = 131,
  adUserDefined = 132,
  adDBDate = 133,
  adDBTime = 134,
  adDBTimeStamp = 135,
  adChapter = 136,
  adPropVariant = 138,
  adVarNumeric = 139,
  adVarChar = 200,
  adLongVarChar = 201,
  adVarWChar = 202,
  adLongVarWChar = 203,
  adVarBinary = 204,
  adLongVarBinary = 205,
};

// What the server itself says about a column, kept beside the ADO view so that
// nothing the transfers need is lost in translation.
struct NativeColumn {
  int type = 0;               // the client library's type code (MYSQL_TYPE_*, SQL_* of Firebird)
  int subType = 0;            // Firebird: blob sub-type (1 = text) or numeric sub-type
  std::string typeName;       // e.g. "VARCHAR", "NUMERIC", "BLOB SUB_TYPE TEXT"
  long long lengthBytes = 0;  // declared length in bytes
  long long lengthChars = 0;  // declared length in characters (text types)
  int precision = 0;          // declared precision (exact numerics; MySQL BIT: its bits), 0 when
                              // not known
  int scale = 0;              // digits after the decimal point (exact numerics, fractions)
  bool isUnsigned = false;
  bool isBinary = false;  // bytes, not characters
  bool isText = false;    // characters in `charset`
  bool nullable = true;
  int charsetId = 0;    // the client library's character-set number
  std::string charset;  // e.g. "utf8mb4", "UTF8", "NONE", "binary"
  std::string table;    // the table the column comes from, when the server says
  std::string column;   // the column's own name (the field name may be an alias)
};

struct FieldInfo {
  std::string name;
  int type = adEmpty;  // DataTypeEnum
  long long definedSize = 0;
  int precision = 0;
  int numericScale = 0;
  NativeColumn native;
};

}  // namespace ado
