/*
 * Turns a Firebird exception into ado::Error. The status is formatted as text and trailing
 * newlines and spaces are trimmed off. The first engine code becomes the error number, and a
 * network or shutdown code changes the kind to ConnectionLost.
 */
#include "ado/firebird/FirebirdError.h"

#include <ibase.h>

#include <string>

namespace ado::detail {
namespace {

bool meansConnectionLost(const intptr_t* v) {
  // The vector is a sequence of (argument kind, value) pairs ending in isc_arg_end.
  while (v != nullptr && *v != isc_arg_end) {
    if (v[0] == isc_arg_gds) {
      switch (v[1]) {
        case isc_network_error:
        case isc_net_read_err:
        case isc_net_write_err:
        case isc_lost_db_connection:
        case isc_conn_lost:
        case isc_att_shutdown:
        case isc_shutdown:
          return true;
        default:
          break;
      }
    }
    // A cstring argument holds a length and a pointer, so it spans three slots; every other kind
    // spans two.
    v += (v[0] == isc_arg_cstring) ? 3 : 2;
  }
  return false;
}

// The first ISC code of the vector: the engine's error number.
int firstCode(const intptr_t* v) {
  while (v != nullptr && *v != isc_arg_end) {
    if (v[0] == isc_arg_gds) {
      return static_cast<int>(v[1]);
    }
    v += (v[0] == isc_arg_cstring) ? 3 : 2;
  }
  // Gives 0 when the vector holds no engine code.
  return 0;
}

}  // namespace

void raiseFirebirdError(const fb::FbException& e, Error::Kind kind) {
  Firebird::IStatus* status = e.getStatus();
  char buffer[2048];
  const unsigned length = fb::util()->formatStatus(buffer, sizeof buffer, status);
  std::string text(buffer, length);
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
    text.pop_back();
  }
  const intptr_t* vector = status->getErrors();
  // A failed connect keeps its own kind even when the codes name the network, so it is never
  // reported as a lost connection.
  if (kind != Error::Kind::ConnectFailed && meansConnectionLost(vector)) {
    kind = Error::Kind::ConnectionLost;
  }
  throw Error(kind, text, firstCode(vector));
}

}  // namespace ado::detail
