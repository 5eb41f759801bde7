/*
 * Connects the shell's boss key and screenshot logic to the Qt main window.
 * InstallBossKeyAndScreenshots creates a hot-key component owned by the main window, whose
 * key-down toggles the boss key. It also creates a TBossKeyWindows, parented to the main window,
 * that registers itself as the window operations the boss key calls. Screenshots go through
 * MakeScreenshot with a callback that reads the primary screen or the foreground window's frame,
 * falling back to the window drawing itself, and turns the picture into packed RGB rows. The
 * pointer acceleration read from X11 sets the Mouse Speed item's check mark and tips.
 */
#include "gui/main/BossKeyUi.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QWidget>

#include <cstring>
#include <utility>

#include "engine/GameFlow.h"
#include "gui/components/GlobalHotKey.h"
#include "gui/kit/QtText.h"
#include "gui/kit/ToolWindow.h"
#include "gui/main/FMain.h"
#include "gui/platform/XcbHotKeys.h"
#include "gui/platform/XcbWindowHints.h"
#include "shell/BossKey.h"
#include "shell/MouseSettings.h"

namespace qv {
namespace {

constexpr uint16_t kBossHotKey = 0x8071;  // Alt+F2

// Parented to the main window, so it is destroyed with it, and the destructor withdraws the
// registration the constructor made.
class TBossKeyWindows : public QObject, public IBossKeyWindows {
 public:
  TBossKeyWindows(TMain& main, TGlobalHotKey& hotKey, TBossWindowLookup windowOf)
      : QObject(&main), main_(main), hotKey_(hotKey), windowOf_(std::move(windowOf)) {
    SetBossKeyWindows(this);
  }
  ~TBossKeyWindows() override { SetBossKeyWindows(nullptr); }

  void EnableMainWindow() override { main_.setEnabled(true); }
  void HideWindow(TBossWindow window) override {
    // Without a lookup (the default empty function) nothing is hidden, and the lookup may return
    // nullptr for a window not built yet.
    if (!windowOf_) return;
    if (QWidget* w = windowOf_(window)) w->hide();
  }
  void HideMainWindow() override {
    // Without the system-wide key nothing could bring a hidden window back:
    // the window then only goes to the task bar.
    if (hotKey_.Registered())
      main_.hide();
    else
      main_.showMinimized();
  }
  // Shown normal, raised and active whatever state the window was left in:
  // a window the program minimised (Help > Index) and the player restored
  // would otherwise be mapped minimised again.
  void ShowMainWindow() override {
    StartNormalOnNextShow(main_);
    main_.showNormal();
    main_.raise();
    main_.activateWindow();
    // The immediate activation may be overtaken by the window manager choosing another window, so
    // it is asked for again once pending events are handled.
    ActivateSoon(&main_);
  }

