#pragma once

#include <QString>
#include <deque>
#include <functional>
#include <vector>

#include "app/Dialogs.h"

namespace testing_support {

// Stands in for every modal box while it lives: records what the program
// showed and answers from a script, so no test ever waits on a real box.
class ScriptedDialogs : public app::Dialogs {
 public:
  struct Message {
    QString text;
    QString title;
    app::Buttons buttons;
    app::Icon icon;
  };
  struct Input {
    QString prompt, title, defaultAnswer;
  };

  ScriptedDialogs();
  ~ScriptedDialogs() override;

  // Answers, used in order. When they run out: OK for OK boxes, No for
  // Yes/No boxes, the empty text (cancel) for inputs and files.
  std::deque<app::Answer> answers;
  std::deque<QString> inputAnswers;
  std::deque<QString> fileAnswers;
  // Runs while a message is "on screen", before it is answered.
  std::function<void(const Message&)> whileShown;

  std::vector<Message> messages;
  std::vector<Input> inputs;
  std::vector<app::OpenFileRequest> fileRequests;
  std::vector<QString> openedUrls;

  app::Answer message(QWidget* parent, const QString& text, const QString& title,
                      app::Buttons buttons, app::Icon icon) override;
  QString input(QWidget* parent, const QString& prompt, const QString& title,
                const QString& defaultAnswer) override;
  QString openFile(QWidget* parent, const app::OpenFileRequest& request) override;
  void openUrl(const QString& url) override;

  std::vector<QString> texts() const;
};

}  // namespace testing_support
