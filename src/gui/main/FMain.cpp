/*
 * Builds and drives the main window. A silver client area holds nested bevelled panels for the
 * mine counter, timer, face button and board canvas, all placed absolutely from a computed layout.
 * The constructor builds panels and menus, applies the layout, paints the face and counter, and
 * registers the window as main view and counters host; the destructor clears each registration
 * only while it still points here. LEDs and the face are drawn by copying picture rows into the
 * QImage buffers of TImageView widgets before update(). Message boxes belong to the window the
 * player works in, and Always on Top is applied to this window and each registered secondary
 * window.
 */
#include "gui/main/FMain.h"

#include <optional>
#include <utility>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QFrame>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>

#include "base/AsciiText.h"
#include "base/CaptionBindings.h"
#include "base/DebugProtocol.h"
#include "base/Options.h"
#include "base/OptionsTable.h"
#include "base/TextDecoding.h"
#include "counters/CountersWindow.h"
#include "engine/GameClock.h"
#include "engine/GameState.h"
#include "flows/NewGame.h"
#include "gui/kit/BoardCanvas.h"
#include "gui/kit/Dialogs.h"
#include "gui/kit/Faces.h"
#include "gui/kit/Pictures.h"
#include "gui/kit/PlainText.h"
#include "gui/kit/QtText.h"
#include "gui/kit/ToolWindow.h"
#include "gui/main/Flags.h"
#include "replay/Playback.h"
#include "shell/ConfigFile.h"
#include "shell/LedText.h"

