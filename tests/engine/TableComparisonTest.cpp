// Comparing a MySQL table with the Firebird table of the same name, on the
// real servers and a Firebird file opened directly and through a server.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/TableComparison.h"
#include "support/FixedLogins.h"
#include "support/TestServers.h"

namespace {

using namespace testing_support;
using engine::Difference;

class TableComparison : public FirebirdPathTest {
 protected:
  void SetUp() override {
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    const std::string tag = std::to_string(std::hash<std::string>{}(name) % 100000);
    database_ = "compare_" + tag;
    mysqlExec("DROP DATABASE IF EXISTS `" + database_ + "`; CREATE DATABASE `" + database_ + "`;");
    firebird_ = freshTempFolder("compare_" + tag) + "/db.fdb";
    createFirebirdDatabase(fb(), firebird_);
  }

  void both(const std::string& mysqlSql, const std::vector<std::string>& firebirdSql) {
    mysqlExec(mysqlSql, database_);
    firebirdExec(fb(), firebird_, firebirdSql);
  }

  engine::TableComparison compare(const std::string& table) {
    engine::TableComparer comparer(testMySqlLogin(database_), testFirebirdLogin(fb(), firebird_));
    return comparer.Compare(table);
  }

  std::string database_;
  std::string firebird_;
};

INSTANTIATE_ON_BOTH_FIREBIRD_PATHS(TableComparison);

std::string describe(const Difference& d) {
  switch (d.kind) {
    case Difference::Kind::OnlyInMySql:
      return d.key + ": only in MySQL";
    case Difference::Kind::OnlyInFirebird:
      return d.key + ": only in Firebird";
    case Difference::Kind::Value:
      break;
  }
  return d.key + ": " + d.column + ": " + d.mysql + " / " + d.firebird;
}

std::vector<std::string> describeAll(const engine::TableComparison& r) {
  std::vector<std::string> all;
  for (const Difference& d : r.differences) {
    all.push_back(describe(d));
  }
  return all;
}

// Keys the two servers collate otherwise than by bytes (MariaDB's default
// collation ignores case and accents), numbers of different lengths, and a
// key only Firebird's table declares (a table copied to MySQL, whose TEXT
// column is no key there).
TEST_P(TableComparison, RowsMergeByTheirKeyInTheSameOrderOnBothSides) {
  both(
      "CREATE TABLE words (w VARCHAR(10) COLLATE utf8mb4_general_ci PRIMARY KEY, n INT);"
      "INSERT INTO words VALUES ('b2', 1), ('B', 2), ('a', 3), ('\xC3\xA9', 4), ('ab', 5), "
      "('Z', 6);"
      "CREATE TABLE numbers (id BIGINT NOT NULL, d DECIMAL(6,2), UNIQUE KEY (id));"
      "INSERT INTO numbers VALUES (9, 1.50), (10, NULL), (100, -2), (-3, 0);"
      "CREATE TABLE `FROM FB` (`K` TEXT, `V` TEXT);"
      "INSERT INTO `FROM FB` VALUES ('x', '1'), ('X', '2'), ('\xC3\xA9', '3'), ('e', '4');",
      {"CREATE TABLE \"words\" (\"w\" VARCHAR(10) CHARACTER SET UTF8, \"n\" INTEGER)",
       "INSERT INTO \"words\" VALUES ('\xC3\xA9', 4)", "INSERT INTO \"words\" VALUES ('ab', 5)",
       "INSERT INTO \"words\" VALUES ('B', 2)", "INSERT INTO \"words\" VALUES ('a', 3)",
       "INSERT INTO \"words\" VALUES ('b2', 1)", "INSERT INTO \"words\" VALUES ('Z', 6)",
       "CREATE TABLE \"numbers\" (\"id\" BIGINT, \"d\" NUMERIC(6,1))",
       "INSERT INTO \"numbers\" VALUES (100, -2)", "INSERT INTO \"numbers\" VALUES (10, NULL)",
       "INSERT INTO \"numbers\" VALUES (-3, 0)", "INSERT INTO \"numbers\" VALUES (9, 1.5)",
       "CREATE TABLE \"FROM FB\" (K VARCHAR(5) CHARACTER SET UTF8 NOT NULL PRIMARY KEY, "
       "V VARCHAR(5))",
       "INSERT INTO \"FROM FB\" VALUES ('e', '4')", "INSERT INTO \"FROM FB\" VALUES ('x', '1')",
       "INSERT INTO \"FROM FB\" VALUES ('\xC3\xA9', '3')",
       "INSERT INTO \"FROM FB\" VALUES ('X', '2')"});
  const struct {
    const char* table;
    std::vector<std::string> key;
    long long rows;
  } cases[] = {{"words", {"w"}, 6}, {"numbers", {"id"}, 4}, {"FROM FB", {"K"}, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table);
    const engine::TableComparison r = compare(c.table);
    EXPECT_TRUE(r.Equal()) << r.failure << ::testing::PrintToString(describeAll(r));
    EXPECT_EQ(r.key, c.key);
    EXPECT_EQ(r.mysqlRows, c.rows);
    EXPECT_EQ(r.firebirdRows, c.rows);
  }
}

// A value changed deep inside a long text, rows missing on either side, and
// more differences than are kept: all counted, the first ten kept in key
// order.
TEST_P(TableComparison, DifferencesAreFoundWithTheirKeyColumnAndValues) {
  std::vector<std::string> firebird = {
      "CREATE TABLE \"notes\" (\"id\" INTEGER NOT NULL PRIMARY KEY, \"body\" BLOB SUB_TYPE "
      "TEXT CHARACTER SET UTF8, \"n\" INTEGER)",
      // 40,000 characters, then the one that differs, then 9,999 more.
      "INSERT INTO \"notes\" VALUES (1, LPAD('', 40000, 'ab') || 'X' || LPAD('', 9999, 'c'), 0)",
      "INSERT INTO \"notes\" VALUES (3, 'only here', 0)"};
  std::string mysql =
      "CREATE TABLE notes (id INT PRIMARY KEY, body LONGTEXT, n INT);"
      "INSERT INTO notes VALUES (1, CONCAT(REPEAT('ab', 20000), 'Y', REPEAT('c', 9999)), 0),"
      "(2, 'only here', 0);";
  // Rows 10..24 on both sides, each with n different.
  for (int id = 10; id < 25; ++id) {
    mysql += "INSERT INTO notes VALUES (" + std::to_string(id) + ", 'same', " + std::to_string(id) +
             ");";
    firebird.push_back("INSERT INTO \"notes\" VALUES (" + std::to_string(id) + ", 'same', -" +
                       std::to_string(id) + ")");
  }
  both(mysql, firebird);
  const engine::TableComparison r = compare("notes");
  EXPECT_FALSE(r.Equal());
  EXPECT_TRUE(r.failure.empty()) << r.failure;
  EXPECT_EQ(r.mysqlRows, 17);
  EXPECT_EQ(r.firebirdRows, 17);
  EXPECT_EQ(r.onlyInMySql, 1);
  EXPECT_EQ(r.onlyInFirebird, 1);
  EXPECT_EQ(r.differingRows, 16);
  EXPECT_EQ(r.differingValues, 16);
  ASSERT_EQ(r.differences.size(), 10u);
  const std::vector<std::string> all = describeAll(r);
  EXPECT_EQ(all[1], "id=2: only in MySQL");
  EXPECT_EQ(all[2], "id=3: only in Firebird");
  EXPECT_EQ(all[3], "id=10: n: 10 / -10");
  EXPECT_EQ(all[9], "id=16: n: 16 / -16");
  const Difference& deep = r.differences[0];
  EXPECT_EQ(deep.key, "id=1");
  EXPECT_EQ(deep.column, "body");
  EXPECT_EQ(deep.at, 40001);
  EXPECT_NE(deep.mysql.find("abY"), std::string::npos) << deep.mysql;
  EXPECT_NE(deep.firebird.find("abX"), std::string::npos) << deep.firebird;
  EXPECT_LT(deep.mysql.size(), 100u) << "cut around the difference";
}

// A table without a key anywhere: the same rows in another order are equal
// (a zero date being NULL); a changed value, or NULL for '', are not, though
// the counts agree.
TEST_P(TableComparison, TablesWithoutAKeyCompareByCountAndDigest) {
  both(
      "CREATE TABLE loose (a INT, t VARCHAR(5), d DATETIME(6));"
      "INSERT INTO loose VALUES (1, 'x', '2021-08-31 10:00:00.123456'), (2, NULL, NULL),"
      "(2, '', '0000-00-00 00:00:00');",
      {"CREATE TABLE \"loose\" (\"a\" INTEGER, \"t\" VARCHAR(5), \"d\" TIMESTAMP)",
       "INSERT INTO \"loose\" VALUES (2, '', NULL)", "INSERT INTO \"loose\" VALUES (2, NULL, NULL)",
       "INSERT INTO \"loose\" VALUES (1, 'x', '2021-08-31 10:00:00.1234')"});
  engine::TableComparison r = compare("loose");
  EXPECT_TRUE(r.Equal()) << r.failure;
  EXPECT_TRUE(r.key.empty());
  EXPECT_EQ(r.mysqlRows, 3);

  for (const char* change : {"UPDATE \"loose\" SET \"t\" = 'y' WHERE \"a\" = 1",
                             "UPDATE \"loose\" SET \"t\" = NULL WHERE \"t\" = ''"}) {
    SCOPED_TRACE(change);
    firebirdExec(fb(), firebird_, {change});
    r = compare("loose");
    EXPECT_FALSE(r.Equal());
    EXPECT_TRUE(r.digestsDiffer);
    EXPECT_EQ(r.mysqlRows, 3);
    EXPECT_EQ(r.firebirdRows, 3);
    EXPECT_TRUE(r.differences.empty());
  }
}

}  // namespace
