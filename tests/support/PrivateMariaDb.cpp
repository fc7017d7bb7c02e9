/*
 * Runs a MariaDB server private to one test through the project's shell script and reaches it over
 * TCP on loopback. The constructor starts the server in a fresh folder and reads back the port the
 * script wrote there. exec, value and login all use that port with the shared test server's user
 * and password. kill and resume act through the same folder, and the destructor stops the server.
 */
#include "support/PrivateMariaDb.h"

#include <mysql.h>
#include <signal.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <stdexcept>

#include "connections/ConnectionStrings.h"
#include "support/TestServers.h"

namespace testing_support {
namespace {

// Runs the script with a verb and the server folder, sending all of its output to a log beside
// that folder (for ".../server", the log is ".../server.log"). Any nonzero exit status becomes an
// exception that names the log.
void script(const std::string& verb, const std::string& dir) {
  const std::string command = "bash '" QUILLFEN_SOURCE_DIR "/scripts/mariadb-server.sh' " + verb +
                              " '" + dir + "' >'" + dir + ".log' 2>&1";
  const int status = std::system(command.c_str());
  if (status != 0) {
    throw std::runtime_error("mariadb-server.sh " + verb + " failed; see " + dir + ".log");
  }
}

// Returns what follows "KEY=" on the first line of the folder's env file that starts with it, so
// "QF_MYSQL_PORT=3307" gives "3307". A missing or unreadable file ends the loop at once and throws
// as a missing key does.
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

PrivateMariaDb::PrivateMariaDb(const std::string& name)
    : dir_(freshTempFolder("mariadb_" + name) + "/server") {
  // The script writes the env file as it starts the server, so start must come before the port is
  // read.
  script("start", dir_);
  port_ = envValue(dir_, "QF_MYSQL_PORT");
}

PrivateMariaDb::~PrivateMariaDb() {
  try {
    // A destructor must not throw, so a failing stop is swallowed.
    script("stop", dir_);
  } catch (...) {
    // Nothing more to do: the folder goes with the test's temporary files.
  }
}

std::string PrivateMariaDb::login(const std::string& database) const {
  const MySqlServer s = mysqlServer();
  return connections::MySqlConnectionString("127.0.0.1", s.user, s.password, database, port_);
}

void PrivateMariaDb::exec(const std::string& sql) const {
  const MySqlServer s = mysqlServer();
  std::unique_ptr<MYSQL, decltype(&mysql_close)> m(mysql_init(nullptr), &mysql_close);
  unsigned protocol = MYSQL_PROTOCOL_TCP;
  mysql_optionsv(m.get(), MYSQL_OPT_PROTOCOL, &protocol);
  mysql_optionsv(m.get(), MYSQL_SET_CHARSET_NAME, "utf8mb4");
  // No default database is chosen, so fixture SQL has to name its databases.
  // CLIENT_MULTI_STATEMENTS lets one text hold several statements, and the loop below drains each
  // of their results.
  if (!mysql_real_connect(m.get(), "127.0.0.1", s.user.c_str(), s.password.c_str(), nullptr,
                          static_cast<unsigned>(std::stoul(port_)), nullptr,
                          CLIENT_MULTI_STATEMENTS) ||
      mysql_real_query(m.get(), sql.data(), sql.size()) != 0) {
    throw std::runtime_error(std::string("private server fixture failed: ") + mysql_error(m.get()));
  }
  do {
    if (MYSQL_RES* r = mysql_store_result(m.get())) {
      mysql_free_result(r);
    }
    if (mysql_errno(m.get()) != 0) {
      throw std::runtime_error(std::string("private server fixture failed: ") +
                               mysql_error(m.get()));
    }
  } while (mysql_next_result(m.get()) == 0);
}

std::string PrivateMariaDb::value(const std::string& sql) const {
  const MySqlServer s = mysqlServer();
  std::unique_ptr<MYSQL, decltype(&mysql_close)> m(mysql_init(nullptr), &mysql_close);
  unsigned protocol = MYSQL_PROTOCOL_TCP;
  mysql_optionsv(m.get(), MYSQL_OPT_PROTOCOL, &protocol);
  if (!mysql_real_connect(m.get(), "127.0.0.1", s.user.c_str(), s.password.c_str(), nullptr,
                          static_cast<unsigned>(std::stoul(port_)), nullptr, 0) ||
      mysql_real_query(m.get(), sql.data(), sql.size()) != 0) {
    throw std::runtime_error(std::string("private server query failed: ") + mysql_error(m.get()));
  }
  std::unique_ptr<MYSQL_RES, decltype(&mysql_free_result)> r(mysql_store_result(m.get()),
                                                             &mysql_free_result);
  MYSQL_ROW row = r ? mysql_fetch_row(r.get()) : nullptr;
  if (row == nullptr || row[0] == nullptr) {
    throw std::runtime_error("private server query gave no value: " + sql);
  }
  return row[0];
}

void PrivateMariaDb::kill() {
  std::ifstream pidFile(dir_ + "/mariadbd.launcher.pid");
  pid_t pid = 0;
  pidFile >> pid;
  // A pid file that is missing or unreadable leaves pid at 0, which throws here instead of being
  // passed to kill.
  if (pid <= 0 || ::kill(pid, SIGKILL) != 0) {
    throw std::runtime_error("cannot kill the private server");
  }
  // The script started it in the background of a shell that is gone: it is
  // not our child, so wait for it to disappear.
  for (int i = 0; i < 200 && ::kill(pid, 0) == 0; ++i) {
    // Each pass waits 50 ms, and signal 0 in the loop test only checks that the pid still exists.
    // After 200 passes, about 10 seconds, the method returns without an error even if the process
    // is still there.
    usleep(50000);
  }
}

void PrivateMariaDb::resume() {
  script("resume", dir_);
}

}  // namespace testing_support
