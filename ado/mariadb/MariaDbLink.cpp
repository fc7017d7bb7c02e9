/*
 * Keeps at most kKept prepared statements in a list ordered by last use. A lookup moves its hit to
 * the front, and keeping one more drops the back.
 */
#include "ado/mariadb/MariaDbLink.h"

namespace ado::detail {

MYSQL_STMT* MariaDbLink::kept(const std::string& sql) {
  for (auto it = kept_.begin(); it != kept_.end(); ++it) {
    if (it->first == sql) {
      kept_.splice(kept_.begin(), kept_, it);
      return kept_.front().second.get();
    }
  }
  return nullptr;
}

MYSQL_STMT* MariaDbLink::keep(const std::string& sql, StatementHandle stmt) {
  kept_.emplace_front(sql, std::move(stmt));
  if (kept_.size() > kKept) {
    kept_.pop_back();
  }
  return kept_.front().second.get();
}

}  // namespace ado::detail
