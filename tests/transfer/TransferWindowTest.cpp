// The transfer window: its two sorted table lists, Select All and Deselect
// All, Help, the progress bar, the pointer over its elements, and its layout.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QImage>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <vector>

#include "app/Dialogs.h"
#include "app/ErrorReport.h"
#include "app/Identity.h"
#include "app/Pointer.h"
#include "app/Settings.h"
#include "support/ScriptedDialogs.h"
#include "support/TabOrder.h"
#include "transfer/ListBox.h"
#include "transfer/TransferWindow.h"

namespace {

using testing_support::ScriptedDialogs;
using transfer::ListBox;

// Reads every item in the order the ListBox reports it, through its index API rather than the
// widget's rows.
QStringList names(const ListBox& list) {
  QStringList out;
  for (int i = 0; i < list.ListCount(); ++i) {
    out << list.List(i);
  }
  return out;
}

// Keeps only items whose Selected flag is set, in list order, so an empty result means nothing is
// selected.
QStringList selectedNames(const ListBox& list) {
  QStringList out;
  for (int i = 0; i < list.ListCount(); ++i) {
    if (list.Selected(i)) {
      out << list.List(i);
    }
  }
  return out;
}

// Gives a null QString when no item is current, so a test compares against it instead of calling
// List(-1), which would throw.
QString currentName(const ListBox& list) {
  return list.ListIndex() < 0 ? QString() : list.List(list.ListIndex());
}

// Adds the names in the given order and leaves their placement to the ListBox, so the order passed
// here is the order of arrival under test.
void fill(ListBox* list, const QStringList& items) {
  for (const QString& name : items) {
    list->AddItem(name);
  }
}

TEST(ListBox, EveryNameTakesItsSortedPlaceWhateverTheOrderOfArrival) {
  // Without regard to case; names differing only in case by character code.
  const QStringList sorted = {"Audit", "audit_log",   "CUSTOMERS",  "Customers", "customers",
                              "items", "order_items", "OrderLines", "orders",    "ZIP_codes"};
  // The reversed and shuffled arrivals must end up exactly as `sorted` does, so placement depends
  // only on the name. For example, "order_items" comes before "OrderLines" because '_' (95) is
  // lower than 'l' (108) once case is ignored. "CUSTOMERS" comes before "Customers" because 'U'
  // (85) is lower than 'u' (117).
  QStringList reversed = sorted;
  std::reverse(reversed.begin(), reversed.end());
  const QStringList arrivals[] = {
      sorted,
      reversed,
      {"orders", "customers", "ZIP_codes", "CUSTOMERS", "items", "audit_log", "OrderLines",
       "Customers", "Audit", "order_items"},
  };
  for (const QStringList& arrival : arrivals) {
    ListBox list;
    fill(&list, arrival);
    EXPECT_EQ(names(list), sorted) << arrival.join(' ').toStdString();
  }
}

TEST(ListBox, RemovesAndClearsItemsAndRefusesIndexesOutsideTheList) {
  ListBox list;
  fill(&list, {"c", "a", "b"});
  // Index 1 is "b", because the items already sit sorted as a, b, c.
  list.RemoveItem(1);
  EXPECT_EQ(names(list), QStringList({"a", "c"}));

  // Two items remain, so index 2 is one past the end and -1 is before the start. Every one of
  // these calls must throw, and the check after the loop shows that the failed calls changed
  // nothing.
  const std::function<void()> outside[] = {
      [&] { list.RemoveItem(2); },        [&] { list.RemoveItem(-1); },
      [&] { (void)list.List(2); },        [&] { (void)list.Selected(-1); },
      [&] { list.SetSelected(2, true); },
  };
  for (const auto& call : outside) {
    EXPECT_THROW(call(), std::exception);
  }
  EXPECT_EQ(names(list), QStringList({"a", "c"}));

  // Clear also resets the current index to -1.
  list.Clear();
  EXPECT_EQ(list.ListCount(), 0);
  EXPECT_EQ(list.ListIndex(), -1);
}

TEST(ListBox, SelectedStateChangesOneItemAtATime) {
  ListBox list;
  fill(&list, {"a", "b", "c", "d", "e", "f"});
  struct Step {
    int index;
    bool selected;
    QStringList after;
  };
  // The steps select items out of order, turn off an item that is already off (index 1 twice), and
  // select an item again. Each expected list shows that a call changes only its own item.
  const Step steps[] = {
      {1, true, {"b"}},
      {2, true, {"b", "c"}},
      {4, true, {"b", "c", "e"}},
      {3, true, {"b", "c", "d", "e"}},
      {3, false, {"b", "c", "e"}},
      {1, false, {"c", "e"}},
      {1, false, {"c", "e"}},
      {5, true, {"c", "e", "f"}},
      {3, true, {"c", "d", "e", "f"}},
      {3, false, {"c", "e", "f"}},
      {4, false, {"c", "f"}},
  };
  for (const Step& s : steps) {
    list.SetSelected(s.index, s.selected);
    EXPECT_EQ(selectedNames(list), s.after) << s.index << (s.selected ? " on" : " off");
  }
  // Selecting from code never makes an item current.
  EXPECT_EQ(list.ListIndex(), -1);
}

// A list whose item `failing` cannot be selected; it records the walk.
class ListFailingAt : public app::TableList {
 public:
  // A list without a widget, so the walk's error handling can be tested alone. visited records
  // every index passed to SetSelected, including the refused one, which throws before its flag
  // changes.
  ListFailingAt(int count, int failing) : selected_(count, false), failing_(failing) {}

