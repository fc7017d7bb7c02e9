#pragma once

#include <vector>

#include "ado/FieldInfo.h"
#include "ado/firebird/FirebirdApi.h"

namespace ado::detail {

// Where a column's value and null flag lie in a row buffer.
struct FirebirdSlot {
  unsigned offset = 0;
  unsigned nullOffset = 0;
};

struct FirebirdLayout {
  std::vector<FieldInfo> fields;
  std::vector<FirebirdSlot> slots;
  unsigned messageLength = 0;
};

// Reads the output description of a prepared statement. Declared precision of
// exact numerics is not part of it; the caller fills it in when it knows it.
FirebirdLayout firebirdLayout(Firebird::IMessageMetadata* meta);

}  // namespace ado::detail
