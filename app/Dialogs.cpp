/*
 * Provides the Qt implementation of the Dialogs interface, the switch between it and one a test
 * installs, and the application title. dialogs() returns the installed object when one is set, and
 * otherwise a single QtDialogs built on first use. The title starts as the product name until
 * setApplicationTitle changes it.
 */
#include "app/Dialogs.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QStringList>
#include <QUrl>

#include "app/Identity.h"

namespace app {
namespace {

// Message texts use CR LF and bare CR as line breaks; Qt's boxes know only LF.
QString withLineFeeds(QString text) {
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return text;
}

// "Firebird Database (*.fdb;*.gdb)|*.fdb;*.gdb|" becomes Qt's
// "Firebird Database (*.fdb;*.gdb) (*.fdb *.gdb)".
QString qtFilter(const QString& filter) {
  // Parts come in description and pattern pairs. The loop stops before an unpaired last part, so
  // the empty part after the closing '|' is dropped. For example, "A|*.a|B|*.b|" splits into 5
  // parts and gives two entries joined by ";;".
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList entries;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    entries << parts[i] + QLatin1String(" (") + patterns + QLatin1Char(')');
  }
  return entries.join(QLatin1String(";;"));
}

class QtDialogs : public Dialogs {
 public:
  Answer message(QWidget* parent, const QString& text, const QString& title, Buttons buttons,
                 Icon icon) override {
    QMessageBox box(
        icon == Icon::Warning ? QMessageBox::Warning : QMessageBox::NoIcon, title,
        withLineFeeds(text),
        buttons == Buttons::YesNo ? (QMessageBox::Yes | QMessageBox::No) : QMessageBox::Ok, parent);
    // Plain text, so characters in messages are never taken as rich-text markup.
    box.setTextFormat(Qt::PlainText);
    const int result = box.exec();
    // An Ok box answers Ok however it was closed. A Yes/No box answers No for anything but Yes,
    // closing the box included.
    if (buttons == Buttons::Ok) {
      return Answer::Ok;
    }
    return result == QMessageBox::Yes ? Answer::Yes : Answer::No;
  }

  QString input(QWidget* parent, const QString& prompt, const QString& title,
                const QString& defaultAnswer) override {
    bool ok = false;
    const QString answer = QInputDialog::getText(parent, title, withLineFeeds(prompt),
                                                 QLineEdit::Normal, defaultAnswer, &ok);
    // A cancelled prompt gives an empty QString even when the default answer was not empty.
    return ok ? answer : QString();
  }

  QString openFile(QWidget* parent, const OpenFileRequest& request) override {
    return QFileDialog::getOpenFileName(parent, request.title, request.fileName,
                                        qtFilter(request.filter));
  }

  void openUrl(const QString& url) override { QDesktopServices::openUrl(QUrl(url)); }
};

// The function-local static is built on first call and then shared by every later call.
QtDialogs& qtDialogs() {
  static QtDialogs d;
  return d;
}

Dialogs* installed = nullptr;
QString title = QString::fromLatin1(kProductName);

}  // namespace

Dialogs& dialogs() {
  return installed != nullptr ? *installed : qtDialogs();
}
void setDialogs(Dialogs* d) {
  installed = d;
}

QString appTitle() {
  return title;
}
void setApplicationTitle(const QString& t) {
  title = t;
}

}  // namespace app
