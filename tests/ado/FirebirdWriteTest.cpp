// Writing to Firebird: values bound to statement markers, and explicit
// transactions, through the program's connection (character set NONE).
#include <gtest/gtest.h>

#include "AdoTestSupport.h"

namespace {

using namespace ado;
using ado_test::errorFrom;
using ado_test::firebirdLogin;
using ado_test::rowsOf;
using testing_support::createFirebirdDatabase;
using testing_support::freshTempFolder;

// Opens a separate connection with a client cursor, so the rows returned are only those another
// session can see. The transaction tests rely on this to tell uncommitted rows from committed
// ones.
std::vector<std::vector<Value>> selectAll(const std::string& login, const std::string& sql) {
  Connection c;
  c.CursorLocation = adUseClient;
  c.Open(login);
  Recordset rs;
  rs.Open(sql, c);
  return rowsOf(rs);
}

// Accents and emoji, quotes and backslashes, `chars` characters long.
std::string accentedText(size_t chars) {
  // The pieces are 1, 1, 2, 1, 4, 1, 1 and 3 bytes long, and each is one character. So
  // accentedText(8) is 8 characters and 14 bytes, and the byte length always exceeds the character
  // count once chars passes 2.
  const char* pieces[] = {"Z", "o", "\xC3\xAB", " ", "\xF0\x9F\x98\x80", "'", "\\", "\xE2\x82\xAC"};
  std::string s;
  for (size_t i = 0; i < chars; ++i) {
    // The pieces repeat in a cycle, so any length is possible and the result stops in mid-cycle
    // when chars is not a multiple of 8.
    s += pieces[i % std::size(pieces)];
  }
  return s;
}

// Byte i is (i × 7) mod 256. Since 7 is odd, every 256-byte run holds each byte value once,
// including a NUL at every multiple of 256 starting at byte 0.
std::string bytesWithNul(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) {
    s[i] = static_cast<char>((i * 7) % 256);
  }
  return s;
}

// Each test gets a new database holding a 17-column table with one column for each kind of value,
// plus c_ already opened with the default cursor location.
class FirebirdParameters : public testing_support::FirebirdPathTest {
 protected:
  void SetUp() override {
    path_ = freshTempFolder("fb_params") + "/params.fdb";
    createFirebirdDatabase(
        fb(), path_,
        {"CREATE TABLE t (id INTEGER, n BIGINT, sm SMALLINT, f FLOAT, g DOUBLE PRECISION,"
         " de NUMERIC(18,4), bo BOOLEAN, d DATE, tm TIME, ts TIMESTAMP, vu VARCHAR(8191),"
         " vw VARCHAR(20) CHARACTER SET WIN1252, vo VARCHAR(16) CHARACTER SET OCTETS,"
         " tu BLOB SUB_TYPE TEXT, tw BLOB SUB_TYPE TEXT CHARACTER SET WIN1252,"
         " bb BLOB SUB_TYPE BINARY, nn VARCHAR(5))"});
    c_.Open(login());
  }
  // Gives other connections the same database, so selectAll reads what c_ committed.
  std::string login() const { return firebirdLogin(fb(), path_); }
  std::string path_;
  Connection c_;
};

