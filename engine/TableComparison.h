#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// One difference between the two sides of a table compared by a key.
struct Difference {
  enum class Kind {
    Value,           // a column of a row both sides hold
    OnlyInMySql,     // a row the Firebird table lacks
    OnlyInFirebird,  // a row the MySQL table lacks
  };
  Kind kind = Kind::Value;
  std::string key;     // the row's key, "id=7" or "a=1, b='x'"
  std::string column;  // Value: the column
  // Value: both values as shown (engine/DifferenceText.h), long ones cut
  // around the first character that differs, which `at` tells.
  std::string mysql, firebird;
  long long at = 0;
};

// What the comparison of the MySQL table and the Firebird table of the same
// name came to.
struct TableComparison {
  std::string table;
  // The columns the rows were read in order of, on both sides; empty when
  // the table has no key both sides can be read by, and the rows were
  // compared by their count and a digest.
  std::vector<std::string> key;
  long long mysqlRows = 0;
  long long firebirdRows = 0;
  long long differingRows = 0;    // rows on both sides with a value that differs
  long long differingValues = 0;  // values that differ, in those rows
  long long onlyInMySql = 0;
  long long onlyInFirebird = 0;
  // Columns of one table that the other lacks (the rest are compared).
  std::vector<std::string> columnsOnlyInMySql, columnsOnlyInFirebird;
  bool digestsDiffer = false;  // compared by digest, and the rows differ
  // The first differences (CompareOptions::shownDifferences), in key order.
  std::vector<Difference> differences;
  // Why the table could not be compared to the end; empty when it was.
  std::string failure;
  bool stopped = false;  // asked to stop before the end
  double seconds = 0;

  bool Equal() const;
};

struct CompareOptions {
  size_t shownDifferences = 10;
  // Asked every so many rows: end now (the comparison is then `stopped`).
  std::function<bool()> stopRequested;
};

// Compares tables of a MySQL database with the Firebird tables of the same
// names, value by value under the copy rules (engine/ValueComparison.h). A
// table with a primary key, or a unique key over NOT NULL columns, on
// either side is read from both sides ordered by that key, both in the same
// order (text by its UTF-8 bytes), and the two streams are merged: rows
// found on one side only and values that differ are counted, the first few
// kept. Any other table is compared by its row counts and an
// order-independent digest of its rows. Both sides stream with a reader
// thread each: memory stays flat whatever the tables' sizes. The
// connections open at the first table and serve the next ones.
class TableComparer {
 public:
  TableComparer(std::string mysqlLogin, std::string firebirdLogin, CompareOptions options = {});
  ~TableComparer();
  TableComparer(const TableComparer&) = delete;
  TableComparer& operator=(const TableComparer&) = delete;

  // A failure of either side (a connection lost, a table missing) ends up
  // in the result's `failure`, with the server's words.
  TableComparison Compare(const std::string& table);

 private:
  struct Connections;
  std::string mysqlLogin_, firebirdLogin_;
  CompareOptions options_;
  std::unique_ptr<Connections> connections_;
};

}  // namespace engine
