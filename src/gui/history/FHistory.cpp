/*
 * Builds the statistics window: a column with a logo and an outline tree, beside a stack of pages
 * (grid, two pie charts, setup, search). Choosing an outline node by a click, the keyboard,
 * SelectNode or the first show runs PageSeLClick, which looks up the node's page definition and
 * fills and shows the matching page. The rotation timer runs only while a pie page is current, and
 * both charts share it and its zoom direction. The IStatisticsWindow methods place, show, measure
 * and hide the window for the statistics flow, and pagePending_ defers the first page until the
 * window shows.
 */
#include "gui/history/FHistory.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScreen>
#include <QStackedWidget>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWindow>

#include "base/CaptionBindings.h"
#include "base/DateTime.h"
#include "base/FCap.h"
#include "base/Options.h"
#include "base/Screen.h"
#include "flows/HistoryWindows.h"
#include "gui/history/HistorySearchPage.h"
#include "gui/history/PieChart.h"
#include "gui/history/StatGridModel.h"
#include "gui/kit/Pictures.h"
#include "gui/kit/QtText.h"
#include "gui/kit/TextFit.h"
#include "gui/kit/WindowPlacement.h"
#include "shell/MainLayout.h"

namespace qv {
namespace {

// The base width passed to OutlineWidthForTexts in FitOutline; whatever that returns, the column
// is then held to at most 320 pixels.
constexpr int kOutlineWidth = 139;
// Also sets FitOutline's cap, half of its width (640 / 2 = 320), so the pages keep at least the
// other half.
constexpr QSize kMinimumSize(640, 480);

}  // namespace

THistory::THistory() : QWidget(nullptr, Qt::Window), TToolWindow(static_cast<QWidget&>(*this)) {
  setObjectName("History");
  setMinimumSize(kMinimumSize);

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  outlineColumn_ = new QWidget(this);
  BuildOutline(outlineColumn_);
  layout->addWidget(outlineColumn_);

  // Must follow BuildOutline and precede WireCharts and BindWindowCaptions, which use the charts,
  // setup buttons, search page and outline items created here.
  BuildPanels();
  layout->addWidget(panels, 1);
  WireCharts();
  BuildExitCommand();

  // A start geometry only; PlaceBySavedGeometry replaces it with the saved one.
  move(0, 0);
  resize(800, 580);
  BindWindowCaptions();
  ApplyCaptions(TCaptionWindow::History);
  // The current node's page is built when the window first shows, not while
  // it is hidden (the Statistics command builds its own page before that).
  pagePending_ = true;
}

// The pages the outline switches between: the grids, the two pie charts,
// the setup and the search.
void THistory::BuildPanels() {
  panels = new QStackedWidget(this);
  panels->setObjectName("panels");
  pGrid = BuildGridPanel();
  // The object names of the panel, its title label and its help button, in the order
  // BuildChartPanel reads them as names[0] to names[2].
  const char* chart1[3] = {"pChart", "lChartName", "SpeedButton2"};
  const char* chart2[3] = {"pChart2", "lchart2name", "SpeedButton1"};
  pChart = BuildChartPanel(Chart1, lChartName, SpeedButton2, chart1);
  Chart1->setObjectName("Chart1");
  pChart2 = BuildChartPanel(Chart2, lchart2name, SpeedButton1, chart2);
  Chart2->setObjectName("Chart2");
  pSetup = BuildSetupPanel();
  pSearch = new THistorySearchPage(this);
  // The cast gives the braced list one element type; pages are later switched by widget, not by
  // index.
  for (QWidget* panel : {pGrid, pChart, pChart2, pSetup, static_cast<QWidget*>(pSearch)})
    panels->addWidget(panel);
}

// The charts start at a random angle; a click on one starts or stops the
// rotation.
void THistory::WireCharts() {
  // Each 50 ms tick turns both charts one step and moves their zoom one step.
  Rotator = new QTimer(this);
  Rotator->setInterval(50);
  connect(Rotator, &QTimer::timeout, this, &THistory::RotatorTimer);
  connect(Chart1, &TPieChart::clicked, this, &THistory::Chart1Click);
  // Both charts share one handler, so a click on either starts or stops the one timer that moves
  // both.
  connect(Chart2, &TPieChart::clicked, this, &THistory::Chart1Click);
  // bounded(360) excludes its upper bound, so the start angle is 0 to 359.
  Chart1->Rotate(static_cast<int>(QRandomGenerator::global()->bounded(360)));
  Chart2->Rotate(static_cast<int>(QRandomGenerator::global()->bounded(360)));
}

void THistory::BuildExitCommand() {
  ExitBtn = new QAction(QStringLiteral("Exit"), this);
  ExitBtn->setObjectName("ExitBtn");
  ExitBtn->setShortcut(QKeySequence(Qt::Key_Escape));
  ExitBtn->setShortcutContext(Qt::WindowShortcut);
  addAction(ExitBtn);
  connect(ExitBtn, &QAction::triggered, this, &THistory::ExitBtnClick);
}

THistory::~THistory() {
  UnbindCaptions(TCaptionWindow::History);
}

void THistory::BuildOutline(QWidget* left) {
  auto* column = new QVBoxLayout(left);
  column->setContentsMargins(0, 0, 0, 0);
  imLogo = new QLabel(left);
  imLogo->setObjectName("imLogo");
  imLogo->setAlignment(Qt::AlignCenter);
  imLogo->setPixmap(QPixmap::fromImage(FacePicture(imf0)));
  column->addWidget(imLogo);
  PageSeL = new QTreeWidget(left);
  PageSeL->setObjectName("PageSeL");
  PageSeL->setHeaderHidden(true);
  PageSeL->setIndentation(12);
  for (int node = 1; node <= kStatPageCount; ++node) {
    const int parent = StatisticsParentNode(node);
    // A node's parent must have a smaller number than the node, because its item has to be in
    // items_ already; parent 0 puts the item at the top level.
    auto* item = parent == 0 ? new QTreeWidgetItem(PageSeL) : new QTreeWidgetItem(items_[parent - 1]);
    item->setText(0, QText(StatisticsOutlineText(node)));
    // The node number kept in the item is what CurrentNode reads back.
    item->setData(0, Qt::UserRole, node);
    items_[node - 1] = item;
  }
  PageSeL->expandAll();
  // Only marks the first node current; its page is built later by showEvent through pagePending_.
  PageSeL->setCurrentItem(items_[0]);
  connect(PageSeL, &QTreeWidget::itemClicked, this, [this] { PageSeLClick(); });
  // The keyboard moves through the outline as a click does; a mouse press
  // also changes the current item, and its click builds the page once.
  connect(PageSeL, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* now, QTreeWidgetItem*) {
    // A held mouse button means a press is under way; its itemClicked builds the page, so building
    // it here as well would do it twice.
    if (now != nullptr && PageSeL->hasFocus() && QGuiApplication::mouseButtons() == Qt::NoButton)
      PageSeLClick();
  });
  column->addWidget(PageSeL, 1);
}