namespace qv {
namespace {

const QColor kSilver(192, 192, 192);

// Automatic filling is required for the palette's Window colour to paint the panel's background;
// the bevel width is the frame's line width.
QFrame* Panel(QWidget* parent, QFrame::Shadow shadow, int bevel, const QColor& colour, const char* name) {
  auto* frame = new QFrame(parent);
  frame->setObjectName(name);
  frame->setFrameStyle(QFrame::Panel | shadow);
  frame->setLineWidth(bevel);
  QPalette palette = frame->palette();
  palette.setColor(QPalette::Window, colour);
  frame->setPalette(palette);
  frame->setAutoFillBackground(true);
  return frame;
}

void Place(QWidget* widget, const TWindowRect& r) {
  widget->setGeometry(r.left, r.top, r.width, r.height);
}

}  // namespace

TMain::TMain() {
  setObjectName("Main");
  // With CustomizeWindowHint only the listed buttons appear, so the window has no maximise box.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  BuildPanels();
  BuildMenus();
  BindMenuCaptions();
  ApplyLayout(ComputeMainLayout(BoardWidth(), BoardHeight(), Options.ShowIDText));
  ShortenMenuBar();
  SetFace(imf1);
  PaintMinesCounter();
  Command(TCommand::ShowCountersBtn).setChecked(Options.doShowCounters);
  SetMainView(this);
  SetCountersHost(this);
  InstallWindowManners();
}

TMain::~TMain() {
  if (&MainView() == this) SetMainView(nullptr);
  if (&CountersHost() == this) SetCountersHost(nullptr);
  UnbindCaptions(TCaptionWindow::Main);
}

void TMain::BuildPanels() {
  auto* client = new QWidget(this);
  QPalette palette = client->palette();
  palette.setColor(QPalette::Window, kSilver);
  client->setPalette(palette);
  client->setAutoFillBackground(true);
  setCentralWidget(client);
  pMain = Panel(client, QFrame::Raised, 3, kSilver, "pMain");
  pInfo = Panel(pMain, QFrame::Sunken, 2, kSilver, "pInfo");
  pBombs = Panel(pInfo, QFrame::Sunken, 1, Qt::black, "pBombs");
  pTimer = Panel(pInfo, QFrame::Sunken, 1, Qt::black, "pTimer");
  pBox = Panel(pMain, QFrame::Sunken, 3, kSilver, "pBox");
  iBombs = new TImageView(kLedWidth, kLedHeight, pBombs);
  iBombs->setObjectName("iBombs");
  iTimer = new TImageView(kLedWidth, kLedHeight, pTimer);
  iTimer->setObjectName("iTimer");
  bNewGame = new TImageView(kFaceSize, 27, pInfo);
  bNewGame->setObjectName("bNewGame");
  box = new TBoardCanvas(pBox);
  NameLabel = new QLabel(client);
  NameLabel->setObjectName("NameLabel");
  MakePlain(NameLabel);  // a replay's player name is shown as written
  NameLabel->setFont(ArialFace(13));
  // A child of the name label, so it hides with the label and is positioned in the label's
  // coordinates.
  imFlag = new QLabel(NameLabel);
  imFlag->setObjectName("imFlag");
  imFlag->setFixedSize(kFlagWidth, kFlagHeight);
  // These six widgets' mouse presses and releases are handled by eventFilter below.
  for (QWidget* w : std::initializer_list<QWidget*>{pInfo, pBombs, pTimer, iBombs, iTimer, bNewGame})
    w->installEventFilter(this);
}

// The face button and the LED panels share one behaviour: a press shows the
// pressed face, a left release over the pressed control starts a new game,
// and every release shows the normal face again.
bool TMain::eventFilter(QObject* watched, QEvent* event) {
  auto* widget = qobject_cast<QWidget*>(watched);
  // Non-widgets and events other than press, double-click and release go on to the base class.
  if (!widget || (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick &&
                  event->type() != QEvent::MouseButtonRelease))
    return QMainWindow::eventFilter(watched, event);
  auto* mouse = static_cast<QMouseEvent*>(event);
  // Qt delivers a release to the widget that received the press, so the position is tested against
  // that widget: pressing the face, dragging off and releasing there shows the normal face without
  // starting a game.
  if (event->type() == QEvent::MouseButtonRelease) {
    if (faceHeld_ && mouse->button() == Qt::LeftButton &&
        widget->rect().contains(mouse->position().toPoint()))
      NewBtnClick();
    faceHeld_ = false;
    bNewGameMouseUp();
  } else {
    faceHeld_ = mouse->button() == Qt::LeftButton;
    bNewGameMouseDown();
  }
  // Returning true consumes the mouse events, so the watched widgets never receive them.
  return true;
}

void TMain::ApplyLayout(const TMainLayout& l) {
  layout_ = l;
  Place(pMain, l.pMain);
  Place(pInfo, l.pInfo);
  Place(pBombs, l.pBombs);
  Place(iBombs, l.iBombs);
  Place(pTimer, l.pTimer);
  Place(iTimer, l.iTimer);
  Place(bNewGame, l.bNewGame);
  Place(pBox, l.pBox);
  Place(box, l.box);
  Place(NameLabel, l.NameLabel);
  // The flag sits 2 pixels from the label's right edge and is centred vertically: a label 20 high
  // and a flag 12 high put it at y 4.
  imFlag->move(l.NameLabel.width - kFlagWidth - 2, (l.NameLabel.height - kFlagHeight) / 2);
  NameLabel->setVisible(Options.ShowIDText);
  // Fixing the central widget's size is what sizes the main window to the layout.
  centralWidget()->setFixedSize(l.clientWidth, l.clientHeight);
}

void TMain::ApplyLevel() {
  static constexpr TCommand kLevelItems[] = {TCommand::BeginnerBtn, TCommand::IntermediateBtn,
                                             TCommand::ExpertBtn, TCommand::CustomBtn};
  // All four items are unchecked first, so when GameMode is above gmCustom none stays checked.
  for (const TCommand item : kLevelItems) Command(item).setChecked(false);
  ReloadLevel();
  if (GameMode > gmCustom) return;
  // GameMode serves directly as the index into kLevelItems.
  Command(kLevelItems[GameMode]).setChecked(true);
}

void TMain::ReloadInterface() {
  try {
    // The level is reloaded before the layout is computed, because the layout takes the board
    // size.
    ApplyLevel();
    ApplyLayout(ComputeMainLayout(BoardWidth(), BoardHeight(), Options.ShowIDText));
    SetFace(imf1);
    ReloadMenuCaptions();
    ShortenMenuBar();
    // The new layout can change the window's size, so its frame is brought back onto the primary
    // screen, and moved only when that changes its corner.
    const QRect frame = frameGeometry();
    const TWindowRect kept =
        KeepWindowOnScreen({frame.x(), frame.y(), frame.width(), frame.height()}, PrimaryScreenSize());
    if (kept.left != frame.x() || kept.top != frame.y()) move(kept.left, kept.top);
    RefreshPlayerPanel();
  } catch (...) {
    // Any exception while reloading is fatal: it is logged, the debug protocol saved, the player
    // told, and the application quits.
    DebugLog("fatal error: can not reload human interface");
    SaveDebugProtocol();
    ShowInfo("Fatal error! Can not reload human interface. Terminating.");
    QCoreApplication::quit();
  }
}

namespace {

// The text before a "<MOUSE>" marker (in any case) and the text after it;
// nothing after when there is no marker.
std::pair<std::string, std::optional<std::string>> SplitMouseType(const std::string& text) {
  // The marker is searched for in an uppercased copy; uppercasing ASCII keeps the length, so the
  // position applies to the original text, and 7 is the marker's length: "Bob<mouse>MX" gives
  // "Bob" and "MX".
  const std::string upper = UpperAscii(text);
  const size_t p = upper.find("<MOUSE>");
  if (p == std::string::npos) return {text, std::nullopt};
  return {text.substr(0, p), text.substr(p + 7)};
}

}  // namespace

void TMain::RefreshPlayerPanel() {
  std::string shown;
  // A replay shows the replay's player name and logs its mouse type; otherwise the player's own ID
  // text, flag and country are shown, and the flag and its tip are changed only in that case.
  if (!ReplayPlayerName.empty()) {
    auto [name, mouse] = SplitMouseType(ReplayPlayerName);
    shown = ShownName(name);
    if (mouse)
      DebugLogOutside("mouse_type: ", *mouse);
    else
      DebugLog("mouse_type: none - type <mouse>[mouse_type] in the User ID Text");
  } else {
    shown = SplitMouseType(Options.UserIDText).first;
    const QImage& flag = FlagPicture(Options.CountryNumber);
    imFlag->setPixmap(flag.isNull() ? QPixmap() : QPixmap::fromImage(flag));
    // Only country numbers from 1 to kCountryCount − 1 get a tooltip; 0 and anything out of range
    // get none.
    imFlag->setToolTip(Options.CountryNumber > 0 && Options.CountryNumber < kCountryCount
                           ? QText(std::string(CountryNames()[Options.CountryNumber]))
                           : QString());
  }
  NameLabel->setText(QText(shown));
  const bool red = shown == "Anonymous! Press F5 for Setup";
  // A palette colour, not a style sheet: the picture is the same without
  // the style-sheet machinery in the main window.
  QPalette palette = NameLabel->palette();
  palette.setColor(QPalette::WindowText, red ? Qt::red : Qt::black);
  NameLabel->setPalette(palette);
}

std::string TMain::PlayerCaption() {
  return StdText(NameLabel->text());
}

TWindowRect TMain::MainWindowFrame() {
  const QRect r = frameGeometry();
  return {r.x(), r.y(), r.width(), r.height()};
}

bool TMain::MainWindowEnabled() {
  return isEnabled();
}

void TMain::BringMainWindowToFront() {
  raise();
  activateWindow();
}

// Triggering the menu actions runs exactly what the menu commands run.
void TMain::SaveReplay() {
  Command(TCommand::sbSavereplay).trigger();
}
void TMain::SaveBoard() {
  Command(TCommand::btnSaveBoard).trigger();
}
void TMain::PreviewReplay() {
  Command(TCommand::btnPreviewReplay).trigger();
}
void TMain::SetCountersMenuChecked(bool checked) {
  Command(TCommand::ShowCountersBtn).setChecked(checked);
}

QPoint TMain::PointerOnBoard() const {
  return box->mapFromGlobal(QCursor::pos());
}

void TMain::DrawBoardExtras() {
  if (Options.doShowProbabilities) box->DrawProbabilityHint(QCursor::pos());
  box->DrawWatermark();
}

void TMain::PaintChangedCells() {
  // Cells are repainted only when the board reports a change and the timer only when it is
  // enabled, whereas PaintBoard always repaints every cell and the timer.
  const bool changed = TBoardCanvas::BoardNeedsRepaint();
  if (changed) box->PaintCells(false);
  PaintMinesCounter();
  if (Options.doTimer) PaintTimer();
  DrawBoardExtras();
  box->update();  // the hint and the labels show even when no cell changed
}

void TMain::PaintBoard() {
  box->PaintCells(true);
  PaintMinesCounter();
  PaintTimer();
  DrawBoardExtras();
  box->update();
}

void TMain::DrawLed(TImageView* led, const std::string& text) {
  // Only skin option 1 selects the second LED skin; every other value uses the first.
  const int skin = Options.skinTimerNumber == 1 ? 1 : 0;
  QImage& image = led->Image();
  // Exactly three characters are read from text, so it must hold at least three; digit i is copied
  // to x = i × kLedGlyphWidth, and both images are taken as 32-bit pixels.
  for (int i = 0; i < 3; ++i) {
    const QImage& glyph = LedGlyph(skin, MinesDigitGlyph(text[static_cast<size_t>(i)]));
    for (int y = 0; y < kLedHeight; ++y)
      std::copy_n(reinterpret_cast<const QRgb*>(glyph.constScanLine(y)), kLedGlyphWidth,
                  reinterpret_cast<QRgb*>(image.scanLine(y)) + i * kLedGlyphWidth);
  }
}

void TMain::PaintMinesCounter() {
  DrawLed(iBombs, MinesCounterText(MinesLeft()));
  iBombs->update();
}

void TMain::PaintTimer() {
  const TTimerText t = TimerText(GameClock, Options.doShowTenths);
  DrawLed(iTimer, t.digits);
  if (t.point != TTimerPoint::None) {
    // The decimal point is a two-by-two red square on rows 21 and 22, starting at column 12 after
    // the first digit and at column 25 otherwise.
    const int left = t.point == TTimerPoint::AfterFirstDigit ? 12 : 25;
    for (int y = 21; y < 23; ++y)
      for (int x = left; x < left + 2; ++x) iTimer->Image().setPixel(x, y, kTimerPointRed);
  }
  // The mine counter is redrawn with every timer repaint as well.
  PaintMinesCounter();
  iTimer->update();
}

void TMain::SetFace(TFace face) {
  QImage& image = bNewGame->Image();
  // The view is filled first, so any part the square face picture does not cover stays silver.
  image.fill(kSilver);
  const QImage& picture = FacePicture(face);
  for (int y = 0; y < kFaceSize; ++y)
    std::copy_n(reinterpret_cast<const QRgb*>(picture.constScanLine(y)), kFaceSize,
                reinterpret_cast<QRgb*>(image.scanLine(y)));
  bNewGame->update();
}

// A box belongs to the window the player works in: the active window, or
// while the main window is disabled the secondary window that disabled it.
// When the box closes, the keyboard goes back there.
QWidget* TMain::BoxOwner() {
  QWidget* active = QApplication::activeWindow();
  if (active != nullptr && active->isVisible() && active->isEnabled()) return active;
  // While the main window is disabled the first visible, enabled, non-minimised tool, dialog or
  // plain window found among the top-level widgets owns the box; with none, the main window does.
  if (!isEnabled())
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w != this && w->isVisible() && w->isEnabled() && !w->isMinimized() &&
          (w->windowType() == Qt::Tool || w->windowType() == Qt::Dialog || w->windowType() == Qt::Window))
        return w;
  return this;
}

