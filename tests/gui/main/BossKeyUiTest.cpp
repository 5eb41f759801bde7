/*
 * Tests the boss key and screenshot commands on a shown main window. SetUp puts in a hot-key
 * service that accepts everything, turns the boss key on, then builds the main window and wires
 * the boss key and screenshots to it. The boss key finds the program's windows through the
 * fixture's map, so each test fills that map before triggering the command.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QWidget>

#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

#include "base/Options.h"
#include "gui/components/GlobalHotKey.h"
#include "gui/main/BossKeyUi.h"
#include "gui/main/FMain.h"
#include "shell/BossKey.h"
#include "support/Fakes.h"
#include "support/QtApp.h"

namespace qv {
namespace {
namespace fs = std::filesystem;

[[maybe_unused]] ::testing::Environment* const kQtApp = test::AddQtApp<QApplication>();

// Accepts every registration, as an X server with a free Alt+F2 does.
class AcceptingService : public IHotKeyService {
 public:
  // Accepts without storing anything, so no hot key ever fires: the tests trigger the command
  // themselves.
  bool Register(uint16_t, uint16_t, TGlobalHotKey*, TError*) override { return true; }
  void Unregister(uint16_t) override {}
};

class BossKeyUiTest : public test::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    SetHotKeyService(&service);
    Options.LastPath = home.path().string();
    Options.doEnableBossKey = true;
    main = std::make_unique<TMain>();
    // The map's operator[] gives nullptr for a window kind no test registered.
    InstallBossKeyAndScreenshots(*main, [this](TBossWindow window) { return windows[window]; });
    main->ConnectCommand(TCommand::BossKeyBtn, [] { ToggleBossKey(); });
    main->show();
  }
  void TearDown() override {
    // The window goes first, while the service it was wired with is still set.
    main.reset();
    SetHotKeyService(nullptr);
    CoreTest::TearDown();
  }
  AcceptingService service;
  std::unique_ptr<TMain> main;
  // The program's windows as the composition root gives them to the boss key.
  std::map<TBossWindow, QWidget*> windows;
};

TEST_F(BossKeyUiTest, HidesTheProgramsWindowsAndBringsBackOnlyTheMainWindow) {
  QWidget statistics;
  statistics.setObjectName("History");
  statistics.show();
  windows[TBossWindow::Statistics] = &statistics;
  QWidget stranger;  // not one of the program's named windows
  stranger.show();
  // A disabled main window must come back enabled after hiding.
  main->setEnabled(false);
  main->Command(TCommand::BossKeyBtn).trigger();
  EXPECT_FALSE(main->isVisible());
  EXPECT_FALSE(statistics.isVisible());
  EXPECT_TRUE(stranger.isVisible());
  EXPECT_TRUE(main->isEnabled());
  // The second press shows only the main window: the statistics window stays hidden.
  main->Command(TCommand::BossKeyBtn).trigger();
  EXPECT_TRUE(main->isVisible());
  EXPECT_FALSE(statistics.isVisible());
  EXPECT_EQ(BossKeyActive, 0);
}

TEST_F(BossKeyUiTest, ScreenshotCommandsWritePicturesOfTheWindow) {
  ScreenshotCommand(*main, TScreenshotKind::Jpg);
  ScreenshotCommand(*main, TScreenshotKind::Bmp);
  const fs::path folder = home.path() / "screenshots";
  // The JPEG and BMP files are both numbered 0000, so each format counts its files separately.
  ASSERT_TRUE(fs::exists(folder / "ScreenShot_0000.jpg"));
  std::ifstream bmp(folder / "ScreenShot_0000.bmp", std::ios::binary);
  std::vector<unsigned char> head(26);
  bmp.read(reinterpret_cast<char*>(head.data()), 26);
  ASSERT_TRUE(bmp);
  EXPECT_EQ(head[0], 'B');
  // A BMP header holds the width at bytes 18 to 21 and the height at 22 to 25, little-endian. Only
  // the low two bytes are read, so a width of 300 (0x012C) reads as 0x2C | 0x01 << 8.
  const int width = head[18] | head[19] << 8, height = head[22] | head[23] << 8;
  EXPECT_GE(width, main->width());
  EXPECT_GE(height, main->height());
  EXPECT_TRUE(view.infos.empty());
}

TEST_F(BossKeyUiTest, MouseSpeedShowsUnknownWithoutAnXServerAndStaysDisabled) {
  QAction* speed = &main->Command(TCommand::MouseSpeed);
  EXPECT_FALSE(speed->isEnabled());
  EXPECT_FALSE(speed->isChecked());
  EXPECT_EQ(speed->toolTip(), "unknown");
  EXPECT_FALSE(main->Command(TCommand::MouseSensI).isEnabled());
}

}  // namespace
}  // namespace qv
