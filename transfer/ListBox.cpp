#include "transfer/ListBox.h"

#include <QItemSelectionModel>
#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace transfer {
namespace {

// Adjacent rows first to last.
struct Run {
  int first;
  int last;
};

// The runs sorted, with overlapping and touching runs joined.
std::vector<Run> coalesced(std::vector<Run> runs) {
  std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.first < b.first; });
  std::vector<Run> joined;
  for (const Run& run : runs) {
    if (!joined.empty() && run.first <= joined.back().last + 1) {
      joined.back().last = std::max(joined.back().last, run.last);
    } else {
      joined.push_back(run);
    }
  }
  return joined;
}

}  // namespace

ListBox::ListBox(QWidget* parent) : QListWidget(parent) {
  setSelectionMode(QAbstractItemView::ExtendedSelection);
}

QListWidgetItem* ListBox::at(int index) const {
  QListWidgetItem* found = (index >= 0 && index < count()) ? item(index) : nullptr;
  if (found == nullptr) {
    throw std::out_of_range("Invalid list index " + std::to_string(index) + " (the list holds " +
                            std::to_string(count()) + " items)");
  }
  return found;
}

QString ListBox::List(int index) const {
  return at(index)->text();
}

bool ListBox::Selected(int index) const {
  return at(index)->isSelected();
}

void ListBox::SetSelected(int index, bool selected) {
  if (at(index)->isSelected() == selected) {
    return;
  }
  // Selecting items one at a time leaves Qt with one range per item, and each
  // further change compares all of them, so walking a long list would take
  // minutes. The selection is set as a whole instead, as runs of adjacent rows.
  std::vector<Run> runs;
  for (const QItemSelectionRange& range : selectionModel()->selection()) {
    runs.push_back({range.top(), range.bottom()});
  }
  std::vector<Run> next;
  if (selected) {
    runs.push_back({index, index});
    next = coalesced(std::move(runs));
  } else {
    for (const Run& run : coalesced(std::move(runs))) {
      if (index < run.first || index > run.last) {
        next.push_back(run);
        continue;
      }
      if (run.first < index) {
        next.push_back({run.first, index - 1});
      }
      if (index < run.last) {
        next.push_back({index + 1, run.last});
      }
    }
  }
  QItemSelection selection;
  for (const Run& run : next) {
    selection.select(model()->index(run.first, 0), model()->index(run.last, 0));
  }
  selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

void ListBox::focusInEvent(QFocusEvent* event) {
  const bool hadCurrent = currentIndex().isValid();
  QListWidget::focusInEvent(event);
  if (!hadCurrent && currentIndex().isValid()) {
    selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
  }
}

void ListBox::AddItem(const QString& name) {
  if (count() >= kMaxItems) {
    throw std::length_error("The list cannot hold more than " + std::to_string(kMaxItems) +
                            " items");
  }
  // After every item it does not sort before, so equal names keep the order
  // in which they came.
  int low = 0;
  int high = count();
  while (low < high) {
    const int mid = low + (high - low) / 2;
    if (app::SortsBefore(name, item(mid)->text())) {
      high = mid;
    } else {
      low = mid + 1;
    }
  }
  insertItem(low, name);
}

void ListBox::RemoveItem(int index) {
  at(index);
  delete takeItem(index);
}

}  // namespace transfer
