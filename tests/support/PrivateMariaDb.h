#pragma once

#include <string>

namespace testing_support {

// A MariaDB server of the test's own, started by the project's script on
// loopback, for faults that would spoil the shared one: killed with SIGKILL,
// started again on the data it had. Stopped and removed when the object goes.
class PrivateMariaDb {
 public:
  explicit PrivateMariaDb(const std::string& name);
  ~PrivateMariaDb();
  PrivateMariaDb(const PrivateMariaDb&) = delete;
  PrivateMariaDb& operator=(const PrivateMariaDb&) = delete;

  // The program's connection string for `database` on this server.
  std::string login(const std::string& database) const;
  // Runs fixture SQL as the test user.
  void exec(const std::string& sql) const;
  // The first column of the first row of a query.
  std::string value(const std::string& sql) const;
  // SIGKILL, as a crash or an out-of-memory kill would.
  void kill();
  // Starts the server again on its data and port.
  void resume();

 private:
  std::string dir_;
  std::string port_;
};

}  // namespace testing_support
