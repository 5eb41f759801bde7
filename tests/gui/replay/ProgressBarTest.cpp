/*
 * Tests TProgressBar, the replay control bar, and the free functions that drive it: its initial
 * controls, its refusal to close, its start position kept on a 1024 by 768 screen, how its pause,
 * stop, restart buttons and slider keys steer a recorded game's playback, and how InstallPlayback
 * builds it lazily on first show. Playback ticks reach PlaybackTimerTick through
 * PlaybackClockHost, and replay time moves only when a test advances the fake monotonic clock and
 * calls timerTimer.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QSlider>
#include <QToolButton>

#include <functional>
#include <memory>

#include "base/Options.h"
#include "core/replay/ReplayFixtures.h"
#include "engine/GameClock.h"
#include "engine/GameState.h"
#include "engine/GameTimer.h"
#include "engine/MouseMoves.h"
#include "gui/main/FMain.h"
#include "gui/replay/FProgressBar.h"
#include "gui/replay/PlaybackCursor.h"
#include "replay/Playback.h"
#include "support/Fakes.h"
#include "support/MessageBoxes.h"
#include "support/QtApp.h"
#include "support/Widgets.h"

namespace qv {
namespace {

[[maybe_unused]] ::testing::Environment* const kQtEnvironment = test::AddQtApp<QApplication>();

// Routes the game clock's playback ticks to PlaybackTimerTick.
class PlaybackClockHost : public IClockHost {
 public:
  void PlaybackTick() override { PlaybackTimerTick(); }
};

// Sends only a press, synchronously through sendEvent, so the widget has handled it before the
// next line runs.
void Key(QWidget* target, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &press);
}

class ProgressBarTest : public test::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    // A comma separator makes the labels read "1,00x" and "2,50" as the checks expect.
    Options.TimeDecimalSeparator = ',';
    // The clock host is a fixture member, so it lives for the whole test.
    SetClockHost(&clockHost);
  }
  // A started custom game whose recording ends at 2,50: the preview plays it.
  void RecordedGame() {
    test::SetBoard(gmCustom, 8, 7, {{0, 0}, {3, 4}, {8, 7}});
    DisplayBoard.Fill(cellClosed);
    WaitingFirstClick = 0;
    // Left press and release at 1,00 on 100,100, a move at 1,01, and a right press and release at
    // 2,50 on 40,20.
    test::SetEvents({{1, 0, 100, 100, test::LD},
                     {1, 0, 100, 100, test::LU},
                     {1, 1, 101, 100, 0},
                     {2, 50, 40, 20, test::RD},
                     {2, 50, 40, 20, test::RU}});
  }

  PlaybackClockHost clockHost;
};

TEST_F(ProgressBarTest, CreationSetsControlsCaptionAndHides) {
  TProgressBar bar;
  EXPECT_TRUE(ProgressBarFormCreated());
  EXPECT_FALSE(bar.isVisible());
  EXPECT_EQ(bar.size(), QSize(503, 30));
  EXPECT_EQ(bar.windowTitle(), "Replay Progress Control Bar");
  // Above the main window as its secondary window; above other programs only
  // with "Always on Top", which is off by default.
  EXPECT_FALSE(bar.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(test::Child<QSlider>(bar, "trSpeed")->value(), 20);
  EXPECT_EQ(test::Child<QSlider>(bar, "trSpeed")->minimum(), 1);
  // The speed slider runs from 1 to 41 and starts at 20, which reads 1,00x; 21 reads 1,05x and 41
  // reads 5,00x.
  EXPECT_EQ(test::Child<QSlider>(bar, "trSpeed")->maximum(), 41);
  EXPECT_EQ(test::Child<QSlider>(bar, "trSpeed")->tickInterval(), 10);
  EXPECT_EQ(test::Child<QLabel>(bar, "lSpeed")->text(), "1,00x");
  EXPECT_EQ(test::Child<QLabel>(bar, "lProgress")->text(), "0,00");
  // The progress slider counts hundredths of a second, so 100 is 1,00, the first recorded event.
  EXPECT_EQ(test::Child<QSlider>(bar, "trProgress")->minimum(), 100);
}

// The bar goes with the playback: a close box a window manager offers
// leaves it shown.
TEST_F(ProgressBarTest, TheBarRefusesAClose) {
  TProgressBar bar;
  bar.show();
  // QWidget::close returns false when the close event is ignored.
  EXPECT_FALSE(bar.close());
  EXPECT_TRUE(bar.isVisible());
}

TEST_F(ProgressBarTest, StartPositionIsKeptOnTheScreen) {
  struct Case {
    int x, y;
    QPoint expected;
  };
  for (const Case& c :
       {Case{100, 200, {100, 200}}, Case{-5, -7, {0, 0}}, Case{2000, 900, {1024 - 503, 768 - 30}}}) {
    Options.posProgressBarX = c.x;
    Options.posProgressBarY = c.y;
    TProgressBar bar;
    EXPECT_EQ(bar.pos(), c.expected) << c.x << " " << c.y;
  }
}

TEST_F(ProgressBarTest, ControlsDriveThePlaybackAndShowItsTime) {
  TProgressBar bar;
  RecordedGame();
  btnPreviewReplayClick();
  ASSERT_EQ(PlaybackMode, 1);
  EXPECT_TRUE(bar.isVisible());
  EXPECT_EQ(test::Child<QSlider>(bar, "trProgress")->minimum(), 100);
  // 250 is the last event's time, 2,50.
  EXPECT_EQ(test::Child<QSlider>(bar, "trProgress")->maximum(), 250);
  EXPECT_TRUE(Timer().Enabled());

  timerTimer();  // the first step is due at once
  EXPECT_EQ(test::Child<QSlider>(bar, "trProgress")->value(), 100);
  EXPECT_EQ(test::Child<QLabel>(bar, "lProgress")->text(), "1,00");
  // The left press and release at 1,00 have been played.
  EXPECT_EQ(LeftClicks, 1);

  test::Child<QToolButton>(bar, "PauseBtn")->click();
  EXPECT_FALSE(Timer().Enabled());
  test::Child<QToolButton>(bar, "PauseBtn")->click();
  EXPECT_TRUE(Timer().Enabled());
  // One second on from 1,00 brings the replay to 2,00, which the slider shows as 200.
  monotonic.AdvanceMs(1000);
  timerTimer();
  EXPECT_EQ(test::Child<QSlider>(bar, "trProgress")->value(), 200);
  EXPECT_EQ(test::Child<QLabel>(bar, "lProgress")->text(), "2,00");

  test::Child<QToolButton>(bar, "StopBtn")->click();
  EXPECT_FALSE(Timer().Enabled());
  // Stop rewinds to the start, takes back the played click and leaves the board closed again.
  EXPECT_EQ(test::Child<QSlider>(bar, "trProgress")->value(), 100);
  EXPECT_EQ(LeftClicks, 0);
  EXPECT_EQ(DisplayBoard(6, 6), cellClosed);

  test::Child<QToolButton>(bar, "RestartBtn")->click();
  EXPECT_TRUE(Timer().Enabled());
  // Late ticks catch up: two of them play the whole replay.
  for (int i = 0; i < 2 && Timer().Enabled(); ++i) {
    monotonic.AdvanceMs(1000);
    timerTimer();
  }
  EXPECT_FALSE(Timer().Enabled());
  // Reaching the right click at 2,50 plays the last event, and the timer stops at the end.
  EXPECT_EQ(RightClicks, 1);
}

TEST_F(ProgressBarTest, ArrowKeysStepSpeedAndProgress) {
  TProgressBar bar;
  RecordedGame();
  btnPreviewReplayClick();

  Key(test::Child<QSlider>(bar, "trSpeed"), Qt::Key_Right);
  EXPECT_EQ(test::Child<QSlider>(bar, "trSpeed")->value(), 21);
  EXPECT_EQ(test::Child<QLabel>(bar, "lSpeed")->text(), "1,05x");
  // The timer interval shrinks as the speed grows: 9 ms at 1,05x and 2 ms at 5,00x.
  EXPECT_EQ(Timer().Interval(), 9);
  test::Child<QSlider>(bar, "trSpeed")->setValue(41);
  Key(test::Child<QSlider>(bar, "trSpeed"), Qt::Key_Right);
  // Right on the maximum leaves the speed at 41.
  EXPECT_EQ(test::Child<QSlider>(bar, "trSpeed")->value(), 41);
  EXPECT_EQ(test::Child<QLabel>(bar, "lSpeed")->text(), "5,00x");
  EXPECT_EQ(Timer().Interval(), 2);

  Key(test::Child<QSlider>(bar, "trProgress"), Qt::Key_Right);
  // Right steps progress by 10, that is 0,10 seconds; from 245 the step is cut at the maximum,
  // 250.
  EXPECT_EQ(test::Child<QSlider>(bar, "trProgress")->value(), 110);
  EXPECT_EQ(test::Child<QLabel>(bar, "lProgress")->text(), "1,10");
  test::Child<QSlider>(bar, "trProgress")->setValue(245);
  Key(test::Child<QSlider>(bar, "trProgress"), Qt::Key_Right);
  EXPECT_EQ(test::Child<QSlider>(bar, "trProgress")->value(), 250);
  EXPECT_EQ(test::Child<QLabel>(bar, "lProgress")->text(), "2,50");
}

// The bar as the application owns it: built on the first call.
struct LazyBar {
  explicit LazyBar(TMain& m) : main(m) {}
  TMain& main;
  std::unique_ptr<TProgressBar> bar;
  int builds = 0;
  std::function<void()> Maker() {
    return [this] {
      if (!bar) ++builds, bar = MakeProgressBar(main);
    };
  }
};

TEST_F(ProgressBarTest, TheBarBuiltWhenFirstShownTakesWhatWasSetAndItsPlace) {
  auto main = std::make_unique<TMain>();
  Options.posProgressBarX = -40;  // kept on the screen
  Options.posProgressBarY = 100;
  LazyBar lazy(*main);
  InstallPlayback(*main, lazy.Maker());
  EXPECT_FALSE(ProgressBarFormCreated()) << "created once it is built";
  EXPECT_EQ(lazy.bar, nullptr);
  // The place is already clamped before any bar exists: x -40 becomes 0.
  EXPECT_EQ(ProgressBarPlace(), QRect(0, 100, TProgressBar::kClientWidth, TProgressBar::kClientHeight));
  // Text set while no bar exists is kept and appears once the bar is built.
  SetProgressLabelText("1,80");
  HideProgressBar();
  EXPECT_EQ(lazy.bar, nullptr) << "hiding builds nothing";
  ShowProgressBar();
  ASSERT_NE(lazy.bar, nullptr);
  EXPECT_TRUE(ProgressBarFormCreated());
  TProgressBar& bar = *lazy.bar;
  EXPECT_TRUE(bar.isVisible());
  EXPECT_EQ(test::Child<QLabel>(bar, "lProgress")->text(), "1,80");
  EXPECT_EQ(test::Child<QLabel>(bar, "lSpeed")->text(), "1,00x") << "its speed bar starts at real time";
  EXPECT_EQ(bar.pos(), QPoint(0, 100));
  // From now on the core talks to the bar itself.
  SetProgressLabelText("2,00");
  EXPECT_EQ(test::Child<QLabel>(bar, "lProgress")->text(), "2,00");
  HideProgressBar();
  ShowProgressBar();
  // A second show reuses the bar built by the first.
  EXPECT_EQ(lazy.builds, 1);
  lazy.bar.reset();
  // Destroying the bar clears the created flag again.
  EXPECT_FALSE(ProgressBarFormCreated());
}

TEST_F(ProgressBarTest, InstallWiresCommandsCursorAndWindow) {
  GameMode = gmBeginner;
  auto main = std::make_unique<TMain>();
  main->ReloadInterface();
  LazyBar lazy(*main);
  InstallPlayback(*main, lazy.Maker());
  main->ConnectCommand(TCommand::btnPreviewReplay, [] { btnPreviewReplayClick(); });
  main->ConnectCommand(TCommand::PlayVideoBtn, [&main] { PlayVideoBtnClick(&main->Window()); });
  EXPECT_EQ(lazy.bar, nullptr) << "built when playback first shows it";
  // The playback cursor is a child named "Cur" inside the "pBox" frame, hidden until a playback
  // starts.
  auto* cursor = test::Child<QFrame>(*main, "pBox")->findChild<TPlaybackCursor*>("Cur");
  ASSERT_NE(cursor, nullptr);
  EXPECT_FALSE(cursor->isVisibleTo(test::Child<QFrame>(*main, "pBox")));
  EXPECT_EQ(cursor->size(), QSize(13, 21));

  EXPECT_FALSE(main->Command(TCommand::btnPreviewReplay).isEnabled());  // until a game ends
  RecordedGame();
  main->EnableSaveCommands();
  ASSERT_TRUE(main->Command(TCommand::btnPreviewReplay).isEnabled());
  main->Command(TCommand::btnPreviewReplay).trigger();
  EXPECT_EQ(PlaybackMode, 1);
  TProgressBar* bar = lazy.bar.get();
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->isVisible());
  EXPECT_TRUE(cursor->isVisibleTo(test::Child<QFrame>(*main, "pBox")));
  EXPECT_EQ(cursor->pos(), QPoint(102, 102));

  // Play Video starts a new game before its dialog; a cancelled dialog leaves it at that.
  test::TFakeDialogs dialogs;
  SetDialogs(&dialogs);
  ASSERT_TRUE(main->Command(TCommand::PlayVideoBtn).isEnabled());
  main->Command(TCommand::PlayVideoBtn).trigger();
  EXPECT_EQ(dialogs.fileChoices.size(), 1u);
  EXPECT_EQ(PlaybackMode, 0);
  EXPECT_EQ(WaitingFirstClick, 1);

  // The bar, built for this main window, goes first, then the main window.
  lazy.bar.reset();
  main.reset();
}

}  // namespace
}  // namespace qv
