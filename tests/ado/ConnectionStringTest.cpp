// The two connection-string formats: built exactly as the login fields read,
// and read back by the data-access layer into the same values whatever
// characters they hold.
#include <gtest/gtest.h>

#include <ostream>

#include "ado/Error.h"
#include "ado/Login.h"
#include "connections/ConnectionStrings.h"

namespace ado {
// Names the login in test output.
void PrintTo(const MySqlLogin& l, std::ostream* os) {
  *os << "{" << l.server << "|" << l.user << "|" << l.password << "|" << l.database << "|"
      << l.port << "}";
}
}  // namespace ado

namespace {

using connections::FirebirdConnectionString;
using connections::MySqlConnectionString;

// The path, user and password are pasted into a fixed template, with no escaping. The Firebird
// string keeps exactly one blank after the path, and its charset and role are constants.
TEST(ConnectionStrings, FirebirdStringHasTheFixedFormat) {
  EXPECT_EQ(FirebirdConnectionString("C:\\Data\\shop.fdb", "SYSDBA", ""),
            "Provider=MSDASQL.1;Password=;Persist Security Info=true;User ID=SYSDBA;Extended "
            "Properties='Driver=Firebird/InterBase(r) driver;Dbname=C:\\Data\\shop.fdb "
            ";CHARSET=NONE;UID=SYSDBA;Role=admin'");
  // An empty path still gets its one blank; the user name appears twice.
  EXPECT_EQ(
      FirebirdConnectionString("", "u", "p"),
      "Provider=MSDASQL.1;Password=p;Persist Security Info=true;User ID=u;Extended "
      "Properties='Driver=Firebird/InterBase(r) driver;Dbname= ;CHARSET=NONE;UID=u;Role=admin'");
}

TEST(ConnectionStrings, MySqlStringHasTheFixedFormat) {
  EXPECT_EQ(MySqlConnectionString("localhost", "root", "", "shop", "3306"),
            "DRIVER={MySQL ODBC 5.1 Driver};SERVER=localhost;USER=root;PASSWORD=;DATABASE=shop;"
            "PORT=3306;");
  // The MySQL builder quotes nothing either: the blanks around the server stay, the password's
  // semicolon, quote and brace appear raw, and an empty port gives "PORT=;".
  EXPECT_EQ(MySqlConnectionString(" h ", "u", "p;'}", "d", ""),
            "DRIVER={MySQL ODBC 5.1 Driver};SERVER= h ;USER=u;PASSWORD=p;'};DATABASE=d;PORT=;");
}

class MySqlRoundTrip : public ::testing::TestWithParam<ado::MySqlLogin> {};

// The builder does no escaping, so this test makes the parser recover every field exactly. For
// example, a password holding ";DATABASE=evil" must not be split off into a keyword.
TEST_P(MySqlRoundTrip, ValuesArriveWhole) {
  const ado::MySqlLogin& in = GetParam();
  const auto parsed = ado::parseConnectionString(
      MySqlConnectionString(in.server, in.user, in.password, in.database, in.port));
  ASSERT_TRUE(std::holds_alternative<ado::MySqlLogin>(parsed));
  EXPECT_EQ(std::get<ado::MySqlLogin>(parsed), in);
}

// The cases are a plain login, all-empty values, blanks around values, separators and quotes in
// the password, passwords that look like later keywords, a database name with a semicolon, and a
// port that is not a number.
INSTANTIATE_TEST_SUITE_P(
    Logins, MySqlRoundTrip,
    ::testing::Values(ado::MySqlLogin{"localhost", "root", "", "shop", "3306"},
                      ado::MySqlLogin{"", "", "", "", ""},
                      ado::MySqlLogin{" db.example ", " me ", " pw ", " d ", "3306"},
                      ado::MySqlLogin{"h", "u", "a;b'c}d\"e", "shop", "3307"},
                      // Password text that looks like the keywords after it.
                      ado::MySqlLogin{"h", "u", "x;DATABASE=evil;PORT=1;", "shop", "3306"},
                      ado::MySqlLogin{"h", "u", ";PASSWORD=", "d;b", "3306"},
                      ado::MySqlLogin{"h", "u", "pw", "shop", "not a port"}));

class FirebirdRoundTrip : public ::testing::TestWithParam<std::vector<std::string>> {};

// The one user value must come back twice, as user and as uid, and charset and role must come back
// as the template's constants.
TEST_P(FirebirdRoundTrip, ValuesArriveWhole) {
  const auto& v = GetParam();  // path, user, password
  const auto parsed = ado::parseConnectionString(FirebirdConnectionString(v[0], v[1], v[2]));
  ASSERT_TRUE(std::holds_alternative<ado::FirebirdLogin>(parsed));
  const auto& login = std::get<ado::FirebirdLogin>(parsed);
  EXPECT_EQ(login.database, v[0]);
  EXPECT_EQ(login.user, v[1]);
  EXPECT_EQ(login.uid, v[1]);
  EXPECT_EQ(login.password, v[2]);
  EXPECT_EQ(login.charset, "NONE");
  EXPECT_EQ(login.role, "admin");
}

// The paths hold blanks, separators, quotes and a server prefix with a port. The last case hides
// the later keywords' text inside the path and the password.
INSTANTIATE_TEST_SUITE_P(
    Logins, FirebirdRoundTrip,
    ::testing::Values(std::vector<std::string>{"/data/shop.fdb", "SYSDBA", "masterkey"},
                      std::vector<std::string>{"", "", ""},
                      std::vector<std::string>{"/data/my shop.fdb ", " SYSDBA", " pw "},
                      std::vector<std::string>{"/d/a;b'c.fdb", "SYS'DBA", "p;w'd}"},
                      std::vector<std::string>{"host/3050:/d/x.fdb", "u;UID=v", "x'"},
                      // Password and path holding the text of later keywords.
                      std::vector<std::string>{"/d ;CHARSET=UTF8;UID=x.fdb", "u",
                                               ";Persist Security Info=true;User ID=z"}));

// These are an empty text, an unknown format, a MySQL string with fields missing and a cut-off
// Firebird string; each one must throw.
TEST(ConnectionStrings, AnythingElseIsRefused) {
  for (const char* text : {"", "DSN=shop", "DRIVER={MySQL ODBC 5.1 Driver};SERVER=x;",
                           "Provider=MSDASQL.1;Password=x"}) {
    try {
      ado::parseConnectionString(text);
      ADD_FAILURE() << "accepted: " << text;
    } catch (const ado::Error& e) {
      // Any ado::Error counts only if its kind is ConnectFailed; an exception of another type
      // would leave the test and fail it.
      EXPECT_EQ(e.kind(), ado::Error::Kind::ConnectFailed);
    }
  }
}

}  // namespace
