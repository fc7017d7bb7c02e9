#pragma once

#include <string_view>

#include "ado/FieldInfo.h"
#include "ado/Value.h"

namespace ado::detail {

// Turns one cell of a text-protocol row into a value of the column's kind.
// `cell` is null for a database null. A cell that does not read as its
// column's kind (a zero date, say) is kept as its text.
Value mariaDbCellValue(const NativeColumn& column, const char* cell, unsigned long length);

}  // namespace ado::detail
