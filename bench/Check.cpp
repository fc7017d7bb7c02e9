/*
 * Verifies that a benchmark table holds exactly the rows the generator makes. A single table of
 * sums (kSums) drives both the SQL sent to each server and the totals recomputed locally from
 * MakeOrderRow for rows 1..n. Each sum's expression gets its column substituted; for Firebird it
 * is also cast to text, because FirebirdDb::firstRow reads text only. The first result row is
 * parsed in each sum's unit and compared with the expected totals, and every mismatch is gathered
 * into one exception. Firebird column names are looked up in the system tables so the stored case
 * is used.
 */
#include "Check.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <stdexcept>
#include <vector>

#include "Firebird.h"
#include "MariaDb.h"
#include "OrderRows.h"
#include "Shape.h"

namespace bench {
namespace {

// How a sum's text from a server is read: amounts in hundredths; weights are
// multiples of 1/8 whose sums a double holds exactly, so they are kept in
// eighths; everything else is a whole number.
enum class Unit { Whole, Hundredths, Eighths };

// One sum: its name, how each side computes it from a column (COL stands
// for the column's name), and what one row adds to it.
struct Sum {
  const char* name;
  // The column the sum reads, or null for sums such as the row count that take none; on Firebird
  // it is matched against the stored names without regard to case.
  const char* column;
  const char* mysql;
  const char* firebird;
  Unit unit;
  // What one generated row adds; summed over rows 1..n it must equal the server's result read in
  // the sum's unit.
  std::int64_t (*of)(const OrderRow&);
};
// The order matters: the SELECT lists the expressions in this order, and compare pairs result i
// with sum i.
constexpr Sum kSums[] = {
    {"rows", nullptr, "COUNT(*)", "COUNT(*)", Unit::Whole,
     [](const OrderRow&) -> std::int64_t { return 1; }},
    {"id", "id", "SUM(COL)", "SUM(COL)", Unit::Whole,
     [](const OrderRow& r) -> std::int64_t { return r.id; }},
    {"customer_id", "customer_id", "SUM(COL)", "SUM(COL)", Unit::Whole,
     [](const OrderRow& r) { return r.customerId; }},
    {"quantity", "quantity", "SUM(COL)", "SUM(COL)", Unit::Whole,
     [](const OrderRow& r) -> std::int64_t { return r.quantity; }},
    {"amount", "amount", "SUM(COL)", "SUM(COL)", Unit::Hundredths,
     [](const OrderRow& r) { return r.amountCents; }},
    {"weight", "weight", "SUM(COL)", "SUM(COL)", Unit::Eighths,
     [](const OrderRow& r) { return static_cast<std::int64_t>(r.weight * 8); }},
    {"customer characters", "customer", "SUM(CHAR_LENGTH(COL))", "SUM(CHAR_LENGTH(COL))",
     Unit::Whole, [](const OrderRow& r) { return CharacterCount(r.customer); }},
    {"notes", "note", "COUNT(COL)", "COUNT(COL)", Unit::Whole,
     [](const OrderRow& r) -> std::int64_t { return r.note ? 1 : 0; }},
    {"note characters", "note", "SUM(CHAR_LENGTH(COL))", "SUM(CHAR_LENGTH(COL))", Unit::Whole,
     [](const OrderRow& r) -> std::int64_t { return r.note ? CharacterCount(*r.note) : 0; }},
    {"order days", "order_date", "SUM(DATEDIFF(COL, '1970-01-01'))",
     "SUM(DATEDIFF(DAY FROM DATE '1970-01-01' TO COL))", Unit::Whole,
     [](const OrderRow& r) -> std::int64_t { return r.orderDay; }},
    {"created seconds", "created_at", "SUM(TIMESTAMPDIFF(SECOND, '1970-01-01 00:00:00', COL))",
     "SUM(DATEDIFF(SECOND FROM TIMESTAMP '1970-01-01 00:00:00' TO COL))", Unit::Whole,
     [](const OrderRow& r) { return std::int64_t{r.createdDay} * 86'400 + r.createdSecond; }},
    {"token bytes", "token", "SUM(LENGTH(COL))", "SUM(OCTET_LENGTH(COL))", Unit::Whole,
     [](const OrderRow& r) -> std::int64_t { return static_cast<std::int64_t>(r.token.size()); }},
    {"token first bytes", "token", "SUM(ASCII(COL))", "SUM(ASCII_VAL(SUBSTRING(COL FROM 1 FOR 1)))",
     Unit::Whole, [](const OrderRow& r) -> std::int64_t { return r.token[0]; }},
};
constexpr std::size_t kSumCount = std::size(kSums);

// Regenerates every row from 1 to rows and adds each sum's contribution. With rows 0 every total
// stays 0, which matches COUNT giving 0 and a NULL SUM parsed as 0.
std::vector<std::int64_t> expected(std::int64_t rows) {
  std::vector<std::int64_t> totals(kSumCount, 0);
  for (std::int64_t n = 1; n <= rows; ++n) {
    const OrderRow r = MakeOrderRow(n);
    for (std::size_t i = 0; i < kSumCount; ++i) {
      totals[i] += kSums[i].of(r);
    }
  }
  return totals;
}

// A sum's text as the server gave it, in the sum's unit.
std::int64_t parse(Unit unit, const std::optional<std::string>& text) {
  if (!text) {
    return 0;  // SUM over no non-NULL values
  }
  const std::string& s = *text;
  switch (unit) {
    case Unit::Eighths:
      // Weights come back as decimal text and are scaled to eighths, so "12.375" gives 99.
      return std::llround(std::strtod(s.c_str(), nullptr) * 8);
    case Unit::Hundredths: {
      // The sign is split off so the integer and fraction parts can be joined as digits. "-12.5"
      // gives fraction "5", padded to "50", so "1250", negated to -1250. "7" with no dot gives
      // "700", and "3.456" keeps two digits, giving 345.
      const bool negative = !s.empty() && s[0] == '-';
      const std::string unsignedText = s.substr(negative ? 1 : 0);
      const std::size_t dot = unsignedText.find('.');
      const std::string fraction =
          dot == std::string::npos ? std::string() : unsignedText.substr(dot + 1);
      const std::int64_t v =
          std::stoll(unsignedText.substr(0, dot) + (fraction + "00").substr(0, 2));
      return negative ? -v : v;
    }
    case Unit::Whole:
      break;
  }
  // std::stoll throws std::invalid_argument for text that does not start with a number.
  return std::stoll(s);
}

// A sum in the form the servers print it.
std::string shown(Unit unit, std::int64_t value) {
  // Used only for the error message, so a wrong sum can be read beside the expected value.
  switch (unit) {
    case Unit::Hundredths:
      return AmountText(value);
    case Unit::Eighths:
      return WeightText(static_cast<double>(value) / 8);
    case Unit::Whole:
      break;
  }
  return std::to_string(value);
}

// Only the first COL is replaced; every expression in kSums holds at most one. For example, the id
// sum with column "ID" becomes CAST(SUM("ID") AS VARCHAR(40)) on Firebird, since firstRow there
// accepts text columns only.
std::string expression(const Sum& sum, bool firebird, const std::string& column) {
  std::string e = firebird ? sum.firebird : sum.mysql;
  const std::size_t at = e.find("COL");
  if (at != std::string::npos) {
    e.replace(at, 3, column);
  }
  return firebird ? "CAST(" + e + " AS VARCHAR(40))" : e;
}

// A result of any length other than kSumCount, including the empty vector for no row, is reported
// as no result row.
void compare(std::string_view where, std::int64_t rows,
             const std::vector<std::optional<std::string>>& got) {
  if (got.size() != kSumCount) {
    throw std::runtime_error("check of " + std::string(where) + ": no result row");
  }
  const std::vector<std::int64_t> want = expected(rows);
  std::string wrong;
  // All mismatches are collected before throwing, so one run names every wrong sum; a NULL result
  // is shown as the text NULL.
  for (std::size_t i = 0; i < kSumCount; ++i) {
    if (parse(kSums[i].unit, got[i]) != want[i]) {
      wrong += "\n  " + std::string(kSums[i].name) + ": " + got[i].value_or("NULL") +
               " (should be " + shown(kSums[i].unit, want[i]) + ")";
    }
  }
  if (!wrong.empty()) {
    throw std::runtime_error("check of " + std::string(where) + " failed: it does not hold the " +
                             std::to_string(rows) + " rows it should:" + wrong);
  }
}

// Makes a quoted Firebird identifier with inner quotes doubled, so a"b becomes "a""b". A quoted
// name matches only its exact stored case.
std::string firebirdName(std::string_view name) {
  std::string out = "\"";
  for (const char c : name) {
    out += c;
    if (c == '"') {
      out += c;
    }
  }
  return out + "\"";
}

// Upper-cases only the ASCII letters a to z; other bytes are left as they are.
std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    }
  }
  return out;
}

// The table's column names as stored, by their upper-case form.
std::map<std::string, std::string> firebirdColumns(FirebirdDb& db, std::string_view table) {
  // Single quotes in the table name are doubled so that it can sit inside the SQL string literal.
  std::string literal;
  for (const char c : table) {
    literal += c;
    if (c == '\'') {
      literal += c;
    }
  }
  // LIST joins the trimmed column names with newlines into one value, cast so firstRow can read
  // it. An unknown table yields NULL and is reported as missing.
  const auto row = db.firstRow(
      "SELECT CAST(LIST(TRIM(RDB$FIELD_NAME), ASCII_CHAR(10)) AS VARCHAR(8000)) "
      "FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = '" +
      literal + "'");
  if (row.empty() || !row[0]) {
    throw std::runtime_error("check: the Firebird database has no table " + std::string(table));
  }
  std::map<std::string, std::string> names;
  std::size_t start = 0;
  const std::string& list = *row[0];
  // The <= comparison takes the part after the last newline too: "ID\nNOTE" gives "ID", then
  // "NOTE", and stops once start passes the end.
  while (start <= list.size()) {
    std::size_t end = list.find('\n', start);
    if (end == std::string::npos) {
      end = list.size();
    }
    const std::string name = list.substr(start, end - start);
    // Keys are upper-cased so that the lower-case names in kSums find the stored names; for
    // example, "note" finds a stored "Note" and is then quoted as "Note".
    names[upper(name)] = name;
    start = end + 1;
  }
  return names;
}

}  // namespace

