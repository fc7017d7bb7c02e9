#pragma once

#include <QString>

class QWidget;

namespace app {

enum class Buttons { Ok, YesNo };
enum class Icon { None, Warning };
enum class Answer { Ok, Yes, No };

struct OpenFileRequest {
  QString title;
  // "description|patterns|" pairs, each part ended by '|'.
  QString filter;
  QString fileName;
  int flags = 0;
};

// Every modal question, notice and outside call of the windows goes through
// here, so that tests can answer them without a screen.
class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // Texts may hold bare CRs and CR LF pairs as line breaks.
  virtual Answer message(QWidget* parent, const QString& text, const QString& title,
                         Buttons buttons, Icon icon) = 0;
  // The text entered, or the empty text when the user cancels.
  virtual QString input(QWidget* parent, const QString& prompt, const QString& title,
                        const QString& defaultAnswer) = 0;
  // The chosen file, or the empty text when the user cancels.
  virtual QString openFile(QWidget* parent, const OpenFileRequest& request) = 0;
  // Hands a web address to the desktop to open; does not wait for the browser.
  virtual void openUrl(const QString& url) = 0;
};

// The dialogs in use: real ones unless a test installed its own.
Dialogs& dialogs();
// Installs `d` (not owned); nullptr goes back to the real ones.
void setDialogs(Dialogs* d);

// The application title, used by every box that has no title of its own.
QString appTitle();
void setApplicationTitle(const QString& title);

}  // namespace app
