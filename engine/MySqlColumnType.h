#pragma once

#include <string_view>

#include "engine/TableDefinition.h"

namespace engine {

// A MySQL column's type from information_schema.COLUMNS: DATA_TYPE gives its
// kind, COLUMN_TYPE what it declares ("int(10) unsigned zerofill",
// "decimal(9,2)", "datetime(3)", "enum('a','b''c')"). Lengths in bytes,
// character set and collation are the caller's to add from their own
// columns. A type the model has no kind for is Other, named by COLUMN_TYPE.
ColumnType MySqlColumnType(std::string_view dataType, std::string_view columnType);

}  // namespace engine
