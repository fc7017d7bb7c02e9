#pragma once

#include <string>

#include "support/TestServers.h"

namespace testing_support {

// A Firebird server of the test's own, started by the project's script on
// loopback, for faults that would spoil the shared one: killed with SIGKILL,
// started again on the files it had. Stopped when the object goes.
class PrivateFirebirdServer {
 public:
  explicit PrivateFirebirdServer(const std::string& name);
  ~PrivateFirebirdServer();
  PrivateFirebirdServer(const PrivateFirebirdServer&) = delete;
  PrivateFirebirdServer& operator=(const PrivateFirebirdServer&) = delete;

  // How clients reach database files through this server.
  FirebirdAccess access() const { return FirebirdAccess(server_); }
  // A folder for the files this server serves, empty when returned.
  const std::string& folder() const { return folder_; }
  // SIGKILL, as a crash or an out-of-memory kill would; returns once the
  // process is gone.
  void kill();
  // Starts the server again on its files and port.
  void resume();

 private:
  std::string dir_;
  std::string folder_;
  FirebirdServer server_;
};

}  // namespace testing_support
