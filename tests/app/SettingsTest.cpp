// The settings store: defaults, exact values, owner-only file, failed writes.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "app/Settings.h"
#include "support/ScriptedDialogs.h"
#include "support/TestServers.h"

namespace {

const QString kApp = QStringLiteral("Tarnwick");
const QString kSection = QStringLiteral("Quillfen");

class SettingsStore : public ::testing::Test {
 protected:
  void SetUp() override {
    // A store of this test's own, never the user's.
    qputenv("XDG_CONFIG_HOME",
            QByteArray::fromStdString(testing_support::freshTempFolder(
                ::testing::UnitTest::GetInstance()->current_test_info()->name())));
    app::ResetSettingsWarningForTesting();
  }
  testing_support::ScriptedDialogs dialogs;
};

TEST_F(SettingsStore, MissingKeysGiveTheDefaultEmptyValuesStayEmpty) {
  EXPECT_EQ(app::GetSetting(kApp, kSection, "FireBirdUser", "SYSDBA"), QStringLiteral("SYSDBA"));
  app::SaveSetting(kApp, kSection, "FireBirdUser", QString());
  EXPECT_EQ(app::GetSetting(kApp, kSection, "FireBirdUser", "SYSDBA"), QString());
  // Another section or application does not see it.
  EXPECT_EQ(app::GetSetting(kApp, "Other", "FireBirdUser", "x"), QStringLiteral("x"));
  EXPECT_EQ(app::GetSetting("Other", kSection, "FireBirdUser", "x"), QStringLiteral("x"));
}

TEST_F(SettingsStore, ValuesComeBackExactlyAsTyped) {
  const QString values[] = {
      QStringLiteral(" padded "),
      QStringLiteral("p;w'd\"}="),
      QStringLiteral("#not a comment"),
      QStringLiteral("C:\\Data\\x"),
      QStringLiteral("@Variant(0)"),
      QStringLiteral("true"),
      QStringLiteral("0"),
      QStringLiteral("a,b,c"),
      QStringLiteral("Zoë 😀 Łódź"),
      QStringLiteral("[Section]"),
      QStringLiteral("key=value"),
      QStringLiteral("33o6"),
  };
  for (const QString& v : values) {
    app::SaveSetting(kApp, kSection, "MyPassword", v);
    EXPECT_EQ(app::GetSetting(kApp, kSection, "MyPassword", "default"), v);
  }
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(SettingsStore, FileIsReadableByItsOwnerOnly) {
  app::SaveSetting(kApp, kSection, "MyPassword", "secret");
  app::SaveSetting(kApp, kSection, "FireBirdPassword", "secret too");
  const QString path = app::SettingsFilePath(kApp);
  ASSERT_TRUE(QFile::exists(path));
  // Qt adds the rights of the user running the test; only the file's own matter.
  const auto fileRights = [&] {
    return QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
  };
  EXPECT_EQ(fileRights(), QFile::ReadOwner | QFile::WriteOwner);
  // A store that was made readable by others is taken back at the next write.
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
  app::SaveSetting(kApp, kSection, "MyPassword", "again");
  EXPECT_EQ(fileRights(), QFile::ReadOwner | QFile::WriteOwner);
}

TEST_F(SettingsStore, AWriteThatCannotBeSavedIsToldOnce) {
  // A folder where the file belongs cannot be written, even by root.
  ASSERT_TRUE(QDir().mkpath(app::SettingsFilePath(kApp)));
  app::SaveSetting(kApp, kSection, "MyUser", "a");
  app::SaveSetting(kApp, kSection, "MyUser", "ab");
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_TRUE(dialogs.messages[0].text.contains(app::SettingsFilePath(kApp)));
  EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("could not be saved")));
}

}  // namespace
