#pragma once

#include <QString>

namespace app {

// The per-user settings store: text values addressed by application name,
// section and key. The logins live here between runs.
//
// The values include passwords, so the store's file is kept readable by its
// owner only. A write that cannot be saved is told to the user once per run.

// The value of a key, or `fallback` when the key does not exist. A key that
// exists with an empty value reads as empty.
QString GetSetting(const QString& application, const QString& section, const QString& key,
                   const QString& fallback);
// Writes the value at once, creating the key when it is missing.
void SaveSetting(const QString& application, const QString& section, const QString& key,
                 const QString& value);

// Where the store of an application lives.
QString SettingsFilePath(const QString& application);

// The failed-write notice is shown once per run; tests start afresh.
void ResetSettingsWarningForTesting();

// The keys the program keeps the two logins under, in its own section
// (application kSettingsApplication, section kProductName). Settings saved by
// earlier runs are found by this exact text.
inline constexpr char kFirebirdDatabaseKey[] = "FireBirdDatabase";
inline constexpr char kFirebirdPasswordKey[] = "FireBirdPassword";
inline constexpr char kFirebirdUserKey[] = "FireBirdUser";
inline constexpr char kMyServerKey[] = "MyServer";
inline constexpr char kMyUserKey[] = "MyUser";
inline constexpr char kMyPasswordKey[] = "MyPassword";
inline constexpr char kMyDatabaseKey[] = "MyDatabase";
inline constexpr char kMyPortKey[] = "MyPort";

// Every one of them.
inline constexpr const char* kLoginKeys[] = {
    kFirebirdDatabaseKey, kFirebirdPasswordKey, kFirebirdUserKey, kMyServerKey,
    kMyUserKey,           kMyPasswordKey,       kMyDatabaseKey,   kMyPortKey};

// Whether the transfers copy each table's keys, indexes and exact types
// (the transfer window's check box): "1" for yes; a missing key is no.
inline constexpr char kCopyFullSchemaKey[] = "CopyFullSchema";

// One login setting of the program, with `fallback` for a missing key. The
// program's other settings (kCopyFullSchemaKey) are kept the same way.
QString GetLoginSetting(const char* key, const QString& fallback);
// Writes one login setting of the program at once.
void SaveLoginSetting(const char* key, const QString& value);

}  // namespace app