 private:
  TMain& main_;
  TGlobalHotKey& hotKey_;
  TBossWindowLookup windowOf_;
};

// Each row is copied with exactly width × 3 bytes, because QImage scan lines are padded to a
// multiple of four bytes: a picture 5 wide has 15 bytes of pixels in a 16-byte scan line, and the
// output keeps only the 15.
TRgbImage FromQImage(const QImage& source) {
  const QImage image = source.convertToFormat(QImage::Format_RGB888);
  TRgbImage out{image.width(), image.height(), {}};
  const size_t row = static_cast<size_t>(image.width()) * 3;
  out.pixels.resize(row * static_cast<size_t>(image.height()));
  for (int y = 0; y < image.height(); ++y)
    std::memcpy(out.pixels.data() + row * y, image.constScanLine(y), row);
  return out;
}

// The foreground window's outer rectangle, read from the screen; where the
// screen cannot be read (Wayland, offscreen) the window draws itself.
std::optional<TRgbImage> CaptureForeground(TMain& main) {
  QWidget* window = QApplication::activeWindow();
  if (!window) window = &main;
  // QRect::right() and bottom() are inclusive, hence the +1: a frame at x 100 and 200 wide has
  // right() 299 and is passed as 300, giving a width of 200.
  const QRect frame = window->frameGeometry();
  if (auto picture = CaptureScreenRect(frame.left(), frame.top(), frame.right() + 1, frame.bottom() + 1))
    return picture;
  // grab() renders only the widget itself, so this fallback picture has no window-manager frame.
  const QPixmap drawn = window->grab();
  if (drawn.isNull()) return std::nullopt;
  return FromQImage(drawn.toImage());
}

std::optional<TRgbImage> CaptureFullScreen() {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return std::nullopt;
  const QRect all = screen->geometry();
  return CaptureScreenRect(0, 0, all.width(), all.height());
}

void ShowMouseSpeedState(TMain& main) {
  QAction* item = &main.Command(TCommand::MouseSpeed);
  std::optional<TPointerControl> pointer;
  // Outside xcb, or without the X11 interface, the pointer stays empty, so the item is set from no
  // acceleration and a threshold of 0.
  if (QGuiApplication::platformName() == "xcb")
    if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
      pointer = ReadPointerControl(x11->connection());
  std::optional<std::pair<uint16_t, uint16_t>> acceleration;
  if (pointer) acceleration = std::pair{pointer->numerator, pointer->denominator};
  item->setChecked(MouseSpeedChecked(acceleration));
  const QString text = QText(MouseSpeedText(acceleration, pointer ? pointer->threshold : 0));
  item->setToolTip(text);
  item->setStatusTip(text);
}

}  // namespace

std::function<void()> MouseSettingsCommand() {
  const auto command = FindMouseSettingsCommand(DesktopDataFolders());
  if (!command) return {};
  // The found command is copied into the lambda: args[0] is the program and the remaining entries
  // are its arguments; the game is stopped before the program starts.
  return [args = *command] {
    GameFlow().StopGame();
    QStringList rest;
    for (size_t i = 1; i < args.size(); ++i) rest << QText(args[i]);
    QProcess::startDetached(QText(args[0]), rest);
  };
}

void ScreenshotCommand(TMain& main, TScreenshotKind kind) {
  MakeScreenshot(kind, [&main](TScreenshotKind k) {
    return k == TScreenshotKind::Full ? CaptureFullScreen() : CaptureForeground(main);
  });
}

std::optional<TRgbImage> CaptureScreenRect(int left, int top, int right, int bottom) {
  // An empty or inverted rectangle yields nothing, as does a missing screen.
  if (right <= left || bottom <= top) return std::nullopt;
  QScreen* screen = QGuiApplication::screenAt(QPoint(left, top));
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return std::nullopt;
  const QRect area = screen->geometry();
  // The screen is picked by the rectangle's top-left corner, falling back to the primary screen,
  // and the global coordinates are made relative to that screen's origin.
  const QPixmap grabbed =
      screen->grabWindow(0, left - area.left(), top - area.top(), right - left, bottom - top);
  // A null grab, or one smaller than asked for (for example a rectangle reaching past the chosen
  // screen), counts as unreadable, so CaptureForeground falls back to grab().
  if (grabbed.isNull() || grabbed.width() != right - left || grabbed.height() != bottom - top)
    return std::nullopt;
  return FromQImage(grabbed.toImage());
}

void InstallBossKeyAndScreenshots(TMain& main, TBossWindowLookup windowOf) {
  auto* hotKey = new TGlobalHotKey(&main);
  hotKey->setObjectName("bossBtn");
  // The key code and shift state are ignored; each press only toggles the boss key.
  hotKey->SetOnKeyDown([](TGlobalHotKey&, uint16_t&, TShiftState) { ToggleBossKey(); });
  hotKey->SetHotKey(kBossHotKey);
  // Not stored: owned through its QObject parent, the main window.
  new TBossKeyWindows(main, *hotKey, std::move(windowOf));
  ShowMouseSpeedState(main);
}

}  // namespace qv
