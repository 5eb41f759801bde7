#pragma once
// The boxes a window asks the player: a question with Yes and No, a note
// with one button, a line of text, and the file, folder and font choosers.
// Every window asks through Dialogs(), so a test replaces all of them in one
// place (TScopedInstall fake(SetDialogs, &dialogs)).

#include <QFont>
#include <QMessageBox>
#include <QString>

#include <optional>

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

// A box that asks for one line of text: `prompt` above a field that starts
// with `text`.
struct TTextBox {
  QWidget* owner = nullptr;
  QString title;
  QString prompt;
  QString text;
};

// A file or folder chooser: its owner window (may be none), title and what it
// opens with.
struct TFileChoice {
  QWidget* owner = nullptr;
  QString title{};
  QString folder{};    // where it opens
  QString fileName{};  // the file it proposes or selects first; empty: none
  // Pairs of description and patterns separated by "|", the patterns by
  // spaces or ";": "Text File (TXT)|*.TXT|Any File|*".
  QString filter{};
  QString defaultSuffix{};  // added to a typed name without one, no dot
  // Saving: the chooser asks before it replaces a file (false: the caller asks).
  bool askReplace = true;
};

class IDialogs {
 public:
  virtual ~IDialogs() = default;
  // A question with the buttons Yes and No; true when Yes was chosen.
  virtual bool Ask(const TBox& box) = 0;
  // A note with its one button; returns when the player has closed it.
  virtual void Tell(const TBox& box) = 0;
  // The line the player typed; nothing when cancelled.
  virtual std::optional<QString> AskText(const TTextBox& box) = 0;
  // The file chosen to read (it exists), the file chosen to write (its folder
  // exists) and the folder chosen; nothing when cancelled.
  virtual std::optional<QString> ChooseOpenFile(const TFileChoice& choice) = 0;
  virtual std::optional<QString> ChooseSaveFile(const TFileChoice& choice) = 0;
  virtual std::optional<QString> ChooseFolder(const TFileChoice& choice) = 0;
  // A font family and a size from 7 to 36 points, starting with `current`;
  // nothing when cancelled.
  virtual std::optional<QFont> ChooseFont(QWidget* owner, const QFont& current) = 0;
};

// The dialogs in use: the toolkit's message boxes unless others are installed.
IDialogs& Dialogs();
// Installs other dialogs; nullptr brings the toolkit's back.
void SetDialogs(IDialogs* dialogs);

// The usual boxes: a question (icon Question, Enter on Yes) and a note with
// the single button Yes (icon Information).
bool AskYesNo(QWidget* owner, const QString& title, const QString& question);
void ShowInformation(QWidget* owner, const QString& title, const QString& text);

// A chooser's filter ("A|*.a|B|*.b;*.c") in the toolkit's form, each pattern
// also in lower case: "A (*.a);;B (*.b *.c)".
QString DialogFilter(const QString& pairs);

}  // namespace qv
