#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QFontInfo>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTimer>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "base/CaptionBindings.h"
#include "base/FCap.h"
#include "base/Options.h"
#include "engine/GameState.h"
#include "engine/GameTimer.h"
#include "gui/kit/BoardCanvas.h"
#include "gui/kit/Pictures.h"
#include "gui/main/FMain.h"
#include "support/Fakes.h"
#include "support/QtApp.h"
#include "support/Widgets.h"

namespace qv {
namespace {

[[maybe_unused]] ::testing::Environment* const kQtEnvironment = test::AddQtApp<QApplication>();

// Whether the image holds `picture` with its top-left corner at (x, y).
bool Shows(const QImage& image, int x, int y, const QImage& picture) {
  return image.copy(x, y, picture.width(), picture.height()) == picture;
}

void Mouse(QWidget* target, QEvent::Type type, Qt::MouseButton button, QPoint at) {
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
  QMouseEvent event(type, QPointF(at), QPointF(target->mapToGlobal(at)), button, held, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &event);
}

class FMainTest : public test::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    Options.doBitBlt = true;
    Options.doTimer = true;
    GameMode = gmBeginner;
    window = std::make_unique<TMain>();
    window->ReloadInterface();
    ResetDisplayBoard();
    window->PaintBoard();
  }
  void TearDown() override {
    window.reset();
    CoreTest::TearDown();
  }
  const QImage& board() const { return W<TBoardCanvas>("box")->Image(); }
  // A menu title as the player sees it: the access key's "&" is not shown,
  // "&&" shows one "&".
  QString Shown(const char* menu) const {
    const QString title = W<QMenu>(menu)->title();
    QString shown;
    for (qsizetype i = 0; i < title.size(); ++i) {
      if (title[i] == QLatin1Char('&') && ++i == title.size()) break;
      shown += title[i];
    }
    return shown;
  }
  QKeySequence AccessKey(const char* menu) const { return QKeySequence::mnemonic(W<QMenu>(menu)->title()); }
  bool CellShows(int x, int y, int picture) const {
    return Shows(board(), x * 16, y * 16, CellPicture(Options.skinNumber, picture));
  }

  // A widget of the window, found by its object name.
  template <class T>
  T* W(const char* name) const {
    return test::Child<T>(*window, name);
  }
  std::unique_ptr<TMain> window;
};

TEST_F(FMainTest, ReloadInterfaceLaysOutEachLevel) {
  struct Case {
    TGameMode mode;
    bool panel;
    int boxW, boxH, clientW, clientH, timerLeft, faceLeft;
    const char* checked;
  } const cases[] = {
      {gmBeginner, false, 128, 128, 152, 195, 85, 54, "BeginnerBtn"},
      {gmIntermediate, true, 256, 256, 280, 351, 213, 118, "IntermediateBtn"},
      {gmExpert, false, 480, 256, 504, 323, 437, 230, "ExpertBtn"},
  };
  for (const Case& c : cases) {
    GameMode = c.mode;
    Options.ShowIDText = c.panel;
    window->ReloadInterface();
    EXPECT_EQ(W<TBoardCanvas>("box")->size(), QSize(c.boxW, c.boxH));
    EXPECT_EQ(window->centralWidget()->size(), QSize(c.clientW, c.clientH));
    EXPECT_EQ(W<QFrame>("pTimer")->x(), c.timerLeft);
    EXPECT_EQ(W<TImageView>("bNewGame")->x(), c.faceLeft);
    EXPECT_EQ(W<QLabel>("NameLabel")->isVisibleTo(window.get()), c.panel);
    for (const TCommand item :
         {TCommand::BeginnerBtn, TCommand::IntermediateBtn, TCommand::ExpertBtn, TCommand::CustomBtn})
      EXPECT_EQ(window->Command(item).isChecked(), CommandName(item) == std::string(c.checked)) << c.checked;
  }
  // A custom board keeps its size; the clock restarts at 0 with the zero-timer aid.
  GameMode = gmCustom;
  BoardMaxX = BoardMaxY = 29;
  Options.doZeroTimer0 = true;
  GameClock = {55, 5};
  window->ReloadInterface();
  EXPECT_EQ(W<TBoardCanvas>("box")->size(), QSize(480, 480));
  EXPECT_EQ(GameClock, (TGameClock{0, 0}));
  EXPECT_TRUE(window->Command(TCommand::CustomBtn).isChecked());
}

