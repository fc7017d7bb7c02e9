// The settings store: defaults, exact values, owner-only file, failed writes,
// damaged files.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app/Settings.h"
#include "support/ScriptedDialogs.h"
#include "support/TestServers.h"

namespace {

const QString kApp = QStringLiteral("Tarnwick");
const QString kSection = QStringLiteral("Quillfen");

void writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(f.write(bytes), bytes.size());
}

QByteArray fileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Qt adds the rights of the user running the test; only the file's own matter.
QFileDevice::Permissions fileRights(const QString& path) {
  return QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
}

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
  EXPECT_EQ(fileRights(path), QFile::ReadOwner | QFile::WriteOwner);
  // A store that was made readable by others is taken back at the next write.
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
  app::SaveSetting(kApp, kSection, "MyPassword", "again");
  EXPECT_EQ(fileRights(path), QFile::ReadOwner | QFile::WriteOwner);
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

// Qt reads what it can of a file it finds malformed but will not write over
// it. Reading leaves such a file as it is; a save keeps it aside, byte for
// byte, and starts a fresh store with what could be read and the new value.
TEST_F(SettingsStore, AMalformedFileIsKeptAsideWhenSavedOverAndWhatCouldBeReadIsKept) {
  const struct {
    const char* what;
    QByteArray bytes;
  } cases[] = {
      {"a line without '='", "[Quillfen]\nMyUser=ann\nnot a setting\nMyPort=3307\n"},
      {"a NUL byte", QByteArray("[Quillfen]\nMyUser=ann\n\0\nMyPort=3307\n", 32)},
      {"a section never closed", "[Quillfen]\nMyUser=ann\n[Other\nMyPort=3307\n"},
  };
  int n = 0;
  for (const auto& c : cases) {
    dialogs.messages.clear();
    app::ResetSettingsWarningForTesting();
    const QString application = kApp + QString::number(++n);
    const QString path = app::SettingsFilePath(application);
    QDir().mkpath(QFileInfo(path).absolutePath());
    writeFile(path, c.bytes);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    EXPECT_EQ(app::GetSetting(application, kSection, "MyUser", "none"), QStringLiteral("ann"))
        << c.what;
    EXPECT_EQ(fileBytes(path), c.bytes) << c.what << ": a reading changed the file";

    app::SaveSetting(application, kSection, "MyServer", "db");
    const QString aside = path + QStringLiteral(".damaged");
    EXPECT_EQ(fileBytes(aside), c.bytes) << c.what;
    EXPECT_EQ(fileRights(aside), QFile::ReadOwner | QFile::WriteOwner) << c.what;
    EXPECT_EQ(fileRights(path), QFile::ReadOwner | QFile::WriteOwner) << c.what;
    // Read from the file alone, under a name Qt has not read before.
    const QString copy = application + QStringLiteral("-copy");
    writeFile(app::SettingsFilePath(copy), fileBytes(path));
    EXPECT_EQ(app::GetSetting(copy, kSection, "MyServer", "none"), QStringLiteral("db")) << c.what;
    EXPECT_EQ(app::GetSetting(copy, kSection, "MyUser", "none"), QStringLiteral("ann")) << c.what;
    ASSERT_EQ(dialogs.messages.size(), 1u) << c.what;
    EXPECT_TRUE(dialogs.messages[0].text.contains(aside)) << c.what;
    EXPECT_FALSE(dialogs.messages[0].text.contains(QStringLiteral("disk"))) << c.what;

    // The fresh store is sound: the next save just writes.
    app::SaveSetting(application, kSection, "MyServer", "db2");
    EXPECT_FALSE(QFile::exists(aside + QStringLiteral("-2"))) << c.what;
    EXPECT_EQ(dialogs.messages.size(), 1u) << c.what;
  }
}

// Values as earlier versions wrote them read as they did then, while a value
// that begins with a byte-order mark is now kept whole.
TEST_F(SettingsStore, EarlierFilesReadAsBeforeAndAByteOrderMarkIsKept) {
  const struct {
    QByteArray line;
    QString value;
  } earlier[] = {
      {"MyPassword=\xef\xbb\xbf"
       "ab",
       QStringLiteral("ab")},
      {"MyPassword=@@ByteArray(x)", QStringLiteral("@ByteArray(x)")},
      {"MyPassword=\"p;w'd\\\"}=\"", QStringLiteral("p;w'd\"}=")},
      {"MyPassword=Zo\xc3\xab \\x1", QStringLiteral("Zo\u00eb \x01")},
  };
  int n = 0;
  for (const auto& e : earlier) {
    const QString application = kApp + QStringLiteral("-earlier-") + QString::number(++n);
    QDir().mkpath(QFileInfo(app::SettingsFilePath(application)).absolutePath());
    writeFile(app::SettingsFilePath(application), "[Quillfen]\n" + e.line + "\n");
    EXPECT_EQ(app::GetSetting(application, kSection, "MyPassword", "none"), e.value)
        << e.line.data();
  }

  const QString marked = QChar(0xFEFF) + QStringLiteral("ab");
  app::SaveSetting(kApp, kSection, "MyPassword", marked);
  const QString copy = kApp + QStringLiteral("-copy");
  writeFile(app::SettingsFilePath(copy), fileBytes(app::SettingsFilePath(kApp)));
  EXPECT_EQ(app::GetSetting(copy, kSection, "MyPassword", "none"), marked);
  EXPECT_TRUE(dialogs.messages.empty());
}

}  // namespace