TEST_P(FirebirdParameters, EveryKindOfValueRoundTrips) {
  // 204,800 characters, which is 25,600 cycles of 14 bytes, or 358,400 bytes: far past any
  // VARCHAR, so the value travels as a blob.
  const std::string longText = accentedText(200 * 1024);  // over 200 KB
  // 8191 characters, exactly VARCHAR(8191)'s limit. The string holds 1023 full cycles plus 7
  // pieces, which is 14,333 bytes.
  const std::string fullVarchar = accentedText(8191);     // the column's every character
  // One MiB of bytes with NULs spread through it, so any cut at a NUL would show.
  const std::string blob = bytesWithNul(1 << 20);
  const std::vector<Value> values = {
      std::int64_t{1},
      std::int64_t{INT64_MIN},
      std::uint64_t{32767},
      1.00000012f,
      0.1 + 0.2,
      Decimal{"-12345678901234.5678"},
      true,
      Date{2021, 8, 31},
      Time{false, 23, 59, 58, 123400},
      DateTime{{1999, 12, 31}, {false, 23, 59, 59, 100}},
      Text{fullVarchar},
      Text{"caf\xC3\xA9 \xE2\x82\xAC"},  // stored in WIN1252, read back as UTF-8
      Bytes{std::string("\x00\xFF\x00\x27", 4)},
      Text{longText},
      Text{"na\xC3\xAFve"},
      Bytes{blob},
      Null{},
  };
  // The 17 markers take the values in column order.
  auto result = c_.Execute(
      "INSERT INTO t VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)", values);
  // An INSERT returns a record set that is not open.
  EXPECT_FALSE(result->IsOpen());

  const auto rows = selectAll(login(), "SELECT * FROM t");
  ASSERT_EQ(rows.size(), 1u);
  std::vector<Value> expected = values;
  // An unsigned value stored in SMALLINT is read back as a signed 64-bit integer. Every other
  // value must return as exactly the same kind and value.
  expected[2] = std::int64_t{32767};
  for (size_t i = 0; i < values.size(); ++i) {
    EXPECT_EQ(rows[0][i], expected[i]) << "column " << i;
  }
}

TEST_P(FirebirdParameters, TextAndBytesGoIntoColumnsOfEveryKind) {
  // Short and long text and bytes into VARCHAR, OCTETS and both kinds of blob.
  const std::string longBytes = bytesWithNul(100000);
  const std::string longText = accentedText(40000);
  // Text bound to the OCTETS column and to the binary blob comes back as Bytes, because the column
  // decides the kind read back. Bytes bound to the WIN1252 blob are taken as WIN1252.
  c_.Execute("INSERT INTO t (id, vo, tu, bb, tw) VALUES (1, ?, ?, ?, ?)",
             {Text{"abc"}, Text{"\xC3\xA9"}, Text{"text in a binary blob"}, Bytes{"caf\xE9"}});
  // At 40,000 characters the text is 70,000 bytes, and the byte value 100,000 bytes, both written
  // whole to blob columns.
  c_.Execute("INSERT INTO t (id, tu, bb) VALUES (2, ?, ?)", {Text{longText}, Bytes{longBytes}});
  // Bytes bound to a UTF8 VARCHAR are stored as text and come back as Text with the same bytes.
  c_.Execute("INSERT INTO t (id, vu) VALUES (3, ?)", {Bytes{"caf\xC3\xA9"}});
  const auto rows = selectAll(login(), "SELECT vo, tu, bb, tw, vu FROM t ORDER BY id");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0][0], Value(Bytes{"abc"}));
  EXPECT_EQ(rows[0][1], Value(Text{"\xC3\xA9"}));
  EXPECT_EQ(rows[0][2], Value(Bytes{"text in a binary blob"}));
  EXPECT_EQ(rows[0][3], Value(Text{"caf\xC3\xA9"}));  // bytes are taken as the column's own
  EXPECT_EQ(rows[1][1], Value(Text{longText}));
  EXPECT_EQ(rows[1][2], Value(Bytes{longBytes}));
  EXPECT_EQ(rows[2][4], Value(Text{"caf\xC3\xA9"}));
}