  int ListCount() const override { return static_cast<int>(selected_.size()); }
  QString List(int) const override { return {}; }
  bool Selected(int index) const override { return selected_.at(index); }
  void SetSelected(int index, bool selected) override {
    visited.push_back(index);
    if (index == failing_) {
      throw std::runtime_error("item refused");
    }
    selected_.at(index) = selected;
  }
  int ListIndex() const override { return -1; }
  void AddItem(const QString&) override {}
  void RemoveItem(int) override {}
  void Clear() override {}

  std::vector<int> visited;

 private:
  std::vector<bool> selected_;
  int failing_;
};

TEST(SelectionWalk, ReportsAFailingItemAndGoesOnWithTheNext) {
  ScriptedDialogs dialogs;
  QWidget window;
  ListFailingAt list(4, 1);
  app::Routine r(&window, QStringLiteral("Form2"), QStringLiteral("PushButton8_Click"));
  // With four items and item 1 refusing, the walk has to visit all four in order and leave only
  // item 1 unselected. It must show exactly one warning. That warning starts with the exception
  // text, followed by the form and routine names given to r.
  transfer::SetEveryItemSelected(r, list, true);

  EXPECT_EQ(list.visited, (std::vector<int>{0, 1, 2, 3}));
  const std::vector<bool> expected = {true, false, true, true};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(list.Selected(i), expected[i]) << i;
  }
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_TRUE(dialogs.messages[0].text.startsWith(
      QStringLiteral("item refused\r\nin Quillfen2021/08/31.Form2.PushButton8_Click at line 102")));
  EXPECT_EQ(dialogs.messages[0].icon, app::Icon::Warning);
}

class TransferWindow : public ::testing::Test {
 protected:
  // Clicks the centre of the one item that exactly matches `name`. The ASSERT leaves this helper,
  // not the test, when the name is missing or appears twice.
  void clickItem(ListBox* list, const QString& name, Qt::KeyboardModifiers modifiers = {}) {
    const auto found = list->findItems(name, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << name.toStdString();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers,
                      list->visualItemRect(found.front()).center());
  }

  ScriptedDialogs dialogs;
  transfer::TransferWindow form;
};

