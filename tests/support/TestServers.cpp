/*
 * Gives tests the shared MariaDB and Firebird servers that the test script starts, taking their
 * addresses and logins from environment variables, and builds fixtures on them. The MySQL helpers
 * open one short-lived TCP connection per call. The Firebird helpers get a status inside
 * withFirebird, run statements through runEach, and turn Firebird exceptions into runtime_error.
 * FirebirdAccess decides whether a database is reached as a local file or through the server, and
 * both connection strings and fixture code take database names from it.
 */
#include "support/TestServers.h"

#include <firebird/Interface.h>
#include <mysql.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>
#include <stdexcept>

#include "connections/ConnectionStrings.h"

namespace testing_support {
namespace {

std::string env(const char* name) {
  const char* value = std::getenv(name);
  // Only an unset variable throws; a variable set to the empty text is returned as it is.
  if (value == nullptr) {
    throw std::runtime_error(std::string(name) +
                             " is not set: run the tests through scripts/test.sh, which starts "
                             "the test servers");
  }
  return value;
}

}  // namespace

MySqlServer mysqlServer() {
  return {env("QF_MYSQL_HOST"),     env("QF_MYSQL_PORT"),     env("QF_MYSQL_USER"),
          env("QF_MYSQL_PASSWORD"), env("QF_MYSQL_DATABASE"), env("QF_MYSQL_CLOSED_PORT")};
}

void mysqlExec(const std::string& sql, const std::string& database) {
  const MySqlServer s = mysqlServer();
  std::unique_ptr<MYSQL, decltype(&mysql_close)> m(mysql_init(nullptr), &mysql_close);
  unsigned protocol = MYSQL_PROTOCOL_TCP;
  // Forcing TCP makes the client use the given host and port rather than a local socket.
  mysql_optionsv(m.get(), MYSQL_OPT_PROTOCOL, &protocol);
  mysql_optionsv(m.get(), MYSQL_SET_CHARSET_NAME, "utf8mb4");
  // An empty database argument falls back to the shared test database.
  const std::string db = database.empty() ? s.database : database;
  if (!mysql_real_connect(m.get(), s.host.c_str(), s.user.c_str(), s.password.c_str(), db.c_str(),
                          static_cast<unsigned>(std::stoul(s.port)), nullptr,
                          CLIENT_MULTI_STATEMENTS)) {
    throw std::runtime_error(std::string("test fixture cannot reach MariaDB: ") +
                             mysql_error(m.get()));
  }
  if (mysql_real_query(m.get(), sql.data(), sql.size()) != 0) {
    throw std::runtime_error(std::string("test fixture SQL failed: ") + mysql_error(m.get()));
  }
  // Drain every result of a multi-statement text.
  do {
    // mysql_next_result gives 0 while more results follow, so each statement's result is stored
    // and freed in turn.
    if (MYSQL_RES* r = mysql_store_result(m.get())) {
      mysql_free_result(r);
    }
    if (mysql_errno(m.get()) != 0) {
      throw std::runtime_error(std::string("test fixture SQL failed: ") + mysql_error(m.get()));
    }
  } while (mysql_next_result(m.get()) == 0);
  // An error in a later statement is reported when mysql_next_result ends the loop, and only this
  // check catches it.
  if (mysql_errno(m.get()) != 0) {
    throw std::runtime_error(std::string("test fixture SQL failed: ") + mysql_error(m.get()));
  }
}

std::string mysqlQueryValue(const std::string& sql) {
  const MySqlServer s = mysqlServer();
  std::unique_ptr<MYSQL, decltype(&mysql_close)> m(mysql_init(nullptr), &mysql_close);
  unsigned protocol = MYSQL_PROTOCOL_TCP;
  mysql_optionsv(m.get(), MYSQL_OPT_PROTOCOL, &protocol);
  if (!mysql_real_connect(m.get(), s.host.c_str(), s.user.c_str(), s.password.c_str(),
                          s.database.c_str(), static_cast<unsigned>(std::stoul(s.port)), nullptr,
                          0) ||
      mysql_real_query(m.get(), sql.data(), sql.size()) != 0) {
    throw std::runtime_error(std::string("test query failed: ") + mysql_error(m.get()));
  }
  std::unique_ptr<MYSQL_RES, decltype(&mysql_free_result)> r(mysql_store_result(m.get()),
                                                             &mysql_free_result);
  MYSQL_ROW row = r ? mysql_fetch_row(r.get()) : nullptr;
  // A query with no result set, no rows or a NULL first value throws rather than returning empty
  // text.
  if (row == nullptr || row[0] == nullptr) {
    throw std::runtime_error("test query gave no value: " + sql);
  }
  return row[0];
}

std::string freshTempFolder(const std::string& name) {
  const std::filesystem::path folder = std::filesystem::path(env("QF_TEST_TMP")) / name;
  // Any folder left by an earlier run is removed first, so the caller always gets an empty folder.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder.string();
}

namespace {

// Runs each statement in a transaction of its own. A statement that fails
// takes its transaction back, and the attachment is let go, so that nothing
// of a failed fixture stays behind on a server.
void runEach(Firebird::IAttachment* att, Firebird::ThrowStatusWrapper& status,
             const std::vector<std::string>& statements) {
  Firebird::ITransaction* tx = nullptr;
  try {
    for (const std::string& sql : statements) {
      tx = att->startTransaction(&status, 0, nullptr);
      att->execute(&status, tx, static_cast<unsigned>(sql.size()), sql.c_str(), 3, nullptr, nullptr,
                   nullptr, nullptr);
      tx->commit(&status);
      // The handle is cleared once committed, so a failure in a later statement never rolls back a
      // transaction that is already committed.
      tx = nullptr;
    }
    att->detach(&status);
  } catch (const Firebird::FbException&) {
    if (tx != nullptr) {
      try {
        tx->rollback(&status);
      } catch (const Firebird::FbException&) {
        // If the rollback itself fails, the transaction handle is released instead.
        tx->release();
      }
    }
    try {
      att->detach(&status);
    } catch (const Firebird::FbException&) {
      att->release();
    }
    // The error is rethrown after cleanup so that withFirebird can report the original Firebird
    // error.
    throw;
  }
}

// A string literal of Firebird's SQL.
std::string sqlText(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    quoted += c;
    // Each single quote is doubled, so it's becomes 'it''s'.
    if (c == '\'') {
      quoted += '\'';
    }
  }
  return quoted + "'";
}

// Runs `work` with a status of its own; a failure becomes a runtime_error
// that starts with `what`.
template <class Work>
void withFirebird(const std::string& what, Work work) {
  using namespace Firebird;
  IMaster* master = fb_get_master_interface();
  IStatus* raw = master->getStatus();
  ThrowStatusWrapper status(raw);
  try {
    work(master, status);
    // The status is disposed of on both the success and the failure path.
    raw->dispose();
  } catch (const FbException& e) {
    // The formatted status text is cut to fit 1024 bytes.
    char text[1024];
    master->getUtilInterface()->formatStatus(text, sizeof text, e.getStatus());
    raw->dispose();
    throw std::runtime_error(what + ": " + std::string(text));
  }
}

}  // namespace