// The player panel's text keeps Arial's widths: Arial itself, or a face of
// its metrics where Arial is not installed.
TEST_F(FMainTest, PlayerPanelFaceHasArialsMetrics) {
  const QFontInfo face(W<QLabel>("NameLabel")->font());
  EXPECT_EQ(face.pixelSize(), 13);
  // A family that two foundries ship is named with its foundry: "Nimbus Sans [UKWN]".
  const QString family = face.family().section(QStringLiteral(" ["), 0, 0);
  EXPECT_TRUE(QStringList({"Arial", "Liberation Sans", "Arimo", "Nimbus Sans"}).contains(family))
      << face.family().toStdString();
}

TEST_F(FMainTest, LedDisplaysShowCounterAndClock) {
  auto ledShows = [](const QImage& led, const char* text) {
    for (int i = 0; i < 3; ++i) {
      const int glyph = text[i] == '-' ? 1 : 2 + (text[i] - '0');
      if (!Shows(led, i * 13, 0, LedGlyph(0, glyph))) return false;
    }
    return true;
  };
  for (int x = 0; x < 8; ++x) DisplayBoard(x, 0) = cellFlag;
  for (int x = 0; x < 5; ++x) DisplayBoard(x, 1) = cellFlag;  // 13 flags, 10 mines
  window->PaintMinesCounter();
  EXPECT_TRUE(ledShows(W<TImageView>("iBombs")->Image(), "-03"));

  Options.doShowTenths = true;
  const QRgb red = kTimerPointRed;
  struct Case {
    TGameClock clock;
    const char* digits;
    int pointLeft;  // -1: no point
  } const cases[] = {{{9, 99}, "999", 12}, {{10, 5}, "100", 25}, {{100, 50}, "100", -1}};
  for (const Case& c : cases) {
    GameClock = c.clock;
    window->PaintTimer();
    const QImage& led = W<TImageView>("iTimer")->Image();
    EXPECT_EQ(led.pixel(12, 21) == red, c.pointLeft == 12) << c.digits;
    EXPECT_EQ(led.pixel(26, 22) == red, c.pointLeft == 25) << c.digits;
    // Apart from the 2 x 2 point the glyphs are untouched.
    QImage plain = led;
    if (c.pointLeft >= 0)
      for (int y = 21; y < 23; ++y)
        for (int x = c.pointLeft; x < c.pointLeft + 2; ++x) plain.setPixel(x, y, 0xff000000);
    EXPECT_TRUE(ledShows(plain, c.digits)) << c.digits;
  }
  // The second digit skin draws other glyphs.
  Options.skinTimerNumber = 1;
  window->PaintTimer();
  EXPECT_TRUE(Shows(W<TImageView>("iTimer")->Image(), 0, 0, LedGlyph(1, 2 + 1)));
  EXPECT_NE(LedGlyph(0, 3), LedGlyph(1, 3));
}

