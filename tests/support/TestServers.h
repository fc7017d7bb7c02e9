#pragma once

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

// Creates a Firebird database file (UTF8 default character set) and runs each
// of `statements` in it, committing after each.
void createFirebirdDatabase(const std::string& path,
                            const std::vector<std::string>& statements = {});

// Runs each of `statements` in an existing Firebird database file, committing
// after each. The connection has no character set: text goes in as its bytes.
void firebirdExec(const std::string& path, const std::vector<std::string>& statements);

// The folder the build puts the program and its files in.
std::string programFolder();

}  // namespace testing_support
