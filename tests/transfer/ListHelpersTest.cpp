// The list and null helpers of the transfers.
#include <gtest/gtest.h>

#include <QStringList>

#include "app/PlainTableList.h"
#include "transfer/ListHelpers.h"

namespace {

// Builds a list holding the names in the order given, one AddItem call per name, so a test can
// write a list's starting contents as a literal.
app::PlainTableList listOf(const QStringList& names) {
  app::PlainTableList list;
  for (const QString& n : names) {
    list.AddItem(n);
  }
  return list;
}

// Reads a list back through ListCount and List(i) into a QStringList, so EXPECT_EQ can compare the
// whole contents at once and print both lists when they differ.
QStringList items(const app::PlainTableList& list) {
  QStringList out;
  for (int i = 0; i < list.ListCount(); ++i) {
    out << list.List(i);
  }
  return out;
}

TEST(ListHelpers, ListContainsIgnoresLetterCaseOnly) {
  const auto list = listOf({"Customers", "Orders"});
  // Only letter case may differ: a shorter name, a trailing blank or an empty string never
  // matches.
  const std::pair<const char*, bool> cases[] = {
      {"customers", true}, {"CUSTOMERS", true},   {"Customers", true},
      {"customer", false}, {"customers ", false}, {"", false},
  };
  for (const auto& [text, found] : cases) {
    EXPECT_EQ(transfer::ListContains(list, QString::fromUtf8(text)), found) << text;
  }
  // An empty list finds nothing, and case folding also covers letters outside ASCII, so "Ärger"
  // matches "äRGER".
  EXPECT_FALSE(transfer::ListContains(listOf({}), QStringLiteral("x")));
  EXPECT_TRUE(transfer::ListContains(listOf({"Ärger"}), QStringLiteral("äRGER")));
}

TEST(ListHelpers, ListRemoveItemRemovesExactMatchesOnly) {
  struct Case {
    QStringList before;
    const char* text;
    QStringList after;
  };
  // Removal is exact: "orders" leaves "ORDERS" in place, and with both spellings present only the
  // one that matches exactly goes. An absent name or an empty list leaves the list unchanged.
  const Case cases[] = {
      {{"A", "B", "C"}, "B", {"A", "C"}},
      {{"A", "B", "C"}, "D", {"A", "B", "C"}},
      {{"ORDERS"}, "orders", {"ORDERS"}},
      {{"orders", "ORDERS"}, "ORDERS", {"orders"}},
      {{}, "A", {}},
  };
  for (const Case& c : cases) {
    auto list = listOf(c.before);
    transfer::ListRemoveItem(list, QString::fromUtf8(c.text));
    EXPECT_EQ(items(list), c.after) << c.text;
  }
}

TEST(ListHelpers, NullToDefaultReplacesOnlyTheNull) {
  using ado::Value;
  // Only ado::Null is replaced. A zero, an empty text or empty bytes are values and come back as
  // given, even when the default is itself Null.
  EXPECT_EQ(transfer::NullToDefault(ado::Null{}, ado::Text{""}), Value(ado::Text{""}));
  EXPECT_EQ(transfer::NullToDefault(std::int64_t{0}, ado::Text{""}), Value(std::int64_t{0}));
  EXPECT_EQ(transfer::NullToDefault(ado::Text{""}, ado::Text{"x"}), Value(ado::Text{""}));
  EXPECT_EQ(transfer::NullToDefault(ado::Bytes{""}, ado::Null{}), Value(ado::Bytes{""}));
}

}  // namespace