void TMain::ShowBox(int icon, const QString& title, const std::string& text, int button) {
  // Held by QPointer because the owner can be destroyed while the box is open; it is reactivated
  // afterwards only if it still exists and is visible.
  QPointer<QWidget> owner = BoxOwner();
  // File names, captions and messages are shown as written.
  Dialogs().Tell({.owner = owner,
                  .title = title,
                  .text = QText(text),
                  .icon = static_cast<QMessageBox::Icon>(icon),
                  .button = static_cast<QMessageBox::StandardButton>(button),
                  .format = Qt::PlainText});
  if (owner != nullptr && owner->isVisible()) owner->activateWindow();
}

void TMain::ShowInfo(const std::string& text) {
  ShowBox(QMessageBox::Information, windowTitle(), text, QMessageBox::Yes);
}

void TMain::ShowMessage(const std::string& text) {
  ShowBox(QMessageBox::NoIcon, windowTitle(), text, QMessageBox::Ok);
}

void TMain::SetCaption(const std::string& text) {
  // The title's marker character for other instances is not shown.
  QString title = QText(text);
  // Every character with code 1 is stripped from the title before it is shown.
  title.remove(QChar(1));
  setWindowTitle(title);
}

void TMain::ClearBoardImage() {
  box->Clear();
  box->update();
}

