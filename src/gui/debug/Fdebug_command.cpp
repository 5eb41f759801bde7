#include "gui/debug/Fdebug_command.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QWindow>

#include "base/CaptionBindings.h"
#include "base/DebugProtocol.h"
#include "base/FCap.h"
#include "engine/GameFlow.h"
#include "gui/kit/QtText.h"
#include "gui/kit/WindowPlacement.h"

namespace qv {
namespace {

// Byte offset in the UTF-8 form of text of the character position pos.
size_t Utf8Offset(const QString& text, int pos) {
  return static_cast<size_t>(text.left(pos).toUtf8().size());
}

// Character position of the byte offset in the UTF-8 text.
int CharPosition(const std::string& text, size_t offset) {
  return static_cast<int>(QString::fromUtf8(text.data(), static_cast<qsizetype>(offset)).size());
}

}  // namespace

TDebug_Command::TDebug_Command()
    : QWidget(nullptr, Qt::Tool | AlwaysOnTopFlag()), TToolWindow(static_cast<QWidget&>(*this)) {
  setObjectName("Debug_Command");
  setFixedSize(312, 38);
  BuildCommandBox();
  OKbtn = new QPushButton("OK", this);
  OKbtn->setObjectName("OKbtn");
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(dc);
  layout->addWidget(OKbtn);

  ExitBtn = new QAction(this);
  ExitBtn->setObjectName("ExitBtn");
  ExitBtn->setShortcut(QKeySequence(Qt::Key_Escape));
  addAction(ExitBtn);

  connect(dc->lineEdit(), &QLineEdit::textEdited, this, &TDebug_Command::dcChange);
  // Typed keys reach the combo box, which has the focus and hands them to
  // its line edit directly; keys sent to the line edit itself come here too.
  dc->installEventFilter(this);
  dc->lineEdit()->installEventFilter(this);
  connect(OKbtn, &QPushButton::clicked, this, &TDebug_Command::OKbtnClick);
  connect(ExitBtn, &QAction::triggered, this, &TDebug_Command::ExitBtnClick);
  BindCaptions(TCaptionWindow::DebugCommand)
      .Add("Debug_Command", kCapDebugCommand,
           [this](const std::string& text) { setWindowTitle(QText(text)); });
  ApplyCaptions(TCaptionWindow::DebugCommand);
}

// The command box lists every command and completes what is typed by its
// own rule.
void TDebug_Command::BuildCommandBox() {
  dc = new QComboBox(this);
  dc->setObjectName("dc");
  dc->setEditable(true);
  dc->setInsertPolicy(QComboBox::NoInsert);
  dc->setCompleter(nullptr);
  dc->setFixedWidth(249);
  QPalette palette = dc->palette();
  palette.setColor(QPalette::Base, palette.color(QPalette::Button));
  dc->setPalette(palette);
  for (const std::string& name : DebugCommandNames()) dc->addItem(QText(name));
  dc->setCurrentIndex(-1);
  dc->setEditText(QString());
}

TDebug_Command::~TDebug_Command() {
  UnbindCaptions(TCaptionWindow::DebugCommand);
}

void TDebug_Command::FocusBox() {
  dc->setFocus();
}

void TDebug_Command::SetBox(const TCommandBoxState& box) {
  QLineEdit* edit = dc->lineEdit();
  edit->setText(QText(box.text));
  const int start = CharPosition(box.text, box.selStart);
  if (box.selLength > 0)
    edit->setSelection(start, CharPosition(box.text, box.selStart + box.selLength) - start);
  else
    edit->setCursorPosition(start);
}

void TDebug_Command::dcChange(const QString& text) {
  const std::string typed = StdText(text);
  const TCommandBoxState box = CompleteDebugCommand(typed);
  if (box.text != typed) SetBox(box);  // nothing proposed: leave the caret where it is
}

void TDebug_Command::Backspace() {
  QLineEdit* edit = dc->lineEdit();
  const QString text = edit->text();
  const int caret = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
  SetBox(DebugCommandBackspace(StdText(text), Utf8Offset(text, caret)));
}

void TDebug_Command::ShowDebugWindow() {
  if (MainWindow() == nullptr) return;
  ShowMainWindow();
  // The keys go back to the debug window (its Enter opens the dialog again).
  MainWindow()->activateWindow();
}

void TDebug_Command::EnterPressed() {
  ShowDebugWindow();
  hide();
  const std::string text = StdText(dc->currentText());
  if (text.empty()) return;
  LogProcessingDebugCommand(text);
  DispatchDebugCommand(text);
  dc->setEditText(QString());
}

void TDebug_Command::OKbtnClick() {
  GameFlow().StopGame();
  ShowDebugWindow();
  hide();
  const std::string text = StdText(dc->currentText());
  LogProcessingDebugCommand(text);
  DispatchDebugCommand(text);
  dc->setEditText(QString());
}

void TDebug_Command::ExitBtnClick() {
  OKbtn->click();
}

void TDebug_Command::closeEvent(QCloseEvent* event) {
  // The title bar's close box runs nothing.
  ShowDebugWindow();
  hide();
  event->accept();
}

bool TDebug_Command::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == dc || watched == dc->lineEdit()) && event->type() == QEvent::KeyPress) {
    switch (static_cast<QKeyEvent*>(event)->key()) {
      case Qt::Key_Backspace:
        Backspace();
        return true;
      case Qt::Key_Return:
      case Qt::Key_Enter:
        EnterPressed();
        return true;
      case Qt::Key_Escape:
        ExitBtnClick();
        return true;
      default:
        break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace qv

// Generated meta-object code of the header (named here so that it is built
// even when the header was added after the build folder was set up).
#include "moc_Fdebug_command.cpp"
