#pragma once

#include <string_view>

#include "engine/SqlTokens.h"
#include "engine/TableDefinition.h"

namespace engine {

// What kind of default the text after DEFAULT gives: NULL, a literal, the
// current date, time, timestamp or user, or some other expression. Letter
// case does not count; an optional precision does (CURRENT_TIMESTAMP(3)).
DefaultKind ClassifyDefault(std::string_view text, SqlSyntax syntax);

}  // namespace engine
