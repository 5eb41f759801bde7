/*
 * This is a small stay-on-top tool window that mirrors the replay core's progress bar. The
 * constructor builds fixed-position buttons, two sliders and two labels, registers the window as
 * the core's view and shows ProgressBarState. The core then drives it through StateChanged, Show
 * and Hide, while the buttons and the speed slider call core functions directly. Arrow keys on the
 * sliders are caught by the event filter instead of moving the sliders themselves. The position is
 * kept on the primary screen when the bar is shown and is saved to Options whenever the visible
 * window moves.
 */
#include "gui/replay/FProgressBar.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QSlider>
#include <QToolButton>
#include <QWindow>

#include <memory>
#include <utility>

#include "base/CaptionBindings.h"
#include "base/DateTime.h"
#include "base/FCap.h"
#include "base/Options.h"
#include "base/Screen.h"
#include "engine/GameState.h"
#include "engine/MouseMoves.h"
#include "flows/NewGame.h"
#include "gui/kit/Dialogs.h"
#include "gui/kit/QtText.h"
#include "gui/main/MainWindow.h"
#include "gui/replay/PlaybackCursor.h"

namespace qv {
namespace {

enum class TGlyph { Restart, Pause, Stop };

// The buttons' pictures: a bar and a triangle back to the start, two bars,
// a square.
QIcon GlyphIcon(TGlyph glyph) {
  // Each picture is painted in black on a transparent 16×16 pixmap, with no outline.
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  switch (glyph) {
    case TGlyph::Restart:
      p.drawRect(3, 3, 2, 10);
      // The triangle points left, with its tip at x 6, next to the bar drawn at x 3.
      p.drawPolygon(QPolygon({{12, 3}, {12, 13}, {6, 8}}));
      break;
    case TGlyph::Pause:
      p.drawRect(4, 3, 3, 10);
      p.drawRect(9, 3, 3, 10);
      break;
    case TGlyph::Stop:
      p.drawRect(4, 4, 8, 8);
      break;
  }
  return QIcon(pixmap);
}

QToolButton* FlatButton(QWidget* parent, const char* name, TGlyph glyph, int x) {
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setAutoRaise(true);
  b->setIcon(GlyphIcon(glyph));
  // A click on these buttons leaves keyboard focus where it was.
  b->setFocusPolicy(Qt::NoFocus);
  // Every button sits at y 3 and is 24 pixels square; the callers place them 24 pixels apart, at x
  // 2, 26 and 50.
  b->setGeometry(x, 3, 24, 24);
  return b;
}

QSlider* TrackBar(QWidget* parent, const char* name, int tickInterval) {
  auto* t = new QSlider(Qt::Horizontal, parent);
  t->setObjectName(name);
  t->setTickPosition(QSlider::TicksBelow);
  t->setTickInterval(tickInterval);
  // The arrow keys are handled here, not by the slider's own steps.
  t->setSingleStep(0);
  // With a page step of 0, clicks on the groove move nothing either.
  t->setPageStep(0);
  return t;
}

}  // namespace

// Having no parent makes the bar a top-level tool window; TToolWindow gets the widget itself.
TProgressBar::TProgressBar()
    : QWidget(nullptr, Qt::Tool | AlwaysOnTopFlag() | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      TToolWindow(static_cast<QWidget&>(*this)) {
  setObjectName("ProgressBar");
  setFixedSize(kClientWidth, kClientHeight);
  BuildControls();
  // The view is registered after the controls are connected and before any state is shown.
  SetProgressBarView(this);
  // The valueChanged connection already exists, so this also calls PlaybackSpeedChanged with the
  // real-time speed.
  trSpeed->setValue(kSpeedRealTime);
  ShowState(ProgressBarState());
  PlaceOnScreen();
  // The title is bound before ApplyCaptions runs, so it is set now and again whenever the progress
  // bar's captions are applied.
  BindCaptions(TCaptionWindow::ProgressBar)
      .Add("ProgressBar", kCapReplayProgressControlBar,
           [this](const std::string& caption) { ApplyCaption(caption); });
  ApplyCaptions(TCaptionWindow::ProgressBar);
}

// The bar has no close box of its own: it stays while the playback runs and
// goes with it (a new game), also when a window manager offers a close box.
void TProgressBar::closeEvent(QCloseEvent* event) {
  // Ignoring the event keeps the window open.
  event->ignore();
}

TProgressBar::~TProgressBar() {
  // The captions are unbound and the core's view is cleared, so neither calls into a destroyed
  // bar.
  UnbindCaptions(TCaptionWindow::ProgressBar);
  SetProgressBarView(nullptr);
}

void TProgressBar::BuildControls() {
  RestartBtn = FlatButton(this, "RestartBtn", TGlyph::Restart, 2);
  PauseBtn = FlatButton(this, "PauseBtn", TGlyph::Pause, 26);
  StopBtn = FlatButton(this, "StopBtn", TGlyph::Stop, 50);
  trSpeed = TrackBar(this, "trSpeed", 10);
  trSpeed->setRange(kSpeedMin, kSpeedMax);
  trSpeed->setGeometry(76, 2, 110, 26);
  lSpeed = new QLabel(this);
  lSpeed->setObjectName("lSpeed");
  lSpeed->setGeometry(188, 7, 40, 16);
  trProgress = TrackBar(this, "trProgress", 100);
  // This placeholder range stays until the first ShowState sets the real one.
  trProgress->setRange(100, 100);
  trProgress->setGeometry(230, 2, 220, 26);
  lProgress = new QLabel(this);
  lProgress->setObjectName("lProgress");
  lProgress->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  lProgress->setGeometry(452, 7, 48, 16);
  // The filter sees the sliders' key presses before the sliders do.
  trSpeed->installEventFilter(this);
  trProgress->installEventFilter(this);
  connect(RestartBtn, &QToolButton::clicked, this, [] { RestartBtnClick(); });
  connect(PauseBtn, &QToolButton::clicked, this, [] { PauseBtnClick(); });
  connect(StopBtn, &QToolButton::clicked, this, [] { StopBtnClick(); });
  // Every change of the speed slider, including one made by arrow keys or by setValue, reaches the
  // core.
  connect(trSpeed, &QSlider::valueChanged, this, [](int p) { PlaybackSpeedChanged(p); });
}

void TProgressBar::ApplyCaption(const std::string& caption) {
  setWindowTitle(QText(caption));
}

void TProgressBar::PlaceOnScreen() {
  move(ProgressBarPlace().topLeft());
}

// posProgressBarX/Y, kept on the screen.
QRect ProgressBarPlace() {
  const TScreenSize screen = PrimaryScreenSize();
  const int w = TProgressBar::kClientWidth, h = TProgressBar::kClientHeight;
  int x = Options.posProgressBarX, y = Options.posProgressBarY;
  if (x < 0) x = 0;
  if (y < 0) y = 0;
  // A bar that would cross the right or bottom edge is pulled back. Example: on a 1920-wide
  // screen, x 1600 plus width 503 is over 1920, so x becomes 1417.
  if (x + w > screen.width) x = screen.width - w;
  if (y + h > screen.height) y = screen.height - h;
  return {x, y, w, h};
}

void TProgressBar::StateChanged() {
  ShowState(ProgressBarState());
}

void TProgressBar::ShowState(const TProgressBarState& state) {
  {
    // No valueChanged is sent while the range changes; the value set just after is not blocked.
    const QSignalBlocker block(trProgress);
    trProgress->setRange(state.minimum, state.maximum);
  }
  trProgress->setValue(state.position);
  lProgress->setText(QText(state.progressLabel));
  lSpeed->setText(QText(state.speedLabel));
  // The track bars are only ever shown here and never hidden.
  if (state.trackBarsShown) {
    trSpeed->show();
    trProgress->show();
  }
}

void TProgressBar::Show() {
  // The bar is placed only when it is hidden, so a visible bar the user moved stays where it is.
  if (!isVisible()) PlaceOnScreen();
  show();
}

void TProgressBar::Hide() {
  hide();
}

void TProgressBar::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  // Where the user leaves the window is where it shows next time.
  if (isVisible()) Options.posProgressBarX = x(), Options.posProgressBarY = y();
}

bool TProgressBar::eventFilter(QObject* watched, QEvent* event) {
  // Events that are not key presses, and keys other than Left and Right, go on to the base filter.
  if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
  const int key = static_cast<QKeyEvent*>(event)->key();
  if (key != Qt::Key_Left && key != Qt::Key_Right) return QWidget::eventFilter(watched, event);
  if (watched == trSpeed)
    trSpeedKeyDown(key == Qt::Key_Right);
  else if (watched == trProgress)
    trProgressKeyDown(key == Qt::Key_Right);
  // Returning true consumes the arrow key on any watched slider.
  return true;
}

void TProgressBar::trSpeedKeyDown(bool right) {
  // Speed keys do nothing outside playback.
  if (!PlaybackMode) return;
  trSpeed->setValue(SpeedAfterKey(trSpeed->value(), right));
}

// Moves the bar only; the next tick sets it back to the playback's time.
void TProgressBar::trProgressKeyDown(bool right) {
  const int position = ProgressAfterKey(trProgress->value(), trProgress->maximum(), right);
  trProgress->setValue(position);
  // The value is read back after the slider clamps it to its range.
  const int shown = trProgress->value();
  // Example: a position of 12345 passes 123 and 45 to FormatGameTime.
  lProgress->setText(
      QText(FormatGameTime(static_cast<uint16_t>(shown / 100), static_cast<uint8_t>(shown % 100))));
}

void PlayVideoBtnClick(QWidget* dialogParent) {
  // The current game ends before the dialog opens.
  NewBtnClick();
  const std::optional<QString> name =
      Dialogs().ChooseOpenFile({.owner = dialogParent,
                                .folder = QText(Options.LastPath),
                                .filter = "Gridprowler Quorvex Video File (QVF)|*.qvf *.QVF *.Qvf",
                                .defaultSuffix = "qvf"});
  // A cancelled dialog passes an empty name.
  PlayVideoFileChosen(name ? StdText(*name) : std::string());
}

void InstallPlayback(IMainWindow& main, std::function<void()> makeBar, const std::string& commandLineFile) {
  auto* cursor = new TPlaybackCursor(&main.BoardPanel(), std::move(makeBar));
  SetPlaybackHost(cursor);
  ProgressBarFormCreate(commandLineFile);
}

std::unique_ptr<TProgressBar> MakeProgressBar(IMainWindow& main) {
  auto bar = std::make_unique<TProgressBar>();
  // The main window's widget is handed to the bar through SetMainWindow.
  bar->SetMainWindow(&main.Window());
  return bar;
}

}  // namespace qv
