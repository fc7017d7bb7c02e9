#pragma once

#include <memory>

#include "ado/mariadb/MariaDbLink.h"

namespace ado::detail {

// A read-only transaction over one consistent snapshot of the data (InnoDB),
// so that a query's rows can be counted and then read with nothing changing
// in between. Committed by end(), or when the object goes.
class MariaDbSnapshot {
 public:
  // Starts the snapshot; throws ado::Error.
  explicit MariaDbSnapshot(std::shared_ptr<MariaDbLink> link);
  ~MariaDbSnapshot();
  MariaDbSnapshot(const MariaDbSnapshot&) = delete;
  MariaDbSnapshot& operator=(const MariaDbSnapshot&) = delete;

  // Ends the transaction; later calls do nothing. Throws ado::Error.
  void end();

  // False when the session is inside a transaction of its own already (or
  // not in autocommit mode): its queries then read in that transaction, and
  // starting another would commit it.
  static bool possible(MYSQL* mysql);

 private:
  std::shared_ptr<MariaDbLink> link_;
  bool open_ = false;
};

}  // namespace ado::detail
