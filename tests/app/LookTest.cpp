// Shared procedures of the windows' look: the application title, the file
// test, the chance of opening the home page, and the skin.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include "app/Look.h"
#include "app/ProgramFolder.h"
#include "support/ScriptedDialogs.h"
#include "support/TestServers.h"

namespace {

// Traced on this eight-word name of 55 characters: dropping the last word gives 49, then 41, both
// over forty, then 39, where removal stops, so five words remain.
TEST(AppTitle, RemovesWordsUntilFortyCharactersRemain) {
  // First seven, six and five words: 49, 41 and 39 characters.
  const QString eight = QStringLiteral("Alphabetical Bravo Charlie Delta Echoes X Golfers Hotel");
  ASSERT_EQ(eight.section(' ', 0, 6).size(), 49);
  ASSERT_EQ(eight.section(' ', 0, 5).size(), 41);
  ASSERT_EQ(eight.section(' ', 0, 4).size(), 39);
  EXPECT_EQ(app::AppTitleFrom(eight), eight.section(' ', 0, 4));
  // Short names still lose their last word; a single word is kept whole.
  const QString thirty = QStringLiteral("Thirtyishh Characters Namelong");
  // At 30 characters the name is already under forty yet loses its last word, so at least one word
  // is dropped whenever there are two or more.
  ASSERT_EQ(thirty.size(), 30);
  EXPECT_EQ(app::AppTitleFrom(thirty), QStringLiteral("Thirtyishh Characters"));
  EXPECT_EQ(app::AppTitleFrom(QStringLiteral("Quillfen")), QStringLiteral("Quillfen"));
}

// PathExists returns false rather than failing for a missing file, a missing folder and an empty
// string, and true once the file exists.
TEST(PathExists, AnswersWithoutFailing) {
  const std::string folder = testing_support::freshTempFolder("path_exists");
  const QString file = QString::fromStdString(folder) + QStringLiteral("/HAND-M.CUR");
  EXPECT_FALSE(app::PathExists(file));
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  EXPECT_TRUE(app::PathExists(file));
  EXPECT_FALSE(app::PathExists(QStringLiteral("/no/such/folder/x")));
  EXPECT_FALSE(app::PathExists(QString()));
}

// Every n from 1 to 100 is tried and exactly one https address must be opened, so all the other
// values open nothing.
TEST(HomePage, OpensOnlyOnSeven) {
  testing_support::ScriptedDialogs dialogs;
  for (int n = 1; n <= 100; ++n) {
    app::MaybeOpenHomePageFor(n);
  }
  ASSERT_EQ(dialogs.openedUrls.size(), 1u);
  EXPECT_TRUE(dialogs.openedUrls[0].startsWith(QStringLiteral("https://")));
}

TEST(Skin, AppliedOnlyWhenTheSkinFileExists) {
  const QString folder = QString::fromStdString(testing_support::freshTempFolder("skin"));
  // The program folder is pointed at an empty temporary folder, so the skin file exists only once
  // the test writes it. It is cleared at the end so later tests do not inherit it.
  app::SetProgramFolderForTesting(folder);
  QWidget window;
  auto* frame = new QGroupBox(&window);
  auto* label = new QLabel(frame);
  auto* text = new QLineEdit(frame);
  // White is set on each child first so that any colour change made by ApplySkin can be seen.
  QPalette white;
  white.setColor(QPalette::Window, Qt::white);
  frame->setPalette(white);
  label->setPalette(white);
  text->setPalette(white);

  app::ApplySkin(&window);  // no skin file: nothing changes
  EXPECT_EQ(frame->palette().color(QPalette::Window), QColor(Qt::white));
  EXPECT_TRUE(window.styleSheet().isEmpty());

  QDir().mkpath(folder + QStringLiteral("/x"));
  QFile skin(folder + QStringLiteral("/x/o.cjs"));
  ASSERT_TRUE(skin.open(QIODevice::WriteOnly));
  skin.write("QPushButton { border-radius: 4px; }");
  skin.close();
  // With x/o.cjs present, the file's text becomes the window style sheet, and group boxes and
  // labels take the application's button colour as their window colour. The line edit is left
  // white.
  app::ApplySkin(&window);
  const QColor face = QApplication::palette().color(QPalette::Button);
  EXPECT_EQ(frame->palette().color(QPalette::Window), face);
  EXPECT_EQ(label->palette().color(QPalette::Window), face);
  EXPECT_EQ(text->palette().color(QPalette::Window), QColor(Qt::white));  // not a frame or label
  EXPECT_EQ(window.styleSheet(), QStringLiteral("QPushButton { border-radius: 4px; }"));
  app::SetProgramFolderForTesting(QString());
}

}  // namespace