std::string firebirdPathName(FirebirdPath path) {
  // Any value other than File is named "Server".
  return path == FirebirdPath::File ? "File" : "Server";
}

// GoogleTest calls PrintTo to show a FirebirdPath parameter, so messages read "File" or "Server"
// instead of raw bytes.
void PrintTo(FirebirdPath path, std::ostream* os) {
  *os << firebirdPathName(path);
}

FirebirdServer firebirdServer() {
  return {env("QF_FIREBIRD_HOST"), env("QF_FIREBIRD_PORT"), env("QF_FIREBIRD_USER"),
          env("QF_FIREBIRD_PASSWORD"), env("QF_FIREBIRD_CLOSED_PORT")};
}

FirebirdAccess::FirebirdAccess(FirebirdPath p) : path(p), user("SYSDBA"), password("masterkey") {
  // For the server path, the fixed login is replaced by a whole new access built from the
  // environment, host and port included.
  if (p == FirebirdPath::Server) {
    *this = FirebirdAccess(firebirdServer());
  }
}

FirebirdAccess::FirebirdAccess(const FirebirdServer& server)
    : path(FirebirdPath::Server),
      host(server.host),
      port(server.port),
      user(server.user),
      password(server.password) {}

std::string FirebirdAccess::database(const std::string& file) const {
  return path == FirebirdPath::File ? file : host + "/" + port + ":" + file;
}

std::string FirebirdAccess::login(const std::string& file) const {
  return connections::FirebirdConnectionString(database(file), user, password);
}

void createFirebirdDatabase(const FirebirdAccess& access, const std::string& file,
                            const std::vector<std::string>& statements) {
  withFirebird("test fixture cannot build a Firebird database",
               [&](Firebird::IMaster* master, Firebird::ThrowStatusWrapper& status) {
                 // Every name and credential goes through sqlText, so a quote in a path or a
                 // password does not end the literal early.
                 const std::string create = "CREATE DATABASE " + sqlText(access.database(file)) +
                                            " USER " + sqlText(access.user) + " PASSWORD " +
                                            sqlText(access.password) +
                                            " DEFAULT CHARACTER SET UTF8";
                 FB_BOOLEAN isCreate = 0;
                 Firebird::IAttachment* att = master->getUtilInterface()->executeCreateDatabase(
                     &status, static_cast<unsigned>(create.size()), create.c_str(), 3, &isCreate);
                 // runEach runs the statements on the new database and lets the attachment go
                 // whether they succeed or fail.
                 runEach(att, status, statements);
               });
}

void firebirdExec(const FirebirdAccess& access, const std::string& file,
                  const std::vector<std::string>& statements) {
  withFirebird("Firebird fixture failed", [&](Firebird::IMaster* master,
                                              Firebird::ThrowStatusWrapper& status) {
    Firebird::IProvider* provider = master->getDispatcher();
    Firebird::IXpbBuilder* dpb = nullptr;
    try {
      dpb = master->getUtilInterface()->getXpbBuilder(&status, Firebird::IXpbBuilder::DPB, nullptr,
                                                      0);
      dpb->insertString(&status, isc_dpb_user_name, access.user.c_str());
      dpb->insertString(&status, isc_dpb_password, access.password.c_str());
      const std::string database = access.database(file);
      Firebird::IAttachment* att = provider->attachDatabase(
          &status, database.c_str(), dpb->getBufferLength(&status), dpb->getBuffer(&status));
      // The builder is disposed of right after attaching and then cleared, so the catch below
      // disposes of it only when building or attaching failed.
      dpb->dispose();
      dpb = nullptr;
      runEach(att, status, statements);
    } catch (const Firebird::FbException&) {
      if (dpb != nullptr) {
        dpb->dispose();
      }
      // The provider is released on both paths, here before the error goes on.
      provider->release();
      throw;
    }
    provider->release();
  });
}

std::string programFolder() {
  // The folder is fixed at build time, not read from the environment.
  return QUILLFEN_PROGRAM_DIR;
}

}  // namespace testing_support
