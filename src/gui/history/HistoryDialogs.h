#pragma once
// The dialogs the statistics window asks the player through: file choice,
// yes/no questions, plain messages and a text input. Each is a replaceable
// function, so that tests can script the player's answers; by default they
// are the toolkit's dialogs.

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace qv {

struct TFileDialogChoice {
  QString title;
  QString folder;         // where the dialog opens
  QString fileName;       // offered name (save) or empty
  QString filter;         // "Text|*.txt|Any|*.*" pairs as the program writes them
  QString defaultSuffix;  // added to a name without one
};

struct THistoryDialogs {
  // The chosen path; nothing when cancelled. The save dialog does not ask
  // about an existing file: the window asks itself.
  std::function<std::optional<QString>(QWidget* owner, const TFileDialogChoice& choice)> openFile;
  std::function<std::optional<QString>(QWidget* owner, const TFileDialogChoice& choice)> saveFile;
  // An input box; nothing when cancelled.
  std::function<std::optional<QString>(QWidget* owner, const QString& title, const QString& prompt,
                                       const QString& text)>
      inputText;
};

// A file to write chosen through the save dialog; an existing file only when
// the player agrees to replace it. Nothing when cancelled.
std::optional<QString> ChooseFileToWrite(const THistoryDialogs& dialogs, QWidget* owner,
                                         const TFileDialogChoice& choice);

// The toolkit's dialogs.
THistoryDialogs StandardHistoryDialogs();

// A warning with Yes and No, No pressed by Enter; true for Yes.
bool AskHistoryWarning(QWidget* owner, const QString& text);
// A message box without an icon and with the single button OK.
void ShowHistoryMessage(QWidget* owner, const QString& text);

// "A|*.a|B|*.b" as the toolkit's filter list "A (*.a);;B (*.b)".
QString DialogFilterList(const QString& pairs);

}  // namespace qv
