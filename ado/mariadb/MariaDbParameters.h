#pragma once

#include <mysql.h>

#include <vector>

#include "ado/Value.h"

namespace ado::detail {

// Values bound to the markers of a prepared statement for one execution; the
// object and the values must outlive the mysql_stmt_execute call. Long texts
// and bytes travel ahead in pieces (mysql_stmt_send_long_data): together they
// may exceed the largest packet the server takes, though each alone may not.
// Throws ado::Error.
class MariaDbParameters {
 public:
  MariaDbParameters(MYSQL_STMT* stmt, const std::vector<Value>& values);
  MariaDbParameters(const MariaDbParameters&) = delete;
  MariaDbParameters& operator=(const MariaDbParameters&) = delete;

 private:
  // Storage for the values that are not bound in place.
  struct Slot {
    long long integer = 0;
    float single = 0;
    double real = 0;
    MYSQL_TIME time{};
    unsigned long length = 0;
  };
  std::vector<MYSQL_BIND> binds_;
  std::vector<Slot> slots_;
};

}  // namespace ado::detail
