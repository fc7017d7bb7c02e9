#pragma once

#include <QString>

namespace app {

// A list of table names as the commands see it: sorted items, a selected
// state per item, and a current item (the one with the focus caret, -1 when
// there is none) that is not the same as the selection. The transfer window's
// two lists implement it; commands and catalogues use nothing else of them, so
// they also run against a list that has no window.
class TableList {
 public:
  virtual ~TableList() = default;

  virtual int ListCount() const = 0;
  virtual QString List(int index) const = 0;
  virtual bool Selected(int index) const = 0;
  virtual void SetSelected(int index, bool selected) = 0;
  // The current item's index, or -1.
  virtual int ListIndex() const = 0;
  // Adds a name at its sorted place.
  virtual void AddItem(const QString& name) = 0;
  virtual void RemoveItem(int index) = 0;
  virtual void Clear() = 0;
};

// The order of table names in a list: without regard to case first; names
// that differ only in case by their character codes, so "CUSTOMERS" comes
// before "Customers" before "customers".
bool SortsBefore(const QString& a, const QString& b);

// The progress bar the transfers drive: a value from 0 to 100 and a text.
class ProgressDisplay {
 public:
  virtual ~ProgressDisplay() = default;
  virtual void SetValue(int percent) = 0;
  virtual int Value() const = 0;
  virtual void SetText(const QString& text) = 0;
  virtual QString Text() const = 0;
};

}  // namespace app
