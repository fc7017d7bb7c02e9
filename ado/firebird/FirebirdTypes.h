#pragma once

// Everything the layer knows about Firebird's native column types, in one
// table: the type's name, whether it holds text or bytes, its ADO type code
// and sizes, and how its values are read from a row buffer.

#include <firebird/Interface.h>

#include <functional>
#include <string>

#include "ado/FieldInfo.h"
#include "ado/Value.h"

namespace ado::detail {

// How the values of a native type are read.
enum class FirebirdDecode {
  Integer,  // SMALLINT, INTEGER, BIGINT
  Exact,    // NUMERIC and DECIMAL: a scaled integer, read as decimal text
  Float,
  Double,
  Date,
  Time,
  Timestamp,
  Boolean,
  FixedText,  // CHAR: text, or bytes in OCTETS
  VaryingText,
  Blob,  // text in its character set, or bytes
  Null,
  Unreadable,  // ARRAY and types this layer does not know
};

// Completes a column's description from what the engine said of it (type,
// sub-type, scale, byte length, character set and, when the catalogue knows
// it, the declared precision): its type name, text or bytes, its length in
// characters, and the ADO view. Returns how its values are read.
FirebirdDecode describeFirebirdColumn(FieldInfo& field);

using FirebirdBlobReader = std::function<std::string(const ISC_QUAD&)>;

// One column of a fetched row as a value of the column's kind; text arrives
// as UTF-8 (except in character set NONE: as it is).
Value firebirdValue(const NativeColumn& column, FirebirdDecode decode, const unsigned char* data,
                    bool isNull, const FirebirdBlobReader& readBlob);

// A blob's value from its bytes: text in the column's character set, or bytes.
Value firebirdBlobValue(const NativeColumn& column, std::string bytes);

// An exact number held as an integer and a count of digits after the point,
// written out in plain decimal ("-0.05" for -5 with scale 2).
std::string scaledIntegerText(std::int64_t value, int scale);

}  // namespace ado::detail