TEST_P(FirebirdParameters, ValuesAColumnCannotHoldAreRefusedWithTheEnginesWords) {
  struct Case {
    const char* sql;
    Value value;
    const char* words;
  };
  // Each case binds one value that its column cannot hold. The words are a substring expected in
  // the engine's own message. The last two cases would lose a part: the hours of a date-time, or
  // the sixth digit of 123456 µs, since TIME keeps tenths of a millisecond (123400 round-trips
  // above).
  const Case cases[] = {
      {"INSERT INTO t (nn) VALUES (?)", Text{"too long"}, "string right truncation"},
      {"INSERT INTO t (vu) VALUES (?)", Text{accentedText(200 * 1024)}, "truncation"},
      {"INSERT INTO t (vw) VALUES (?)", Text{"\xF0\x9F\x98\x80"}, "Cannot transliterate"},
      {"INSERT INTO t (vu) VALUES (?)", Bytes{"\xFF\xFE"}, "Malformed string"},
      {"INSERT INTO t (sm) VALUES (?)", std::int64_t{40000}, "numeric"},
      {"INSERT INTO t (n) VALUES (?)", std::uint64_t{UINT64_MAX}, "numeric"},
      {"INSERT INTO t (de) VALUES (?)", Decimal{"123456789012345678.5"}, "numeric"},
      {"INSERT INTO t (bo) VALUES (?)", std::int64_t{5}, "conversion error"},
      {"INSERT INTO t (tm) VALUES (?)", Time{true, 838, 59, 59, 0}, "conversion error"},
      {"INSERT INTO t (d) VALUES (?)", Date{0, 0, 0}, "range for valid dates"},
      {"INSERT INTO t (d) VALUES (?)", DateTime{{2021, 8, 31}, {false, 10, 0, 0, 0}},
       "conversion error"},
      {"INSERT INTO t (tm) VALUES (?)", Time{false, 12, 0, 0, 123456}, "conversion error"},
  };
  for (const Case& k : cases) {
    // errorFrom runs the lambda and returns the Error it throws.
    const Error e = errorFrom([&] { c_.Execute(k.sql, {k.value}); });
    // Each refusal must come from the engine (kind Rejected, nonzero code), not from the layer.
    EXPECT_EQ(e.kind(), Error::Kind::Rejected) << k.sql << ": " << e.description();
    EXPECT_NE(e.code(), 0) << e.description();
    EXPECT_NE(e.description().find(k.words), std::string::npos)
        << k.sql << " " << toText(k.value).substr(0, 20) << ": " << e.description();
  }
  // No refused insert leaves a row behind.
  EXPECT_TRUE(selectAll(login(), "SELECT * FROM t").empty());
  // Midnight is no time of day a DATE column loses; a text column keeps
  // every digit of a time.
  c_.Execute("INSERT INTO t (d, vu) VALUES (?, ?)",
             {DateTime{{2021, 8, 31}, {}}, DateTime{{2021, 8, 31}, {false, 1, 2, 3, 123456}}});
  EXPECT_EQ(
      selectAll(login(), "SELECT d, vu FROM t"),
      (std::vector<std::vector<Value>>{{Date{2021, 8, 31}, Text{"2021-08-31 01:02:03.123456"}}}));

  // Two values for a single marker count as misuse of the layer (kind Usage), not as an engine
  // refusal.
  const Error count = errorFrom([&] {
    c_.Execute("INSERT INTO t (id) VALUES (?)", {Null{}, Null{}});
  });
  EXPECT_EQ(count.kind(), Error::Kind::Usage) << count.description();
}

TEST_P(FirebirdParameters, QueriesTakeParametersAndCountWithThem) {
  for (int id = 1; id <= 4; ++id) {
    c_.Execute("INSERT INTO t (id, nn) VALUES (?, ?)",
               {std::int64_t{id}, Text{id == 2 || id == 3 ? "b" : "a"}});
  }
  // Setting the client cursor after Open still applies to the next Execute, which is why
  // RecordCount can report 2 instead of an unknown count.
  c_.CursorLocation = adUseClient;
  auto rs = c_.Execute("SELECT id FROM t WHERE nn = ? AND id > ? ORDER BY id",
                       {Text{"b"}, std::int64_t{1}});
  EXPECT_EQ(rs->RecordCount(), 2);
  EXPECT_EQ(rowsOf(*rs), (std::vector<std::vector<Value>>{{std::int64_t{2}}, {std::int64_t{3}}}));

  // A long value is compared as a blob, written in the query's read-only snapshot.
  const std::string longText = accentedText(40000);
  // 40,000 characters are 70,000 bytes, too long for a VARCHAR parameter.
  c_.Execute("UPDATE t SET tu = ? WHERE id = 4", {Text{longText}});
  auto found = c_.Execute("SELECT id FROM t WHERE tu = ?", {Text{longText}});
  EXPECT_EQ(found->RecordCount(), 1);
  EXPECT_EQ(rowsOf(*found), (std::vector<std::vector<Value>>{{std::int64_t{4}}}));
}

