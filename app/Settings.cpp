#include "app/Settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include "app/Dialogs.h"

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
  return value.toString();
}

void SaveSetting(const QString& application, const QString& section, const QString& name,
                 const QString& value) {
  const QString path = SettingsFilePath(application);
  ensureOwnerOnlyFile(path);
  QSettings store(path, QSettings::IniFormat);
  store.setValue(key(section, name), value);
  store.sync();
  if (store.status() != QSettings::NoError || !QFileInfo::exists(path)) {
    tellWriteFailed(path);
  }
  keepOwnerOnly(path);
}

void ResetSettingsWarningForTesting() {
  toldAboutFailedWrite = false;
}

}  // namespace app
