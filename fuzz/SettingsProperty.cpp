#include "fuzz/SettingsProperty.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <atomic>
#include <cstdio>
#include <iterator>

#include "app/Dialogs.h"
#include "app/Identity.h"
#include "app/Settings.h"
#include "fuzz/FuzzInput.h"

namespace fuzz {
namespace {

// The keys the logins are saved under.
constexpr const auto& kKeys = app::kLoginKeys;
constexpr int kKeyCount = static_cast<int>(std::size(kKeys));

QString keyName(int index) {
  return QString::fromLatin1(kKeys[index]);
}

// Notes every message instead of showing it; the store tells the user with
// one when a value could not be saved.
class NoticeCatcher : public app::Dialogs {
 public:
  app::Answer message(QWidget*, const QString& text, const QString&, app::Buttons,
                      app::Icon) override {
    messages += text + QLatin1Char('\n');
    return app::Answer::Ok;
  }
  QString input(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
  QString openFile(QWidget*, const app::OpenFileRequest&) override { return {}; }
  void openUrl(const QString&) override {}
  QString messages;
};

// A store file of its own, under an application name no other file had in
// this process: Qt keeps what it read of a file by the file's name, and a
// reader that reuses that proves nothing about what the file holds.
class StoreFile {
 public:
  explicit StoreFile(const std::string& bytes)
      : application_(QStringLiteral("%1-case-%2")
                         .arg(QLatin1String(app::kSettingsApplication))
                         .arg(++created_)) {
    QFile out(path());
    ok_ = out.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
          out.write(bytes.data(), static_cast<qint64>(bytes.size())) ==
              static_cast<qint64>(bytes.size());
  }
  ~StoreFile() {
    QFile::remove(path());
    QFile::remove(asidePath());
  }
  StoreFile(const StoreFile&) = delete;
  StoreFile& operator=(const StoreFile&) = delete;

  bool ok() const { return ok_; }
  const QString& application() const { return application_; }
  QString path() const { return app::SettingsFilePath(application_); }
  // Where the store keeps a file it found damaged.
  QString asidePath() const { return path() + QStringLiteral(".damaged"); }
  std::string bytes() const { return contents(path()); }
  static std::string contents(const QString& file) {
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll().toStdString() : std::string();
  }
  QString get(int key) const {
    return app::GetSetting(application_, section(), keyName(key), fallback());
  }
  static QString section() { return QString::fromLatin1(app::kProductName); }
  static QString fallback() { return QStringLiteral("\x01not set"); }

 private:
  static inline std::atomic<int> created_{0};
  QString application_;
  bool ok_ = false;
};

// Rights of anybody but the file's owner (Qt also reports the current user's
// own, which are the owner's here).
bool othersMayRead(const QString& file) {
  constexpr QFileDevice::Permissions kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                               QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                               QFileDevice::WriteOther | QFileDevice::ExeOther;
  return (QFile::permissions(file) & kOthers) != 0;
}

// Qt's own answer: a file of these bytes is one it finds malformed.
bool qtFindsMalformed(const std::string& bytes) {
  const StoreFile probe(bytes);
  QSettings reader(probe.path(), QSettings::IniFormat);
  reader.allKeys();  // parses every section
  return reader.status() == QSettings::FormatError;
}

std::string show(const QString& s) {
  std::string out = "\"";
  for (const QChar c : s) {
    if (c.unicode() >= 0x20 && c.unicode() < 0x7F && c != QLatin1Char('\\') &&
        c != QLatin1Char('"')) {
      out += static_cast<char>(c.unicode());
    } else {
      char code[16];
      std::snprintf(code, sizeof code, "\\u%04x", c.unicode());
      out += code;
    }
  }
  return out + "\"";
}

}  // namespace

SettingsCase ReadSettingsCase(std::string_view bytes) {
  FuzzInput in(bytes);
  SettingsCase c;
  c.key = in.Below(kKeyCount);
  const std::string raw = in.Text();
  if ((in.Byte() & 1) == 0) {
    // Typed text arrives as UTF-8; bytes that are not become U+FFFD.
    c.value = QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size()));
  } else {
    // Any UTF-16 code units, NUL and noncharacters included, but an
    // unpaired surrogate becomes U+FFFD: it is not text, and no field holds
    // one.
    std::u16string units;
    for (size_t at = 0; at + 1 < raw.size(); at += 2) {
      units += static_cast<char16_t>(static_cast<unsigned char>(raw[at]) |
                                     static_cast<unsigned char>(raw[at + 1]) << 8);
    }
    for (size_t at = 0; at < units.size(); ++at) {
      const QChar unit(units[at]);
      if (unit.isHighSurrogate() && at + 1 < units.size() &&
          QChar(units[at + 1]).isLowSurrogate()) {
        c.value += unit;
        c.value += QChar(units[++at]);
      } else {
        c.value += unit.isSurrogate() ? QChar(QChar::ReplacementCharacter) : unit;
      }
    }
  }
  c.file = in.Rest();
  return c;
}

std::string CheckSettings(const SettingsCase& c) {
  StoreFile store(c.file);
  if (!store.ok()) {
    return "the case's store file cannot be written: " + store.path().toStdString();
  }
  QString before[kKeyCount];
  for (int i = 0; i < kKeyCount; ++i) {
    before[i] = store.get(i);
  }

  NoticeCatcher notices;
  app::Dialogs* const previous = &app::dialogs();
  app::setDialogs(&notices);
  app::ResetSettingsWarningForTesting();
  app::SaveSetting(store.application(), StoreFile::section(), keyName(c.key), c.value);
  app::setDialogs(previous);
  const std::string saving = "saving " + std::string(kKeys[c.key]) + " = " + show(c.value);
  // A file Qt will not write over may be set aside, whole and owner-only, and
  // the user told so once, truly; nothing else is told.
  if (QFileInfo::exists(store.asidePath())) {
    if (!qtFindsMalformed(c.file)) {
      return saving + " set aside a file Qt finds sound";
    }
    if (StoreFile::contents(store.asidePath()) != c.file) {
      return saving + " set the file aside, but not as it was";
    }
    if (othersMayRead(store.asidePath())) {
      return saving + " set the file aside where others may read it";
    }
    if (notices.messages.count(QLatin1Char('\n')) != 1 ||
        !notices.messages.contains(store.asidePath())) {
      return saving + " set the file aside and told the user: " + notices.messages.toStdString();
    }
  } else if (!notices.messages.isEmpty()) {
    return saving + " told the user: " + notices.messages.toStdString();
  }
  if (othersMayRead(store.path())) {
    return saving + " left the store where others may read it";
  }

  // Read as the program's next run reads it: from the file alone.
  const StoreFile after(store.bytes());
  const QString back = after.get(c.key);
  if (back != c.value) {
    return saving + " reads back as " + show(back);
  }
  for (int i = 0; i < kKeyCount; ++i) {
    const QString other = after.get(i);
    if (i != c.key && other != before[i]) {
      return saving + " changed " + kKeys[i] + " from " + show(before[i]) + " to " + show(other);
    }
  }
  return {};
}

}  // namespace fuzz
