#pragma once

#include <cstdint>
#include <string>

namespace engine {

// The ADO constant name of a data-type code ("adVarWChar" for 202), exactly as
// ADO spells it, or the empty text for a code ADO does not name (the array
// flag included). The type translations search the lower-cased name for
// fragments such as "varwchar" or "int".
std::string AdoTypeName(std::int16_t code);

}  // namespace engine