void TMain::HideProgressBar() {
  qv::HideProgressBar();
}
void TMain::HidePlaybackCursor() {
  qv::HidePlaybackCursor();
}

void TMain::SetSaveCommands(bool enabled) {
  Command(TCommand::sbSavereplay).setEnabled(enabled);
  SetCountersSaveCommandsEnabled(enabled);
  Command(TCommand::btnSaveBoard).setEnabled(enabled);
  Command(TCommand::btnPreviewReplay).setEnabled(enabled);
}

void TMain::DisableSaveCommands() {
  SetCountersGreen(false);
  RenderCounters();
  SetSaveCommands(false);
}

void TMain::EnableSaveCommands() {
  SetSaveCommands(true);
}

namespace {
void SetStayOnTop(QWidget* window, bool onTop) {
  // Changing the flag hides the window, so an unchanged flag does nothing, and only a window that
  // was visible is shown again.
  if (window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop) return;
  const bool shown = window->isVisible();
  window->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);  // hides the window
  if (shown) window->show();
}
}  // namespace

QWidget& TMain::BoardPanel() {
  return *pBox;
}

void TMain::AddStayOnTopWindow(QWidget* window) {
  // Held as QPointer, so windows destroyed since are skipped by ApplyAlwaysOnTop; entries are
  // never removed.
  onTopWindows_.emplace_back(window);
}

void TMain::ApplyAlwaysOnTop() {
  for (const QPointer<QWidget>& window : onTopWindows_)
    if (window) SetStayOnTop(window, Options.doAlwaysOnTop);
  SetStayOnTop(this, Options.doAlwaysOnTop);
  // Window positions are restored only after every window has had its flag changed and been shown
  // again.
  RestoreWindowPositions();
}

}  // namespace qv
