#pragma once

#include <mysql.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

// One MariaDB connection over TCP with the login the throwaway server wrote
// to the environment (QF_MYSQL_HOST, _PORT, _USER, _PASSWORD, _DATABASE).
// Every failure throws std::runtime_error with the server's message.
class MariaDb {
 public:
  MariaDb();
  ~MariaDb();
  MariaDb(const MariaDb&) = delete;
  MariaDb& operator=(const MariaDb&) = delete;

  void execute(const std::string& sql);
  // The first row's values as text; nullopt for NULL.
  std::vector<std::optional<std::string>> firstRow(const std::string& sql);
  std::uint64_t affectedRows() { return mysql_affected_rows(link_); }
  unsigned warningCount() { return mysql_warning_count(link_); }
  // The text between apostrophes of a string literal, as this session reads it.
  std::string escaped(std::string_view text);

 private:
  [[noreturn]] void fail(std::string_view what);
  MYSQL* link_;
};

}  // namespace bench