// A statement run again (once per row, say) is prepared once; it takes values
// of other kinds the next time, and does not keep its table from being
// dropped and made anew.
TEST_P(FirebirdParameters, AStatementRunAgainTakesNewValuesAndLetsItsTableChange) {
  // The same SQL text is run each time, so every run reuses one prepared statement.
  const std::string insert = "INSERT INTO t (nn) VALUES (?)";
  // The values are text, integer, null, decimal and bytes, one after another, all into VARCHAR(5)
  // nn. Each is stored in the column's own text form.
  for (const Value& v : {Value(Text{"a"}), Value(std::int64_t{2}), Value(Null{}),
                         Value(Decimal{"3.5"}), Value(Bytes{"b"})}) {
    c_.Execute(insert, {v});
  }
  // COALESCE turns the null into '-', and ORDER BY 1 sorts the texts, so '-' comes first.
  EXPECT_EQ(selectAll(login(), "SELECT COALESCE(nn, '-') FROM t ORDER BY 1"),
            (std::vector<std::vector<Value>>{
                {Text{"-"}}, {Text{"2"}}, {Text{"3.5"}}, {Text{"a"}}, {Text{"b"}}}));
  c_.Execute("DROP TABLE t");
  // The new table gives id a default of 7, so the next insert proves the reused statement text was
  // bound to the new table.
  c_.Execute("CREATE TABLE t (id INTEGER DEFAULT 7, nn VARCHAR(10))");
  c_.Execute(insert, {Text{"after"}});
  EXPECT_EQ(selectAll(login(), "SELECT id, nn FROM t"),
            (std::vector<std::vector<Value>>{{std::int64_t{7}, Text{"after"}}}));
}

// A statement run again and again keeps its message layout while values fit
// it and makes it larger for a longer one: short, long, blob-long and short
// again must each arrive whole, in a blob column and a VARCHAR column alike.
TEST_P(FirebirdParameters, ValuesOfEveryLengthFollowEachOtherThroughOneStatement) {
  const std::string insert = "INSERT INTO t (id, tu, bb, vu) VALUES (?, ?, ?, ?)";
  // Lengths rise (3 → 40 → 1000 → 40000), then fall to shorter ones, including 0 (empty text and
  // empty bytes). This makes the statement's message grow, then carry shorter values after longer
  // ones.
  const size_t lengths[] = {3, 40, 1000, 40000, 2, 0, 70, 33000, 5};
  std::vector<std::vector<Value>> expected;
  int id = 0;
  for (const size_t n : lengths) {
    ++id;
    const std::string text = accentedText(n);
    const std::string bytes = bytesWithNul(n);
    // Only values of up to 2000 characters go into vu. At 14 bytes per 8 characters that is at
    // most 3,500 bytes, which fits VARCHAR(8191). Longer rows bind a null there.
    const Value varchar = n <= 2000 ? Value(Text{text}) : Value(Null{});
    c_.Execute(insert, {std::int64_t{id}, Text{text}, Bytes{bytes}, varchar});
    expected.push_back({std::int64_t{id}, Text{text}, Bytes{bytes}, varchar});
  }
  EXPECT_EQ(selectAll(login(), "SELECT id, tu, bb, vu FROM t ORDER BY id"), expected);
}