// The MySQL query uses the column names unquoted, and the table in backticks.
void CheckMySqlTable(std::string_view table, std::int64_t rows) {
  std::string sql = "SELECT ";
  for (std::size_t i = 0; i < kSumCount; ++i) {
    sql += (i > 0 ? ", " : "") +
           expression(kSums[i], false, kSums[i].column ? std::string(kSums[i].column) : "");
  }
  sql += " FROM `" + std::string(table) + "`";
  MariaDb db;
  compare("MySQL table " + std::string(table), rows, db.firstRow(sql));
}

void CheckFirebirdTable(const std::string& firebirdPath, std::string_view table,
                        std::int64_t rows) {
  FirebirdDb db(firebirdPath);
  // Columns are resolved before the query is built, so a missing column is reported by name
  // instead of as an SQL error.
  const std::map<std::string, std::string> columns = firebirdColumns(db, table);
  std::string sql = "SELECT ";
  for (std::size_t i = 0; i < kSumCount; ++i) {
    std::string column;
    if (kSums[i].column != nullptr) {
      const auto found = columns.find(upper(kSums[i].column));
      if (found == columns.end()) {
        throw std::runtime_error("check: Firebird table " + std::string(table) + " has no column " +
                                 kSums[i].column);
      }
      column = firebirdName(found->second);
    }
    sql += (i > 0 ? ", " : "") + expression(kSums[i], true, column);
  }
  // The table name is quoted, so it must match the stored name's case exactly.
  sql += " FROM " + firebirdName(table);
  compare("Firebird table " + std::string(table), rows, db.firstRow(sql));
}

}  // namespace bench
