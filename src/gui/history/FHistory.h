#pragma once
// The statistics window: an outline of 27 pages (per level a summary, two
// top lists, three reviews and a style pie; the overall style and games
// pies; the activity and entire lists; the Setup page with the history file
// commands and the exports; the Search page). A top-level window without a
// Qt parent, created once and afterwards only shown and hidden; the main
// window is disabled while it shows, and the game clock stands.

#include <QPointer>
#include <QWidget>

#include <cstdint>

#include "flows/HistoryWindows.h"
#include "gui/history/HistoryDialogs.h"
#include "gui/kit/ToolWindow.h"
#include "history/StatisticsPages.h"

class QAction;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTableView;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace qv {

class TPieChart;
class TStatGridModel;
class THistorySearchPage;

class THistory : public QWidget, public TToolWindow, public IStatisticsWindow {
  Q_OBJECT
 public:
  // Creation: the created flag, the outline and the panels, the captions.
  // The page of the outline's current node is built when the window shows.
  THistory();
  ~THistory() override;

  // The main window it is opened over (not owned); its icon becomes the logo.
  void SetMainWindow(QWidget* mainWindow) override;
  // The Statistics command (StatisticsBtnClick).
  void Open();
  // The window has been shown in this run (its geometry means something).
  bool ShownOnce() const { return shownOnce_; }

  // Selects an outline node (1 to 27) and shows its page.
  void SelectNode(int node);
  int CurrentNode() const;
  // Shows the page of the current node.
  void PageSeLClick();
  void RotatorTimer();
  void Chart1Click();
  void ExitBtnClick();
  // Back to the main window, the history reloaded from its file
  // (CloseStatisticsWindow).
  void CloseStatisticsWindow();

  // Setup page commands.
  void BackupBtnClick();
  void RestoreBtnClick();
  void ClearBtnClick();
  void LoadExternalFileBtnClick();
  void sbSaveGridClick();
  void savestatBtnClick();
  void savestatnodebugBtnClick();

  TStatGridModel* sgModel = nullptr;
  QTimer* Rotator = nullptr;
  // 0 while the pies' zoom shrinks, 1 while it grows.
  uint8_t PieZoomDirection = 0;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  QWidget* outlineColumn_ = nullptr;
  QLabel* imLogo = nullptr;
  QTreeWidget* PageSeL = nullptr;
  QStackedWidget* panels = nullptr;
  THistorySearchPage* pSearch = nullptr;
  QTableView* sg = nullptr;
  QPushButton* sbSaveGrid = nullptr;
  QAction* ExitBtn = nullptr;
  QWidget *pGrid = nullptr, *pChart = nullptr, *pChart2 = nullptr, *pSetup = nullptr;
  QLabel *lGridName = nullptr, *lChartName = nullptr, *lchart2name = nullptr, *lSetupName = nullptr;
  TPieChart *Chart1 = nullptr, *Chart2 = nullptr;
  QPushButton *SpeedButton1 = nullptr, *SpeedButton2 = nullptr;
  QPushButton *savestatBtn = nullptr, *savestatnodebugBtn = nullptr, *BackupBtn = nullptr,
              *RestoreBtn = nullptr, *ClearBtn = nullptr, *LoadExternalFileBtn = nullptr;

  void BuildOutline(QWidget* left);
  void BuildPanels();
  void WireCharts();
  void BuildExitCommand();
  QWidget* BuildGridPanel();
  QWidget* BuildChartPanel(TPieChart*& chart, QLabel*& title, QPushButton*& help, const char* names[3]);
  QWidget* BuildSetupPanel();
  void BindWindowCaptions();
  void FitOutline();
  void ShowPanel(QWidget* panel);
  // A shown window grows (up to the screen's width) until the grid shows all
  // of the page's columns side by side; it never shrinks. Only for a page the
  // player picks: the window opens at its saved size.
  void WidenForColumns(const QTableView* grid);
  // IStatisticsWindow
  void PlaceBySavedGeometry() override;
  void ShowStatisticsPage(int node) override;
  void ShowStatisticsWindow() override;
  TWindowRect StatisticsGeometry() const override;
  void HideStatisticsWindow() override;
  QTreeWidgetItem* ItemOf(int node) const;

  QTreeWidgetItem* items_[kStatPageCount] = {};
  bool shownOnce_ = false;
  bool pagePending_ = false;  // the current node's page is not built yet
};

}  // namespace qv
