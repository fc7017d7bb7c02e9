#pragma once

#include "app/ErrorReport.h"

// How the error report names the transfer window and its routines: the
// window's own, those the window flow runs on it, and the commands behind its
// buttons, also when a shell command runs them ("Form2.PushButton3_Click at
// line 302"). The text stays exactly as the report has always printed it.
namespace transfer::report_names {

inline constexpr char kWindow[] = "Form2";

inline constexpr app::ReportName kLoad{kWindow, "Form_Load"};
inline constexpr app::ReportName kBack{kWindow, "PushButton2_Click"};
inline constexpr app::ReportName kSendToFirebird{kWindow, "PushButton3_Click"};
inline constexpr app::ReportName kSendToMySql{kWindow, "PushButton4_Click"};
inline constexpr app::ReportName kDeleteMySqlTables{kWindow, "PushButton1_Click"};
inline constexpr app::ReportName kDeleteFirebirdTables{kWindow, "PushButton5_Click"};
inline constexpr app::ReportName kRenameMySqlTable{kWindow, "PushButton6_Click"};
inline constexpr app::ReportName kRenameFirebirdTable{kWindow, "PushButton7_Click"};
inline constexpr app::ReportName kSelectAllFirebirdTables{kWindow, "PushButton8_Click"};
inline constexpr app::ReportName kDeselectAllFirebirdTables{kWindow, "PushButton9_Click"};
inline constexpr app::ReportName kSelectAllMySqlTables{kWindow, "PushButton10_Click"};
inline constexpr app::ReportName kDeselectAllMySqlTables{kWindow, "PushButton11_Click"};
inline constexpr app::ReportName kShowHelp{kWindow, "PushButton12_Click"};

}  // namespace transfer::report_names
