#pragma once

#include <mysql.h>

#include "ado/FieldInfo.h"

namespace ado::detail {

// What a result column says about itself, in the layer's terms.
FieldInfo mariaDbField(const MYSQL_FIELD& field);

}  // namespace ado::detail
