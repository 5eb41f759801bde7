/*
 * Implements the debug protocol window: a read-only memo showing the protocol text, with a menu
 * bar whose actions are Clear, Save, Font, Command and Close. The window registers as the protocol
 * view. A protocol change updates the title at once, marks the memo stale and, while the window is
 * visible, queues a single refresh. Showing the window also refreshes, so the text is rebuilt only
 * when it can be seen. DebugWindowShown follows the show and hide events and is cleared in the
 * destructor. An event filter swallows mouse, context-menu and key events on the memo.
 */
#include "gui/debug/Fdebug.h"

#include <QAction>
#include <QCloseEvent>
#include <QFrame>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <filesystem>

#include "base/CaptionBindings.h"
#include "base/DateTime.h"
#include "base/FCap.h"
#include "base/Options.h"
#include "base/Screen.h"
#include "counters/CountersWindow.h"
#include "flows/WindowFlows.h"
#include "gui/debug/Fdebug_command.h"
#include "gui/kit/Dialogs.h"
#include "gui/kit/QtText.h"
#include "gui/kit/WindowPlacement.h"
#include "shell/DebugCommands.h"

namespace qv {

Tdebug::Tdebug()
    : QMainWindow(nullptr, Qt::Tool | AlwaysOnTopFlag()), TToolWindow(static_cast<QWidget&>(*this)) {
  setObjectName("debug");
  BuildMemo();
  BuildMenu();
  resize(640, 480);
  SetDebugProtocolView(this);
  BindWindowCaptions();
  ApplyCaptions(TCaptionWindow::Debug);
}

Tdebug::~Tdebug() {
  UnbindCaptions(TCaptionWindow::Debug);
  SetDebugProtocolView(nullptr);
  DebugWindowShown = false;
}

void Tdebug::BuildMemo() {
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* bevel = new QFrame(central);
  bevel->setFrameShape(QFrame::HLine);
  bevel->setFrameShadow(QFrame::Sunken);
  bevel->setFixedHeight(1);
  layout->addWidget(bevel);

  dm = new QPlainTextEdit(central);
  dm->setObjectName("dm");
  dm->setReadOnly(true);
  dm->setFrameShape(QFrame::NoFrame);
  dm->setFocusPolicy(Qt::NoFocus);
  dm->setContextMenuPolicy(Qt::NoContextMenu);
  dm->setTextInteractionFlags(Qt::NoTextInteraction);
  dm->setLineWrapMode(QPlainTextEdit::NoWrap);
  dm->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  dm->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // An arrow instead of the text cursor, since no text interaction is allowed.
  dm->viewport()->setCursor(Qt::ArrowCursor);
  QPalette palette = dm->palette();
  // The memo's background takes the button colour, so it looks like the window surface rather than
  // an edit.
  palette.setColor(QPalette::Base, palette.color(QPalette::Button));
  dm->setPalette(palette);
  QFont font("Courier New", 10);
  // The typewriter hint lets Qt pick a monospace substitute when Courier New is missing.
  font.setStyleHint(QFont::TypeWriter);
  dm->setFont(font);
  // The memo never takes the focus, a click or the context menu: keys reach
  // the window's short cuts instead.
  dm->installEventFilter(this);
  dm->viewport()->installEventFilter(this);
  layout->addWidget(dm);
  setCentralWidget(central);
}

void Tdebug::BuildMenu() {
  // Each action sits in the menu bar and is also added to the window, so its shortcut works
  // anywhere in the window; an empty key sequence leaves the action without one.
  const auto add = [this](const char* name, const QKeySequence& key, void (Tdebug::*slot)()) {
    QAction* action = menuBar()->addAction(QString());
    action->setObjectName(name);
    if (!key.isEmpty()) action->setShortcut(key);
    action->setShortcutContext(Qt::WindowShortcut);
    addAction(action);
    connect(action, &QAction::triggered, this, slot);
    return action;
  };
  ClearBtn = add("ClearBtn", QKeySequence(Qt::CTRL | Qt::Key_N), &Tdebug::ClearBtnClick);
  SaveAsBtn = add("SaveAsBtn", QKeySequence(Qt::CTRL | Qt::Key_S), &Tdebug::SaveAsBtnClick);
  FontBtn = add("FontBtn", QKeySequence(), &Tdebug::FontBtnClick);
  CommandBtn = add("CommandBtn", QKeySequence(Qt::Key_Return), &Tdebug::CommandBtnClick);
  // Replaces the single Return shortcut with both Return and the keypad Enter.
  CommandBtn->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
  CloseBtn = add("CloseBtn", QKeySequence(Qt::Key_Escape), &Tdebug::CloseBtnClick);
}

void Tdebug::BindWindowCaptions() {
  const auto textOf = [](QAction* action) {
    return [action](const std::string& text) { action->setText(QText(text)); };
  };
  // The title carries the protocol's figures; when they fail, the caption alone.
  BindCaptions(TCaptionWindow::Debug)
      .Add(
          "debug", kCapDebugProtocol, [this](const std::string& text) { setWindowTitle(QText(text)); },
          [](const std::string&) -> std::optional<std::string> { return DebugProtocolTitle(); })
      .Add("ClearBtn", kCapClear0047, textOf(ClearBtn))
      .Add("SaveAsBtn", kCapSave0048, textOf(SaveAsBtn))
      .Add("FontBtn", kCapFont, textOf(FontBtn))
      .Add("CommandBtn", kCapCommandEnter, textOf(CommandBtn))
      .Add("CloseBtn", kCapClose, textOf(CloseBtn));
}

void Tdebug::DebugProtocolChanged() {
  setWindowTitle(QText(DebugProtocolTitle()));
  // Only the memo waits for a refresh; the title follows at once, even while hidden.
  memoStale_ = true;
  if (isVisible()) ScheduleRefresh();
}

void Tdebug::ScheduleRefresh() {
  // Many lines logged in one go are shown with one refresh.
  if (refreshQueued_) return;
  refreshQueued_ = true;
  QTimer::singleShot(0, this, [this] {
    // The flag is cleared before refreshing, so a change logged during the refresh queues another
    // one.
    refreshQueued_ = false;
    RefreshMemo();
  });
}

void Tdebug::RefreshMemo() {
  // Nothing is rebuilt unless a change came in since the last refresh.
  if (!memoStale_) return;
  memoStale_ = false;
  QString text = QText(DebugProtocolText());
  // CRLF pairs become single newlines before the text is set.
  text.replace("\r\n", "\n");
  dm->setPlainText(text);
  // Every refresh scrolls back to the top.
  dm->verticalScrollBar()->setValue(0);
}

QString Tdebug::MemoText() {
  // Refreshes first, so callers get the current protocol even while the window is hidden or a
  // refresh is queued.
  RefreshMemo();
  return dm->toPlainText();
}

QFont Tdebug::MemoFont() const {
  return dm->font();
}

void Tdebug::ClearBtnClick() {
  ClearDebugProtocol();
  DebugLog(Caption(kCapProtocolCleared));
}

void Tdebug::SaveAsBtnClick() {
  // With no entries there is nothing to save and no dialog is shown.
  if (DebugProtocolEntries().empty()) return;
  NowLocalTime();
  const std::filesystem::path proposed = std::filesystem::path(Options.LastPath) / UserProtocolFileName();
  const std::optional<QString> chosen =
      Dialogs().ChooseSaveFile({.owner = this,
                                .folder = QText(Options.LastPath),
                                .fileName = PathText(proposed),
                                .filter = "Text Files|*.txt *.diz*|Any File|*",
                                .defaultSuffix = "txt"});
  // A cancelled dialog ends here; otherwise success or failure is logged to the protocol.
  if (!chosen) return;
  const bool ok = WriteDebugProtocolFile(FilePath(*chosen));
  DebugLog(Caption(ok ? kCapProtocolSaveOk : kCapProtocolSaveError));
}

void Tdebug::FontBtnClick() {
  // A cancelled font dialog leaves the memo's font unchanged.
  if (const std::optional<QFont> font = Dialogs().ChooseFont(this, dm->font())) dm->setFont(*font);
}

void Tdebug::CommandBtnClick() {
  // Without a command dialog the command does nothing.
  if (commandDialog_ == nullptr) return;
  PlaceOver(commandDialog_, this);
  commandDialog_->show();
  commandDialog_->FocusBox();
  commandDialog_->raise();
  commandDialog_->activateWindow();
  // This window stays disabled while the command dialog is open.
  setEnabled(false);
}

void Tdebug::CloseBtnClick() {
  // The Close action leaves through LeaveWithNewGame, unlike the title bar's close box.
  LeaveWithNewGame(*this);
}

void Tdebug::closeEvent(QCloseEvent* event) {
  // The title bar's close box: no game is stopped or started.
  ShowMainWindow();
  ShowCountersPerOption();
  hide();
  event->accept();
}

void Tdebug::showEvent(QShowEvent* event) {
  DebugWindowShown = true;
  RefreshMemo();
  QMainWindow::showEvent(event);
}

void Tdebug::hideEvent(QHideEvent* event) {
  DebugWindowShown = false;
  QMainWindow::hideEvent(event);
}

bool Tdebug::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::ContextMenu:
    case QEvent::KeyPress:
      // Both the memo and its viewport are checked because mouse events arrive at the viewport;
      // returning true drops the event.
      if (watched == dm || watched == dm->viewport()) return true;
      break;
    default:
      break;
  }
  return QMainWindow::eventFilter(watched, event);
}

}  // namespace qv

// Generated meta-object code of the header (named here so that it is built
// even when the header was added after the build folder was set up).
#include "moc_Fdebug.cpp"
