/*
 * Builds a multiplayer window whose network and chat controls are disabled from construction. Each
 * caption is bound to its label, button or title, so a caption change retexts the window. The chat
 * memo's context menu holds Save Chat Log, which writes the memo's lines to a text file chosen in
 * a dialog. Closing the window stops the game and brings back the main window.
 */
#include "gui/about/FMultiplayer.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QWindow>

#include "base/CaptionBindings.h"
#include "base/FCap.h"
#include "base/Options.h"
#include "base/SafeFile.h"
#include "engine/GameFlow.h"
#include "gui/kit/Dialogs.h"
#include "gui/kit/QtText.h"

namespace qv {
namespace {

// maxLength caps what the user can type; the start text is set before the cap.
QLineEdit* Field(QWidget* parent, const char* name, const char* text, int maxLength) {
  auto* field = new QLineEdit(text, parent);
  field->setObjectName(name);
  field->setMaxLength(maxLength);
  return field;
}

QPushButton* Button(QWidget* parent, const char* name, const std::string& caption) {
  auto* button = new QPushButton(QText(caption), parent);
  button->setObjectName(name);
  return button;
}

// The label starts with the caption for the given key; BindWindowCaptions later sets it again for
// its own key.
QLabel* Label(QWidget* parent, const char* name, int key) {
  auto* label = new QLabel(QText(Caption(key)), parent);
  label->setObjectName(name);
  return label;
}

template <class W>
void SetText(W* widget, const std::string& text) {
  widget->setText(QText(text));
}

}  // namespace

// BuildControls runs before BindWindowCaptions because the caption callbacks use the widget
// pointers that BuildControls sets.
TMult::TMult() : TToolWindow(static_cast<QWidget&>(*this)) {
  setObjectName("Mult");
  setWindowFlags(Qt::Tool | AlwaysOnTopFlag() | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setWindowTitle(QText(Caption(kCapMultiplayerMod0019)));
  resize(146, 296);
  BuildControls();
  BindWindowCaptions();
  // The window has no function: its controls are never enabled.
  for (QWidget* w :
       std::initializer_list<QWidget*>{eName, sePort, eIP, HostBtn, ConnectBtn, DisconnectBtn, eChat, Memo})
    w->setEnabled(false);
}

void TMult::BuildControls() {
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lName = Label(this, "lName", 13));
  layout->addWidget(eName = Field(this, "eName", "player", 16));
  layout->addWidget(lPort = Label(this, "lPort", 12));
  sePort = new QSpinBox(this);
  sePort->setObjectName("sePort");
  // The port can be picked from 1000 to 9999 and starts at 8765.
  sePort->setRange(1000, 9999);
  sePort->setValue(8765);
  layout->addWidget(sePort);
  layout->addWidget(lIP = Label(this, "lIP", 14));
  layout->addWidget(eIP = Field(this, "eIP", "127.0.0.1", 16));
  layout->addWidget(HostBtn = Button(this, "HostBtn", Caption(kCapHostSession)));
  layout->addWidget(ConnectBtn = Button(this, "ConnectBtn", Caption(kCapConnect)));
  layout->addWidget(DisconnectBtn = Button(this, "DisconnectBtn", Caption(kCapDisconnect)));
  layout->addWidget(eChat = Field(this, "eChat", "chat_here", 60));
  Memo = new QPlainTextEdit(this);
  Memo->setObjectName("Memo");
  Memo->setReadOnly(true);
  // ActionsContextMenu makes the memo's context menu list the actions added to it, here only
  // SaveBtn.
  Memo->setContextMenuPolicy(Qt::ActionsContextMenu);
  SaveBtn = new QAction("Save Chat Log", Memo);
  SaveBtn->setObjectName("SaveBtn");
  Memo->addAction(SaveBtn);
  connect(SaveBtn, &QAction::triggered, this, [this] { SaveBtnClick(); });
  layout->addWidget(Memo);
}

void TMult::BindWindowCaptions() {
  BindCaptions(TCaptionWindow::Mult)
      .Add("lPort", kCapPort, [this](const std::string& t) { SetText(lPort, t); })
      .Add("lIP", kCapIP, [this](const std::string& t) { SetText(lIP, t); })
      .Add("lName", kCapName, [this](const std::string& t) { SetText(lName, t); })
      .Add("HostBtn", kCapHostSession, [this](const std::string& t) { SetText(HostBtn, t); })
      .Add("ConnectBtn", kCapConnect, [this](const std::string& t) { SetText(ConnectBtn, t); })
      .Add("DisconnectBtn", kCapDisconnect, [this](const std::string& t) { SetText(DisconnectBtn, t); })
      .Add("Mult", kCapMultiplayerMod0019, [this](const std::string& t) { setWindowTitle(QText(t)); });
}

// Unbinding keeps the caption callbacks, which capture this window, from running after it is
// destroyed.
TMult::~TMult() {
  UnbindCaptions(TCaptionWindow::Mult);
}

// Each line gets CRLF, the last line included, so "a\nb" is written as "a\r\nb\r\n". The emptiness
// check keeps an empty memo from giving a lone CRLF, since splitting an empty text yields one
// empty line; an empty memo writes an empty file.
bool TMult::SaveChatLog(const std::filesystem::path& file) const {
  std::string text;
  if (!Memo->toPlainText().isEmpty())
    for (const QString& line : Memo->toPlainText().split('\n')) text += StdText(line) + "\r\n";
  return WriteFileSafely(file, text);
}

void TMult::SaveBtnClick() {
  const std::optional<QString> name =
      Dialogs().ChooseSaveFile({.owner = this,
                                .title = "Save chat log",
                                .folder = QText(Options.LastPath),
                                .filter = "Text Files|*.TXT *.txt|Any File|*"});
  // A cancelled dialog writes nothing.
  if (!name) return;
  std::filesystem::path file(StdText(*name));
  // ".txt" is added only when the name has no extension: "chat" becomes "chat.txt", while
  // "chat.log" stays as it is. The save's result is not reported.
  if (!file.has_extension()) file += ".txt";
  SaveChatLog(file);
}

// Closing is always accepted, after the game is stopped and the main window shown.
void TMult::closeEvent(QCloseEvent* event) {
  GameFlow().StopGame();
  ShowMainWindow();
  event->accept();
}

}  // namespace qv
