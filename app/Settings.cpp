#include "app/Settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTemporaryFile>
#include <optional>
#include <utility>

#include "app/Dialogs.h"
#include "app/Identity.h"

namespace app {
namespace {

constexpr QFileDevice::Permissions kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                             QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                             QFileDevice::WriteOther | QFileDevice::ExeOther;

// Takes every right away from group and others; the owner's stay as they are
// (a file the user made read-only stays read-only).
void keepOwnerOnly(const QString& path) {
  const QFileDevice::Permissions p = QFile::permissions(path);
  if ((p & kOthers) != 0) {
    QFile::setPermissions(path, p & ~kOthers);
  }
}

// Creates the file empty and owner-only before anything is written to it, so
// that no password ever sits in a file others can read.
void ensureOwnerOnlyFile(const QString& path) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  const QByteArray native = QFile::encodeName(path);
  const int fd = ::open(native.constData(), O_RDONLY | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (fd >= 0) {
    ::close(fd);
  }
  keepOwnerOnly(path);
}

QString key(const QString& section, const QString& name) {
  return section + QLatin1Char('/') + name;
}

bool toldAboutFailedWrite = false;

void tellWriteFailed(const QString& path) {
  if (toldAboutFailedWrite) {
    return;
  }
  toldAboutFailedWrite = true;
  dialogs().message(nullptr,
                    QStringLiteral("Your login details could not be saved in ") + path +
                        QStringLiteral(". They work for now, but will not be remembered when the "
                                       "program ends. Check that the file and its folder can be "
                                       "written and that the disk is not full."),
                    appTitle(), Buttons::Ok, Icon::None);
}

bool toldAboutSetAside = false;

void tellSetAside(const QString& path, const QString& aside) {
  if (toldAboutSetAside) {
    return;
  }
  toldAboutSetAside = true;
  dialogs().message(nullptr,
                    QStringLiteral("The settings file ") + path +
                        QStringLiteral(" was damaged: some of its lines could not be read, and it "
                                       "could not be written to. It has been kept as ") +
                        aside +
                        QStringLiteral(", and a new settings file holds your login details as far "
                                       "as they could be read. Check them in the login windows."),
                    appTitle(), Buttons::Ok, Icon::None);
}

// Moves a damaged store beside itself under a name no file has yet, owner
// only like the store, so that nothing of it is lost. The new name, or empty
// when it could not be moved.
QString setAside(const QString& path) {
  for (int n = 1; n < 1000; ++n) {
    const QString aside =
        path + (n == 1 ? QStringLiteral(".damaged") : QStringLiteral(".damaged-%1").arg(n));
    if (QFileInfo::exists(aside) || QFileInfo(aside).isSymLink()) {
      continue;
    }
    if (!QFile::rename(path, aside)) {
      return {};
    }
    keepOwnerOnly(aside);
    return aside;
  }
  return {};
}

using Entries = QList<std::pair<QString, QVariant>>;

// What Qt reads of the file at `path`, key by key, when it finds the file
// malformed; nothing when it does not. A copy under a name of its own is
// read: Qt keeps a file it has read, by name, for the rest of the run and
// does not parse it again while it seems unchanged, so a look under the
// store's own name can miss what is wrong with it.
std::optional<Entries> readableOfMalformed(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    return std::nullopt;
  }
  const QByteArray bytes = file.readAll();
  if (bytes.isEmpty()) {
    return std::nullopt;
  }
  QTemporaryFile copy(path + QStringLiteral(".check-XXXXXX"));  // owner-only
  if (!copy.open() || copy.write(bytes) != bytes.size() || !copy.flush()) {
    return std::nullopt;
  }
  QSettings reader(copy.fileName(), QSettings::IniFormat);
  const QStringList keys = reader.allKeys();  // parses every section
  if (reader.status() != QSettings::FormatError) {
    return std::nullopt;
  }
  Entries entries;
  for (const QString& k : keys) {
    entries.append({k, reader.value(k)});
  }
  return entries;
}

// Qt writes text values as UTF-8 and reads them back through a decoder that
// drops a byte-order mark at the start: a value that begins with U+FEFF is
// kept as its UTF-8 bytes instead, which Qt writes with escapes. Every other
// value is written as text, as it always was.
QVariant stored(const QString& value) {
  if (value.startsWith(QChar(0xFEFF))) {
    return value.toUtf8();
  }
  return value;
}

QString keepingByteOrderMark(const QByteArray& utf8) {
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
  return decoder(utf8);
}

}  // namespace

QString SettingsFilePath(const QString& application) {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QLatin1Char('/') + application + QStringLiteral(".conf");
}

QString GetSetting(const QString& application, const QString& section, const QString& name,
                   const QString& fallback) {
  QSettings store(SettingsFilePath(application), QSettings::IniFormat);
  const QVariant value = store.value(key(section, name));
  if (!value.isValid()) {
    return fallback;
  }
  if (value.typeId() == QMetaType::QByteArray) {
    // Written so by SaveSetting for a value that begins with a byte-order
    // mark; QVariant's own conversion would drop the mark.
    return keepingByteOrderMark(value.toByteArray());
  }
  return value.toString();
}

void SaveSetting(const QString& application, const QString& section, const QString& name,
                 const QString& value) {
  const QString path = SettingsFilePath(application);
  ensureOwnerOnlyFile(path);
  QSettings::Status status = QSettings::NoError;
  if (std::optional<Entries> readable = readableOfMalformed(path)) {
    // Qt will not write over a file it finds malformed, or drops what it
    // could not read when it does: the file is kept aside as it is, and a
    // fresh one holds what could be read of it and the new value.
    const QString aside = setAside(path);
    if (aside.isEmpty()) {
      status = QSettings::AccessError;
    } else {
      ensureOwnerOnlyFile(path);
      QSettings fresh(path, QSettings::IniFormat);
      for (const auto& [k, v] : *readable) {
        fresh.setValue(k, v);
      }
      fresh.setValue(key(section, name), stored(value));
      fresh.sync();
      status = fresh.status();
      if (status == QSettings::NoError) {
        tellSetAside(path, aside);
      }
    }
  } else {
    QSettings store(path, QSettings::IniFormat);
    store.setValue(key(section, name), stored(value));
    store.sync();
    status = store.status();
  }
  if (status != QSettings::NoError || !QFileInfo::exists(path)) {
    tellWriteFailed(path);
  }
  keepOwnerOnly(path);
}

QString GetLoginSetting(const char* key, const QString& fallback) {
  return GetSetting(QString::fromLatin1(kSettingsApplication), QString::fromLatin1(kProductName),
                    QString::fromLatin1(key), fallback);
}

void SaveLoginSetting(const char* key, const QString& value) {
  SaveSetting(QString::fromLatin1(kSettingsApplication), QString::fromLatin1(kProductName),
              QString::fromLatin1(key), value);
}

void ResetSettingsWarningForTesting() {
  toldAboutFailedWrite = false;
  toldAboutSetAside = false;
}

}  // namespace app
