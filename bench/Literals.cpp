/*
 * Builds single-row INSERT statements with every value written as a literal, one dialect per
 * server. Both dialects share the numeric prefix and the hex token. Text is quoted by the
 * session's own escaping on MariaDB and by doubled apostrophes on Firebird. An absent note becomes
 * NULL, while an empty note becomes an empty string.
 */
#include "Literals.h"

#include <string>

#include "Shape.h"

namespace bench {
namespace {

// Two uppercase hex digits per byte, high nibble first: byte 171 gives AB, and the 16-byte token
// gives 32 digits inside X'...'.
std::string hex(const OrderRow& row) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out = "X'";
  for (const unsigned char b : row.token) {
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out + "'";
}

// The trailing comma and space let the customer literal follow directly in both dialects.
std::string numbers(const OrderRow& row) {
  return std::to_string(row.id) + ", " + std::to_string(row.customerId) + ", " +
         std::to_string(row.quantity) + ", " + AmountText(row.amountCents) + ", " +
         WeightText(row.weight) + ", ";
}

// Doubling each apostrophe is the only escaping applied: O'Brien becomes 'O''Brien'.
std::string firebirdText(std::string_view text) {
  std::string out = "'";
  for (const char c : text) {
    out += c;
    if (c == '\'') {
      out += c;
    }
  }
  return out + "'";
}

}  // namespace

std::string MySqlLiteralInsert(MariaDb& db, std::string_view table, const OrderRow& row) {
  return "INSERT INTO `" + std::string(table) + "` (" + ColumnList() + ") VALUES (" + numbers(row) +
         "'" + db.escaped(row.customer) + "', " +
         (row.note ? "'" + db.escaped(*row.note) + "'" : std::string("NULL")) + ", '" +
         DateText(row.orderDay) + "', '" + DateTimeText(row.createdDay, row.createdSecond) + "', " +
         hex(row) + ")";
}

std::string FirebirdLiteralInsert(std::string_view table, const OrderRow& row) {
  return "INSERT INTO " + std::string(table) + " (" + ColumnList() + ") VALUES (" + numbers(row) +
         firebirdText(row.customer) + ", " +
         (row.note ? firebirdText(*row.note) : std::string("NULL")) + ", DATE '" +
         DateText(row.orderDay) + "', TIMESTAMP '" +
         DateTimeText(row.createdDay, row.createdSecond) + "', " + hex(row) + ")";
}

}  // namespace bench
