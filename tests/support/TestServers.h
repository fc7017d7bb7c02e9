#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace testing_support {

// The throwaway MariaDB server the test script started. A test that needs it
// fails (it does not skip) when the script did not say where it is.
struct MySqlServer {
  std::string host, port, user, password, database, closedPort;
};
MySqlServer mysqlServer();

// Runs SQL on the test server as the test user (for fixtures), through the
// client library directly.
void mysqlExec(const std::string& sql, const std::string& database = {});

// The first column of the first row of a query on the test server.
std::string mysqlQueryValue(const std::string& sql);

// A folder for this test's Firebird files, empty when returned.
std::string freshTempFolder(const std::string& name);

// The two ways a client reaches a Firebird database file: opened directly by
// the embedded engine, or through a Firebird server on loopback.
enum class FirebirdPath { File, Server };

// "File" or "Server": the last part of a test's name on that path.
std::string firebirdPathName(FirebirdPath path);
void PrintTo(FirebirdPath path, std::ostream* os);

// The throwaway Firebird server the test script started; a missing detail
// throws, so a test that needs it fails instead of skipping.
struct FirebirdServer {
  std::string host, port, user, password, closedPort;
};
FirebirdServer firebirdServer();

// How a client reaches database files on one path: the name it opens a file
// by, and the login that gets in. Made from a path (the shared test server
// for FirebirdPath::Server) or from a server of a test's own.
struct FirebirdAccess {
  // Not explicit: where an access is asked for, a path or a server will do.
  FirebirdAccess(FirebirdPath path);
  FirebirdAccess(const FirebirdServer& server);

  // What a client opens `file` by: the path itself, or host/port:path.
  std::string database(const std::string& file) const;
  // The program's connection string for `file`.
  std::string login(const std::string& file) const;

  FirebirdPath path;
  std::string host, port;
  std::string user;
  // The embedded engine takes any password; the server checks it.
  std::string password;
};

// A test that runs once on each Firebird path (see
// INSTANTIATE_ON_BOTH_FIREBIRD_PATHS below): fb() reaches its files.
class FirebirdPathTest : public ::testing::TestWithParam<FirebirdPath> {
 protected:
  FirebirdAccess fb() const { return GetParam(); }
};

// Creates a Firebird database file (UTF8 default character set) and runs each
// of `statements` in it, committing after each.
void createFirebirdDatabase(const FirebirdAccess& access, const std::string& file,
                            const std::vector<std::string>& statements = {});

// Runs each of `statements` in an existing Firebird database file, committing
// after each. The connection has no character set: text goes in as its bytes.
void firebirdExec(const FirebirdAccess& access, const std::string& file,
                  const std::vector<std::string>& statements);

// The folder the build puts the program and its files in.
std::string programFolder();

}  // namespace testing_support

// Runs every TEST_P of `suite` (a fixture taking a FirebirdPath) once on each
// path, the tests named .../File and .../Server.
#define INSTANTIATE_ON_BOTH_FIREBIRD_PATHS(suite)                              \
  INSTANTIATE_TEST_SUITE_P(                                                    \
      , suite,                                                                 \
      ::testing::Values(::testing_support::FirebirdPath::File,                 \
                        ::testing_support::FirebirdPath::Server),              \
      [](const ::testing::TestParamInfo<::testing_support::FirebirdPath>& i) { \
        return ::testing_support::firebirdPathName(i.param);                   \
      })
