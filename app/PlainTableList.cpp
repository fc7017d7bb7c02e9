/*
 * A vector of name and selected pairs kept sorted by SortsBefore, plus a current index that
 * insertions and removals keep on the same item. Every indexed access goes through at, which
 * throws std::out_of_range outside 0 to count - 1.
 */
#include "app/PlainTableList.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace app {

const PlainTableList::Item& PlainTableList::at(int index) const {
  if (index < 0 || index >= ListCount()) {
    throw std::out_of_range("Invalid list index " + std::to_string(index) + " (the list holds " +
                            std::to_string(ListCount()) + " items)");
  }
  return items_[static_cast<size_t>(index)];
}

QString PlainTableList::List(int index) const {
  return at(index).name;
}

bool PlainTableList::Selected(int index) const {
  return at(index).selected;
}

void PlainTableList::SetSelected(int index, bool selected) {
  // Called only for its range check.
  at(index);
  items_[static_cast<size_t>(index)].selected = selected;
}

void PlainTableList::AddItem(const QString& name) {
  // After every item it does not sort before, as the window's lists do.
  const auto place = std::upper_bound(
      items_.begin(), items_.end(), name,
      [](const QString& n, const Item& item) { return SortsBefore(n, item.name); });
  const int index = static_cast<int>(place - items_.begin());
  items_.insert(place, Item{name, false});
  // An insertion at or before the current item shifts it: with current 1 and an insertion at 1,
  // current becomes 2.
  if (current_ >= index) {
    ++current_;
  }
}

void PlainTableList::RemoveItem(int index) {
  at(index);
  items_.erase(items_.begin() + index);
  // Removing the current item leaves no current item rather than moving to a neighbour.
  if (current_ == index) {
    current_ = -1;
  } else if (current_ > index) {
    --current_;
  }
}

void PlainTableList::Clear() {
  items_.clear();
  current_ = -1;
}

int PlainTableList::IndexOf(const QString& name) const {
  for (int i = 0; i < ListCount(); ++i) {
    // Case-sensitive exact match, and the first of any duplicates wins.
    if (items_[static_cast<size_t>(i)].name == name) {
      return i;
    }
  }
  return -1;
}

}  // namespace app
