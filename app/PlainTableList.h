#pragma once

#include <QString>
#include <vector>

#include "app/TableList.h"

namespace app {

// A table list without a window, for commands run from a shell: sorted
// names, a selected state per name, and a current item set by its owner.
class PlainTableList : public TableList {
 public:
  int ListCount() const override { return static_cast<int>(items_.size()); }
  QString List(int index) const override;
  bool Selected(int index) const override;
  void SetSelected(int index, bool selected) override;
  int ListIndex() const override { return current_; }
  void SetListIndex(int index) { current_ = index; }
  void AddItem(const QString& name) override;
  void RemoveItem(int index) override;
  void Clear() override;

  // The index of `name` (exact), or -1.
  int IndexOf(const QString& name) const;

 private:
  struct Item {
    QString name;
    bool selected = false;
  };
  const Item& at(int index) const;

  std::vector<Item> items_;
  int current_ = -1;
};

}  // namespace app
