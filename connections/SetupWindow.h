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
class SetupWindow : public app::MainWindow, public LoginSource {
  Q_OBJECT
 public:
  explicit SetupWindow(QWidget* parent = nullptr);

  // Connection strings built from the login fields as they read right now.
  std::string FirebirdConnectionString() const override;
  std::string MySqlConnectionString() const override;

  // What the buttons do. Every login field saves its whole text to the
  // settings store on each change.
  void ShowFirebirdServerNotice();   // "?"
  void TestFirebirdLogin();          // Firebird "Test Connection"
  void ShowHelp();                   // "Help"
  void BrowseForFirebirdDatabase();  // "...": browse for the database file
  void TestMySqlLogin();             // MySQL "Test Connection"
  void LoadSampleDatabase();         // "Load Sample/Example Database"

  // Controls, in the order they are built.
  QPushButton* helpButton;
  QGroupBox* firebirdLoginFrame;
  QLabel* firebirdDatabaseLabel;
  QLineEdit* firebirdDatabaseField;
  QPushButton* browseFirebirdDatabaseButton;
  QLabel* firebirdUserLabel;
  QLineEdit* firebirdUserField;
  QLabel* firebirdPasswordLabel;
  QLineEdit* firebirdPasswordField;
  QPushButton* testFirebirdButton;
  QPushButton* firebirdServerNoticeButton;
  QPushButton* loadSampleButton;
  QGroupBox* mysqlLoginFrame;
  QLabel* mysqlServerLabel;
  QLineEdit* mysqlServerField;
  QLabel* mysqlPortLabel;
  QLineEdit* mysqlPortField;
  QLabel* mysqlUserLabel;
  QLineEdit* mysqlUserField;
  QLabel* mysqlPasswordLabel;
  QLineEdit* mysqlPasswordField;
  QLabel* mysqlDatabaseLabel;
  QLineEdit* mysqlDatabaseField;
  QPushButton* testMySqlButton;
  QPushButton* nextButton;

 private:
  void buildControls();
  void bindLoginFields();
  void usePointerRules();
};

// The texts the window shows.
QString SetupHelpText();
QString FirebirdServerNoticeText();

}  // namespace connections
