#include "gui/counters/FCounters.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QShowEvent>

#include <algorithm>

#include "base/CaptionBindings.h"
#include "base/FCap.h"
#include "base/Options.h"
#include "base/Screen.h"
#include "counters/ChatText.h"
#include "gui/counters/CountersGridView.h"
#include "gui/kit/QtText.h"

namespace qv {
namespace {

// Kept above the main window as its secondary window; above other programs
// only with "Always on Top".
Qt::WindowFlags FlagsFor(bool titleBar, Qt::WindowFlags onTop) {
  Qt::WindowFlags flags = Qt::Tool | onTop;
  if (titleBar)
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  else
    flags |= Qt::FramelessWindowHint;
  return flags;
}

const QColor kGreen(0, 128, 0);

// A visible character takes at least a pixel of its column, so what lies
// beyond one character a pixel can never be seen, and the cell does not hold
// it (two a pixel leave room for a combining mark on each). A cut text ends
// in an ellipsis, as a text elided by the grid does. Only the kept part of
// the text is read.
constexpr size_t kCellCharsPerPixel = 2;

std::string CellText(const std::string& text, int columnWidth) {
  const size_t limit = kCellCharsPerPixel * static_cast<size_t>(std::max(columnWidth, 1));
  if (text.size() <= limit) return text;  // never more characters than bytes
  size_t end = 0;
  for (size_t chars = 0; chars < limit && end < text.size(); ++chars) {
    ++end;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
  }
  if (end == text.size()) return text;
  return text.substr(0, end) + "\xE2\x80\xA6";
}

}  // namespace

TCounters::TCounters()
    : QWidget(nullptr, FlagsFor(false, AlwaysOnTopFlag())), TToolWindow(static_cast<QWidget&>(*this)) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::NoFocus);
  setCursor(Qt::SizeAllCursor);
  setAutoFillBackground(true);
  BuildGrid();
  BuildMenu();
  ApplyCaptions();
  auto setter = [](QAction* item) { return [item](const std::string& t) { item->setText(QText(t)); }; };
  BindCaptions(TCaptionWindow::Counters)
      .Add("Counters", kCapCounters0315, [this](const std::string& t) { setWindowTitle(QText(t)); })
      .Add("cntSaveBoardBtn", kCapSaveCustomBoard, setter(cntSaveBoardBtn))
      .Add("cntSaveReplayBtn", kCapSaveReplay, setter(cntSaveReplayBtn))
      .Add("cntCopyInfoText", kCapCopyInformation, setter(cntCopyInfoText))
      .Add("cntPreviewReplayBtn", kCapPreviewReplay, setter(cntPreviewReplayBtn));
  SetCountersView(this);
  // Rendered now, shown or not: the start position is kept on screen with the real size.
  RenderCounters();
  CatchUpCounters();
  TWindowRect k{Options.posCountersX, Options.posCountersY, width(), height()};
  const TScreenSize screen = PrimaryScreenSize();
  ClampToScreen(k, screen.width, screen.height);
  move(k.left, k.top);
  ShowCountersPerOption();
}

TCounters::~TCounters() {
  UnbindCaptions(TCaptionWindow::Counters);
  SetCountersView(nullptr);
}

void TCounters::BuildGrid() {
  sg = new TCountersGridView(this);
  sg->setObjectName("sg");
  sg->move(kCountersMargin, kCountersMargin);
  sg->SetRowHeight(kCountersRowHeight + 1);
  sg->setCursor(Qt::SizeAllCursor);
  sg->installEventFilter(this);
  shown_.assign(1, TCounterRow{});
}

void TCounters::BuildMenu() {
  cntPop = new QMenu(this);
  cntPop->setObjectName("cntPop");
  cntSaveReplayBtn = cntPop->addAction(QString());
  cntSaveBoardBtn = cntPop->addAction(QString());
  cntPreviewReplayBtn = cntPop->addAction(QString());
  cntPop->addSeparator();
  cntCopyInfoText = cntPop->addAction(QString());
  cntSaveReplayBtn->setObjectName("cntSaveReplayBtn");
  cntSaveBoardBtn->setObjectName("cntSaveBoardBtn");
  cntPreviewReplayBtn->setObjectName("cntPreviewReplayBtn");
  cntCopyInfoText->setObjectName("cntCopyInfoText");
  SetSaveCommandsEnabled(false);
  connect(cntSaveReplayBtn, &QAction::triggered, this, [] {
    CountersHost().BringMainWindowToFront();
    CountersHost().SaveReplay();
  });
  connect(cntSaveBoardBtn, &QAction::triggered, this, [] {
    CountersHost().BringMainWindowToFront();
    CountersHost().SaveBoard();
  });
  connect(cntPreviewReplayBtn, &QAction::triggered, this, [] {
    CountersHost().BringMainWindowToFront();
    CountersHost().PreviewReplay();
  });
  connect(cntCopyInfoText, &QAction::triggered, this, [] { cntCopyInfoTextClick(); });
}

