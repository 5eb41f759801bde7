#pragma once
// The boxes a window asks the player: a question with Yes and No, and a note
// with one button. Every window asks through Dialogs(), so a test replaces
// all of them in one place (TScopedInstall fake(SetDialogs, &dialogs)).

#include <QMessageBox>
#include <QString>

namespace qv {

// One box: its owner window (may be none), title, text and look.
struct TBox {
  QWidget* owner = nullptr;
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  // A note's one button; for a question the button Enter presses (NoButton:
  // the toolkit's choice, which is Yes).
  QMessageBox::StandardButton button = QMessageBox::NoButton;
  Qt::TextFormat format = Qt::AutoText;
};

class IDialogs {
 public:
  virtual ~IDialogs() = default;
  // A question with the buttons Yes and No; true when Yes was chosen.
  virtual bool Ask(const TBox& box) = 0;
  // A note with its one button; returns when the player has closed it.
  virtual void Tell(const TBox& box) = 0;
};

// The dialogs in use: the toolkit's message boxes unless others are installed.
IDialogs& Dialogs();
// Installs other dialogs; nullptr brings the toolkit's back.
void SetDialogs(IDialogs* dialogs);

// The usual boxes: a question (icon Question, Enter on Yes) and a note with
// the single button Yes (icon Information).
bool AskYesNo(QWidget* owner, const QString& title, const QString& question);
void ShowInformation(QWidget* owner, const QString& title, const QString& text);

}  // namespace qv
