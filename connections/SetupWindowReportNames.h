#pragma once

#include "app/ErrorReport.h"

// How the error report names the setup window and its routines, the window's
// own and those the window flow runs on it ("Form1.PushButton3_Click at line
// 102"). The text stays exactly as the report has always printed it.
namespace connections::report_names {

inline constexpr char kWindow[] = "Form1";

inline constexpr app::ReportName kLoad{kWindow, "Form_Load"};
inline constexpr app::ReportName kNext{kWindow, "PushButton2_Click"};
inline constexpr app::ReportName kShowFirebirdServerNotice{kWindow, "PushButton1_Click"};
inline constexpr app::ReportName kTestFirebirdLogin{kWindow, "PushButton3_Click"};
inline constexpr app::ReportName kShowHelp{kWindow, "PushButton4_Click"};
inline constexpr app::ReportName kBrowseForFirebirdDatabase{kWindow, "PushButton5_Click"};
inline constexpr app::ReportName kTestMySqlLogin{kWindow, "PushButton6_Click"};
inline constexpr app::ReportName kLoadSampleDatabase{kWindow, "PushButton7_Click"};

}  // namespace connections::report_names
