#pragma once

#include <string>

namespace connections {

// True when a connection opens with `connectionString`; it is closed again at
// once. Any failure to open only means false: nothing is shown or passed on.
bool CanOpen(const std::string& connectionString);

}  // namespace connections
