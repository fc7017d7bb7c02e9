#include "support/TestServers.h"

#include <firebird/Interface.h>
#include <mysql.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>

namespace testing_support {
namespace {

std::string env(const char* name) {
  const char* value = std::getenv(name);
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
  mysql_optionsv(m.get(), MYSQL_OPT_PROTOCOL, &protocol);
  mysql_optionsv(m.get(), MYSQL_SET_CHARSET_NAME, "utf8mb4");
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
    if (MYSQL_RES* r = mysql_store_result(m.get())) {
      mysql_free_result(r);
    }
    if (mysql_errno(m.get()) != 0) {
      throw std::runtime_error(std::string("test fixture SQL failed: ") + mysql_error(m.get()));
    }
  } while (mysql_next_result(m.get()) == 0);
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
  if (row == nullptr || row[0] == nullptr) {
    throw std::runtime_error("test query gave no value: " + sql);
  }
  return row[0];
}

std::string freshTempFolder(const std::string& name) {
  const std::filesystem::path folder = std::filesystem::path(env("QF_TEST_TMP")) / name;
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder.string();
}

namespace {

void runEach(Firebird::IAttachment* att, Firebird::ThrowStatusWrapper& status,
             const std::vector<std::string>& statements) {
  for (const std::string& sql : statements) {
    Firebird::ITransaction* tx = att->startTransaction(&status, 0, nullptr);
    att->execute(&status, tx, static_cast<unsigned>(sql.size()), sql.c_str(), 3, nullptr, nullptr,
                 nullptr, nullptr);
    tx->commit(&status);
  }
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
    raw->dispose();
  } catch (const FbException& e) {
    char text[1024];
    master->getUtilInterface()->formatStatus(text, sizeof text, e.getStatus());
    raw->dispose();
    throw std::runtime_error(what + ": " + std::string(text));
  }
}

}  // namespace

void createFirebirdDatabase(const std::string& path, const std::vector<std::string>& statements) {
  withFirebird("test fixture cannot build a Firebird database",
               [&](Firebird::IMaster* master, Firebird::ThrowStatusWrapper& status) {
                 std::string quoted;
                 for (char c : path) {
                   quoted += c;
                   if (c == '\'') {
                     quoted += '\'';
                   }
                 }
                 const std::string create =
                     "CREATE DATABASE '" + quoted +
                     "' USER 'SYSDBA' PASSWORD 'masterkey' DEFAULT CHARACTER SET UTF8";
                 FB_BOOLEAN isCreate = 0;
                 Firebird::IAttachment* att = master->getUtilInterface()->executeCreateDatabase(
                     &status, static_cast<unsigned>(create.size()), create.c_str(), 3, &isCreate);
                 runEach(att, status, statements);
                 att->detach(&status);
               });
}

void firebirdExec(const std::string& path, const std::vector<std::string>& statements) {
  withFirebird("Firebird fixture failed",
               [&](Firebird::IMaster* master, Firebird::ThrowStatusWrapper& status) {
                 Firebird::IProvider* provider = master->getDispatcher();
                 Firebird::IXpbBuilder* dpb = master->getUtilInterface()->getXpbBuilder(
                     &status, Firebird::IXpbBuilder::DPB, nullptr, 0);
                 dpb->insertString(&status, isc_dpb_user_name, "SYSDBA");
                 dpb->insertString(&status, isc_dpb_password, "masterkey");
                 Firebird::IAttachment* att = provider->attachDatabase(
                     &status, path.c_str(), dpb->getBufferLength(&status), dpb->getBuffer(&status));
                 dpb->dispose();
                 runEach(att, status, statements);
                 att->detach(&status);
                 provider->release();
               });
}

std::string programFolder() {
  return QUILLFEN_PROGRAM_DIR;
}

}  // namespace testing_support
