#include "support/PrivateFirebirdServer.h"

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace testing_support {
namespace {

void script(const std::string& verb, const std::string& dir) {
  const std::string command = "bash '" QUILLFEN_SOURCE_DIR "/scripts/firebird-server.sh' " + verb +
                              " '" + dir + "' >>'" + dir + ".log' 2>&1";
  if (std::system(command.c_str()) != 0) {
    throw std::runtime_error("firebird-server.sh " + verb + " failed; see " + dir + ".log");
  }
}

// A value of the env file the script writes; the script quotes none of the
// values read here (host, port, user).
std::string envValue(const std::string& dir, const std::string& key) {
  std::ifstream env(dir + "/env");
  std::string line;
  while (std::getline(env, line)) {
    if (line.rfind(key + "=", 0) == 0) {
      return line.substr(key.size() + 1);
    }
  }
  throw std::runtime_error("no " + key + " in " + dir + "/env");
}

}  // namespace

PrivateFirebirdServer::PrivateFirebirdServer(const std::string& name) {
  const std::string base = freshTempFolder("firebird_" + name);
  dir_ = base + "/server";
  folder_ = base + "/files";
  std::filesystem::create_directories(folder_);
  script("start", dir_);
  // Same user and password as the shared server: the script sets both.
  server_ = firebirdServer();
  server_.host = envValue(dir_, "QF_FIREBIRD_HOST");
  server_.port = envValue(dir_, "QF_FIREBIRD_PORT");
  server_.closedPort = envValue(dir_, "QF_FIREBIRD_CLOSED_PORT");
}

PrivateFirebirdServer::~PrivateFirebirdServer() {
  try {
    script("stop", dir_);
  } catch (...) {
    // Nothing more to do: the folder goes with the test's temporary files.
  }
}

void PrivateFirebirdServer::kill() {
  std::ifstream pidFile(dir_ + "/firebird.pid");
  pid_t pid = 0;
  pidFile >> pid;
  if (pid <= 0 || ::kill(pid, SIGKILL) != 0) {
    throw std::runtime_error("cannot kill the private Firebird server");
  }
  // Started in the background of a shell that is gone: not our child, so
  // wait for it to disappear.
  for (int i = 0; i < 200 && ::kill(pid, 0) == 0; ++i) {
    usleep(50000);
  }
}

void PrivateFirebirdServer::resume() {
  script("resume", dir_);
}

}  // namespace testing_support