// A statement prepared once runs row after row in the transaction open at
// each run: a row the engine refuses costs no other row, decimals arrive with
// every digit (or are refused when the column would lose one), and only a
// file opened directly counts as in this process.
TEST_P(FirebirdParameters, APreparedStatementRunsRowAfterRow) {
  // IsInProcess is true only for the File path of the fixture parameter.
  EXPECT_EQ(c_.IsInProcess(), GetParam() == testing_support::FirebirdPath::File);
  auto insert = c_.Prepare("INSERT INTO t (id, de, n, nn) VALUES (?, ?, ?, ?)");
  struct Row {
    std::int64_t id;
    Value de;
    Value n;
    const char* nn;
    const char* refusal;  // the engine's words, or nullptr when stored
  };
  // The de column is NUMERIC(18,4) and n is BIGINT. Row 1's n is INT64_MIN and row 2's is
  // INT64_MAX, both stored. Row 3's de needs 18 integer digits where 14 fit. Row 4's n is one past
  // INT64_MAX. Row 5's nn has 8 characters for VARCHAR(5).
  const Row rows[] = {
      {1, Decimal{"12.5"}, Decimal{"-9223372036854775808"}, "a", nullptr},
      {2, Decimal{"-0.0001"}, Decimal{"9223372036854775807"}, "b", nullptr},
      {3, Decimal{"123456789012345678.5"}, Null{}, "c", "numeric"},
      {4, Decimal{"1.50000"}, Decimal{"9223372036854775808"}, "d", "numeric"},
      {5, Decimal{"99999999999999.9999"}, std::int64_t{7}, "too long", "truncation"},
      {6, Decimal{"-99999999999999.9999"}, Decimal{"-0"}, "e", nullptr},
      {7, Decimal{"0.00019"}, Null{}, "f", nullptr},  // a digit more than kept: rounded
  };
  // Every run of the prepared statement in the loop joins this one transaction, and a refused run
  // does not end it.
  c_.BeginTrans();
  for (const Row& r : rows) {
    const std::vector<Value> values = {r.id, r.de, r.n, Text{r.nn}};
    if (r.refusal == nullptr) {
      insert->Execute(values);
      continue;
    }
    const Error e = errorFrom([&] { insert->Execute(values); });
    EXPECT_EQ(e.kind(), Error::Kind::Rejected) << r.id << ": " << e.description();
    EXPECT_NE(e.description().find(r.refusal), std::string::npos)
        << r.id << ": " << e.description();
  }
  // The rows stored so far are still uncommitted, so a separate connection sees none of them.
  EXPECT_TRUE(selectAll(login(), "SELECT id FROM t").empty());  // not committed yet
  c_.CommitTrans();
  // Outside a transaction each run commits on its own.
  insert->Execute(std::vector<Value>{std::int64_t{8}, Null{}, Null{}, Null{}});
  // Only rows 1, 2, 6, 7 and 8 are stored. Decimals come back at the column's scale of 4 (12.5
  // becomes 12.5000), and -0 stored in BIGINT comes back as 0.
  EXPECT_EQ(selectAll(login(), "SELECT id, de, n, nn FROM t ORDER BY id"),
            (std::vector<std::vector<Value>>{
                {std::int64_t{1}, Decimal{"12.5000"}, std::int64_t{INT64_MIN}, Text{"a"}},
                {std::int64_t{2}, Decimal{"-0.0001"}, std::int64_t{INT64_MAX}, Text{"b"}},
                {std::int64_t{6}, Decimal{"-99999999999999.9999"}, std::int64_t{0}, Text{"e"}},
                {std::int64_t{7}, Decimal{"0.0002"}, Null{}, Text{"f"}},
                {std::int64_t{8}, Null{}, Null{}, Null{}}}));
}

// Each test gets a new database whose table has a primary key on id, which lets a duplicate id
// force a refusal. Each test opens its own connection.
class FirebirdTransactions : public testing_support::FirebirdPathTest {
 protected:
  void SetUp() override {
    path_ = freshTempFolder("fb_tx") + "/tx.fdb";
    createFirebirdDatabase(fb(), path_, {"CREATE TABLE t (id INTEGER NOT NULL PRIMARY KEY)"});
  }
  std::vector<std::vector<Value>> ids() const {
    return selectAll(login(), "SELECT id FROM t ORDER BY id");
  }
  std::string login() const { return firebirdLogin(fb(), path_); }
  // Builds the one-column rows that ids() returns, for comparison.
  static std::vector<std::vector<Value>> idList(std::initializer_list<std::int64_t> ids) {
    std::vector<std::vector<Value>> out;
    for (std::int64_t id : ids) {
      out.push_back({id});
    }
    return out;
  }
  std::string path_;
};

