#pragma once

#include <QString>

#include "ado/Value.h"

namespace app {
class TableList;
}

namespace transfer {

// True when some item of `list` equals `text` ignoring letter case. Every
// item is looked at.
bool ListContains(const app::TableList& list, const QString& text);

// Removes the items that equal `text` exactly (letter case counts), scanning
// the item count read before the scan.
void ListRemoveItem(app::TableList& list, const QString& text);

// `value`, or `fallback` when it is the database null. The empty text is not
// null.
ado::Value NullToDefault(const ado::Value& value, const ado::Value& fallback);

}  // namespace transfer
