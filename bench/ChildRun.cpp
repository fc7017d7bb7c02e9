/*
 * Runs a command as a child process and measures it: wall time around the fork and the wait, and
 * processor time and peak memory from wait4's resource usage. While the child runs, SIGINT and
 * SIGTERM sent to this process are turned into SIGKILL for the child. The child itself resets them
 * to their defaults before exec.
 */
#include "ChildRun.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace bench {
namespace {

// The program's Firebird engine takes SIGINT and SIGTERM for itself, so
// Ctrl+C on the benchmark would leave it copying on; this wrapper ends it
// instead, with the one signal the engine cannot take.
volatile sig_atomic_t runningChild = 0;

void endChild(int) {
  if (runningChild > 0) {
    kill(static_cast<pid_t>(runningChild), SIGKILL);
  }
}

void onStopSignals(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

}  // namespace

ChildResult RunChild(const std::vector<std::string>& command) {
  if (command.empty()) {
    throw std::invalid_argument("no command to run");
  }
  std::vector<char*> argv;
  for (const std::string& a : command) {
    argv.push_back(const_cast<char*>(a.c_str()));
  }
  argv.push_back(nullptr);

  onStopSignals(endChild);
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid < 0) {
    throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
  }
  if (pid == 0) {
    // Between fork and exec the child still has endChild installed, so it restores the default
    // actions for the command it becomes.
    onStopSignals(SIG_DFL);
    execvp(argv[0], argv.data());
    std::fprintf(stderr, "cannot run %s: %s\n", argv[0], std::strerror(errno));
    // _exit skips the copied process's exit handlers and stream flushes; 127 is the usual status
    // for a command that could not be run.
    _exit(127);
  }
  runningChild = pid;
  int status = 0;
  rusage usage{};
  // wait4 is retried after EINTR, such as after the stop handler ran, so a killed child is still
  // reaped and measured.
  while (wait4(pid, &status, 0, &usage) < 0) {
    if (errno != EINTR) {
      throw std::runtime_error(std::string("wait4: ") + std::strerror(errno));
    }
  }
  runningChild = 0;
  ChildResult result;
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const auto secondsOf = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  result.cpuSeconds = secondsOf(usage.ru_utime) + secondsOf(usage.ru_stime);
  result.peakRssKib = usage.ru_maxrss;
  // A child ended by a signal reports 128 plus its number, for example 137 after SIGKILL.
  result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

}  // namespace bench