TEST_F(TransferWindow, SelectAllAndDeselectAllActOnTheirOwnListOnly) {
  fill(form.mysqlTables, {"orders", "Customers", "items"});
  fill(form.firebirdTables, {"ORDERS", "CUSTOMERS"});
  struct Side {
    const char* name;
    ListBox* list;
    QPushButton* selectAll;
    QPushButton* deselectAll;
    ListBox* other;
  };
  const Side sides[] = {
      {"MySQL", form.mysqlTables, form.selectAllMySqlButton, form.deselectAllMySqlButton,
       form.firebirdTables},
      {"Firebird", form.firebirdTables, form.selectAllFirebirdButton,
       form.deselectAllFirebirdButton, form.mysqlTables},
  };
  for (const Side& side : sides) {
    SCOPED_TRACE(side.name);
    // The other list gets an item selected first, so a button that reached the wrong list would
    // change otherSelection.
    side.other->SetSelected(1, true);
    const QStringList otherSelection = selectedNames(*side.other);

    side.selectAll->click();
    EXPECT_EQ(selectedNames(*side.list), names(*side.list));
    EXPECT_EQ(selectedNames(*side.other), otherSelection);

    side.deselectAll->click();
    EXPECT_TRUE(selectedNames(*side.list).isEmpty());
    EXPECT_EQ(selectedNames(*side.other), otherSelection);
    // Selecting does not move the focus caret into the list.
    EXPECT_EQ(side.list->ListIndex(), -1);
    // Undone so that, on the next pass, this list starts with no selection.
    side.other->SetSelected(1, false);
  }

  // Empty lists stay empty.
  form.mysqlTables->Clear();
  form.firebirdTables->Clear();
  // On empty lists, each of the four buttons must change nothing and report no error.
  for (QPushButton* b : {form.selectAllMySqlButton, form.deselectAllMySqlButton,
                         form.selectAllFirebirdButton, form.deselectAllFirebirdButton}) {
    b->click();
  }
  EXPECT_EQ(form.mysqlTables->ListCount() + form.firebirdTables->ListCount(), 0);
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(TransferWindow, AFullListIsSelectedAndDeselectedInMoments) {
  // 32767 items fill the list to its limit: the next AddItem throws and the count stays the same.
  // The format pads each number to five digits, so 42 becomes "t00042", and the names arrive
  // already in sorted order.
  for (int i = 0; i < 32767; ++i) {
    form.firebirdTables->AddItem(QStringLiteral("t%1").arg(i, 5, 10, QLatin1Char('0')));
  }
  EXPECT_THROW(form.firebirdTables->AddItem(QStringLiteral("one_more")), std::exception);
  EXPECT_EQ(form.firebirdTables->ListCount(), 32767);

  // Both walk the items one at a time: each step has to cost the same however
  // many items are selected already, or a full list takes minutes.
  QElapsedTimer clock;
  clock.start();
  form.selectAllFirebirdButton->click();
  EXPECT_EQ(form.firebirdTables->selectedItems().size(), 32767);
  form.deselectAllFirebirdButton->click();
  EXPECT_TRUE(form.firebirdTables->selectedItems().isEmpty());
  // Ten seconds covers both clicks together.
  EXPECT_LT(clock.elapsed(), 10000);
}

TEST_F(TransferWindow, CurrentItemComesFromTheUserAndIsNotTheSelection) {
  fill(form.mysqlTables, {"gamma", "alpha", "delta", "beta"});
  fill(form.firebirdTables, {"ONE", "TWO"});
  EXPECT_EQ(form.mysqlTables->ListIndex(), -1);
  EXPECT_EQ(form.firebirdTables->ListIndex(), -1);
  // The window is shown and activated so that clicks and key presses reach live widgets and focus
  // can move.
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

  // A click makes the item current and the only one selected.
  clickItem(form.mysqlTables, QStringLiteral("gamma"));
  EXPECT_EQ(currentName(*form.mysqlTables), QStringLiteral("gamma"));
  EXPECT_EQ(selectedNames(*form.mysqlTables), QStringList({"gamma"}));
  // Shift-click selects a range; Ctrl-click takes one item out, yet the
  // caret moves onto it.
  clickItem(form.mysqlTables, QStringLiteral("alpha"), Qt::ShiftModifier);
  EXPECT_EQ(selectedNames(*form.mysqlTables), QStringList({"alpha", "beta", "delta", "gamma"}));
  clickItem(form.mysqlTables, QStringLiteral("beta"), Qt::ControlModifier);
  EXPECT_EQ(selectedNames(*form.mysqlTables), QStringList({"alpha", "delta", "gamma"}));
  EXPECT_EQ(currentName(*form.mysqlTables), QStringLiteral("beta"));

  // Deselect All leaves the caret; a name sorted in before it does not move it.
  form.deselectAllMySqlButton->click();
  EXPECT_TRUE(selectedNames(*form.mysqlTables).isEmpty());
  // "aardvark" sorts in before "beta" and moves beta down a row, so the caret must follow the item
  // rather than the row number.
  form.mysqlTables->AddItem(QStringLiteral("aardvark"));
  EXPECT_EQ(currentName(*form.mysqlTables), QStringLiteral("beta"));

  // Tabbing into the other list gives it no current item (nothing was
  // clicked yet); moving the caret with a key does.
  ASSERT_TRUE(form.mysqlTables->hasFocus());
  QTest::keyClick(form.mysqlTables, Qt::Key_Tab);
  ASSERT_TRUE(form.firebirdTables->hasFocus());
  EXPECT_EQ(form.firebirdTables->ListIndex(), -1);
  EXPECT_TRUE(selectedNames(*form.firebirdTables).isEmpty());
  QTest::keyClick(form.firebirdTables, Qt::Key_Down);
  EXPECT_EQ(currentName(*form.firebirdTables), QStringLiteral("ONE"));

  // Clear drops the current item, and a later AddItem does not create one.
  form.mysqlTables->Clear();
  EXPECT_EQ(form.mysqlTables->ListIndex(), -1);
  form.mysqlTables->AddItem(QStringLiteral("alpha"));
  EXPECT_EQ(form.mysqlTables->ListIndex(), -1);
}

TEST_F(TransferWindow, HelpNamesTheContactPage) {
  // The title is saved and restored around the click, because the box takes its title from it and
  // later tests expect the usual one.
  const QString title = app::appTitle();
  app::setApplicationTitle(QStringLiteral("Quillfen Title"));
  form.helpButton->click();
  app::setApplicationTitle(title);

  ASSERT_EQ(dialogs.messages.size(), 1u);
  const auto& m = dialogs.messages[0];
  EXPECT_EQ(m.text, QStringLiteral("Questions? Please contact Team Tarnwick at ") +
                        QString::fromLatin1(app::kContactPage));
  EXPECT_EQ(m.title, QStringLiteral("Quillfen Title"));
  EXPECT_EQ(m.buttons, app::Buttons::Ok);
  EXPECT_EQ(m.icon, app::Icon::None);

  // A box that cannot be shown is reported under the Help routine.
  bool failed = false;
  // Throws only while the first box after this point is shown, so the refused Help box is still
  // recorded as the second message and the report of its failure is the third.
  dialogs.whileShown = [&](const ScriptedDialogs::Message&) {
    if (!failed) {
      failed = true;
      throw std::runtime_error("no screen");
    }
  };
  form.helpButton->click();
  ASSERT_EQ(dialogs.messages.size(), 3u);
  EXPECT_TRUE(dialogs.messages[2].text.startsWith(
      QStringLiteral("no screen\r\nin Quillfen2021/08/31.Form2.PushButton12_Click at line 100")));
}

TEST_F(TransferWindow, ProgressBarCarriesAPercentageAndAText) {
  transfer::ProgressBar& bar = *form.progressBar;
  EXPECT_EQ(bar.Value(), 0);
  EXPECT_EQ(bar.Text(), QStringLiteral("Progress Bar"));
  // Value and Text, and the widget's own text(), begin at 0 and "Progress Bar".
  EXPECT_EQ(bar.text(), QStringLiteral("Progress Bar"));
  // The idle text is drawn on the bar at 0.
  const QImage idle = bar.grab().toImage();
  // Comparing grabs taken before and after clearing the text shows that the idle text is painted
  // even at 0.
  bar.SetText(QString());
  EXPECT_NE(bar.grab().toImage(), idle);

  // After a value is set, text() still returns "%p" as written, not replaced by the percentage.
  bar.SetText(QStringLiteral("orders_%p 100%"));
  bar.SetValue(37);
  EXPECT_EQ(bar.Value(), 37);
  EXPECT_EQ(bar.text(), QStringLiteral("orders_%p 100%"));
  // Values outside 0 to 100 throw and leave the earlier value of 37.
  for (int outside : {-1, 101}) {
    EXPECT_THROW(bar.SetValue(outside), std::exception) << outside;
  }
  EXPECT_EQ(bar.Value(), 37);
}

TEST_F(TransferWindow, PointerFollowsTheMouseButNeverReplacesTheHourglass) {
  struct Element {
    const char* name;
    QWidget* target;  // where the mouse events arrive
    int fromDefault;
    int fromHand;
  };
  // In each element, fromDefault is the pointer expected after an event that started at the arrow,
  // and fromHand the one expected after an event that started at the hand.
  const int hand = app::kHandPointer;
  const int arrow = app::kDefaultPointer;
  std::vector<Element> elements = {
      {"window", &form, arrow, arrow},
      {"MySQL frame", form.mysqlTablesFrame, arrow, arrow},
      {"Firebird frame", form.firebirdTablesFrame, arrow, arrow},
      {"MySQL list", form.mysqlTables->viewport(), arrow, arrow},
      {"Firebird list", form.firebirdTables->viewport(), arrow, arrow},
      {"progress bar", form.progressBar, arrow, hand},
  };
  for (QPushButton* b :
       {form.deleteMySqlButton, form.backButton, form.sendToFirebirdButton, form.sendToMySqlButton,
        form.deleteFirebirdButton, form.renameMySqlButton, form.renameFirebirdButton,
        form.selectAllFirebirdButton, form.deselectAllFirebirdButton, form.selectAllMySqlButton,
        form.deselectAllMySqlButton, form.helpButton}) {
    elements.push_back({"push button", b, hand, hand});
  }

  form.show();
  for (const Element& e : elements) {
    for (const QEvent::Type type : {QEvent::MouseMove, QEvent::Enter}) {
      // Each of the 18 targets (six elements and twelve buttons) gets a move and an enter event
      // from each of three starting pointers, 108 checks in all.
      for (const int from : {arrow, hand, int{app::kBusyPointer}}) {
        form.SetMousePointer(from);
        const QPointF at(2, 2);
        const QPointF global = e.target->mapToGlobal(at);
        if (type == QEvent::MouseMove) {
          QMouseEvent move(type, at, global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
          QApplication::sendEvent(e.target, &move);
        } else {
          QEnterEvent enter(at, at, global);
          QApplication::sendEvent(e.target, &enter);
        }
        // The busy pointer must survive every event. Otherwise the element decides: a push button
        // always gives the hand, a list or frame always gives the arrow, and the progress bar
        // keeps whichever pointer it had.
        const int expected = from == app::kBusyPointer ? from
                             : from == arrow           ? e.fromDefault
                                                       : e.fromHand;
        EXPECT_EQ(form.MousePointer(), expected)
            << e.target->objectName().toStdString() << " (" << e.name << ") event " << type
            << " from " << from;
      }
    }
  }
}

TEST_F(TransferWindow, LayoutFollowsTheDesignInTwips) {
  // At 96 dots per inch a pixel is 15 twips.
  ASSERT_EQ(form.logicalDpiY(), 96);
  // Converts twips to pixels by rounding twips/15 to the nearest pixel. For example, 8040 gives
  // 536 and 1960 gives 131 (from 130.67).
  auto px = [](int twips) { return static_cast<int>(std::lround(twips / 15.0)); };
  EXPECT_EQ(form.size(), QSize(px(8040), px(5865)));
  EXPECT_EQ(form.objectName(), QStringLiteral("transferWindow"));

  struct Placed {
    QWidget* control;
    QWidget* container;
    int left, top, width, height;
  };
  const Placed placed[] = {
      {form.mysqlTablesFrame, &form, 120, 120, 3840, 4215},
      {form.mysqlTables, form.mysqlTablesFrame, 240, 360, 3330, 1635},
      {form.firebirdTablesFrame, &form, 4080, 120, 3840, 4215},
      {form.firebirdTables, form.firebirdTablesFrame, 240, 360, 3330, 1635},
      {form.deselectAllMySqlButton, form.mysqlTablesFrame, 1960, 2100, 1600, 400},
      {form.sendToMySqlButton, form.firebirdTablesFrame, 240, 2600, 3330, 405},
      {form.progressBar, &form, 120, 4460, 7800, 405},
      {form.helpButton, &form, 4080, 4980, 3840, 405},
      {form.fullSchemaCheckBox, &form, 120, 5460, 7800, 285},
  };
  // Each control must have its container as its direct parent, and its geometry is read relative
  // to that container.
  for (const Placed& p : placed) {
    SCOPED_TRACE(p.control->objectName().toStdString());
    EXPECT_EQ(p.control->parentWidget(), p.container);
    EXPECT_EQ(p.control->geometry(), QRect(px(p.left), px(p.top), px(p.width), px(p.height)));
  }
  EXPECT_EQ(form.mysqlTablesFrame->title(), QStringLiteral("MySQL Tables"));
  EXPECT_EQ(form.firebirdTablesFrame->title(), QStringLiteral("Firebird or Interbase Tables"));
  EXPECT_EQ(form.backButton->text(), QStringLiteral("< Back"));
  EXPECT_EQ(form.sendToFirebirdButton->text(), QStringLiteral("Send Table/s To Firebird"));
  EXPECT_EQ(form.sendToMySqlButton->text(), QStringLiteral("Send Table/s To MySQL"));
  // The window, the Firebird frame and the MySQL list each check bold 9-point text.
  for (QWidget* w : {static_cast<QWidget*>(&form), static_cast<QWidget*>(form.firebirdTablesFrame),
                     static_cast<QWidget*>(form.mysqlTables)}) {
    EXPECT_TRUE(w->font().bold());
    EXPECT_DOUBLE_EQ(w->font().pointSizeF(), 9.0) << w->objectName().toStdString();
  }
  EXPECT_DOUBLE_EQ(form.selectAllFirebirdButton->font().pointSizeF(), 11.25);
  EXPECT_TRUE(form.selectAllFirebirdButton->font().bold());

  // Tab walks the lists and buttons in their designed order.
  const QStringList expected = {"mysqlTables",
                                "firebirdTables",
                                "backButton",
                                "selectAllMySqlButton",
                                "deselectAllMySqlButton",
                                "sendToFirebirdButton",
                                "deleteMySqlButton",
                                "renameMySqlButton",
                                "selectAllFirebirdButton",
                                "deselectAllFirebirdButton",
                                "sendToMySqlButton",
                                "deleteFirebirdButton",
                                "renameFirebirdButton",
                                "helpButton",
                                "fullSchemaCheckBox",
                                "mysqlTables"};
  // `expected` ends with mysqlTables again, so walking its 16 steps also checks that Tab wraps
  // from the check box back to the first list.
  EXPECT_EQ(testing_support::TabOrderFrom(form.mysqlTables, expected.size()), expected);
}

// The choice to copy keys, indexes and exact types outlives the window: off
// in a settings store that never had it, then as the user last left it.
TEST(TransferWindowChoice, FullSchemaIsOffUntilChosenAndKeptInTheSettingsStore) {
  QTemporaryDir config;
  ASSERT_TRUE(config.isValid());
  const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
  // Points the settings store at an empty temporary folder, so the choice starts out never saved.
  qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
  {
    ScriptedDialogs dialogs;
    transfer::TransferWindow first;
    EXPECT_FALSE(first.fullSchemaCheckBox->isChecked());
    EXPECT_EQ(first.fullSchemaCheckBox->text(),
              QStringLiteral("Copy keys, indexes and exact types"));
    // A single click saves "1" at once, without the window closing. The "missing" default would
    // come back if nothing had been written.
    first.fullSchemaCheckBox->click();
    EXPECT_EQ(app::GetLoginSetting(app::kCopyFullSchemaKey, QStringLiteral("missing")),
              QStringLiteral("1"));
    // Each new window reads the stored choice, so the click on second turns the box off for third.
    transfer::TransferWindow second;
    EXPECT_TRUE(second.fullSchemaCheckBox->isChecked());
    second.fullSchemaCheckBox->click();
    transfer::TransferWindow third;
    EXPECT_FALSE(third.fullSchemaCheckBox->isChecked());
    EXPECT_TRUE(dialogs.messages.empty());
  }
  // Restored after the block has destroyed the windows, so later tests use the usual store.
  qputenv("XDG_CONFIG_HOME", saved);
}

}  // namespace
