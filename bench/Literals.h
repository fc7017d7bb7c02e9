#pragma once

#include <string>
#include <string_view>

#include "MariaDb.h"
#include "OrderRows.h"

namespace bench {

// One row as a single INSERT statement with every value written out as a
// literal, the way a program without bound parameters sends it.
std::string MySqlLiteralInsert(MariaDb& db, std::string_view table, const OrderRow& row);
std::string FirebirdLiteralInsert(std::string_view table, const OrderRow& row);

}  // namespace bench