TEST_F(FMainTest, ChangedCellsPaintDrawsOnlyWhatChanged) {
  for (bool blit : {true, false}) {
    Options.doBitBlt = blit;
    ResetDisplayBoard();
    window->PaintBoard();
    EXPECT_TRUE(CellShows(0, 0, cellClosed));
    // A marker in an unchanged cell survives: that cell is not drawn again.
    W<TBoardCanvas>("box")->Image().setPixel(5 * 16 + 7, 5 * 16 + 7, 0xff123456);
    DisplayBoard(2, 3) = cellOpen3;
    DisplayBoard(7, 7) = cellFlag;
    window->PaintChangedCells();
    EXPECT_TRUE(CellShows(2, 3, cellOpen3)) << blit;
    EXPECT_TRUE(CellShows(7, 7, cellFlag)) << blit;
    EXPECT_EQ(board().pixel(5 * 16 + 7, 5 * 16 + 7), 0xff123456u) << blit;
    EXPECT_EQ(PaintedBoard(2, 3), cellOpen3);
    // The full painting draws every cell again.
    window->PaintBoard();
    EXPECT_TRUE(CellShows(5, 5, cellClosed));
  }
  // Outside the used part of the canvas nothing is drawn: after a wider
  // board the canvas keeps its size, and the narrower board leaves the rest.
  const int maxX = BoardMaxX;
  BoardMaxX = maxX + 2;
  window->PaintBoard();
  BoardMaxX = maxX;
  W<TBoardCanvas>("box")->Image().setPixel((maxX + 1) * 16 + 3, 3, 0xff123456);
  window->PaintBoard();
  EXPECT_EQ(board().pixel((maxX + 1) * 16 + 3, 3), 0xff123456u);
}

TEST_F(FMainTest, TheCanvasGrowsWithTheBoardAndKeepsWhatWasDrawn) {
  const int maxX = BoardMaxX, maxY = BoardMaxY;
  window->PaintBoard();
  EXPECT_EQ(board().size(), QSize((maxX + 1) * 16, (maxY + 1) * 16));  // only the board in use
  W<TBoardCanvas>("box")->Image().setPixel(3, 3, 0xff123456);
  BoardMaxX = BoardMaxY = 29;
  window->PaintChangedCells();
  EXPECT_EQ(board().size(), QSize(480, 480));
  EXPECT_EQ(board().pixel(3, 3), 0xff123456u);  // what was drawn is kept
  EXPECT_TRUE(CellShows(29, 29, cellClosed));
}

TEST_F(FMainTest, PaintChangedCellsWithoutChangeStillUpdatesLeds) {
  Options.doShowTenths = false;
  GameClock = {42, 0};
  DisplayBoard(0, 0) = cellFlag;
  PaintedBoard(0, 0) = cellFlag;  // already painted: no cell differs
  window->PaintChangedCells();
  EXPECT_TRUE(Shows(W<TImageView>("iBombs")->Image(), 26, 0, LedGlyph(0, 2 + 9)));  // "009"
  EXPECT_TRUE(Shows(W<TImageView>("iTimer")->Image(), 13, 0, LedGlyph(0, 2 + 4)));  // "042"
  EXPECT_TRUE(CellShows(0, 0, cellClosed));  // the cell itself was not drawn
  // With the clock display off, play does not update the timer.
  Options.doTimer = false;
  GameClock = {77, 0};
  window->PaintChangedCells();
  EXPECT_TRUE(Shows(W<TImageView>("iTimer")->Image(), 13, 0, LedGlyph(0, 2 + 4)));
}

TEST_F(FMainTest, WatermarkOnlyWhileAnUnofficialGameRuns) {
  const QRgb white = 0xffffffff, black = 0xff000000;
  // The first letter's top row: "C" has ink at x 1..3 (3 lies on a closed cell's plain face), "CHEAT"'s and
  // "CUSTOM"'s alike.
  auto topLeftInk = [&] { return board().pixel(3, 2); };
  auto bottomRightInk = [&](int d) { return board().pixel(8 * 16 - d + 3, 8 * 16 - 8); };

  Timer().SetEnabled(true);
  window->PaintBoard();  // a standard beginner game: official, no label
  EXPECT_NE(topLeftInk(), white);

  GameMode = gmCustom;  // a custom game without aids
  window->PaintBoard();
  EXPECT_EQ(topLeftInk(), white);
  EXPECT_EQ(bottomRightInk(32), black);

  Options.doShowMinesPos = true;  // any aid: CHEAT
  window->PaintBoard();
  EXPECT_EQ(bottomRightInk(26), black);
  EXPECT_NE(bottomRightInk(32), black);

  // Once the clock stops no label is drawn; the old one stays until its cells are drawn.
  Timer().SetEnabled(false);
  window->PaintChangedCells();
  EXPECT_EQ(topLeftInk(), white);
  window->PaintBoard();
  EXPECT_NE(topLeftInk(), white);
}

