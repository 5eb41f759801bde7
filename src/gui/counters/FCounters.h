#pragma once
// The counters window: a small stay-on-top tool window with a two-column grid
// of captions and values. It shows what RenderCounters computed, can be
// dragged by any point and snaps to the main window on release; a right
// press on the grid opens its popup menu.

#include <QWidget>

#include <vector>

#include "counters/CountersWindow.h"
#include "gui/kit/ToolWindow.h"

class QAction;
class QMenu;

namespace qv {

class TCountersGridView;

class TCounters : public QWidget, public TToolWindow, public ICountersView {
  Q_OBJECT
 public:
  // The window's creation: installs itself as the core's counters window,
  // takes its start position and shows itself per doShowCounters.
  TCounters();
  ~TCounters() override;

  // Window caption and menu captions from the caption table.
  void ApplyCaptions();

  void ShowGrid(const TCountersGrid& grid) override;
  bool Shown() override;
  void SetTitleBar(bool shown) override;
  void Show() override;
  void Hide() override;
  void SetGreen(bool green) override;
  void SetSaveCommandsEnabled(bool enabled) override;
  void SetSaveReplayEnabled(bool enabled) override;

  TWindowRect FrameRect() const;
  // Grid cells written since creation; a rendering writes only cells whose
  // shown text changed.
  int CellWrites() const { return cellWrites_; }

 signals:
  // The window manager's close box (a window manager may offer one): the
  // Show Counters command hides the window, so its option and check mark
  // follow.
  void closeRequested();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TCountersGridView* sg = nullptr;
  QMenu* cntPop = nullptr;
  QAction* cntSaveReplayBtn = nullptr;
  QAction* cntSaveBoardBtn = nullptr;
  QAction* cntPreviewReplayBtn = nullptr;
  QAction* cntCopyInfoText = nullptr;

  void BuildGrid();
  void BuildMenu();
  void Press(QMouseEvent* event, bool onGrid);
  void Drag(QMouseEvent* event);
  void Release();
  void SetCell(int row, int column, const std::string& text, const std::string* old);

  std::vector<TCounterRow> shown_;  // the cells' texts as held, cut to what they show
  bool titleBar_ = false;
  int cellWrites_ = 0;
};

}  // namespace qv
