#include "ado/FirebirdShutdown.h"

#include <ibase.h>

#include <atomic>

namespace ado {

void ShutDownFirebird() {
  static std::atomic<bool> done{false};
  if (done.exchange(true)) {
    return;
  }
  // The status is not looked at: there is nobody left to tell at exit, and
  // an engine that did not stop cleanly ends with the process anyway.
  fb_shutdown(0, fb_shutrsn_app_stopped);
}

}  // namespace ado
