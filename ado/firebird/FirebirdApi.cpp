#include "ado/firebird/FirebirdApi.h"

#include <cstdlib>

#include "ado/FirebirdShutdown.h"

namespace ado::detail::fb {
namespace {

void shutDownAtExit() {
  ShutDownFirebird();
}

}  // namespace

Firebird::IMaster* master() {
  static Firebird::IMaster* const m = [] {
    // Registered on the first use of Firebird, the shutdown runs at exit
    // after main's objects, and with them every attachment, are gone, on
    // every way out that runs exit handlers: neither the program nor its
    // shell commands must remember it.
    Firebird::IMaster* const first = Firebird::fb_get_master_interface();
    std::atexit(shutDownAtExit);
    return first;
  }();
  return m;
}

Firebird::IUtil* util() {
  static Firebird::IUtil* const u = master()->getUtilInterface();
  return u;
}

}  // namespace ado::detail::fb