void TCounters::ApplyCaptions() {
  setWindowTitle(QText(Caption(kCapCounters0315)));
  cntSaveReplayBtn->setText(QText(Caption(kCapSaveReplay)));
  cntSaveBoardBtn->setText(QText(Caption(kCapSaveCustomBoard)));
  cntPreviewReplayBtn->setText(QText(Caption(kCapPreviewReplay)));
  cntCopyInfoText->setText(QText(Caption(kCapCopyInformation)));
}

void TCounters::SetCell(int row, int column, const std::string& text, const std::string* old) {
  if (old && *old == text) return;
  sg->SetText(row, column, QText(text));
  ++cellWrites_;
}

void TCounters::ShowGrid(const TCountersGrid& grid) {
  const int rows = static_cast<int>(grid.rows.size());
  sg->SetRowCount(rows);
  std::vector<TCounterRow> shown;
  shown.reserve(grid.rows.size());
  for (int r = 0; r < rows; ++r) {
    const TCounterRow& row = grid.rows[static_cast<size_t>(r)];
    TCounterRow cells{CellText(row.caption, grid.column0Width), CellText(row.value, grid.column1Width)};
    const TCounterRow* old = r < static_cast<int>(shown_.size()) ? &shown_[static_cast<size_t>(r)] : nullptr;
    SetCell(r, 0, cells.caption, old ? &old->caption : nullptr);
    SetCell(r, 1, cells.value, old ? &old->value : nullptr);
    shown.push_back(std::move(cells));
  }
  shown_ = std::move(shown);
  // A column holds its grid line; the columns' texts keep their widths.
  sg->SetColumnWidth(0, grid.column0Width + 1);
  sg->SetColumnWidth(1, grid.column1Width + 1);
  const QSize gridSize(grid.gridWidth, grid.gridHeight);
  if (sg->size() != gridSize) sg->resize(gridSize);
  sg->setVisible(grid.shownRows > 0);
  const QSize client(grid.clientWidth, grid.clientHeight);
  if (size() != client) setFixedSize(client);
}

bool TCounters::Shown() {
  return isVisible();
}

// However the window comes back (Show Counters, or a change of its window
// flags, which hides and shows it), it shows the values of now, not those of
// the last rendering before it hid.
void TCounters::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  CatchUpCounters();
}

void TCounters::SetTitleBar(bool shown) {
  if (shown == titleBar_) return;
  titleBar_ = shown;
  const bool visible = isVisible();
  const QPoint at = pos();
  setWindowFlags(FlagsFor(shown, windowFlags() & Qt::WindowStaysOnTopHint));
  move(at);
  if (visible) QWidget::show();
}

// Hidden only by the command, never by the close itself.
void TCounters::closeEvent(QCloseEvent* event) {
  event->ignore();
  emit closeRequested();
}

void TCounters::Show() {
  QWidget::show();
}

void TCounters::Hide() {
  QWidget::hide();
}

void TCounters::SetGreen(bool green) {
  QPalette p = QWidget::palette();
  p.setColor(QPalette::Window, green ? kGreen : QPalette().color(QPalette::Window));
  setPalette(p);
}

void TCounters::SetSaveCommandsEnabled(bool enabled) {
  cntSaveReplayBtn->setEnabled(enabled);
  cntSaveBoardBtn->setEnabled(enabled);
  cntPreviewReplayBtn->setEnabled(enabled);
}

void TCounters::SetSaveReplayEnabled(bool enabled) {
  cntSaveReplayBtn->setEnabled(enabled);
}

TWindowRect TCounters::FrameRect() const {
  const QRect f = frameGeometry();
  return {f.x(), f.y(), f.width(), f.height()};
}

void TCounters::Press(QMouseEvent* event, bool onGrid) {
  const QPoint g = event->globalPosition().toPoint();
  const bool popup = CountersPressed(g.x(), g.y(), FrameRect(), onGrid && event->button() == Qt::RightButton);
  if (popup) cntPop->popup(g);
}

void TCounters::Drag(QMouseEvent* event) {
  const QPoint g = event->globalPosition().toPoint();
  int left = 0, top = 0;
  if (CountersDragTo(g.x(), g.y(), left, top)) move(left, top);
}

void TCounters::Release() {
  const TWindowRect k = CountersReleased(FrameRect());
  if (k.left != FrameRect().left || k.top != FrameRect().top) move(k.left, k.top);
}

void TCounters::mousePressEvent(QMouseEvent* event) {
  Press(event, false);
}
void TCounters::mouseMoveEvent(QMouseEvent* event) {
  Drag(event);
}
void TCounters::mouseReleaseEvent(QMouseEvent* event) {
  Release();
}

void TCounters::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  const TWindowRect f = FrameRect();
  Options.posCountersX = f.left;
  Options.posCountersY = f.top;
}

bool TCounters::eventFilter(QObject* watched, QEvent* event) {
  if (watched != sg) return QWidget::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      Press(static_cast<QMouseEvent*>(event), true);
      return true;
    case QEvent::MouseMove:
      Drag(static_cast<QMouseEvent*>(event));
      return true;
    case QEvent::MouseButtonRelease:
      Release();
      return true;
    default:
      return QWidget::eventFilter(watched, event);
  }
}

}  // namespace qv
