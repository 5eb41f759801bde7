/*
 * Drives the statistics window THistory through real mouse and keyboard events: the outline of
 * pages, the grid and pie panels, opening and closing, reading the history file again, backup,
 * restore, clear, import and export, language captions, and the search page's filters and sorting.
 * The fixture writes a ten-game history to the temporary home, gives the window a stored position
 * and size and a visible main window, and routes counters, clipboard and every question, note and
 * file chooser to fakes. Each test then opens the window, picks a page with ClickNode, and checks
 * widgets by object name through W, or the fakes, against the history builders that the panels
 * draw from.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/CaptionBindings.h"
#include "base/DebugProtocol.h"
#include "base/FCap.h"
#include "base/Options.h"
#include "core/history/HistoryTestSupport.h"
#include "counters/Clipboard.h"
#include "counters/CountersWindow.h"
#include "engine/GameState.h"
#include "gui/history/FHistory.h"
#include "gui/history/HistorySearchPage.h"
#include "gui/history/PieChart.h"
#include "gui/history/StatGridModel.h"
#include "history/HistoryFile.h"
#include "history/StatisticsPages.h"
#include "shell/LanguageFile.h"
#include "support/CountersFakes.h"
#include "support/Fakes.h"
#include "support/HistoryWindowFakes.h"
#include "support/MessageBoxes.h"
#include "support/QtApp.h"
#include "support/TestFiles.h"
#include "support/Widgets.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// Registering the Qt application as a test environment makes it exist before any widget is built;
// the constant is kept only for that side effect.
[[maybe_unused]] ::testing::Environment* const kQtApp = test::AddQtApp<QApplication>();

void Click(QWidget* target, QPoint at) {
  // The press carries the left button both as the cause and as the held state; the release carries
  // the left button as the cause and NoButton as the state, because no button is held after it,
  // just as a real click reports.
  QMouseEvent press(QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(target, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, target->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(target, &release);
}

// A click at the centre of the widget's own rectangle, which is enough for buttons and check
// boxes.
void Click(QWidget* target) {
  Click(target, target->rect().center());
}

void Key(QWidget* target, int key, const QString& text = QString(),
         Qt::KeyboardModifiers mods = Qt::NoModifier) {
  // A press and a release are both sent, since some widgets act on one and some on the other.
  QKeyEvent press(QEvent::KeyPress, key, mods, text);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, mods, text);
  QApplication::sendEvent(target, &release);
}

// Types a number into a spin box as the player does: all selected, digits, Enter.
void Type(QSpinBox* spin, int value) {
  // Ctrl+A selects the old value so the digits replace it and do not add to it; Return commits the
  // value. For 31 the keys are Ctrl+A, 3, 1, Return.
  Key(spin, Qt::Key_A, "a", Qt::ControlModifier);
  for (QChar c : QString::number(value)) Key(spin, Qt::Key_0 + c.digitValue(), QString(c));
  Key(spin, Qt::Key_Return, "\r");
}

// A history with ties on every level: equal times, equal rates, both styles.
std::vector<THistoryEntry> FixtureGames() {
  using test::Game;
  // Four beginner games, three intermediate and three expert, with equal times and equal rates
  // inside a level and both styles in each.
  return {Game(0, 12, 0, 31, 1, 1),  Game(0, 12, 0, 31, 2, 0),  Game(0, 13, 50, 40, 3, 1),
          Game(0, 10, 50, 20, 4, 0), Game(1, 40, 0, 100, 5, 1), Game(1, 40, 0, 100, 6, 1),
          Game(1, 55, 25, 90, 7, 0), Game(2, 90, 0, 150, 8, 1), Game(2, 120, 99, 180, 9, 0),
          Game(2, 90, 0, 150, 10, 0)};
}

class HistoryWindowTest : public test::CoreTest {
 protected:
  // The stored position and size of 700 x 500 are what the window must open at; the fixture
  // history is written to disk so that opening reads it from the file.
  void SetUp() override {
    CoreTest::SetUp();
    Options.LastPath = home.path().string();
    Options.posHistX = 10;
    Options.posHistY = 20;
    Options.posHistW = 700;
    Options.posHistH = 500;
    SetCountersView(&counters);
    SetClipboard(&clipboard);
    main = std::make_unique<QWidget>();
    main->setGeometry(100, 100, 300, 300);
    main->show();
    window = std::make_unique<THistory>();
    window->SetMainWindow(main.get());
    SetDialogs(&dialogs);
    WriteHistory(FixtureGames());
  }
  void TearDown() override {
    window.reset();
    main.reset();
    // The fake clipboard is a member that dies with the fixture, so it is uninstalled before the
    // core's teardown.
    SetClipboard(nullptr);
    CoreTest::TearDown();
  }

  void WriteHistory(const std::vector<THistoryEntry>& games) {
    std::vector<uint8_t> bytes;
    // The file is the encoded records placed end to end with nothing between them; an empty list
    // gives an empty file.
    for (const THistoryEntry& e : games) test::Append(bytes, EncodeHistoryRecord(e));
    test::WriteBytes(home.path() / "history.dat", bytes);
  }

  void OpenWindow() {
    window->Open();
    // Pending show, layout and resize events are processed so that sizes and visibility are
    // settled before the checks.
    QApplication::processEvents();
  }

  // A click on the node's outline item, as the player selects a page.
  void ClickNode(int node) {
    QTreeWidgetItem* item = nullptr;
    // The whole tree is walked, folded branches included, matching the node number kept in the
    // item's UserRole data; if two items matched, the last would win.
    for (QTreeWidgetItemIterator it(W<QTreeWidget>("PageSeL")); *it; ++it)
      if ((*it)->data(0, Qt::UserRole).toInt() == node) item = *it;
    ASSERT_NE(item, nullptr);
    // Scrolling first makes the item's rectangle valid, so the click lands on it and not on blank
    // viewport.
    W<QTreeWidget>("PageSeL")->scrollToItem(item);
    Click(W<QTreeWidget>("PageSeL")->viewport(), W<QTreeWidget>("PageSeL")->visualItemRect(item).center());
    // A failed ASSERT here returns only from this helper, so callers go on after a failed
    // selection.
    ASSERT_EQ(window->CurrentNode(), node);
  }

  // The texts the view shows: the header row, then every model row.
  static std::vector<std::vector<std::string>> Shown(QTableView* view) {
    const QAbstractItemModel* m = view->model();
    // Row 0 holds the header texts and the model rows follow, so comparing with Texts requires the
    // grid's first row to be exactly the view's header.
    std::vector<std::vector<std::string>> rows(1);
    for (int c = 0; c < m->columnCount(); ++c)
      rows[0].push_back(m->headerData(c, Qt::Horizontal).toString().toStdString());
    for (int r = 0; r < m->rowCount(); ++r) {
      rows.emplace_back();
      for (int c = 0; c < m->columnCount(); ++c)
        rows.back().push_back(m->index(r, c).data().toString().toStdString());
    }
    return rows;
  }
  static std::vector<std::vector<std::string>> Texts(const TStatGrid& g) {
    std::vector<std::vector<std::string>> rows;
    for (int r = 0; r < g.RowCount(); ++r) rows.push_back(g.Row(r));
    return rows;
  }

  test::FakeCountersView counters;
  test::FakeClipboard clipboard;
  std::unique_ptr<QWidget> main;
  // A widget of the window, found by its object name.
  template <class T>
  T* W(const char* name) const {
    return test::Child<T>(*window, name);
  }
  std::unique_ptr<THistory> window;
  test::TFakeDialogs dialogs;
  // These references into the fake dialogs name their roles: the file names the chooser will hand
  // back in turn, the choices it was opened with, the questions asked, the notes shown, the text
  // typed into an input box (nullopt for cancel), and the answer every question gets.
  std::deque<QString>& chosen = dialogs.files;
  std::vector<TFileChoice>& offered = dialogs.fileChoices;
  std::vector<std::string>& questions = dialogs.questions;
  std::vector<std::string>& messages = dialogs.notes;
  std::optional<QString>& typed = dialogs.typed;
  bool& answer = dialogs.answer;
};

TEST_F(HistoryWindowTest, EachNodeShowsThePageItsBuilderMakes) {
  OpenWindow();
  // Every node from 1 through kStatPageCount is visited, and each is checked against what its page
  // definition says its panel is.
  for (int node = 1; node <= kStatPageCount; ++node) {
    SCOPED_TRACE("node " + std::to_string(node));
    ClickNode(node);
    const TStatPanel panel = StatisticsPageDef(node).panel;
    if (panel == TStatPanel::Grid) {
      EXPECT_EQ(W<QStackedWidget>("panels")->currentWidget(), W<QWidget>("pGrid"));
      EXPECT_EQ(W<QLabel>("lGridName")->text().toStdString(), StatisticsPageTitle(node));
      const TStatGrid want = BuildStatisticsGrid(node);
      EXPECT_EQ(Shown(W<QTableView>("sg")), Texts(want));
      // Widths are compared only for columns that both exist and have a stored width, so a grid
      // listing fewer widths than columns does not index out of range.
      for (int c = 0; c < want.ColCount() && c < static_cast<int>(want.ColWidths().size()); ++c)
        EXPECT_EQ(W<QTableView>("sg")->columnWidth(c), want.ColWidths()[static_cast<size_t>(c)]);
      // The rotation timer runs only while a pie is shown; choosing a grid page stops it.
      EXPECT_FALSE(window->Rotator->isActive());
    } else if (panel == TStatPanel::StylePie || panel == TStatPanel::GamesPie) {
      const bool games = panel == TStatPanel::GamesPie;
      EXPECT_EQ(W<QStackedWidget>("panels")->currentWidget(),
                games ? W<QWidget>("pChart2") : W<QWidget>("pChart"));
      EXPECT_EQ((games ? W<TPieChart>("Chart2") : W<TPieChart>("Chart1"))->Slices(),
                BuildStatisticsPie(node));
      EXPECT_EQ((games ? W<QLabel>("lchart2name") : W<QLabel>("lChartName"))->text().toStdString(),
                StatisticsPageTitle(node));
      EXPECT_TRUE(window->Rotator->isActive());
    } else if (panel == TStatPanel::Setup) {
      EXPECT_EQ(W<QStackedWidget>("panels")->currentWidget(), W<QWidget>("pSetup"));
      EXPECT_EQ(W<QLabel>("lSetupName")->text(), "Setup");
    } else {
      // The remaining pages are the search page, which opens with the filter panel showing, only
      // the date filter on, and no rows until a search runs.
      EXPECT_EQ(W<QStackedWidget>("panels")->currentWidget(), W<THistorySearchPage>("pSearch"));
      EXPECT_EQ(W<QLabel>("lSearchName")->text(), "Search     ");
      EXPECT_TRUE(W<QWidget>("Panel8")->isVisible());
      EXPECT_TRUE(W<QCheckBox>("cbDate")->isChecked());
      EXPECT_FALSE(W<QCheckBox>("cbHour")->isChecked());
      EXPECT_EQ(W<THistorySearchPage>("pSearch")->sgsModel->rowCount(), 0);
    }
  }
  // True counts on the pies: 2 flagging and 2 non-flagging beginner games.
  ClickNode(7);
  const std::vector<TPieSlice> slices = W<TPieChart>("Chart1")->Slices();
  ASSERT_EQ(slices.size(), 2u);
  EXPECT_EQ(slices[0].value, 2u);
  EXPECT_EQ(slices[1].value, 2u);
}

// Creating the window builds no page: the summary of the current node is
// built once the window shows (here without the Statistics command).
TEST_F(HistoryWindowTest, ThePageIsBuiltWhenTheWindowShowsNotWhileItIsHidden) {
  // The fresh window replaces the fixture's one, so it has no main window set and is shown
  // directly, without Open.
  test::SetHistory(FixtureGames());
  window = std::make_unique<THistory>();
  EXPECT_EQ(window->sgModel->rowCount(), 0);
  EXPECT_TRUE(W<QLabel>("lGridName")->text().isEmpty());
  window->show();
  QApplication::processEvents();
  EXPECT_EQ(W<QLabel>("lGridName")->text().toStdString(), StatisticsPageTitle(1));
  EXPECT_EQ(Shown(W<QTableView>("sg")), Texts(BuildStatisticsGrid(1)));
}

// Opening hides both the counters and the progress bar; a scoped install puts the fake bar in
// place just for this test.
TEST_F(HistoryWindowTest, OpeningStopsTheGamePlacesReloadsAndDisablesTheMainWindow) {
  test::TCallLog barCalls;
  test::FakeProgressBarView bar(barCalls);
  TScopedInstall<IProgressBarView> installBar(SetProgressBarView, &bar);
  GameMode = gmIntermediate;
  OpenWindow();
  EXPECT_EQ(flow.calls, std::vector<std::string>{"StopGame"});
  EXPECT_EQ(counters.calls, std::vector<std::string>{"Hide"});
  EXPECT_EQ(barCalls, test::TCallLog{"bar Hide"});
  EXPECT_TRUE(window->isVisible());
  EXPECT_FALSE(main->isEnabled());
  // With intermediate as the game mode, opening selects node 8.
  EXPECT_EQ(window->CurrentNode(), 8);
  // The ten fixture games come from the file, since opening reads the history again.
  EXPECT_EQ(HistoryEndIndex(), 10u);  // reloaded from the file
  EXPECT_EQ(window->size(), QSize(700, 500));
  EXPECT_EQ(window->windowTitle(), "Statistics");
  EXPECT_FALSE(window->isMaximized());
  // The window is hidden before the larger stored size is tried, so the second Open starts from a
  // hidden window.
  window->hide();
  // 900 x 700 on a 1024 x 768 screen covers more than two thirds of it.
  Options.posHistW = 900;
  Options.posHistH = 700;
  OpenWindow();
  EXPECT_TRUE(window->isMaximized());
}

TEST_F(HistoryWindowTest, AStoredSizeAtOrBelowTheMinimumOpensAtTheMinimum) {
  // Long games on every level: the first page's columns want more room than
  // the smallest window gives them, and scroll sideways there.
  std::vector<THistoryEntry> games;
  // Sixty games with long times and high 3BV, spread over the three levels by i % 3, make the
  // first page's columns wider than the smallest window.
  for (int i = 0; i < 60; ++i)
    games.push_back(test::Game(static_cast<uint8_t>(i % 3), static_cast<uint16_t>(900 + i), 99,
                               static_cast<uint16_t>(250 + i), static_cast<uint8_t>(1 + i % 28), 1));
  WriteHistory(games);
  // A stored size equal to the minimum and one far below it must both open at exactly 640 x 480.
  for (const QSize stored : {QSize(640, 480), QSize(300, 200)}) {
    Options.posHistW = stored.width();
    Options.posHistH = stored.height();
    OpenWindow();
    EXPECT_EQ(window->size(), QSize(640, 480)) << stored.width() << "x" << stored.height();
    window->hide();
  }
}

TEST_F(HistoryWindowTest, EscapeOnlyHidesTheCloseBoxStoresTheGeometryAndReloads) {
  Options.doShowCounters = true;
  OpenWindow();
  window->move(30, 40);
  window->resize(720, 530);
  // The in-memory list is emptied while the window is open, so afterwards the count shows whether
  // anything read the file again.
  test::SetHistory({});  // an import replaced the list
  // Escape only hides: the list stays empty and the stored width stays 700, although the window
  // was resized.
  Key(W<QTreeWidget>("PageSeL"), Qt::Key_Escape);
  EXPECT_FALSE(window->isVisible());
  EXPECT_TRUE(main->isEnabled());
  EXPECT_EQ(counters.calls.back(), "Show");
  EXPECT_EQ(HistoryEndIndex(), 0u);  // not reloaded
  EXPECT_EQ(Options.posHistW, 700);  // not stored

  OpenWindow();
  window->move(30, 40);
  window->resize(720, 530);
  test::SetHistory({});
  test::TCallLog barCalls;
  test::FakeProgressBarView bar(barCalls);
  TScopedInstall<IProgressBarView> installBar(SetProgressBarView, &bar);
  // With PlaybackMode set, the close box shows the progress bar again, which the barCalls log
  // records.
  PlaybackMode = 1;
  window->close();
  EXPECT_FALSE(window->isVisible());
  EXPECT_TRUE(main->isEnabled());
  // The close box reads the file again, giving back the ten games, and stores the window's size
  // and frame position.
  EXPECT_EQ(HistoryEndIndex(), 10u);
  EXPECT_EQ(Options.posHistW, 720);
  EXPECT_EQ(Options.posHistH, 530);
  EXPECT_EQ(Options.posHistX, window->frameGeometry().x());
  EXPECT_EQ(barCalls, test::TCallLog{"bar Show"});
  // After closing, the outline's first top-level item is left expanded.
  EXPECT_TRUE(W<QTreeWidget>("PageSeL")->topLevelItem(0)->isExpanded());
}

// What every page of the outline shows: grid texts, pie slices.
std::vector<std::string> PageTexts(const QTableView* grid, const TPieChart* pie) {
  std::vector<std::string> texts;
  // A pie page is shown as label=value pairs of its slices; a grid page as every cell read row by
  // row, without the header.
  if (pie != nullptr)
    for (const TPieSlice& s : pie->Slices()) texts.push_back(s.label + "=" + std::to_string(s.value));
  else
    for (int r = 0; r < grid->model()->rowCount(); ++r)
      for (int c = 0; c < grid->model()->columnCount(); ++c)
        texts.push_back(grid->model()->index(r, c).data().toString().toStdString());
  return texts;
}

// Opening the window again over an unchanged file keeps the list without
// reading the file, and every page shows what it showed; a file another
// program changed in place (same size) is read again.
TEST_F(HistoryWindowTest, AnUnchangedFileIsNotReadAgainAndAChangedOneIs) {
  // The file's time stamp is moved back, so that the check for an unchanged file has an old time
  // to compare against.
  test::WrittenLongAgo(home.path() / "history.dat");
  // The lambda visits every page in turn and records the grid and pie pages, skipping setup and
  // search, so two visits can be compared whole.
  const auto allPages = [this] {
    std::vector<std::vector<std::string>> pages;
    for (int node = 1; node <= kStatPageCount; ++node) {
      ClickNode(node);
      const TStatPanel panel = StatisticsPageDef(node).panel;
      if (panel == TStatPanel::Grid) pages.push_back(PageTexts(W<QTableView>("sg"), nullptr));
      if (panel == TStatPanel::StylePie) pages.push_back(PageTexts(nullptr, W<TPieChart>("Chart1")));
      if (panel == TStatPanel::GamesPie) pages.push_back(PageTexts(nullptr, W<TPieChart>("Chart2")));
    }
    return pages;
  };
  OpenWindow();
  const auto pages = allPages();
  // The first eleven slots of the in-memory list are copied, one past the ten games, so the
  // comparison also covers the slot after the last game.
  const std::vector<THistoryEntry> list(HistoryEntries.begin(), HistoryEntries.begin() + 11);
  ASSERT_EQ(list[9], FixtureGames()[9]);
  window->close();
  OpenWindow();
  EXPECT_TRUE(DebugLogContains("history.dat unchanged since it was listed: not read again"));
  EXPECT_EQ(std::vector<THistoryEntry>(HistoryEntries.begin(), HistoryEntries.begin() + 11), list);
  EXPECT_EQ(allPages(), pages);
  window->close();

  std::vector<THistoryEntry> changed = FixtureGames();
  // Only the first game's time changes, and its 3BV/s is recomputed to match; the file keeps its
  // size, so only its content tells that it changed.
  changed[0].Seconds = 5;
  SetEntry3bvs(changed[0]);
  WriteHistory(changed);
  // The log is cleared, so the check below sees only messages from this opening.
  ClearDebugProtocol();
  OpenWindow();
  EXPECT_FALSE(DebugLogContains("not read again"));
  EXPECT_EQ(HistoryEntries[0], changed[0]);
  EXPECT_NE(allPages(), pages);
}

TEST_F(HistoryWindowTest, AnEmptyHistoryIsToldButTheWindowOpens) {
  // An empty history file still opens the window; the player is only told that there is nothing
  // yet.
  WriteHistory({});
  OpenWindow();
  EXPECT_EQ(view.infos, std::vector<std::string>{"History is empty. You need to win a game first :-)"});
  EXPECT_TRUE(window->isVisible());
}

TEST_F(HistoryWindowTest, PiesTurnZoomAndStopOnAClick) {
  OpenWindow();
  // Node 23 shows the games pie, which has three slices.
  ClickNode(23);
  EXPECT_EQ(W<TPieChart>("Chart2")->Slices().size(), 3u);
  const int turned = W<TPieChart>("Chart1")->Rotation();
  std::vector<int> zooms;
  // Each timer tick turns the chart by one degree modulo 360, so 120 ticks give (turned + 120) %
  // 360; both charts share the zoom.
  for (int i = 0; i < 120; ++i) {
    window->RotatorTimer();
    zooms.push_back(W<TPieChart>("Chart1")->Zoom());
  }
  EXPECT_EQ(W<TPieChart>("Chart1")->Rotation(), (turned + 120) % 360);
  // The zoom falls by one per tick from 100, reaching 74 at tick 26 (index 25), then rises again,
  // peaking at 141 within the 120 ticks.
  EXPECT_EQ(zooms[25], 74);  // down from 100 to 74, then up
  EXPECT_EQ(zooms[26], 75);
  EXPECT_EQ(W<TPieChart>("Chart2")->Zoom(), W<TPieChart>("Chart1")->Zoom());
  EXPECT_EQ(*std::max_element(zooms.begin(), zooms.end()), 141);
  // The first click on a chart stops the rotation and the second starts it again.
  Click(W<TPieChart>("Chart2"));
  EXPECT_FALSE(window->Rotator->isActive());
  Click(W<TPieChart>("Chart2"));
  EXPECT_TRUE(window->Rotator->isActive());
  Click(W<QPushButton>("SpeedButton1"));
  // The help says what the charts show: the true counts.
  EXPECT_EQ(view.infos.back(),
            "The chart-pie shows the true counts: each slice is as large as its number of games, and equal "
            "values give equal slices.");
}

TEST_F(HistoryWindowTest, BackupNeverReplacesAFileWithoutAsking) {
  // The clock is fixed, so the suggested backup name built from it is known in advance.
  localTime.now = {2005, 7, 3, 0, 14, 5, 9, 0};
  OpenWindow();
  ClickNode(kSetupPage);
  const fs::path target = home.path() / "mine.dat";
  test::WriteBytes(target, {1, 2, 3});
  chosen = {QString::fromStdString(target.string())};
  // The chosen file already exists and the answer is no, so it keeps its three bytes.
  answer = false;
  Click(W<QPushButton>("BackupBtn"));
  EXPECT_EQ(offered.back().fileName, "history_backup_14h5m9s-3d7m2005y.dat");
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(test::ReadBytes(target), (std::vector<uint8_t>{1, 2, 3}));
  chosen = {QString::fromStdString(target.string())};
  answer = true;
  // With the answer yes, the existing file is replaced by an exact copy of history.dat.
  Click(W<QPushButton>("BackupBtn"));
  EXPECT_EQ(test::ReadBytes(target), test::ReadBytes(home.path() / "history.dat"));
  EXPECT_EQ(view.infos.back(), "Backup file: \"" + target.string() + "\"");
  // A new name is not asked about.
  chosen = {QString::fromStdString((home.path() / "new.dat").string())};
  // A file that does not yet exist is written without a question, so the count stays at the two
  // asked before.
  Click(W<QPushButton>("BackupBtn"));
  EXPECT_EQ(questions.size(), 2u);
  EXPECT_TRUE(fs::exists(home.path() / "new.dat"));
}

TEST_F(HistoryWindowTest, RestoreAsksValidatesAndKeepsACopy) {
  localTime.now = {2005, 7, 3, 0, 14, 5, 9, 0};
  OpenWindow();
  ClickNode(kSetupPage);
  const std::vector<uint8_t> current = test::ReadBytes(home.path() / "history.dat");
  answer = false;
  Click(W<QPushButton>("RestoreBtn"));
  // Declining the question stops the restore before any file chooser is opened.
  EXPECT_EQ(questions.back(), "This will delete ALL history entires. Are you sure?");
  EXPECT_TRUE(offered.empty());
  answer = true;
  // Fourteen bytes that are not a history are rejected: history.dat keeps its bytes and the window
  // stays open.
  test::WriteBytes(home.path() / "bad.dat", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14});
  chosen = {QString::fromStdString((home.path() / "bad.dat").string())};
  Click(W<QPushButton>("RestoreBtn"));
  EXPECT_EQ(view.infos.back(), "Not history file / file corrupted");
  EXPECT_EQ(test::ReadBytes(home.path() / "history.dat"), current);
  EXPECT_TRUE(window->isVisible());

  std::vector<uint8_t> other;
  test::Append(other, EncodeHistoryRecord(test::Game(2, 50, 0, 140)));
  test::WriteBytes(home.path() / "other.dat", other);
  chosen = {QString::fromStdString((home.path() / "other.dat").string())};
  Click(W<QPushButton>("RestoreBtn"));
  EXPECT_EQ(view.infos.back(), "History file restored. Please, reopen statistics window");
  // A good file replaces history.dat, but only after the current history is copied under a name
  // built from the fixed clock, in a different form from the one Backup suggests.
  EXPECT_EQ(test::ReadBytes(home.path() / "history_backup_14-5-9_3-7-2005.dat"), current);
  EXPECT_EQ(test::ReadBytes(home.path() / "history.dat"), other);
  // After a restore, the window closes, gives the main window back and holds the one restored
  // game.
  EXPECT_FALSE(window->isVisible());
  EXPECT_TRUE(main->isEnabled());
  EXPECT_EQ(HistoryEndIndex(), 1u);
}

TEST_F(HistoryWindowTest, ClearAsksAndKeepsTheOldFile) {
  localTime.now = {2005, 7, 3, 0, 14, 5, 9, 0};
  OpenWindow();
  ClickNode(kSetupPage);
  const std::vector<uint8_t> current = test::ReadBytes(home.path() / "history.dat");
  answer = false;
  Click(W<QPushButton>("ClearBtn"));
  // A declined Clear changes neither the file nor the ten games in memory.
  EXPECT_EQ(test::ReadBytes(home.path() / "history.dat"), current);
  EXPECT_EQ(HistoryEndIndex(), 10u);
  answer = true;
  Click(W<QPushButton>("ClearBtn"));
  // An accepted Clear copies the old file first, then empties history.dat to zero bytes and the
  // list to no games, and closes the window.
  EXPECT_EQ(test::ReadBytes(home.path() / "history_backup_14h5m9s-3d7m2005y.dat"), current);
  EXPECT_EQ(fs::file_size(home.path() / "history.dat"), 0u);
  EXPECT_EQ(HistoryEndIndex(), 0u);
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(view.infos.back(), "History is empty. You need to win a game first :-)");
}

// The failures of the history commands and of a statistics export are told
// in the current language, the error or the file after the caption.
TEST_F(HistoryWindowTest, CommandFailuresAreToldInTheCurrentLanguage) {
  OpenWindow();
  ClickNode(kSetupPage);
  // A folder in the place of the history file: it can be neither read nor kept.
  fs::remove(home.path() / "history.dat");
  fs::create_directory(home.path() / "history.dat");
  std::vector<uint8_t> other;
  test::Append(other, EncodeHistoryRecord(test::Game(2, 50, 0, 140)));
  test::WriteBytes(home.path() / "other.dat", other);
  const fs::path gone = home.path() / "gone";
  // The message for a missing folder is taken from the C library, so the check does not depend on
  // the wording of the system it runs on.
  const std::string noFolder = std::strerror(ENOENT);
  struct Case {
    int key;
    const char* button;
    fs::path chosen;
    std::string reason;
  } cases[] = {
      {kCapTheHistoryWasNotBacked, "BackupBtn", gone / "backup.dat", "is not a regular file"},
      {kCapTheHistoryWasNotRestored, "RestoreBtn", home.path() / "other.dat", "is not a regular file"},
      {kCapTheHistoryWasNotCleared, "ClearBtn", {}, "is not a regular file"},
      {kCapTheStatisticsFileCouldNot, "savestatnodebugBtn", gone / "all.html", noFolder},
  };
  answer = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // Each failure's caption is replaced by a marked text, so the message can be checked to start
    // with that caption and a space and to contain the reason.
    ASSERT_TRUE(SetCaption(c.key, "Fehler " + std::to_string(c.key) + ":"));
    view.infos.clear();
    // For Clear the path is empty, since Clear opens no chooser; the queue is set anyway so that
    // no case is left without a choice.
    chosen = {QString::fromStdString(c.chosen.string())};
    Click(W<QPushButton>(c.button));
    ASSERT_EQ(view.infos.size(), 1u);
    EXPECT_TRUE(view.infos[0].starts_with("Fehler " + std::to_string(c.key) + ": ")) << view.infos[0];
    EXPECT_NE(view.infos[0].find(c.reason), std::string::npos) << view.infos[0];
  }
  EXPECT_TRUE(window->isVisible());
}

TEST_F(HistoryWindowTest, ImportsAndExportsGoThroughTheirDialogs) {
  OpenWindow();
  ClickNode(kSetupPage);
  // One record of the other program and its 15-byte trailer.
  std::vector<uint8_t> inf = {7, 3, 7, 213, 14, 5, 9, 2, 0, 41, 37, 0, 120, 0, 0, 0, 0, 0, 0, 0};
  inf.resize(35);
  test::WriteBytes(home.path() / "other.inf", inf);
  chosen = {QString::fromStdString((home.path() / "other.inf").string())};
  Click(W<QPushButton>("LoadExternalFileBtn"));
  EXPECT_EQ(view.infos.back(), "History file load success");
  EXPECT_EQ(HistoryEndIndex(), 1u);
  EXPECT_EQ(HistoryEntries[0].Mode, 1);
  // A successful import leaves the setup panel showing and holds the single imported game.
  EXPECT_EQ(W<QStackedWidget>("panels")->currentWidget(), W<QWidget>("pSetup"));

  chosen = {QString::fromStdString((home.path() / "all.html").string())};
  Click(W<QPushButton>("savestatnodebugBtn"));
  // The export's chooser suggests the html suffix, and the window stays on the setup page
  // afterwards.
  EXPECT_EQ(offered.back().defaultSuffix, "html");
  EXPECT_NE(test::ReadBytes(home.path() / "all.html").size(), 0u);
  EXPECT_EQ(window->CurrentNode(), kSetupPage);

  ClickNode(25);
  chosen = {QString::fromStdString((home.path() / "grid.html").string())};
  Click(W<QPushButton>("sbSaveGrid"));
  const std::vector<uint8_t> html = test::ReadBytes(home.path() / "grid.html");
  EXPECT_NE(std::string(html.begin(), html.end()).find("Entire Statistics (debug info)"), std::string::npos);
  // Cancelled: nothing is written.
  Click(W<QPushButton>("sbSaveGrid"));
  EXPECT_EQ(offered.size(), 4u);
}

// The window's own question and chooser title come from the caption table:
// a language file's words are shown, the file name where its mark stands.
TEST_F(HistoryWindowTest, OwnTextsFollowTheLanguage) {
  const fs::path existing = home.path() / "all.html";
  test::WriteBytes(existing, {'x'});
  // Both language lines must be applied: the replace question with %1 where the file name goes,
  // and the title of the import chooser.
  ASSERT_EQ(
      ApplyLanguageBytes(test::LanguageLine(kCapFileAlreadyExistsReplaceIt, "%1 gibt es schon. Ersetzen?") +
                         test::LanguageLine(kCapLoadExternalHistoryFileDAT, "Fremde Historie laden"))
          .applied,
      2);
  OpenWindow();
  ClickNode(kSetupPage);
  struct Case {
    const char* button;
    std::function<std::string()> shown;
    std::string expected;
  } cases[] = {
      {"savestatnodebugBtn", [&] { return questions.back(); },
       existing.string() + " gibt es schon. Ersetzen?"},
      {"LoadExternalFileBtn", [&] { return offered.back().title.toStdString(); }, "Fremde Historie laden"},
  };
  // Every question is declined, so the existing file is never replaced and the import chooser is
  // only opened.
  answer = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // The chooser is handed the file that already exists; the export asks whether to replace it,
    // and the import shows its chooser title.
    chosen = {QString::fromStdString(existing.string())};
    Click(W<QPushButton>(c.button));
    EXPECT_EQ(c.shown(), c.expected);
  }
  EXPECT_EQ(test::ReadBytes(existing), std::vector<uint8_t>{'x'}) << "not replaced";
}

TEST_F(HistoryWindowTest, SearchPageCaptionsAreShownAsWritten) {
  // An "&" of a language's caption is text, not the mark of a shortcut.
  SetCaption(kCapFlag0198, "Flag & Non-flag");
  SetCaption(kCapBeg0186, "Beg&inner");
  SetCaption(kCapSearch, "S&earch");
  // The captions are applied to open windows after SetCaption; here that happens before the window
  // is opened.
  ApplyCaptions();
  OpenWindow();
  ClickNode(kSearchPage);
  THistorySearchPage* s = W<THistorySearchPage>("pSearch");
  for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{
           test::Child<QCheckBox>(*s, "cbF"), test::Child<QCheckBox>(*s, "cbBeg"),
           test::Child<QPushButton>(*s, "searchBtn")})
    EXPECT_TRUE(b->shortcut().isEmpty()) << b->objectName().toStdString();
  // Each "&" is doubled in the widget text so Qt shows it as a plain character and makes no
  // shortcut from it.
  EXPECT_EQ(test::Child<QCheckBox>(*s, "cbF")->text().toStdString(), "Flag && Non-flag");
  EXPECT_EQ(test::Child<QCheckBox>(*s, "cbBeg")->text().toStdString(), "Beg&&inner");
}

TEST_F(HistoryWindowTest, AtTheDefaultSizeTheEntireListNeedsNoSideScrolling) {
  Options.posHistW = 800;  // the default size
  Options.posHistH = 600;
  std::vector<THistoryEntry> games;
  // Three hundred games spread over every level, time, rate, day and style make a list long enough
  // to need a vertical scroll bar.
  for (int i = 0; i < 300; ++i)
    games.push_back(test::Game(static_cast<uint8_t>(i % 3), static_cast<uint16_t>(20 + i * 37 % 580),
                               static_cast<uint8_t>(i % 100), static_cast<uint16_t>(30 + i % 300),
                               static_cast<uint8_t>(1 + i % 28), static_cast<uint8_t>(i % 2)));
  WriteHistory(games);
  OpenWindow();
  ClickNode(25);  // the Entire list
  QApplication::processEvents();
  QTableView* sg = W<QTableView>("sg");
  // The Entire list has 302 rows for the 300 games.
  ASSERT_EQ(sg->model()->rowCount(), 302);
  ASSERT_TRUE(sg->verticalScrollBar()->isVisible());
  // The total width of the header fits inside the viewport at 800 x 600, so no sideways scroll bar
  // is needed.
  EXPECT_LE(sg->horizontalHeader()->length(), sg->viewport()->width());
  EXPECT_FALSE(sg->horizontalScrollBar()->isVisible());
}

TEST_F(HistoryWindowTest, EveryFiltersBoundsStartAtTheSameX) {
  OpenWindow();
  ClickNode(kSearchPage);
  QApplication::processEvents();
  THistorySearchPage* s = W<THistorySearchPage>("pSearch");
  QWidget* panel = test::Child<QWidget>(*s, "Panel8");
  // Each x is measured in Panel8's coordinates, so widgets under different parents can be
  // compared.
  const auto x = [panel](const QWidget* w) { return w->mapTo(panel, QPoint(0, 0)).x(); };
  const auto named = [s](std::initializer_list<const char*> names) {
    std::vector<const QWidget*> widgets;
    for (const char* name : names) widgets.push_back(test::Child<QWidget>(*s, name));
    return widgets;
  };
  // Three columns of widgets, one per filter row: the check boxes, the lower bounds and the upper
  // bounds; each must line up with its first widget.
  const std::vector<std::vector<const QWidget*>> columns = {
      named({"cbDate", "cbHour", "cbTime", "cbBVS", "cbBV"}),
      named({"seDateDay", "seDateHour", "seTimeS", "seBVSS", "seBV"}),
      named({"seDateDay2", "seDateHour2", "seTimeS2", "seBVSS2", "seBV2"})};
  for (const std::vector<const QWidget*>& column : columns)
    for (const QWidget* w : column) EXPECT_EQ(x(w), x(column.front())) << w->objectName().toStdString();
}

TEST_F(HistoryWindowTest, SearchSortAndIndexOfSpeedByThePlayersEvents) {
  OpenWindow();
  ClickNode(kSearchPage);
  THistorySearchPage* s = W<THistorySearchPage>("pSearch");
  // Every day of July 2005, only beginner games, a time up to 12,00.
  Type(test::Child<QSpinBox>(*s, "seDateDay"), 1);
  Type(test::Child<QSpinBox>(*s, "seDateDay2"), 31);
  for (auto [spin, v] : {std::pair{test::Child<QSpinBox>(*s, "seDateMonth"), 7},
                         {test::Child<QSpinBox>(*s, "seDateMonth2"), 7},
                         {test::Child<QSpinBox>(*s, "seDateyear"), 2005},
                         {test::Child<QSpinBox>(*s, "seDateYear2"), 2005}})
    Type(spin, v);
  // These clicks clear the intermediate and expert boxes, leaving only beginner games.
  Click(test::Child<QCheckBox>(*s, "cbInt"));
  Click(test::Child<QCheckBox>(*s, "cbExp"));
  EXPECT_FALSE(test::Child<QCheckBox>(*s, "cbTime")->isChecked());
  Type(test::Child<QSpinBox>(*s, "seTimeS2"), 12);
  EXPECT_TRUE(test::Child<QCheckBox>(*s, "cbTime")->isChecked());  // changing a bound switches its filter on
  Type(test::Child<QSpinBox>(*s, "seTimeH2"), 0);
  // The time filter now runs from its lower bound up to 12,00, with the whole-seconds and
  // hundredths bounds set apart.
  Click(test::Child<QPushButton>(*s, "searchBtn"));
  // Beginner games with 12,00, 12,00 and 10,50.
  ASSERT_EQ(s->sgsModel->rowCount(), 4);
  EXPECT_EQ(s->sgsModel->index(0, 0).data().toString(), "Avg");
  // Row 0 is the average of the three games found: (12,00 + 12,00 + 10,50) / 3 = 11,5000, shown
  // with four decimals; the games follow in rows 1 to 3.
  EXPECT_EQ(s->sgsModel->index(0, 5).data().toString(), "11,5000");
  EXPECT_EQ(s->sgsModel->index(3, 5).data().toString(), "10,50");
  // The rows are in list order: the sort list shows no entry. Choosing
  // "Time" sorts; "Time inverse" is the entry below it.
  EXPECT_EQ(test::Child<QComboBox>(*s, "cbSort")->currentText(), "");
  test::Child<QComboBox>(*s, "cbSort")->setFocus();
  // One Down from the empty entry picks Time, which sorts at once, so the fastest game, 10,50,
  // comes first.
  Key(test::Child<QComboBox>(*s, "cbSort"), Qt::Key_Down);
  EXPECT_EQ(test::Child<QComboBox>(*s, "cbSort")->currentText(), "Time");
  EXPECT_EQ(s->sgsModel->index(1, 5).data().toString(), "10,50");
  Key(test::Child<QComboBox>(*s, "cbSort"), Qt::Key_Down);
  EXPECT_EQ(test::Child<QComboBox>(*s, "cbSort")->currentText(), "Time inverse");
  EXPECT_EQ(s->sgsModel->index(1, 5).data().toString(), "12,00");
  // The two games at 12,00 keep their list order (day 1 before day 2), so the sort is stable.
  EXPECT_EQ(s->sgsModel->index(1, 1).data().toString(), "01.07.2005");  // equal times keep their order
  EXPECT_EQ(s->sgsModel->index(2, 1).data().toString(), "02.07.2005");
  EXPECT_EQ(s->sgsModel->index(3, 5).data().toString(), "10,50");
  EXPECT_EQ(s->sgsModel->index(3, 0).data().toString(), "3");

  // A typed 0 gives every game, 3 of 3 (100%); a cancelled input uses the default of 25% and gives
  // 2 of 3 (75%).
  typed = QStringLiteral("0");
  Click(test::Child<QPushButton>(*s, "SpeedButton4"));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].rfind("Results for 3 of 3 games (100%) are:\n", 0), 0u);
  ASSERT_EQ(clipboard.texts.size(), 1u);
  // The last 24 characters of the clipboard text are its closing phrase.
  EXPECT_EQ(clipboard.texts[0].substr(clipboard.texts[0].size() - 24), "time forecast for 30 3BV");
  typed = std::nullopt;  // cancelled: the default 25 %
  Click(test::Child<QPushButton>(*s, "SpeedButton4"));
  EXPECT_EQ(messages[1].rfind("Results for 2 of 3 games (75%)", 0), 0u);

  chosen = {QString::fromStdString((home.path() / "search.html").string())};
  Click(test::Child<QPushButton>(*s, "sbSavegrid2"));
  const std::vector<uint8_t> html = test::ReadBytes(home.path() / "search.html");
  // The exported html starts its grid with a line naming the active filters.
  EXPECT_NE(
      std::string(html.begin(), html.end()).find("[Beg] [Flag] [Non-Flag] [date=01.07.2005..31.07.2005]<br>"),
      std::string::npos);

  // The hider button toggles the filter panel and shows the direction it will move next.
  Click(test::Child<QPushButton>(*s, "hiderBtn"));
  EXPECT_FALSE(test::Child<QWidget>(*s, "Panel8")->isVisible());
  EXPECT_EQ(test::Child<QPushButton>(*s, "hiderBtn")->text(), ">>>");
  Click(test::Child<QPushButton>(
      *s, "sClearBtn"));  // hidden with the panel: the filters stay reachable through the arrows
  Click(test::Child<QPushButton>(*s, "hiderBtn"));
  EXPECT_EQ(test::Child<QPushButton>(*s, "hiderBtn")->text(), "<<<");
  Click(test::Child<QPushButton>(*s, "sClearBtn"));
  // The clear button, reachable again with the panel shown, empties the rows, so the forecast then
  // has nothing to compute.
  EXPECT_EQ(s->sgsModel->rowCount(), 0);
  Click(test::Child<QPushButton>(*s, "SpeedButton4"));
  EXPECT_EQ(messages.back(), "No data for calculations.");
  Click(test::Child<QPushButton>(*s, "defaultBtn"));
  // DEFAULT switches the time filter off and intermediate back on, and the sort list shows Time.
  EXPECT_FALSE(test::Child<QCheckBox>(*s, "cbTime")->isChecked());
  EXPECT_TRUE(test::Child<QCheckBox>(*s, "cbInt")->isChecked());
  EXPECT_EQ(test::Child<QComboBox>(*s, "cbSort")->currentText(), "Time");
}

// DEFAULT sets the filters and leaves the rows shown as they are: the sort
// list goes on naming their order, so choosing another entry sorts by it.
TEST_F(HistoryWindowTest, DefaultLeavesTheSortListOnTheOrderOfTheRowsShown) {
  OpenWindow();
  ClickNode(kSearchPage);
  THistorySearchPage* s = W<THistorySearchPage>("pSearch");
  auto* sort = test::Child<QComboBox>(*s, "cbSort");
  // Each game's time in hundredths: 12,00 gives 1200 and 10,50 gives 1050, so sorted times mean
  // the rows are in time order.
  const auto times = [s] {
    std::vector<int> t;
    for (const THistoryEntry& e : s->Games()) t.push_back(e.Seconds * 100 + e.Hundredths);
    return t;
  };
  const auto byTime = [&times] {
    const std::vector<int> t = times();
    return std::is_sorted(t.begin(), t.end());
  };
  // The fixture page opens with the date filter on; this click switches it off, so the search
  // finds every game.
  Click(test::Child<QCheckBox>(*s, "cbDate"));  // every game
  Click(test::Child<QPushButton>(*s, "searchBtn"));
  sort->setFocus();
  // After a search the list shows no entry, so four steps down reach the fourth entry: Time, Time
  // inverse, 3BV/s, 3BV/s inverse.
  for (int i = 0; i < 4; ++i) Key(sort, Qt::Key_Down);
  ASSERT_EQ(sort->currentText().toStdString(), "3BV/s inverse");
  const std::vector<int> fastestFirst = times();
  ASSERT_FALSE(byTime());

  // DEFAULT resets the filters but does not search or sort again: the rows and the sort list stay
  // as they were.
  Click(test::Child<QPushButton>(*s, "defaultBtn"));
  EXPECT_TRUE(test::Child<QCheckBox>(*s, "cbDate")->isChecked());
  EXPECT_EQ(sort->currentText().toStdString(), "3BV/s inverse");
  EXPECT_EQ(times(), fastestFirst);
  sort->setFocus();
  // Three steps up from 3BV/s inverse, the fourth entry, lead back to Time, which sorts the rows
  // by time.
  for (int i = 0; i < 3; ++i) Key(sort, Qt::Key_Up);
  EXPECT_EQ(sort->currentText().toStdString(), "Time");
  EXPECT_TRUE(byTime());

  // Rows in list order: no entry before DEFAULT, none after it.
  Click(test::Child<QCheckBox>(*s, "cbDate"));
  Click(test::Child<QPushButton>(*s, "searchBtn"));
  ASSERT_FALSE(byTime());
  // When the rows are in list order, the sort list stays empty across DEFAULT, so the first step
  // down still selects Time and sorts.
  Click(test::Child<QPushButton>(*s, "defaultBtn"));
  EXPECT_EQ(sort->currentText().toStdString(), "");
  sort->setFocus();
  Key(sort, Qt::Key_Down);
  EXPECT_EQ(sort->currentText().toStdString(), "Time");
  EXPECT_TRUE(byTime());
}

// A language switch with the window already open: the sort list speaks the
// new language and keeps the chosen entry by its position; then every entry
// in turn, chosen with the keys, orders the games as an independent stable
// sort of the same games by that entry's column does.
TEST_F(HistoryWindowTest, EverySortEntryAfterALanguageSwitchSortsByItsColumn) {
  OpenWindow();
  ClickNode(kSearchPage);
  THistorySearchPage* s = W<THistorySearchPage>("pSearch");
  auto* sort = test::Child<QComboBox>(*s, "cbSort");
  sort->setFocus();
  // Before any search the list starts on Time, so three steps down reach 3BV/s inverse, the fourth
  // entry.
  for (int i = 0; i < 3; ++i) Key(sort, Qt::Key_Down);
  ASSERT_EQ(sort->currentText(), "3BV/s inverse");
  // Ten entries in sort-list order: each column and then its inverse; only the five base captions
  // are set, and the inverse texts follow from them.
  const char* german[] = {"Zeit",     "Zeit inverse",     "3BV/s (de)", "3BV/s (de) inverse",
                          "3BV (de)", "3BV (de) inverse", "Modus",      "Modus inverse",
                          "Stil",     "Stil inverse"};
  SetCaption(kCapTime0196, german[0]);
  SetCaption(kCap3BVS0195, german[2]);
  SetCaption(kCap3BV0194, german[4]);
  SetCaption(kCapMode0224, german[6]);
  SetCaption(kCapStyle, german[8]);
  ApplyCaptions();
  // After the language switch, the same position is shown in the new words.
  EXPECT_EQ(sort->currentText(), "3BV/s (de) inverse");
  for (int i = 0; i < sort->count(); ++i) EXPECT_EQ(sort->itemText(i), german[i]);

  Click(test::Child<QCheckBox>(*s, "cbDate"));  // every game
  Click(test::Child<QPushButton>(*s, "searchBtn"));
  // The search empties the sort list, and its rows, in list order, become the starting order.
  ASSERT_EQ(s->Games().size(), FixtureGames().size());
  EXPECT_EQ(sort->currentText(), "");
  std::vector<THistoryEntry> before = s->Games();
  using TKey = int (*)(const THistoryEntry&);
  // One key per column, in the order of the sort list, with times and rates turned into whole
  // hundredths for comparison.
  const TKey keys[] = {
      [](const THistoryEntry& e) { return e.Seconds * 100 + e.Hundredths; },
      [](const THistoryEntry& e) { return e.BBBVSWhole * 100 + e.BBBVSHundredths; },
      [](const THistoryEntry& e) { return static_cast<int>(e.BBBV); },
      [](const THistoryEntry& e) { return static_cast<int>(e.Mode); },
      [](const THistoryEntry& e) { return static_cast<int>(e.Style); },
  };
  sort->setFocus();
  for (int position = 0; position < 10; ++position) {
    SCOPED_TRACE(position);
    // Each Down moves to the next entry, so the loop's position is also the combo's index.
    Key(sort, Qt::Key_Down);
    ASSERT_EQ(sort->currentIndex(), position);
    // Each entry sorts the rows as it finds them; so does the independent sort.
    std::vector<THistoryEntry> want = before;
    // Two entries share each column: position 3, for example, uses keys[1] (3BV/s) and, being odd,
    // sorts high to low.
    const TKey key = keys[position / 2];
    const bool inverse = position % 2 != 0;
    std::stable_sort(want.begin(), want.end(), [&](const THistoryEntry& a, const THistoryEntry& b) {
      return inverse ? key(a) > key(b) : key(a) < key(b);
    });
    std::vector<int> got, expected;
    // Each game is identified by its day, so the two orders are compared as lists of days.
    for (const THistoryEntry& e : s->Games()) got.push_back(e.Day);
    for (const THistoryEntry& e : want) expected.push_back(e.Day);
    EXPECT_EQ(got, expected);
    // Each entry sorts the rows as the last one left them, so the expected order for the next pass
    // is built from the current rows.
    before = s->Games();
  }
}

}  // namespace
}  // namespace qv
