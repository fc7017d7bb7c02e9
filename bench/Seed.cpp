/*
 * Resets both databases and fills the source and keyed tables with rows 1..rows. Seed writes the
 * load file first and loads the MariaDB source from it with LOAD DATA. It copies that source into
 * a keyed table and closes the connection. It then inserts the same generated rows into the
 * Firebird source in one transaction and copies them into a keyed table there. DropCopies removes
 * only the tables that a copy run creates.
 */
#include "Seed.h"

#include <stdexcept>
#include <string_view>

#include "Firebird.h"
#include "FirebirdInsert.h"
#include "LoadFile.h"
#include "MariaDb.h"
#include "OrderRows.h"
#include "Shape.h"

namespace bench {
namespace {

void dropMySqlTables(MariaDb& db) {
  // A copy's target is named as its source.
  for (const std::string_view t :
       {kMySqlSource, kFirebirdSource, kMySqlKeyed, kFirebirdKeyed, kMySqlLimit, kMySqlLiteral}) {
    db.execute("DROP TABLE IF EXISTS `" + std::string(t) + "`");
  }
}

void dropFirebirdTables(FirebirdDb& db) {
  for (const std::string_view t : {kFirebirdSource, kMySqlSource, kFirebirdKeyed, kMySqlKeyed,
                                   kFirebirdLimit, kFirebirdLiteral}) {
    // A table is dropped only after hasTable finds it. The quoted name matches the upper-case
    // Firebird tables and the lower-case copies of MySQL tables exactly.
    if (db.hasTable(t)) {
      db.execute("DROP TABLE \"" + std::string(t) + "\"");
    }
  }
}

}  // namespace

std::int64_t Seed(const std::string& firebirdPath, const std::string& loadFile, std::int64_t rows) {
  const std::int64_t bytes = WriteLoadFile(loadFile, rows);
  {
    MariaDb db;
    dropMySqlTables(db);
    db.execute(MySqlCreateTable(kMySqlSource));
    db.execute(LoadDataStatement(kMySqlSource, loadFile));
    // Any warning also fails the seed, because LOAD DATA reports conversions and truncations as
    // warnings rather than errors.
    if (db.affectedRows() != static_cast<std::uint64_t>(rows) || db.warningCount() != 0) {
      throw std::runtime_error("MariaDB: LOAD DATA of the source table took " +
                               std::to_string(db.affectedRows()) + " rows with " +
                               std::to_string(db.warningCount()) + " warnings");
    }
    const std::string keyed = "`" + std::string(kMySqlKeyed) + "`";
    db.execute(MySqlCreateTable(kMySqlKeyed));
    // The key and index are added while the table is empty, before INSERT ... SELECT * fills it by
    // matching column order.
    db.execute("ALTER TABLE " + keyed +
               " ADD PRIMARY KEY (id), ADD KEY bench_keyed_customer (customer_id)");
    db.execute("INSERT INTO " + keyed + " SELECT * FROM `" + std::string(kMySqlSource) + "`");
  }
  FirebirdDb db(firebirdPath);
  dropFirebirdTables(db);
  db.execute(FirebirdCreateTable(kFirebirdSource));
  FirebirdTransaction tr(db);
  {
    FirebirdRowInserter inserter(db, tr, kFirebirdSource);
    for (std::int64_t n = 1; n <= rows; ++n) {
      inserter.insert(MakeOrderRow(n));
    }
  }
  // The inserter's scope closes before the transaction commits.
  tr.commit();
  db.execute(FirebirdCreateTable(kFirebirdKeyed));
  // The primary key needs id to be NOT NULL, which FirebirdCreateTable declares.
  db.execute("ALTER TABLE " + std::string(kFirebirdKeyed) + " ADD PRIMARY KEY (id)");
  db.execute("CREATE INDEX BENCH_KEYED_CUSTOMER ON " + std::string(kFirebirdKeyed) +
             " (customer_id)");
  db.execute("INSERT INTO " + std::string(kFirebirdKeyed) + " SELECT * FROM " +
             std::string(kFirebirdSource));
  return bytes;
}

void DropCopies(const std::string& firebirdDatabase) {
  {
    MariaDb db;
    for (const std::string_view t : {kFirebirdSource, kFirebirdKeyed}) {
      db.execute("DROP TABLE IF EXISTS `" + std::string(t) + "`");
    }
  }
  FirebirdDb db(firebirdDatabase);
  for (const std::string_view t : {kMySqlSource, kMySqlKeyed}) {
    if (db.hasTable(t)) {
      db.execute("DROP TABLE \"" + std::string(t) + "\"");
    }
  }
}

}  // namespace bench
