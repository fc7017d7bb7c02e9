/*
 * Helpers that work on any app::TableList: a membership test that ignores letter case, removal of
 * items matching exactly, and replacing a database null with a fallback value.
 */
#include "transfer/ListHelpers.h"

#include "app/TableList.h"

namespace transfer {

// Both texts are lowercased on each pass, and the scan continues after a match, so every call
// compares all items.
bool ListContains(const app::TableList& list, const QString& text) {
  bool found = false;
  const int n = list.ListCount();
  for (int i = 0; i < n; ++i) {
    if (text.toLower() == list.List(i).toLower()) {
      found = true;
    }
  }
  return found;
}

void ListRemoveItem(app::TableList& list, const QString& text) {
  const int n = list.ListCount();
  for (int i = 0; i < n; ++i) {
    // Positions past the list's end after a removal hold no item.
    if (i < list.ListCount() && list.List(i) == text) {
      list.RemoveItem(i);
    }
  }
}

ado::Value NullToDefault(const ado::Value& value, const ado::Value& fallback) {
  // Only a null value is swapped; any other value, empty text included, is returned as given.
  return ado::isNull(value) ? fallback : value;
}

}  // namespace transfer
