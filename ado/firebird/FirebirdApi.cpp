#include "ado/firebird/FirebirdApi.h"

namespace ado::detail::fb {

Firebird::IMaster* master() {
  static Firebird::IMaster* const m = Firebird::fb_get_master_interface();
  return m;
}

Firebird::IUtil* util() {
  static Firebird::IUtil* const u = master()->getUtilInterface();
  return u;
}

}  // namespace ado::detail::fb
