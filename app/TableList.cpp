/*
 * Orders table names case-insensitively and falls back to a case-sensitive comparison only when
 * the folded names are equal.
 */
#include "app/TableList.h"

namespace app {

bool SortsBefore(const QString& a, const QString& b) {
  const int folded = QString::compare(a, b, Qt::CaseInsensitive);
  if (folded != 0) {
    return folded < 0;
  }
  return QString::compare(a, b, Qt::CaseSensitive) < 0;
}

}  // namespace app
