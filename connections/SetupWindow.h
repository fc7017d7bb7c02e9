#pragma once

#include <QString>
#include <string>

#include "app/MainWindow.h"
#include "connections/LoginSource.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace connections {

// The setup window: the Firebird/InterBase login and the MySQL login, each with
// its connection test, plus the database browser, the sample database, the two
// help texts and the way on to the transfer window.
class Form1 : public app::MainWindow, public LoginSource {
  Q_OBJECT
 public:
  explicit Form1(QWidget* parent = nullptr);

  // Connection strings built from the login fields as they read right now.
  std::string FirebirdConnectionString() const override;
  std::string MySqlConnectionString() const override;

  // Each writes its field's whole text to the settings store.
  void Text1_Change();
  void Text2_Change();
  void Text3_Change();
  void Text4_Change();
  void Text5_Change();
  void Text6_Change();
  void Text7_Change();
  void Text9_Change();

  void PushButton1_Click();  // "?": the Firebird server notice
  void PushButton3_Click();  // Firebird "Test Connection"
  void PushButton4_Click();  // "Help"
  void PushButton5_Click();  // "...": browse for the database file
  void PushButton6_Click();  // MySQL "Test Connection"
  void PushButton7_Click();  // "Load Sample/Example Database"

  // Controls, by their designed names.
  QPushButton* PushButton4;
  QGroupBox* Frame1;
  QLabel* Label7;
  QLineEdit* Text1;
  QPushButton* PushButton5;
  QLabel* Label6;
  QLineEdit* Text7;
  QLabel* Label1;
  QLineEdit* Text2;
  QPushButton* PushButton3;
  QPushButton* PushButton1;
  QPushButton* PushButton7;
  QGroupBox* Frame2;
  QLabel* Label3;
  QLineEdit* Text3;
  QLabel* Label9;
  QLineEdit* Text9;
  QLabel* Label2;
  QLineEdit* Text4;
  QLabel* Label5;
  QLineEdit* Text5;
  QLabel* Label4;
  QLineEdit* Text6;
  QPushButton* PushButton6;
  QPushButton* PushButton2;

 private:
  void buildControls();
  void bindLoginFields();
  void usePointerRules();
};

// Where the logins are stored between runs.
inline constexpr char kFirebirdDatabaseKey[] = "FireBirdDatabase";
inline constexpr char kFirebirdPasswordKey[] = "FireBirdPassword";
inline constexpr char kFirebirdUserKey[] = "FireBirdUser";
inline constexpr char kMyServerKey[] = "MyServer";
inline constexpr char kMyUserKey[] = "MyUser";
inline constexpr char kMyPasswordKey[] = "MyPassword";
inline constexpr char kMyDatabaseKey[] = "MyDatabase";
inline constexpr char kMyPortKey[] = "MyPort";

// Reads one login setting of the program (application "Tarnwick", section
// "Quillfen"), with `fallback` for a missing key.
QString GetLoginSetting(const char* key, const QString& fallback);

// The texts the window shows.
QString SetupHelpText();
QString FirebirdServerNoticeText();

}  // namespace connections
