/*
 * Tests DrawMouseChart, which paints a TMouseChart's background, lines and dots into an image, and
 * the show-mouse-path command, which draws the chart onto the main window's board canvas only once
 * a game has ended and its timer has stopped. Each test starts from a small beginner board of
 * closed cells and a magenta image, so any pixel still magenta was never painted.
 */
#include "gui/replay/MouseChartWindow.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>

#include <memory>

#include "core/replay/ReplayFixtures.h"
#include "engine/GameState.h"
#include "engine/GameTimer.h"
#include "gui/kit/BoardCanvas.h"
#include "gui/kit/Pictures.h"
#include "gui/main/FMain.h"
#include "support/QtApp.h"
#include "support/Widgets.h"

namespace qv::test {
namespace {

[[maybe_unused]] ::testing::Environment* const kQtApp = AddQtApp<QApplication>();

// Values as QImage::pixel returns them for Format_RGB32, with the alpha byte always 0xff.
constexpr QRgb kBlackPx = 0xff000000, kWhitePx = 0xffffffff, kLimePx = 0xff00ff00, kRedPx = 0xffff0000,
               kGreyPx = 0xff808080;

class MouseChartWindowTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    ApplyDefaultOptions();
    SetBoard(gmBeginner, 7, 7, {{0, 0}});
    DisplayBoard.Fill(cellClosed);
    // Magenta marks pixels the drawing did not reach.
    image.fill(Qt::magenta);
  }
  QImage image{480, 480, QImage::Format_RGB32};
};

TEST_F(MouseChartWindowTest, BackgroundsFollowTheOptions) {
  TMouseChart chart;
  chart.Background = TChartBackground::Black;
  // Cells are 16 pixels square here, so (20,4) lies in cell (1,0) and (4,4) in cell (0,0).
  DrawMouseChart(image, chart, 8, 8, true);
  EXPECT_EQ(image.pixel(20, 4), kBlackPx);
  EXPECT_EQ(image.pixel(479, 479), kBlackPx);  // the whole image, not only the board

  chart.Background = TChartBackground::Chessboard;
  DrawMouseChart(image, chart, 8, 8, true);
  EXPECT_EQ(image.pixel(4, 4), kBlackPx);    // (0,0) even
  EXPECT_EQ(image.pixel(20, 4), kGreyPx);    // (1,0) odd
  // x 140 is past 8 * 16 = 128, the board's right edge, where the chessboard pattern no longer
  // applies.
  EXPECT_EQ(image.pixel(140, 4), kBlackPx);  // beyond the board's 8 columns

  // Darkened pictures, equal through both drawing ways, differing by parity.
  chart.Background = TChartBackground::DarkenedCells;
  // The last argument picks one of the two drawing ways; both must give the same 128 by 128 board
  // area pixel for pixel.
  DrawMouseChart(image, chart, 8, 8, true);
  const QImage copied = image.copy(0, 0, 128, 128);
  DrawMouseChart(image, chart, 8, 8, false);
  EXPECT_EQ(image.copy(0, 0, 128, 128), copied);
  const QImage& even = DarkenedCellPicture(Options.skinNumber, cellClosed, true);
  EXPECT_EQ(copied.copy(0, 0, 16, 16), even);
  EXPECT_EQ(copied.copy(16, 0, 16, 16), DarkenedCellPicture(Options.skinNumber, cellClosed, false));
  // The darkened picture must differ from the plain cell picture, or the check against
  // DarkenedCellPicture would prove nothing.
  EXPECT_NE(even, CellPicture(Options.skinNumber, cellClosed).convertToFormat(QImage::Format_RGB32));
  EXPECT_NE(even, DarkenedCellPicture(Options.skinNumber, cellClosed, false));
}

TEST_F(MouseChartWindowTest, LinesThenDotsWithLeftOnTop) {
  TMouseChart chart;
  chart.Lines = {{10, 100, 60, 100, {255, 255, 255}}};
  chart.Dots = {{30, 100, {255, 0, 0}}, {200, 200, {255, 0, 0}}, {200, 200, {0, 255, 0}}};
  // The white line runs along y 100 from x 10 to 60; the two dots at 200,200 show that the later,
  // lime one ends on top of the earlier red one.
  DrawMouseChart(image, chart, 8, 8, true);
  EXPECT_EQ(image.pixel(20, 100), kWhitePx);
  EXPECT_EQ(image.pixel(20, 101), kBlackPx);
  EXPECT_EQ(image.pixel(30, 100), kRedPx);  // the dot covers the line
  EXPECT_EQ(image.pixel(200, 200), kLimePx);
  EXPECT_EQ(image.pixel(206, 200), kBlackPx);  // small: radius 2
}

// Wires the show-mouse-path command of a real TMain and records a left press at 40,40 and its
// release at 100,40.
class MouseChartCommandTest : public MouseChartWindowTest {
 protected:
  void SetUp() override {
    MouseChartWindowTest::SetUp();
    main = std::make_unique<TMain>();
    main->ConnectCommand(TCommand::showmousepathBtn, [this] { ShowMousePathCommand(*main); });
    SetEvents({{0, 0, 40, 40, LD}, {0, 1, 100, 40, LU}});
    // A board of 30 x 30 shown before leaves the canvas larger than this board.
    const int maxX = BoardMaxX, maxY = BoardMaxY;
    // Calling Image() while the board is 30 by 30 sizes the canvas for it; after the size is
    // restored, pixels such as 400,400 lie outside this board, and the chart must still clear them
    // to black.
    BoardMaxX = BoardMaxY = 29;
    test::Child<TBoardCanvas>(*main, "box")->Image();
    BoardMaxX = maxX, BoardMaxY = maxY;
    test::Child<TBoardCanvas>(*main, "box")->Image().fill(Qt::magenta);
  }
  void TearDown() override {
    main.reset();
    MouseChartWindowTest::TearDown();
  }
  // Reads the board canvas's image, the place ShowMousePathCommand draws into.
  QRgb At(int x, int y) const { return test::Child<TBoardCanvas>(*main, "box")->Image().pixel(x, y); }
  std::unique_ptr<TMain> main;
};

TEST_F(MouseChartCommandTest, DrawsAfterGameEndOnly) {
  QAction* command = &main->Command(TCommand::showmousepathBtn);
  command->trigger();  // the game has not ended
  // Still magenta: the command drew nothing.
  EXPECT_EQ(At(70, 40), 0xffff00ffu);

  GameOver = 1;
  Timer().SetEnabled(true);  // the clock still runs
  command->trigger();
  EXPECT_EQ(At(70, 40), 0xffff00ffu);
  Timer().SetEnabled(false);

  command->trigger();
  EXPECT_EQ(At(40, 40), kLimePx);  // the dot of the left press
  EXPECT_EQ(At(70, 40), kLimePx);  // the held stretch over the white path
  EXPECT_EQ(At(400, 400), kBlackPx);
}

}  // namespace
}  // namespace qv::test
