#include "gui/about/FMultiplayer.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileDialog>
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
#include "shell/StartUp.h"

namespace qv {
namespace {

QLineEdit* Field(QWidget* parent, const char* name, const char* text, int maxLength) {
  auto* field = new QLineEdit(text, parent);
  field->setObjectName(name);
  field->setMaxLength(maxLength);
  return field;
}

QPushButton* Button(QWidget* parent, const char* name, const std::string& caption) {
  auto* button = new QPushButton(QString::fromStdString(caption), parent);
  button->setObjectName(name);
  return button;
}

QLabel* Label(QWidget* parent, const char* name, int key) {
  auto* label = new QLabel(QString::fromStdString(Caption(key)), parent);
  label->setObjectName(name);
  return label;
}

template <class W>
void SetText(W* widget, const std::string& text) {
  widget->setText(QString::fromStdString(text));
}

}  // namespace

TMult::TMult() : TToolWindow(static_cast<QWidget&>(*this)) {
  MultFormCreated = 1;
  setObjectName("Mult");
  setWindowFlags(Qt::Tool | AlwaysOnTopFlag() | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setWindowTitle(QString::fromStdString(Caption(19)));
  resize(146, 296);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lName = Label(this, "lName", 13));
  layout->addWidget(eName = Field(this, "eName", "player", 16));
  layout->addWidget(lPort = Label(this, "lPort", 12));
  sePort = new QSpinBox(this);
  sePort->setObjectName("sePort");
  sePort->setRange(1000, 9999);
  sePort->setValue(8765);
  layout->addWidget(sePort);
  layout->addWidget(lIP = Label(this, "lIP", 14));
  layout->addWidget(eIP = Field(this, "eIP", "127.0.0.1", 16));
  layout->addWidget(HostBtn = Button(this, "HostBtn", Caption(15)));
  layout->addWidget(ConnectBtn = Button(this, "ConnectBtn", Caption(16)));
  layout->addWidget(DisconnectBtn = Button(this, "DisconnectBtn", Caption(17)));
  layout->addWidget(eChat = Field(this, "eChat", "chat_here", 60));
  Memo = new QPlainTextEdit(this);
  Memo->setObjectName("Memo");
  Memo->setReadOnly(true);
  Memo->setContextMenuPolicy(Qt::ActionsContextMenu);
  SaveBtn = new QAction("Save Chat Log", Memo);
  SaveBtn->setObjectName("SaveBtn");
  Memo->addAction(SaveBtn);
  connect(SaveBtn, &QAction::triggered, this, [this] { SaveBtnClick(); });
  layout->addWidget(Memo);
  BindCaptions(TCaptionWindow::Mult)
      .Add("lPort", 12, [this](const std::string& t) { SetText(lPort, t); })
      .Add("lIP", 14, [this](const std::string& t) { SetText(lIP, t); })
      .Add("lName", 13, [this](const std::string& t) { SetText(lName, t); })
      .Add("HostBtn", 15, [this](const std::string& t) { SetText(HostBtn, t); })
      .Add("ConnectBtn", 16, [this](const std::string& t) { SetText(ConnectBtn, t); })
      .Add("DisconnectBtn", 17, [this](const std::string& t) { SetText(DisconnectBtn, t); })
      .Add("Mult", 19, [this](const std::string& t) { setWindowTitle(QString::fromStdString(t)); });
  // The window has no function: its controls are never enabled.
  for (QWidget* w :
       std::initializer_list<QWidget*>{eName, sePort, eIP, HostBtn, ConnectBtn, DisconnectBtn, eChat, Memo})
    w->setEnabled(false);
}

TMult::~TMult() {
  UnbindCaptions(TCaptionWindow::Mult);
}

bool TMult::SaveChatLog(const std::filesystem::path& file) const {
  std::string text;
  if (!Memo->toPlainText().isEmpty())
    for (const QString& line : Memo->toPlainText().split('\n')) text += line.toStdString() + "\r\n";
  return WriteFileSafely(file, text);
}

void TMult::SaveBtnClick() {
  const QString name =
      QFileDialog::getSaveFileName(this, "Save chat log", QString::fromStdString(Options.LastPath),
                                   "Text Files (*.TXT *.txt);;Any File (*)");
  if (name.isEmpty()) return;
  std::filesystem::path file(name.toStdString());
  if (!file.has_extension()) file += ".txt";
  SaveChatLog(file);
}

void TMult::closeEvent(QCloseEvent* event) {
  GameFlow().StopGame();
  ShowMainWindow();
  event->accept();
}

}  // namespace qv