TEST_F(FMainTest, ProbabilityHintSquareUnderThePointer) {
  window->show();
  Options.doShowProbabilities = true;
  WaitingFirstClick = 0;
  // (2, 2) has eight closed neighbours: green below 8 each, red above.
  SolutionBoard(3, 3) = cellMine;
  QCursor::setPos(W<TBoardCanvas>("box")->mapToGlobal(QPoint(2 * 16 + 5, 2 * 16 + 9)));
  window->PaintBoard();
  const QRect square(2 * 16 + 2, 2 * 16 + 2, 12, 12);
  EXPECT_EQ(board().pixel(square.topLeft()), kHintGreen);
  EXPECT_EQ(board().pixel(square.bottomRight()), kHintGreen);
  EXPECT_NE(board().pixel(square.right() + 1, square.top()), kHintGreen);  // 12 x 12, inside the cell
  EXPECT_NE(board().pixel(square.left() - 1, square.top()), kHintGreen);
  for (int x = 1; x <= 3; ++x)
    for (int y = 1; y <= 3; ++y) SolutionBoard(x, y) = cellMine;
  window->PaintChangedCells();  // no cell changed: the square is drawn all the same
  EXPECT_EQ(board().pixel(square.center()), kHintRed);

  // Over an opened number, before the first click or off the board: nothing.
  DisplayBoard(2, 2) = cellOpen1;
  window->PaintBoard();
  EXPECT_TRUE(CellShows(2, 2, cellOpen1));
  DisplayBoard(2, 2) = cellClosed;
  WaitingFirstClick = 1;
  window->PaintBoard();
  EXPECT_TRUE(CellShows(2, 2, cellClosed));
  WaitingFirstClick = 0;
  QCursor::setPos(W<TBoardCanvas>("box")->mapToGlobal(QPoint(-20, 5)));
  window->PaintBoard();
  EXPECT_TRUE(CellShows(0, 0, cellClosed));
  EXPECT_TRUE(CellShows(2, 2, cellClosed));
}

TEST_F(FMainTest, BoardForwardsMouseInCanvasPixels) {
  Mouse(W<TBoardCanvas>("box"), QEvent::MouseButtonPress, Qt::LeftButton, QPoint(3 * 16 + 15, 2 * 16));
  EXPECT_EQ(DisplayBoard(3, 2), cellClosedPressed);
  EXPECT_TRUE(CellShows(3, 2, cellClosedPressed));  // painted through the main view
  EXPECT_TRUE(Shows(W<TImageView>("bNewGame")->Image(), 0, 0, FacePicture(imf2)));
  Mouse(W<TBoardCanvas>("box"), QEvent::MouseMove, Qt::NoButton, QPoint(4 * 16, 2 * 16));
  EXPECT_EQ(DisplayBoard(3, 2), cellClosed);
  EXPECT_EQ(DisplayBoard(4, 2), cellClosedPressed);
  Mouse(W<TBoardCanvas>("box"), QEvent::MouseMove, Qt::NoButton, QPoint(-3, 40));  // leaves the board
  EXPECT_EQ(DisplayBoard(4, 2), cellClosed);
  EXPECT_TRUE(CellShows(4, 2, cellClosed));
  EXPECT_FALSE(QCoreApplication::testAttribute(Qt::AA_CompressHighFrequencyEvents));
}