QWidget* THistory::BuildGridPanel() {
  auto* panel = new QWidget(this);
  panel->setObjectName("pGrid");
  auto* box = PageLayout(panel);
  auto* top = new QHBoxLayout();
  lGridName = TitleLabel(panel, "lGridName");
  sbSaveGrid = Button(panel, "sbSaveGrid");
  top->addWidget(lGridName, 1);
  top->addWidget(sbSaveGrid);
  box->addLayout(top);
  sg = new QTableView(panel);
  sg->setObjectName("sg");
  sgModel = new TStatGridModel(sg);
  SetUpStatGridView(sg, sgModel);
  box->addWidget(sg, 1);
  connect(sbSaveGrid, &QPushButton::clicked, this, &THistory::sbSaveGridClick);
  return panel;
}

// The chart, title and help widgets are handed back through the reference parameters, so the
// caller's members are set.
QWidget* THistory::BuildChartPanel(TPieChart*& chart, QLabel*& title, QPushButton*& help,
                                   const char* names[3]) {
  auto* panel = new QWidget(this);
  panel->setObjectName(names[0]);
  auto* box = PageLayout(panel);
  auto* top = new QHBoxLayout();
  title = TitleLabel(panel, names[1]);
  help = Button(panel, names[2], QStringLiteral("!!!"));
  top->addWidget(title, 1);
  top->addWidget(help);
  box->addLayout(top);
  chart = new TPieChart(panel);
  box->addWidget(chart, 1);
  connect(help, &QPushButton::clicked, this, [] { ShowInfo(Caption(kCapTheChartPieShowsThe)); });
  return panel;
}

