/*
 * Measures each server's best and worst insert rates for the benchmark rows and fills one Limits
 * record. MeasureLimits runs the MySQL side first, then the Firebird side. Each side opens its own
 * connection, times a bulk path over all rows and a one-statement-per-row path over a smaller
 * sample, and drops each table after its measurement. Rows come from MakeOrderRow, so every run
 * inserts the same values. Seed's drop lists include these limit table names, so a table left by a
 * throw is removed at the next seed.
 */
#include "Limits.h"

#include <chrono>
#include <stdexcept>
#include <vector>

#include "Firebird.h"
#include "FirebirdInsert.h"
#include "Literals.h"
#include "LoadFile.h"
#include "MariaDb.h"
#include "OrderRows.h"
#include "Shape.h"

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

// Rows per second since start: 1,000,000 rows over 2.5 seconds gives 400000.
double rate(std::int64_t rows, Clock::time_point start) {
  const std::chrono::duration<double> seconds = Clock::now() - start;
  return static_cast<double>(rows) / seconds.count();
}

void measureMySql(const std::string& loadFile, std::int64_t rows, std::int64_t sample,
                  Limits& limits) {
  MariaDb db;
  db.execute(MySqlCreateTable(kMySqlLimit));
  const Clock::time_point start = Clock::now();
  db.execute(LoadDataStatement(kMySqlLimit, loadFile));
  limits.mysqlLoad = rate(rows, start);
  // The row count is checked after the clock has stopped, so a short load fails here instead of
  // passing as a fast one.
  if (db.affectedRows() != static_cast<std::uint64_t>(rows)) {
    throw std::runtime_error("MariaDB: LOAD DATA took " + std::to_string(db.affectedRows()) +
                             " of " + std::to_string(rows) + " rows");
  }
  db.execute("DROP TABLE `" + std::string(kMySqlLimit) + "`");

  db.execute(MySqlCreateTable(kMySqlLiteral));
  // Each literal INSERT below is then committed on its own, which is the worst case this rate
  // stands for.
  db.execute("SET autocommit = 1");
  const Clock::time_point literalStart = Clock::now();
  for (std::int64_t n = 1; n <= sample; ++n) {
    db.execute(MySqlLiteralInsert(db, kMySqlLiteral, MakeOrderRow(n)));
  }
  limits.mysqlLiteral = rate(sample, literalStart);
  db.execute("DROP TABLE `" + std::string(kMySqlLiteral) + "`");
}

void measureFirebird(const std::string& path, std::int64_t rows, std::int64_t sample,
                     Limits& limits) {
  FirebirdDb db(path);
  db.execute(FirebirdCreateTable(kFirebirdLimit));
  {
    // Rows are made in batches outside the clock, so the figure is the
    // engine's and the client library's, not the row generator's.
    constexpr std::int64_t kBatch = 10'000;
    std::vector<OrderRow> batch;
    Clock::time_point start = Clock::now();
    FirebirdTransaction tr(db);
    FirebirdRowInserter inserter(db, tr, kFirebirdLimit);
    // Building the transaction and the inserter counts towards spent, so preparing the statement
    // is part of the figure.
    Clock::duration spent = Clock::now() - start;
    for (std::int64_t first = 1; first <= rows; first += kBatch) {
      batch.clear();
      // The last batch stops at rows: with 25,000 rows the batches are 1..10000, 10001..20000 and
      // 20001..25000.
      for (std::int64_t n = first; n < first + kBatch && n <= rows; ++n) {
        batch.push_back(MakeOrderRow(n));
      }
      start = Clock::now();
      for (const OrderRow& row : batch) {
        inserter.insert(row);
      }
      spent += Clock::now() - start;
    }
    // The commit also joins spent, so the rate covers everything from prepare to commit except row
    // generation.
    start = Clock::now();
    tr.commit();
    spent += Clock::now() - start;
    limits.firebirdPrepared =
        static_cast<double>(rows) / std::chrono::duration<double>(spent).count();
  }
  db.execute("DROP TABLE " + std::string(kFirebirdLimit));

  db.execute(FirebirdCreateTable(kFirebirdLiteral));
  const Clock::time_point literalStart = Clock::now();
  for (std::int64_t n = 1; n <= sample; ++n) {
    db.execute(FirebirdLiteralInsert(kFirebirdLiteral, MakeOrderRow(n)));
  }
  limits.firebirdLiteral = rate(sample, literalStart);
  db.execute("DROP TABLE " + std::string(kFirebirdLiteral));
}

}  // namespace

Limits MeasureLimits(const std::string& firebirdPath, const std::string& loadFile,
                     std::int64_t rows, std::int64_t literalSample) {
  Limits limits;
  measureMySql(loadFile, rows, literalSample, limits);
  measureFirebird(firebirdPath, rows, literalSample, limits);
  return limits;
}

}  // namespace bench
