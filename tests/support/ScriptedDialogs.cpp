/*
 * Replaces the program's dialogs for as long as it lives. It logs each request in a public vector
 * and answers from public queues that a test fills beforehand.
 */
#include "support/ScriptedDialogs.h"

namespace testing_support {

ScriptedDialogs::ScriptedDialogs() {
  app::setDialogs(this);
}
ScriptedDialogs::~ScriptedDialogs() {
  // This resets to nullptr whatever dialogs are installed, not the ones that were there before.
  app::setDialogs(nullptr);
}

app::Answer ScriptedDialogs::message(QWidget*, const QString& text, const QString& title,
                                     app::Buttons buttons, app::Icon icon) {
  messages.push_back({text, title, buttons, icon});
  // whileShown runs after the message is recorded and before an answer is taken, so it can inspect
  // messages or push an answer for this very box.
  if (whileShown) {
    whileShown(messages.back());
  }
  if (!answers.empty()) {
    const app::Answer a = answers.front();
    answers.pop_front();
    return a;
  }
  // Once the scripted answers run out, Buttons::Ok gives Ok and any other buttons give No.
  return buttons == app::Buttons::Ok ? app::Answer::Ok : app::Answer::No;
}

QString ScriptedDialogs::input(QWidget*, const QString& prompt, const QString& title,
                               const QString& defaultAnswer) {
  inputs.push_back({prompt, title, defaultAnswer});
  if (inputAnswers.empty()) {
    return {};
  }
  QString a = inputAnswers.front();
  inputAnswers.pop_front();
  return a;
}

QString ScriptedDialogs::openFile(QWidget*, const app::OpenFileRequest& request) {
  fileRequests.push_back(request);
  if (fileAnswers.empty()) {
    return {};
  }
  QString a = fileAnswers.front();
  fileAnswers.pop_front();
  return a;
}

void ScriptedDialogs::openUrl(const QString& url) {
  openedUrls.push_back(url);
}

std::vector<QString> ScriptedDialogs::texts() const {
  std::vector<QString> out;
  for (const auto& m : messages) {
    out.push_back(m.text);
  }
  return out;
}

}  // namespace testing_support
