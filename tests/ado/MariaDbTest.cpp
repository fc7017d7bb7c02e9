// The data-access layer against the throwaway MariaDB server.
#include <gtest/gtest.h>

#include <fstream>

#include "ado/Connection.h"
#include "ado/Error.h"
#include "ado/Recordset.h"
#include "connections/ConnectionStrings.h"
#include "support/TestServers.h"

namespace {

using namespace ado;
using testing_support::mysqlExec;
using testing_support::mysqlServer;

// Builds a MySQL connection string from the test server's user and database, with host, port and
// password supplied by the caller, so each one can be varied.
std::string loginString(const std::string& host, const std::string& port,
                        const std::string& password) {
  const auto s = mysqlServer();
  return connections::MySqlConnectionString(host, s.user, password, s.database, port);
}

std::string goodLogin() {
  const auto s = mysqlServer();
  return loginString(s.host, s.port, s.password);
}

// Returns the kind of the failure and writes the error's description through description, which
// must not be null. If Open succeeds, the test fails and Usage is returned, so an expected
// ConnectFailed also fails.
Error::Kind openFailure(const std::string& connectionString, std::string* description) {
  Connection c;
  try {
    c.Open(connectionString);
  } catch (const Error& e) {
    *description = e.description();
    return e.kind();
  }
  ADD_FAILURE() << "opened: " << connectionString;
  return Error::Kind::Usage;
}

TEST(MariaDb, OpensWithAPasswordHoldingSemicolonAndQuote) {
  // The test user's password is "q;f'pw 1".
  ASSERT_NE(mysqlServer().password.find_first_of(";'"), std::string::npos);
  Connection c;
  c.Open(goodLogin());
  auto rs = c.Execute("SELECT CURRENT_USER(), DATABASE()");
  ASSERT_TRUE(rs->IsOpen());
  // Column 1 is DATABASE(), which must name the configured database.
  EXPECT_EQ(toText(rs->Fields()[1].Value()), mysqlServer().database);
  rs->Close();
  c.Close();
  EXPECT_FALSE(c.IsOpen());
}

TEST(MariaDb, LocalhostIsReachedOverTcpAtThePortTyped) {
  const auto s = mysqlServer();
  // The server's socket file is not in the default place, so only TCP to the
  // typed port can succeed, and a closed port must fail.
  Connection c;
  c.Open(loginString("localhost", s.port, s.password));
  EXPECT_TRUE(c.IsOpen());
  std::string why;
  // closedPort is the server's port with nothing listening on it, so connecting there must fail as
  // a connect failure.
  EXPECT_EQ(openFailure(loginString("localhost", s.closedPort, s.password), &why),
            Error::Kind::ConnectFailed);
  EXPECT_NE(why.find("Can't connect"), std::string::npos) << why;
}

TEST(MariaDb, FailedLoginsCarryTheServersMessage) {
  const auto s = mysqlServer();
  std::string why;
  EXPECT_EQ(openFailure(loginString(s.host, s.port, "wrong"), &why), Error::Kind::ConnectFailed);
  EXPECT_NE(why.find("Access denied for user"), std::string::npos) << why;
  // A port that is not a number is also reported as a connect failure, not as a misuse.
  EXPECT_EQ(openFailure(loginString(s.host, "not-a-port", s.password), &why),
            Error::Kind::ConnectFailed);
}

TEST(MariaDb, RejectedStatementsAndLostConnectionsAreToldApart) {
  Connection c;
  c.Open(goodLogin());
  try {
    c.Execute("SELECT * FROM no_such_table");
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(e.kind(), Error::Kind::Rejected);
    EXPECT_EQ(e.code(), 1146);  // ER_NO_SUCH_TABLE
    EXPECT_NE(e.description().find("no_such_table' doesn't exist"), std::string::npos)
        << e.description();
  }
  // The connection still works after a rejected statement.
  auto rs = c.Execute("SELECT CONNECTION_ID()");
  const std::string id = toText(rs->Fields()[0].Value());
  rs->Close();
  // A separate session kills this one, so the next statement meets a dead connection.
  mysqlExec("KILL CONNECTION " + id);
  try {
    c.Execute("SELECT 1");
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(e.kind(), Error::Kind::ConnectionLost) << e.description();
    // CR_SERVER_LOST, or CR_SERVER_GONE_ERROR when the library noticed earlier.
    EXPECT_TRUE(e.code() == 2013 || e.code() == 2006) << e.code();
  }
}

// The table is rebuilt before each test. Row 1 holds extreme and special values (the unsigned and
// signed 64-bit limits, an escaped quote, binary with NULs, a negative time). Row 2 holds nulls
// and empty values.
class MariaDbTypes : public ::testing::Test {
 protected:
  void SetUp() override {
    mysqlExec(
        "DROP TABLE IF EXISTS ado_types;"
        "CREATE TABLE ado_types ("
        " id INT NOT NULL PRIMARY KEY, t TINYINT, u BIGINT UNSIGNED, b BIGINT,"
        " d DECIMAL(12,2), f FLOAT, g DOUBLE, v VARCHAR(40), c CHAR(3), x TEXT,"
        " bin VARBINARY(16), bl BLOB, dt DATE, ts DATETIME(6), tm TIME, flag TINYINT(1))"
        " DEFAULT CHARSET=utf8mb4;"
        "INSERT INTO ado_types VALUES"
        " (1, -128, 18446744073709551615, -9223372036854775808, -1234567890.12, 1.5,"
        "  0.1, 'Zoë 😀 O''Brien', 'ab', 'long\\ntext', X'00FF00', X'000102',"
        "  '2021-08-31', '2021-08-31 23:59:58.123456', '-838:59:59', 1),"
        " (2, NULL, NULL, NULL, NULL, NULL, NULL, '', '', '', X'', X'', NULL, NULL, NULL, NULL);");
  }
};

TEST_F(MariaDbTypes, ValuesArriveExactlyWithClientAndServerCursors) {
  for (int location : {adUseClient, adUseServer}) {
    SCOPED_TRACE(location == adUseClient ? "client cursor" : "server cursor");
    Connection c;
    c.CursorLocation = location;
    c.Open(goodLogin());
    Recordset rs;
    rs.Open("SELECT * FROM `ado_types` ORDER BY id", c, adOpenStatic, adLockOptimistic);
    // A client cursor knows the count of 2, while a server cursor reports -1 (count unknown).
    EXPECT_EQ(rs.RecordCount(), location == adUseClient ? 2 : -1);
    const FieldCollection& f = rs.Fields();
    ASSERT_EQ(f.count(), 16);
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(f[1].Value(), Value(std::int64_t{-128}));
    EXPECT_EQ(f[2].Value(), Value(std::uint64_t{18446744073709551615ULL}));
    EXPECT_EQ(f[3].Value(), Value(std::int64_t{INT64_MIN}));
    EXPECT_EQ(f[4].Value(), Value(Decimal{"-1234567890.12"}));
    EXPECT_EQ(f[5].Value(), Value(1.5f));
    EXPECT_EQ(f[6].Value(), Value(0.1));
    EXPECT_EQ(f[7].Value(), Value(Text{"Zo\xC3\xAB \xF0\x9F\x98\x80 O'Brien"}));
    EXPECT_EQ(f[8].Value(), Value(Text{"ab"}));
    EXPECT_EQ(f[9].Value(), Value(Text{"long\ntext"}));
    EXPECT_EQ(f[10].Value(), Value(Bytes{std::string("\x00\xFF\x00", 3)}));
    EXPECT_EQ(f[11].Value(), Value(Bytes{std::string("\x00\x01\x02", 3)}));
    EXPECT_EQ(f[12].Value(), Value(Date{2021, 8, 31}));
    EXPECT_EQ(f[13].Value(), Value(DateTime{{2021, 8, 31}, {false, 23, 59, 58, 123456}}));
    // The negative flag and hours beyond 24 come through for a negative 838-hour TIME.
    EXPECT_EQ(f[14].Value(), Value(Time{true, 838, 59, 59, 0}));
    // A TINYINT(1) value arrives as an integer, not as a boolean.
    EXPECT_EQ(f[15].Value(), Value(std::int64_t{1}));
    rs.MoveNext();
    ASSERT_FALSE(rs.Eof());
    // The listed columns are null in row 2. Columns 7–11 hold empty values instead, and column 0
    // is the id.
    for (int i : {1, 2, 3, 4, 5, 6, 12, 13, 14, 15}) {
      EXPECT_EQ(f[i].Value(), Value(Null{})) << f[i].name();
    }
    // The empty text and empty bytes are values, not nulls.
    EXPECT_EQ(f[7].Value(), Value(Text{""}));
    EXPECT_EQ(f[10].Value(), Value(Bytes{""}));
    rs.MoveNext();
    EXPECT_TRUE(rs.Eof());
    // At Eof there is no current row, so reading a value throws.
    EXPECT_THROW(f[0].Value(), Error);
    rs.Close();
    // Closing an already closed record set throws.
    EXPECT_THROW(rs.Close(), Error);
  }
}

TEST_F(MariaDbTypes, FieldsDescribeTheirColumns) {
  Connection c;
  c.CursorLocation = adUseClient;
  c.Open(goodLogin());
  auto rs = c.Execute("SELECT * FROM ado_types");
  const FieldCollection& f = rs->Fields();
  EXPECT_EQ(f.Item("U").name(), "u");  // names are found ignoring case
  EXPECT_TRUE(f.Item("u").native().isUnsigned);
  EXPECT_EQ(f.Item("u").Type(), adUnsignedBigInt);
  EXPECT_EQ(f.Item("b").Type(), adBigInt);
  EXPECT_EQ(f.Item("d").Type(), adNumeric);
  EXPECT_EQ(f.Item("d").Precision(), 12);
  EXPECT_EQ(f.Item("d").NumericScale(), 2);
  EXPECT_EQ(f.Item("v").Type(), adVarWChar);
  EXPECT_EQ(f.Item("v").DefinedSize(), 40);
  EXPECT_EQ(f.Item("v").native().charset, "utf8mb4");
  // The byte length is 40 characters × 4 bytes of utf8mb4, which is 160.
  EXPECT_EQ(f.Item("v").native().lengthBytes, 160);
  EXPECT_EQ(f.Item("x").Type(), adLongVarWChar);
  EXPECT_EQ(f.Item("bin").Type(), adVarBinary);
  EXPECT_TRUE(f.Item("bin").native().isBinary);
  EXPECT_EQ(f.Item("bl").Type(), adLongVarBinary);
  EXPECT_EQ(f.Item("dt").Type(), adDBDate);
  EXPECT_EQ(f.Item("ts").Type(), adDBTimeStamp);
  EXPECT_EQ(f.Item("ts").native().scale, 6);
  EXPECT_EQ(f.Item("tm").Type(), adDBTime);
  // Fields also report their source table and nullability.
  EXPECT_EQ(f.Item("id").native().table, "ado_types");
  EXPECT_FALSE(f.Item("id").native().nullable);
  // An unknown name throws rather than returning an empty field.
  EXPECT_THROW(f.Item("nope"), Error);
}

TEST(MariaDb, ShowTablesAndTheTableCatalogue) {
  mysqlExec(
      "DROP VIEW IF EXISTS ado_view; DROP TABLE IF EXISTS ado_cat;"
      "CREATE TABLE ado_cat (a INT); CREATE VIEW ado_view AS SELECT a FROM ado_cat;");
  Connection c;
  c.CursorLocation = adUseClient;
  c.Open(goodLogin());
  auto shown = c.Execute("SHOW TABLES;");
  std::vector<std::string> names;
  // The loop is bounded by RecordCount, which is known only with the client cursor set above.
  for (long long i = 0; i < shown->RecordCount(); ++i) {
    names.push_back(toText(shown->Fields()[0].Value()));
    shown->MoveNext();
  }
  EXPECT_NE(std::find(names.begin(), names.end(), "ado_cat"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "ado_view"), names.end());

  // The table catalogue must list the view with TABLE_TYPE VIEW.
  auto schema = c.OpenSchema(adSchemaTables);
  bool sawView = false;
  for (; !schema->Eof(); schema->MoveNext()) {
    if (toText(schema->Fields().Item("TABLE_NAME").Value()) == "ado_view") {
      sawView = toText(schema->Fields().Item("TABLE_TYPE").Value()) == "VIEW";
    }
  }
  EXPECT_TRUE(sawView);
}

TEST(MariaDb, StatementsWithoutRowsGiveAClosedRecordset) {
  Connection c;
  c.Open(goodLogin());
  auto rs = c.Execute("DROP TABLE IF EXISTS ado_norows");
  // A statement without rows returns a record set that is not open, and asking it for its fields
  // throws.
  EXPECT_FALSE(rs->IsOpen());
  EXPECT_THROW(rs->Fields(), Error);
  Recordset r;
  // Recordset::Open refuses a statement that gives no rows.
  EXPECT_THROW(r.Open("CREATE TABLE ado_norows (a INT)", c), Error);
}

// Bulk loads send rows from memory. The server names the file it wants, and
// may ask for one at any time: no file of this machine is ever sent to it.
TEST(MariaDb, LocalDataComesFromMemoryAndNoFileIsEverSent) {
  Connection c;
  c.Open(goodLogin());
  c.Execute("DROP TABLE IF EXISTS ado_local_load");
  c.Execute("CREATE TABLE ado_local_load (a INT, b VARCHAR(5))");
  const std::string load =
      "LOAD DATA LOCAL INFILE 'rows' INTO TABLE ado_local_load CHARACTER SET utf8mb4";
  // The rows are tab-separated and each ends with a newline. Two rows are stored without warnings.
  const LoadResult fine = c.LoadLocalData(load, "1\tone\n2\tzwö\n");
  EXPECT_EQ(fine.rows, 2);
  EXPECT_EQ(fine.warnings, 0u);
  // A value the column cannot hold is stored cut, with a warning: the caller
  // has to be told.
  const LoadResult cut = c.LoadLocalData(load, "3\ttoo long\n");
  EXPECT_EQ(cut.rows, 1);
  EXPECT_GE(cut.warnings, 1u);

  const std::string secret = testing_support::freshTempFolder("ado_local_load") + "/secret.tsv";
  {
    std::ofstream file(secret);
    file << "99\tsecret\n";
  }
  // A plain Execute that names a real file throws, so that file's row 99 never reaches the server.
  EXPECT_THROW(c.Execute("LOAD DATA LOCAL INFILE '" + secret + "' INTO TABLE ado_local_load"),
               Error);
  auto rs = c.Execute("SELECT COUNT(*), SUM(a = 99) FROM ado_local_load");
  // The count of 3 is the two loaded rows plus the cut one.
  EXPECT_EQ(toText(rs->Fields()[0].Value()), "3") << "the connection still works";
  EXPECT_EQ(toText(rs->Fields()[1].Value()), "0") << "nothing of the file arrived";
}

TEST(MariaDb, ClosedConnectionRefusesWork) {
  Connection c;
  // A connection that was never opened refuses Execute and Close.
  EXPECT_THROW(c.Execute("SELECT 1"), Error);
  EXPECT_THROW(c.Close(), Error);
  c.Open(goodLogin());
  // Opening a connection that is already open throws.
  EXPECT_THROW(c.Open(goodLogin()), Error);
}

}  // namespace
