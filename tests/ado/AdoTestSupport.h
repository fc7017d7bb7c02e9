#pragma once

// Helpers the data-access tests share.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "ado/Connection.h"
#include "ado/Error.h"
#include "ado/Recordset.h"
#include "ado/Value.h"
#include "connections/ConnectionStrings.h"
#include "support/TestServers.h"

namespace ado {
// Values in test output: their alternative and their text.
inline void PrintTo(const Value& v, std::ostream* os) {
  static const char* const kinds[] = {"Null",    "bool", "int64", "uint64", "float", "double",
                                      "Decimal", "Text", "Bytes", "Date",   "Time",  "DateTime"};
  *os << kinds[v.index()] << "{" << toText(v) << "}";
}
}  // namespace ado

namespace ado_test {

inline std::string mariaDbLogin() {
  const auto s = testing_support::mysqlServer();
  return connections::MySqlConnectionString(s.host, s.user, s.password, s.database, s.port);
}

inline std::string firebirdLogin(const testing_support::FirebirdAccess& access,
                                 const std::string& file) {
  return access.login(file);
}

// The error `f` throws; a test failure when it throws none.
template <class F>
ado::Error errorFrom(F&& f) {
  try {
    f();
  } catch (const ado::Error& e) {
    return e;
  }
  ADD_FAILURE() << "no ado::Error was thrown";
  return ado::Error(ado::Error::Kind::Usage, "(none)");
}

// The rest of a record set's rows, each as its values.
inline std::vector<std::vector<ado::Value>> rowsOf(ado::Recordset& rs) {
  std::vector<std::vector<ado::Value>> rows;
  for (; !rs.Eof(); rs.MoveNext()) {
    std::vector<ado::Value> row;
    for (int i = 0; i < rs.Fields().count(); ++i) {
      row.push_back(rs.Fields()[i].Value());
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

// The memory this process holds, in bytes (resident set).
long long residentBytes();

}  // namespace ado_test
