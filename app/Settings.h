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

}  // namespace app
