#pragma once

// Everything the layer knows about MariaDB's native column types, in one
// table: the type's name, whether it holds text or bytes, its ADO type code
// and sizes, and how its values are read from either protocol.

#include <mysql.h>

#include "ado/FieldInfo.h"
#include "ado/Value.h"

namespace ado::detail {

// How the values of a native type are read.
enum class MariaDbDecode {
  Integer,   // signed or unsigned 64-bit, by the column's UNSIGNED flag
  Decimal,   // exact decimal text
  Float,     // 4-byte binary floating point
  Double,    // 8-byte binary floating point
  Date,      // zero dates are null
  Time,      // may be negative and exceed 24 hours
  DateTime,  // zero dates are null
  Boolean,   // BIT(1)
  Bytes,
  Text,  // UTF-8: the connection's character set is utf8mb4
  Null,  // a column that can only hold null (SELECT NULL)
};

// A result column: what the caller sees, and how its values are read.
struct MariaDbColumn {
  FieldInfo info;
  MariaDbDecode decode = MariaDbDecode::Text;
};

MariaDbColumn mariaDbColumn(const MYSQL_FIELD& field);

// One cell of a text-protocol row; `cell` is null for a database null.
Value mariaDbTextValue(const MariaDbColumn& column, const char* cell, unsigned long length);

// The buffer type the binary protocol is asked to deliver a column's values
// as, and the value read back from such a buffer of `length` bytes.
enum_field_types mariaDbBufferType(MariaDbDecode decode);
Value mariaDbBinaryValue(const MariaDbColumn& column, const void* buffer, unsigned long length);

}  // namespace ado::detail
