#pragma once

#include "ado/Error.h"
#include "ado/firebird/FirebirdApi.h"

namespace ado::detail {

// The one place where Firebird client failures become ado::Error. The
// description is the client's own formatted message and the code the first
// ISC code of the status; a failure that means the connection is gone is
// reported as ConnectionLost whatever `kind` says.
[[noreturn]] void raiseFirebirdError(const fb::FbException& e, Error::Kind kind);

}  // namespace ado::detail
