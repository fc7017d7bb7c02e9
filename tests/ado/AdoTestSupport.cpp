/*
 * Reads this process's resident pages from /proc/self/statm and returns them in bytes.
 */
#include "AdoTestSupport.h"

#include <unistd.h>

#include <fstream>

namespace ado_test {

long long residentBytes() {
  std::ifstream statm("/proc/self/statm");
  long long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * sysconf(_SC_PAGESIZE);
}

}  // namespace ado_test
