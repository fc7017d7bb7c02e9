#pragma once

// Names and addresses the program shows or uses to find its own things.

namespace app {

// Caption of both main windows, section of the settings store and source of the
// application title.
inline constexpr char kProductName[] = "Quillfen";
// The application name the settings store files the logins under.
inline constexpr char kSettingsApplication[] = "Tarnwick";
// Every reporting routine is named "<this><window>.<routine>".
inline constexpr char kRoutinePrefix[] = "Quillfen2021/08/31.";

inline constexpr char kSupportEmail[] = "support@tarnwick.example";
inline constexpr char kHomePage[] = "https://www.tarnwick.example/";
inline constexpr char kContactPage[] = "https://www.tarnwick.example/contact/";
inline constexpr char kMySqlWorkbenchPage[] = "https://dev.mysql.com/downloads/workbench/";
inline constexpr char kFirebirdServerPackagesPage[] = "https://firebirdsql.org/en/server-packages/";

}  // namespace app
