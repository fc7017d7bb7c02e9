#pragma once

#include <string>
#include <string_view>

namespace bench {

// The tables the benchmark makes. Source tables are named apart on the two
// sides, so a copy never lands on the other direction's source.
inline constexpr std::string_view kMySqlSource = "bench_mysql_orders";
inline constexpr std::string_view kFirebirdSource = "BENCH_FIREBIRD_ORDERS";
// The same rows with a primary key (id) and one index (customer_id): the
// full-schema copies and the keyed comparisons read these.
inline constexpr std::string_view kMySqlKeyed = "bench_mysql_keyed";
inline constexpr std::string_view kFirebirdKeyed = "BENCH_FIREBIRD_KEYED";
inline constexpr std::string_view kMySqlLimit = "bench_limit";
inline constexpr std::string_view kFirebirdLimit = "BENCH_LIMIT";
inline constexpr std::string_view kMySqlLiteral = "bench_literal";
inline constexpr std::string_view kFirebirdLiteral = "BENCH_LITERAL";

// The columns in order; MySQL tables name them in lower case, Firebird tables
// unquoted (stored upper case), as each side's users usually do.
inline constexpr std::string_view kColumns[] = {
    "id",       "customer_id", "quantity",   "amount",     "weight",
    "customer", "note",        "order_date", "created_at", "token",
};

// An order table as it is kept on each side.
std::string MySqlCreateTable(std::string_view table);
std::string FirebirdCreateTable(std::string_view table);

// "a, b, c" for an INSERT's column list.
std::string ColumnList();

}  // namespace bench
