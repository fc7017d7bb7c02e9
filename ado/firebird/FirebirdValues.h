#pragma once

#include <functional>
#include <string>

#include <firebird/Interface.h>

#include "ado/FieldInfo.h"
#include "ado/Value.h"

namespace ado::detail {

using FirebirdBlobReader = std::function<std::string(const ISC_QUAD&)>;

// Turns one column of a fetched row into a value of the column's kind.
Value firebirdCellValue(const NativeColumn& column, const unsigned char* data, bool isNull,
                        const FirebirdBlobReader& readBlob);

// An exact number held as an integer and a count of digits after the point,
// written out in plain decimal ("-0.05" for -5 with scale 2).
std::string scaledIntegerText(std::int64_t value, int scale);

}  // namespace ado::detail
