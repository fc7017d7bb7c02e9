/*
 * Wraps one client connection that reads its login from environment variables and turns client
 * errors into std::runtime_error. execute discards any result set. firstRow copies the first row's
 * values. escaped quotes text under the connection's character set.
 */
#include "MariaDb.h"

#include <cstdlib>
#include <stdexcept>

namespace bench {
namespace {

// A missing variable throws; a variable that is set is returned as it is, even when empty.
std::string environment(const char* name) {
  const char* v = std::getenv(name);
  if (v == nullptr) {
    throw std::runtime_error(std::string(name) + " is not set (source the server's env file)");
  }
  return v;
}

}  // namespace

MariaDb::MariaDb() : link_(mysql_init(nullptr)) {
  if (link_ == nullptr) {
    throw std::runtime_error("mysql_init: out of memory");
  }
  const unsigned protocol = MYSQL_PROTOCOL_TCP;
  mysql_options(link_, MYSQL_OPT_PROTOCOL, &protocol);
  // Local infile must be allowed on the client side for LoadDataStatement's LOCAL INFILE to be
  // read.
  const unsigned localInfile = 1;
  mysql_options(link_, MYSQL_OPT_LOCAL_INFILE, &localInfile);
  const std::string host = environment("QF_MYSQL_HOST"), user = environment("QF_MYSQL_USER"),
                    password = environment("QF_MYSQL_PASSWORD"),
                    database = environment("QF_MYSQL_DATABASE");
  const unsigned port = static_cast<unsigned>(std::stoul(environment("QF_MYSQL_PORT")));
  if (mysql_real_connect(link_, host.c_str(), user.c_str(), password.c_str(), database.c_str(),
                         port, nullptr, 0) == nullptr ||
      mysql_set_character_set(link_, "utf8mb4") != 0) {
    // A constructor that throws does not run the destructor, so the handle is closed here before
    // throwing.
    const std::string why = mysql_error(link_);
    mysql_close(link_);
    throw std::runtime_error("MariaDB connect: " + why);
  }
}

MariaDb::~MariaDb() {
  mysql_close(link_);
}

void MariaDb::fail(std::string_view what) {
  // Only the first 300 characters of the statement are quoted, so long literal INSERTs do not
  // flood the message.
  throw std::runtime_error("MariaDB: " + std::string(mysql_error(link_)) +
                           "\n  in: " + std::string(what.substr(0, 300)));
}

void MariaDb::execute(const std::string& sql) {
  if (mysql_real_query(link_, sql.data(), sql.size()) != 0) {
    fail(sql);
  }
  // A statement that returns rows must have them taken before the next one.
  if (MYSQL_RES* result = mysql_store_result(link_)) {
    mysql_free_result(result);
  }
}

std::vector<std::optional<std::string>> MariaDb::firstRow(const std::string& sql) {
  if (mysql_real_query(link_, sql.data(), sql.size()) != 0) {
    fail(sql);
  }
  MYSQL_RES* result = mysql_store_result(link_);
  // A null result means either the statement returns no result set or storing it failed; both are
  // reported as failures.
  if (result == nullptr) {
    fail(sql);
  }
  std::vector<std::optional<std::string>> values;
  if (MYSQL_ROW row = mysql_fetch_row(result)) {
    // Using the lengths keeps values that contain NUL bytes, such as binary tokens, whole.
    const unsigned long* lengths = mysql_fetch_lengths(result);
    for (unsigned i = 0; i < mysql_num_fields(result); ++i) {
      if (row[i] != nullptr) {
        values.emplace_back(std::string(row[i], lengths[i]));
      } else {
        values.emplace_back(std::nullopt);
      }
    }
  }
  mysql_free_result(result);
  return values;
}

std::string MariaDb::escaped(std::string_view text) {
  // Twice the input plus one is the most the escaping can write; the string is then cut to the
  // returned length.
  std::string out(text.size() * 2 + 1, '\0');
  const unsigned long n = mysql_real_escape_string(link_, out.data(), text.data(), text.size());
  out.resize(n);
  return out;
}

}  // namespace bench
