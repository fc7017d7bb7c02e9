#pragma once

#include <QListWidget>

#include "app/TableList.h"

namespace transfer {

// A list box of table names: kept sorted, with extended multiple selection
// (click, Shift-click for a range, Ctrl-click to add or remove one item). The
// current item is the one holding the focus caret; the list has one once the
// user clicks an item or moves the caret with the keys, never when items are
// added or the list merely takes the focus.
//
// Names sort without regard to case; names that differ only in case sort by
// their character codes, so "CUSTOMERS" comes before "Customers" before
// "customers". Indexes outside the list are failures, as is adding an item
// to a full list.
class ListBox : public QListWidget, public app::TableList {
  Q_OBJECT
 public:
  // Item indexes are 16-bit numbers in the commands' view of a list.
  static constexpr int kMaxItems = 32767;

  explicit ListBox(QWidget* parent = nullptr);

  int ListCount() const override { return count(); }
  QString List(int index) const override;
  bool Selected(int index) const override;
  void SetSelected(int index, bool selected) override;
  int ListIndex() const override { return currentRow(); }
  void AddItem(const QString& name) override;
  void RemoveItem(int index) override;
  void Clear() override { clear(); }

 protected:
  // Taking the focus does not make an item current: a list has no current
  // item until the user clicks in it or moves its caret.
  void focusInEvent(QFocusEvent* event) override;

 private:
  QListWidgetItem* at(int index) const;
};

}  // namespace transfer