void THistory::BindWindowCaptions() {
  // Makes a setter for one button, so each binding below changes only that button's text.
  const auto text = [](QPushButton* b) { return [b](const std::string& t) { b->setText(QText(t)); }; };
  TCaptionWindowBindings& b = BindCaptions(TCaptionWindow::History);
  b.Add("History", kCapStatistics0056, [this](const std::string& t) { setWindowTitle(QText(t)); })
      .Add("sbSaveGrid", kCapSaveGrid, text(sbSaveGrid))
      .Add("savestatBtn", kCapSaveFullStatisticsToHtml, text(savestatBtn))
      .Add("savestatnodebugBtn", kCapSaveStatisticsNoDebugTo, text(savestatnodebugBtn))
      .Add("BackupBtn", kCapBackupHistory, text(BackupBtn))
      .Add("RestoreBtn", kCapRestoreHistory, text(RestoreBtn))
      .Add("ClearBtn", kCapClearHistory, text(ClearBtn))
      .Add("LoadExternalFileBtn", kCapLoadExternalHistoryFileDAT, text(LoadExternalFileBtn));
  for (int node = 1; node <= kStatPageCount; ++node) {
    QTreeWidgetItem* item = items_[node - 1];
    b.Add("PageSeL", StatisticsPageDef(node).outlineKey,
          [item](const std::string& t) { item->setText(0, QText(t)); });
  }
  pSearch->BindCaptions(b);
  // The outline's width depends on the item texts these bindings set, so FitOutline is registered
  // to follow them.
  b.Then("fit the outline", [this] { FitOutline(); });
}

// The outline is as wide as its longest item, within the window's minimum
// size: at most half of the minimum width, so that the pages keep the rest
// (the window's minimum stays as it is).
void THistory::FitOutline() {
  outlineColumn_->setFixedWidth(
      std::min(OutlineWidthForTexts(*PageSeL, kOutlineWidth), kMinimumSize.width() / 2));
}

void THistory::SetMainWindow(QWidget* mainWindow) {
  TToolWindow::SetMainWindow(mainWindow);
  // Without a main window or an icon, the logo keeps the face picture set in BuildOutline.
  if (mainWindow != nullptr && !mainWindow->windowIcon().isNull())
    imLogo->setPixmap(mainWindow->windowIcon().pixmap(48, 48));
}

QTreeWidgetItem* THistory::ItemOf(int node) const {
  // Out-of-range nodes give nullptr, which SelectNode ignores.
  return node >= 1 && node <= kStatPageCount ? items_[node - 1] : nullptr;
}

int THistory::CurrentNode() const {
  const QTreeWidgetItem* item = PageSeL->currentItem();
  // 0 when no item is current; PageSeLClick then returns with the grid emptied.
  return item != nullptr ? item->data(0, Qt::UserRole).toInt() : 0;
}

void THistory::SelectNode(int node) {
  if (QTreeWidgetItem* item = ItemOf(node)) {
    PageSeL->setCurrentItem(item);
    PageSeLClick();
  }
}

void THistory::ShowPanel(QWidget* panel) {
  panels->setCurrentWidget(panel);
}

void THistory::PageSeLClick() {
  pagePending_ = false;
  // The grid is emptied first, so a non-grid page never keeps an earlier page's rows for
  // sbSaveGridClick to export.
  sgModel->SetGrid(TStatGrid());
  const int node = CurrentNode();
  if (node < 1) return;
  const TStatPageDef& def = StatisticsPageDef(node);
  switch (def.panel) {
    case TStatPanel::Grid: {
      Rotator->stop();
      lGridName->setText(QText(StatisticsPageTitle(node)));
      ShowPanel(pGrid);
      sgModel->SetGrid(BuildStatisticsGrid(node));
      ApplyStatGridWidths(sg, sgModel->Grid());
      sg->scrollToTop();
      // Runs after the panel is shown and the widths are applied, so the grid's header length and
      // width are current.
      WidenForColumns(sg);
      break;
    }
    case TStatPanel::StylePie:
    case TStatPanel::GamesPie: {
      // The games pie uses the second chart, label and panel, and the style pie the first; only
      // these two cases start the timer, and every other case stops it.
      const bool games = def.panel == TStatPanel::GamesPie;
      Rotator->start();
      (games ? lchart2name : lChartName)->setText(QText(StatisticsPageTitle(node)));
      (games ? Chart2 : Chart1)->SetSlices(BuildStatisticsPie(node));
      ShowPanel(games ? pChart2 : pChart);
      break;
    }
    case TStatPanel::Setup:
      Rotator->stop();
      // The Setup page is titled with the outline text, not with StatisticsPageTitle.
      lSetupName->setText(QText(StatisticsOutlineText(node)));
      ShowPanel(pSetup);
      break;
    case TStatPanel::Search:
      // The search page is reset to a cleared, default state each time it is chosen.
      pSearch->sClearBtnClick();
      pSearch->defaultBtnClick();
      Rotator->stop();
      pSearch->SetTitle(QText(StatisticsPageTitle(node)));
      pSearch->ShowFilters(true);
      ShowPanel(pSearch);
      break;
  }
}