TEST_P(FirebirdTransactions, ARefusedStatementUndoesOnlyItself) {
  Connection c;
  c.Open(login());
  c.BeginTrans();
  c.Execute("INSERT INTO t VALUES (?)", {std::int64_t{1}});
  // Inserts 2, then fails on 1: the statement's own savepoint takes 2 back.
  const Error e = errorFrom([&] {
    // The union yields 2 and then 1, and 1 breaks the primary key that the first insert already
    // used.
    c.Execute("INSERT INTO t SELECT 2 FROM RDB$DATABASE UNION ALL SELECT 1 FROM RDB$DATABASE");
  });
  EXPECT_EQ(e.kind(), Error::Kind::Rejected);
  EXPECT_NE(e.description().find("PRIMARY"), std::string::npos) << e.description();
  // The transaction stays usable after the refused statement.
  c.Execute("INSERT INTO t VALUES (3)");
  EXPECT_TRUE(ids().empty());  // nothing is seen from outside before the commit
  c.CommitTrans();
  // Rows 1 and 3 survive and 2 does not: only the failing statement was undone, not the whole
  // transaction.
  EXPECT_EQ(ids(), idList({1, 3}));
}

TEST_P(FirebirdTransactions, RollbackUndoesAndStatementsCommitOnTheirOwnAgain) {
  Connection c;
  c.Open(login());
  c.BeginTrans();
  c.Execute("INSERT INTO t VALUES (1)");
  c.RollbackTrans();
  EXPECT_TRUE(ids().empty());
  // After the rollback no transaction is open, so this statement commits at once and another
  // connection sees it.
  c.Execute("INSERT INTO t VALUES (?)", {std::int64_t{2}});
  EXPECT_EQ(ids(), idList({2}));
}

TEST_P(FirebirdTransactions, QueriesInsideSeeAndCountTheTransactionsRows) {
  Connection c;
  c.CursorLocation = adUseClient;
  c.Open(login());
  c.BeginTrans();
  c.Execute("INSERT INTO t VALUES (1)");
  c.Execute("INSERT INTO t VALUES (2)");
  {
    // The block closes the record set before the next statement runs on the connection.
    Recordset rs;
    rs.Open("SELECT id FROM t", c);
    // The count includes the two uncommitted rows of the connection's own transaction.
    EXPECT_EQ(rs.RecordCount(), 2);
    EXPECT_EQ(rowsOf(rs).size(), 2u);
  }
  c.Execute("INSERT INTO t VALUES (3)");
  c.CommitTrans();
  EXPECT_EQ(ids(), idList({1, 2, 3}));
}

TEST_P(FirebirdTransactions, ClosingTheConnectionRollsBack) {
  Connection c;
  c.Open(login());
  c.BeginTrans();
  c.Execute("INSERT INTO t VALUES (1)");
  // The connection is closed while its transaction is open, with no CommitTrans.
  c.Close();
  EXPECT_TRUE(ids().empty());
}

TEST_P(FirebirdTransactions, TransactionsDoNotNestAndNeedBeginning) {
  Connection c;
  c.Open(login());
  // Committing or rolling back with no transaction begun is misuse (kind Usage).
  EXPECT_EQ(errorFrom([&] { c.CommitTrans(); }).kind(), Error::Kind::Usage);
  EXPECT_EQ(errorFrom([&] { c.RollbackTrans(); }).kind(), Error::Kind::Usage);
  c.BeginTrans();
  // A second BeginTrans while one is open is refused, so transactions do not nest.
  EXPECT_EQ(errorFrom([&] { c.BeginTrans(); }).kind(), Error::Kind::Usage);
}

INSTANTIATE_ON_BOTH_FIREBIRD_PATHS(FirebirdParameters);
INSTANTIATE_ON_BOTH_FIREBIRD_PATHS(FirebirdTransactions);

}  // namespace