TEST_F(FMainTest, FaceButtonAndLedPanelsStartANewGame) {
  WaitingFirstClick = 0;
  GameOver = 1;
  Mouse(W<TImageView>("bNewGame"), QEvent::MouseButtonPress, Qt::LeftButton, QPoint(5, 5));
  EXPECT_TRUE(Shows(W<TImageView>("bNewGame")->Image(), 0, 0, FacePicture(imf0)));
  EXPECT_EQ(GameOver, 1);
  Mouse(W<TImageView>("bNewGame"), QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(5, 5));
  EXPECT_TRUE(Shows(W<TImageView>("bNewGame")->Image(), 0, 0, FacePicture(imf1)));
  EXPECT_EQ(WaitingFirstClick, 1);
  EXPECT_EQ(GameOver, 0);

  // A release outside the pressed control, or of the right button, starts nothing.
  GameOver = 1;
  Mouse(W<TImageView>("iTimer"), QEvent::MouseButtonPress, Qt::LeftButton, QPoint(2, 2));
  Mouse(W<TImageView>("iTimer"), QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(80, 2));
  Mouse(W<QFrame>("pInfo"), QEvent::MouseButtonPress, Qt::RightButton, QPoint(2, 2));
  Mouse(W<QFrame>("pInfo"), QEvent::MouseButtonRelease, Qt::RightButton, QPoint(2, 2));
  EXPECT_EQ(GameOver, 1);
  EXPECT_TRUE(Shows(W<TImageView>("bNewGame")->Image(), 0, 0, FacePicture(imf1)));
}

TEST_F(FMainTest, MenuCommands) {
  // Every command is one item of the menu, found by its name; none works
  // before it is wired.
  for (const TCommand command : AllCommands()) {
    QAction& action = window->Command(command);
    EXPECT_EQ(action.objectName(), CommandName(command));
    EXPECT_EQ(window->findChild<QAction*>(CommandName(command)), &action);
    EXPECT_FALSE(action.isEnabled()) << CommandName(command);
  }
  EXPECT_EQ(window->Command(TCommand::NewBtn).text(), "New");
  EXPECT_EQ(window->Command(TCommand::NewBtn).shortcut(), QKeySequence(Qt::Key_F2));
  EXPECT_EQ(window->Command(TCommand::MouseSensD).shortcut(),
            QKeySequence(Qt::KeypadModifier | Qt::Key_Minus));
  EXPECT_EQ(window->Command(TCommand::BossKeyBtn).shortcut(), QKeySequence("Alt+F2"));

  // Wiring enables a command; the end-of-game commands wait for the game's end.
  int worked = 0, saves = 0;
  window->ConnectCommand(TCommand::AboutBtn, [&] { ++worked; });
  window->ConnectCommand(TCommand::sbSavereplay, [&] { ++saves; });
  EXPECT_TRUE(window->Command(TCommand::AboutBtn).isEnabled());
  EXPECT_FALSE(window->Command(TCommand::sbSavereplay).isEnabled());
  window->Command(TCommand::AboutBtn).trigger();
  EXPECT_EQ(worked, 1);

  const TCommand saveCommands[] = {TCommand::sbSavereplay, TCommand::btnSaveBoard,
                                   TCommand::btnPreviewReplay};
  window->EnableSaveCommands();
  for (const TCommand command : saveCommands)
    EXPECT_TRUE(window->Command(command).isEnabled()) << CommandName(command);
  window->DisableSaveCommands();
  for (const TCommand command : saveCommands)
    EXPECT_FALSE(window->Command(command).isEnabled()) << CommandName(command);

  // The chat menu: eight commands, a separator, then the format submenu.
  const QList<QAction*> irc = window->findChild<QMenu*>("IRCbtn")->actions();
  ASSERT_EQ(irc.size(), 10);
  EXPECT_EQ(irc[7], &window->Command(TCommand::IRCTodayEXPInfoBtn));
  EXPECT_TRUE(irc[8]->isSeparator());
  EXPECT_EQ(irc[9]->menu(), window->findChild<QMenu*>("ircoutputfrmtBtn"));
  // The format marks follow the setting whenever their menu opens.
  Options.doIRCtype = 1;
  emit window->findChild<QMenu*>("ircoutputfrmtBtn")->aboutToShow();
  EXPECT_TRUE(window->Command(TCommand::ircfrmtCGIBtn).isChecked());
  EXPECT_FALSE(window->Command(TCommand::ircfrmtTXTBtn).isChecked());
}

