/*
 * Builds each server's CREATE TABLE for the order table, plus the shared column list. Both
 * definitions give the columns in kColumns's order with matching types. ColumnList, the load file
 * and INSERT ... SELECT * all rely on that order.
 */
#include "Shape.h"

namespace bench {

std::string MySqlCreateTable(std::string_view table) {
  return "CREATE TABLE `" + std::string(table) +
         "` ("
         "id INT NOT NULL, customer_id BIGINT, quantity SMALLINT, amount DECIMAL(12,2), "
         "weight DOUBLE, customer VARCHAR(80), note TEXT NULL, order_date DATE, "
         "created_at DATETIME, token VARBINARY(16)"
         ") ENGINE=InnoDB DEFAULT CHARSET=utf8mb4";
}

std::string FirebirdCreateTable(std::string_view table) {
  return "CREATE TABLE " + std::string(table) +
         " ("
         "id INTEGER NOT NULL, customer_id BIGINT, quantity SMALLINT, amount NUMERIC(12,2), "
         "weight DOUBLE PRECISION, customer VARCHAR(80) CHARACTER SET UTF8, "
         "note BLOB SUB_TYPE TEXT CHARACTER SET UTF8, order_date DATE, created_at TIMESTAMP, "
         "token VARCHAR(16) CHARACTER SET OCTETS"
         ")";
}

// Joins kColumns with commas: id, customer_id, ..., token.
std::string ColumnList() {
  std::string list;
  for (const std::string_view c : kColumns) {
    if (!list.empty()) {
      list += ", ";
    }
    list += c;
  }
  return list;
}

}  // namespace bench
