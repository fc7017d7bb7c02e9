#pragma once

#include <vector>

#include "ado/FieldInfo.h"
#include "ado/firebird/FirebirdApi.h"
#include "ado/firebird/FirebirdTypes.h"

namespace ado::detail {

// Where a column's value and null flag lie in a row buffer, and how it reads.
struct FirebirdSlot {
  unsigned offset = 0;
  unsigned nullOffset = 0;
  FirebirdDecode decode = FirebirdDecode::Unreadable;
  // A blob whose value the row may also hold itself, as a VARCHAR of its
  // bytes, when it is short: then no blob need be opened to read it. That
  // VARCHAR is null when the value is null or too long.
  bool hasInline = false;
  unsigned inlineOffset = 0;
  unsigned inlineNullOffset = 0;
};

struct FirebirdLayout {
  std::vector<FieldInfo> fields;
  std::vector<FirebirdSlot> slots;
  unsigned messageLength = 0;
};

// Reads the output description of a prepared statement. Declared precision of
// exact numerics is not part of it; the caller adds it where it knows it and
// describes the column again (describeFirebirdColumn).
FirebirdLayout firebirdLayout(Firebird::IMessageMetadata* meta);

// The value of column `i` of the row in `buffer`; a blob is read through
// `readBlob` unless the row holds its bytes inline.
Value firebirdRowValue(const FirebirdLayout& layout, size_t i, const unsigned char* buffer,
                       const FirebirdBlobReader& readBlob);

}  // namespace ado::detail