TEST_F(FMainTest, NarrowBoardShortensWrappedMenuCaptions) {
  SetCaption(kCapGame, "Spielmenue");
  SetCaption(kCapOptions, "Einstellungen");
  SetCaption(kCapHelp0249, "Hilfethemen");
  GameMode = gmExpert;  // wide boards keep their captions
  window->ReloadInterface();
  EXPECT_EQ(Shown("GameMnu"), "Spielmenue");
  GameMode = gmBeginner;
  window->ReloadInterface();
  const QString game = Shown("GameMnu"), options = Shown("OptionsMnu"), help = Shown("HelpMnu");
  EXPECT_TRUE(QString("Spielmenue").startsWith(game));
  EXPECT_TRUE(QString("Einstellungen").startsWith(options));
  EXPECT_TRUE(QString("Hilfethemen").startsWith(help));
  EXPECT_LT(game.size() + options.size() + help.size(), 34);
  const bool minimal = game.size() == 3 && options.size() == 4 && help.size() == 4;
  EXPECT_TRUE(minimal || window->menuBar()->sizeHint().width() <= 152);
  // The whole client area stays below the menu bar.
  EXPECT_EQ(window->height(), 195 + window->menuBar()->heightForWidth(152));
  // The titles keep their access keys in what is left of them.
  EXPECT_EQ(AccessKey("GameMnu"), QKeySequence(Qt::ALT | Qt::Key_S));
  EXPECT_EQ(AccessKey("OptionsMnu"), QKeySequence(Qt::ALT | Qt::Key_E));
  EXPECT_EQ(AccessKey("HelpMnu"), QKeySequence(Qt::ALT | Qt::Key_H));
}

TEST_F(FMainTest, MenuTitlesTakeAccessKeysFromTheirCurrentCaptions) {
  EXPECT_EQ(AccessKey("GameMnu"), QKeySequence(Qt::ALT | Qt::Key_G));
  EXPECT_EQ(AccessKey("OptionsMnu"), QKeySequence(Qt::ALT | Qt::Key_O));
  EXPECT_EQ(AccessKey("HelpMnu"), QKeySequence(Qt::ALT | Qt::Key_H));
  // After a language switch the keys follow the new captions: a letter an
  // earlier title took is passed over, and an "&" stays shown as itself.
  GameMode = gmExpert;  // a wide board: the titles are not shortened
  window->ReloadInterface();
  SetCaption(kCapGame, "Spiel");
  SetCaption(kCapOptions, "Optionen");
  SetCaption(kCapHelp0249, "Sos&Rat");
  ApplyCaptions();
  EXPECT_EQ(AccessKey("GameMnu"), QKeySequence(Qt::ALT | Qt::Key_S));
  EXPECT_EQ(AccessKey("OptionsMnu"), QKeySequence(Qt::ALT | Qt::Key_O));
  EXPECT_EQ(AccessKey("HelpMnu"), QKeySequence(Qt::ALT | Qt::Key_R));
  EXPECT_EQ(Shown("GameMnu"), "Spiel");
  EXPECT_EQ(Shown("HelpMnu"), "Sos&Rat");
  // A level change puts the captions again and keeps the keys.
  GameMode = gmIntermediate;
  window->ReloadInterface();
  EXPECT_EQ(AccessKey("HelpMnu"), QKeySequence(Qt::ALT | Qt::Key_R));
}