void THistory::WidenForColumns(const QTableView* grid) {
  if (!isVisible() || (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) != 0) return;
  // Activating the layout settles the grid's width before it is compared.
  if (QLayout* l = layout()) l->activate();
  const int scrollBar = grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid);
  const int needed = grid->horizontalHeader()->length() + 2 * grid->frameWidth() + scrollBar;
  if (needed <= grid->width()) return;
  // Example: header 700, frame 1 and scroll bar 16 need 718; a 600 wide grid in an 800 wide window
  // gives w = 918, and on a 1024 wide screen with a 10 pixel frame the cap is 1014, so the window
  // grows to 918.
  int w = width() + needed - grid->width();
  if (const QScreen* s = screen())
    w = std::min(w, s->availableGeometry().width() - (frameGeometry().width() - width()));
  if (w <= width()) return;
  resize(w, height());
  KeepFrameOnScreen(this);
}

void THistory::RotatorTimer() {
  Chart1->Rotate(1);
  Chart2->Rotate(1);
  // Chart1's zoom drives both charts, so they always show the same zoom.
  int zoom = Chart1->Zoom();
  if (PieZoomDirection == 0) {
    --zoom;
    // The zoom swings between 74 and 141: it falls by one each tick until it drops below 75, then
    // rises until it passes 140.
    if (zoom < 75) PieZoomDirection = 1;
  } else {
    ++zoom;
    if (zoom > 140) PieZoomDirection = 0;
  }
  Chart1->SetZoom(zoom);
  Chart2->SetZoom(zoom);
}

void THistory::Chart1Click() {
  if (Rotator->isActive())
    Rotator->stop();
  else
    Rotator->start();
}

// The saved place is the frame's corner and the size the client's; the
// window is kept on the screen by its frame.
void THistory::PlaceBySavedGeometry() {
  const TScreenSize screen = PrimaryScreenSize();
  // The saved size is raised to the minimum size if it is smaller.
  const int w = std::max(Options.posHistW, minimumWidth()), h = std::max(Options.posHistH, minimumHeight());
  // Doubles keep the product from overflowing. The window is maximised when the saved area exceeds
  // two thirds of the screen: on 1920 by 1080 (2,073,600), a 1400 by 1000 size gives 2,100,000 and
  // maximises.
  const bool maximise = static_cast<double>(w) * static_cast<double>(h) * 1.5 >
                        static_cast<double>(screen.width) * screen.height;
  // Leaving the maximised state first lets the resize and the move below set the normal geometry.
  setWindowState(windowState() & ~Qt::WindowMaximized);
  resize(w, h);
  MoveFrameTo(this, Options.posHistX, Options.posHistY);
  if (!maximise) {
    KeepFrameOnScreen(this, MainWindow());
    return;
  }
  // Also without a window manager that honours the state, the window covers the screen.
  if (const QScreen* s = QGuiApplication::primaryScreen()) setGeometry(s->availableGeometry());
  setWindowState(windowState() | Qt::WindowMaximized);
}

void THistory::Open() {
  StatisticsBtnClick(*this);
}

void THistory::ShowStatisticsPage(int node) {
  PageSeL->expandAll();
  SelectNode(node);
}

void THistory::ShowStatisticsWindow() {
  show();
  raise();
  activateWindow();
  PageSeL->setFocus();
  DisableMainWindow();
}

TWindowRect THistory::StatisticsGeometry() const {
  const QRect frame = frameGeometry();
  // The frame's corner and the client's size, the same pair PlaceBySavedGeometry reads back from
  // the options.
  return {frame.x(), frame.y(), width(), height()};
}

void THistory::CloseStatisticsWindow() {
  qv::CloseStatisticsWindow(*this);
}

void THistory::HideStatisticsWindow() {
  ShowMainWindow();
  PageSeL->expandAll();
  // The timer is stopped so that the charts do not keep moving while the window is hidden.
  Rotator->stop();
  hide();
}

void THistory::ExitBtnClick() {
  LeaveToMainWindow();
}

void THistory::closeEvent(QCloseEvent* event) {
  StatisticsFormClose(*this);
  event->accept();
}

void THistory::showEvent(QShowEvent* event) {
  shownOnce_ = true;
  // The deferred page is built now that the window shows, before the base class handles the event.
  if (pagePending_) PageSeLClick();
  QWidget::showEvent(event);
}

}  // namespace qv

#include "moc_FHistory.cpp"
