#pragma once
// Message boxes in window tests: TFakeDialogs takes the place of every box a
// window asks; where the real box matters, a timer notes what the next one
// shows and closes it (a box runs its own event loop). Header only, like QtApp.h.

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

#include <deque>
#include <string>
#include <vector>

#include "gui/kit/Dialogs.h"
#include "gui/kit/QtText.h"

namespace qv::test {

// Notes the text of every box the windows ask, answers the questions from
// `answers` (then `answer`), the text boxes with `typed`, the file and folder
// choosers from `files` (then cancelled) and the font chooser with `font`.
// Installed with SetDialogs(&fake) after the shared state was reset; it takes
// itself out when it dies.
class TFakeDialogs final : public IDialogs {
 public:
  TFakeDialogs() = default;
  ~TFakeDialogs() override {
    if (&Dialogs() == this) SetDialogs(nullptr);
  }
  TFakeDialogs(const TFakeDialogs&) = delete;
  TFakeDialogs& operator=(const TFakeDialogs&) = delete;

  bool Ask(const TBox& box) override {
    questions.push_back(StdText(box.text));
    boxes.push_back(box);
    if (answers.empty()) return answer;
    const bool yes = answers.front();
    answers.pop_front();
    return yes;
  }
  void Tell(const TBox& box) override {
    notes.push_back(StdText(box.text));
    boxes.push_back(box);
  }
  std::optional<QString> AskText(const TTextBox& box) override {
    prompts.push_back(StdText(box.prompt));
    return typed;
  }
  std::optional<QString> ChooseOpenFile(const TFileChoice& choice) override { return Choose(choice); }
  std::optional<QString> ChooseSaveFile(const TFileChoice& choice) override { return Choose(choice); }
  std::optional<QString> ChooseFolder(const TFileChoice& choice) override { return Choose(choice); }
  std::optional<QFont> ChooseFont(QWidget*, const QFont&) override { return font; }

  std::vector<std::string> questions, notes, prompts;
  std::vector<TBox> boxes;  // every box, in order
  std::deque<bool> answers;
  bool answer = true;
  std::optional<QString> typed;          // the answer to every text box
  std::vector<TFileChoice> fileChoices;  // every file or folder chooser, in order
  std::deque<QString> files;             // their answers in order; then cancelled
  std::optional<QFont> font;             // the answer to every font chooser

 private:
  std::optional<QString> Choose(const TFileChoice& choice) {
    fileChoices.push_back(choice);
    if (files.empty()) return std::nullopt;
    const QString chosen = files.front();
    files.pop_front();
    return chosen;
  }
};

// What a message box showed: the text of its label and how it was read.
struct TShownBox {
  QString text;
  Qt::TextFormat format = Qt::AutoText;
};

// Closes the next message box that opens, after noting what it shows. The
// watch ends with that box; delete the timer to end it before.
inline QTimer* CloseNextBox(std::vector<TShownBox>& shown) {
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer, &shown] {
    QMessageBox* box = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* b = qobject_cast<QMessageBox*>(w); b != nullptr && b->isVisible()) box = b;
    if (box == nullptr) return;
    const auto* label = box->findChild<QLabel*>("qt_msgbox_label");
    shown.push_back({label->text(), label->textFormat()});
    box->done(QMessageBox::Yes);
    timer->deleteLater();
  });
  timer->start(10);
  return timer;
}

}  // namespace qv::test