TEST_F(FMainTest, ATapOfAltAloneOpensTheGameMenu) {
  window->show();  // a hidden menu bar opens no menu
  QWidget* target = W<TBoardCanvas>("box");
  const auto key = [target](QEvent::Type type, int code, Qt::KeyboardModifiers modifiers) {
    QKeyEvent event(type, code, modifiers);
    QCoreApplication::sendEvent(target, &event);
  };
  const std::vector<std::pair<const char*, std::function<void()>>> between = {
      {"nothing", [] {}},
      {"another key",
       [&] {
         key(QEvent::KeyPress, Qt::Key_F2, Qt::AltModifier);
         key(QEvent::KeyRelease, Qt::Key_F2, Qt::AltModifier);
       }},
      {"a click on the board",
       [&] { Mouse(target, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(5, 5)); }},
      {"the main window losing the keyboard",
       [&] {
         QEvent deactivate(QEvent::WindowDeactivate);
         QCoreApplication::sendEvent(window.get(), &deactivate);
       }},
      {"the main window hidden (the boss key)",
       [&] {
         QHideEvent hide;
         QCoreApplication::sendEvent(window.get(), &hide);
       }},
  };
  for (const auto& [what, event] : between) {
    window->menuBar()->setActiveAction(nullptr);
    // As the keyboard sends them: the state before the press, and with Alt
    // held at the release (the event's modifiers() turn the Alt bit over).
    key(QEvent::KeyPress, Qt::Key_Alt, Qt::NoModifier);
    event();
    key(QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier);
    QAction* opened = window->menuBar()->activeAction();
    EXPECT_EQ(opened, std::string(what) == "nothing" ? W<QMenu>("GameMnu")->menuAction() : nullptr) << what;
  }
  window->menuBar()->setActiveAction(nullptr);
}

TEST_F(FMainTest, InfoBoxHasTheSingleButtonYes) {
  QMessageBox::StandardButtons buttons;
  QString text;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    buttons = box->standardButtons();
    text = box->text();
    box->button(QMessageBox::Yes)->click();
  });
  window->ShowInfo("History is empty");
  EXPECT_EQ(buttons, QMessageBox::Yes);
  EXPECT_EQ(text, "History is empty");
}

TEST_F(FMainTest, PlayerPanelAndCountersHost) {
  EXPECT_EQ(&CountersHost(), static_cast<ICountersHost*>(window.get()));
  Options.ShowIDText = true;
  Options.UserIDText = "Kim Lee<mouse>trackball";
  window->ReloadInterface();
  EXPECT_EQ(window->PlayerCaption(), "Kim Lee");
  ReplayPlayerName = "Replayed Player";  // during playback the replay's player shows
  window->ReloadInterface();
  EXPECT_EQ(W<QLabel>("NameLabel")->text(), "Replayed Player");
  window->SetCountersMenuChecked(true);
  EXPECT_TRUE(window->Command(TCommand::ShowCountersBtn).isChecked());
  int saves = 0;
  window->ConnectCommand(TCommand::sbSavereplay, [&] { ++saves; });
  window->SaveReplay();  // disabled until a game ends
  EXPECT_EQ(saves, 0);
  window->EnableSaveCommands();
  window->SaveReplay();
  EXPECT_EQ(saves, 1);
}

TEST_F(FMainTest, AlwaysOnTopReachesRegisteredWindows) {
  auto dialog = std::make_unique<QWidget>();
  window->AddStayOnTopWindow(dialog.get());
  auto gone = std::make_unique<QWidget>();
  window->AddStayOnTopWindow(gone.get());
  gone.reset();  // a destroyed window is skipped
  Options.doAlwaysOnTop = true;
  window->ApplyAlwaysOnTop();
  EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  Options.doAlwaysOnTop = false;
  window->ApplyAlwaysOnTop();
  EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_FALSE(dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST_F(FMainTest, CaptionAndClearedBoard) {
  window->SetCaption("Gridprowler Quorvex ");
  EXPECT_EQ(window->windowTitle(), "Gridprowler Quorvex ");
  window->ClearBoardImage();
  EXPECT_EQ(board().pixel(0, 0), board().pixel(board().width() - 1, board().height() - 1));
  EXPECT_FALSE(CellShows(0, 0, cellClosed));
}

}  // namespace
}  // namespace qv
