#pragma once

#include <string>
#include <vector>

namespace bench {

// A finished child process: its wall-clock time from start to exit, the
// processor time it used (user and system, all its threads), its own peak
// resident memory (wait4's ru_maxrss) and its exit status.
struct ChildResult {
  double seconds = 0;
  double cpuSeconds = 0;
  long peakRssKib = 0;
  int exitStatus = 0;  // 128 + the signal's number when a signal ended it
};

// Runs command (searched in PATH) with this process's standard streams and
// environment and waits for it.
ChildResult RunChild(const std::vector<std::string>& command);

}  // namespace bench
