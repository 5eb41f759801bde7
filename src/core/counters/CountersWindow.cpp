#include "counters/CountersWindow.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "base/CountersWindowOps.h"
#include "base/Options.h"
#include "base/Seams.h"
#include "counters/CounterTemplate.h"
#include "counters/FMath.h"
#include "counters/FormulaVariables.h"

namespace qv {

uint8_t CountersDragging = 0;
TGrabOffset CountersGrabOffset;
QV_SHARED(CountersDragging);
QV_SHARED(CountersGrabOffset);

namespace {

TSeam<ICountersView> g_view("CountersView");
TSeam<ICountersHost> g_host("CountersHost");
TCountersGrid g_grid;
QV_SHARED(g_grid);
// A rendering was put off while the window was hidden.
bool g_renderingPutOff = false;
QV_SHARED(g_renderingPutOff);

void AppendRow(TCountersGrid& grid, std::string caption, std::string value) {
  if (grid.shownRows == 0) grid.rows.clear();
  grid.rows.push_back({std::move(caption), std::move(value)});
  ++grid.shownRows;
}

// The text between the mark and the bar of a continuation line.
std::string_view ContinuationCaption(std::string_view line) {
  return line.substr(1, line.find('|') - 1);
}

// Steps of the rendering's pool kept for a formula still to come: what the
// deepest formula takes, or less for a short one (a formula of fixed-price
// parts takes at most kMostStepsPerByte a byte), so that no formula before
// it, however slow, keeps it from its value. A formula may use what the ones
// before it left.
uint64_t StepsKeptFor(const std::string& line) {
  const size_t bytes = line.size() - line.find('|');  // the formula and its end mark
  return std::min(kDeepestFormulaSteps, kFormulaBaseSteps + kMostStepsPerByte * bytes);
}
// Every line of a full template may be as deep as the language allows.
static_assert(kRenderingStepBudget >= kMaxTemplateLines * kDeepestFormulaSteps);

void FillRows(TCountersGrid& grid) {
  // The lines one rendering reads: at most 40 counters and continuations.
  std::vector<const std::string*> lines;
  uint64_t kept = 0;  // the steps kept for the formulas to come
  for (const std::string& line : CounterTemplateLines()) {
    const TTemplateLineKind kind = TemplateLineKind(line);
    if (kind == TTemplateLineKind::Invalid || kind == TTemplateLineKind::Comment) continue;
    if (lines.size() >= static_cast<size_t>(kMaxTemplateLines)) break;
    lines.push_back(&line);
    if (kind != TTemplateLineKind::TextContinuation) kept += StepsKeptFor(line);
  }
  // One pool of steps for the whole rendering, so that no template can hold
  // up the clock's tick.
  TFormulaBudgetScope budget(kRenderingStepBudget);
  const auto valueOf = [&](const std::string& line) {
    kept -= StepsKeptFor(line);
    budget.Reserve(kept);
    return CounterValueText(line);
  };
  for (const std::string* linePtr : lines) {
    const std::string& line = *linePtr;
    const TTemplateLineKind kind = TemplateLineKind(line);
    if (kind == TTemplateLineKind::Counter) {
      AppendRow(grid, CounterCaption(line), valueOf(line));
      continue;
    }
    if (grid.shownRows == 0) {  // a continuation with nothing to continue
      if (kind == TTemplateLineKind::FormulaContinuation) kept -= StepsKeptFor(line);
      continue;
    }
    TCounterRow& row = grid.rows.back();
    row.caption += ContinuationCaption(line);
    if (kind == TTemplateLineKind::TextContinuation)
      row.value.append(line, line.find('|') + 1);
    else
      row.value += valueOf(line);
  }
}

void SizeGrid(TCountersGrid& grid) {
  grid.column0Width = Options.widthCr1;
  grid.column1Width = Options.widthCr2;
  grid.gridWidth = Options.widthCr1 + Options.widthCr2 + 2;
  grid.gridHeight = (kCountersRowHeight + 1) * grid.shownRows;
  grid.clientWidth = grid.gridWidth + 2 * kCountersMargin;
  grid.clientHeight = grid.gridHeight + 2 * kCountersMargin;
}

bool Near(int a, int b) {
  return std::abs(a - b) < kCountersSnapDistance;
}

// The window's operations as the game and replay code call them.
class TCountersWindowOps final : public ICountersWindowOps {
 public:
  void Render() override { RenderCounters(); }
  void Show() override { ShowCountersPerOption(); }
  void Hide() override { HideCountersWindow(); }
  void SetGreen(bool green) override { SetCountersGreen(green); }
  void SetSaveReplayEnabled(bool enabled) override { SetCountersSaveReplayEnabled(enabled); }
};
TCountersWindowOps g_windowOps;

}  // namespace

const TCountersGrid& CountersGrid() {
  CatchUpCounters();
  return g_grid;
}

void SetCountersView(ICountersView* view) {
  g_view.Install(view);
  SetCountersWindowOps(view != nullptr ? &g_windowOps : nullptr);
}
bool CountersFormCreated() {
  return static_cast<bool>(g_view);
}
ICountersHost& CountersHost() {
  return g_host.Get();
}
void SetCountersHost(ICountersHost* host) {
  g_host.Install(host);
}

void RenderCounters() {
  g_renderingPutOff = true;
  if (g_view && g_view->Shown()) CatchUpCounters();
}

void CatchUpCounters() {
  if (!g_renderingPutOff) return;
  g_renderingPutOff = false;
  TRankCacheScope ranks;
  TCountersGrid grid;
  FillRows(grid);
  SizeGrid(grid);
  g_grid = std::move(grid);
  if (g_view) g_view->ShowGrid(g_grid);
}

void RefreshCounters() {
  RenderCounters();
}

void ApplyCountersBorder() {
  if (g_view) g_view->SetTitleBar(Options.doShowCountersTitle);
  RefreshCounters();
}

void ShowCountersPerOption() {
  if (!Options.doShowCounters) {
    HideCountersWindow();
    return;
  }
  if (!g_view) return;
  ApplyCountersBorder();
  CatchUpCounters();  // the window appears with the values of now
  g_view->Show();
  CountersHost().SetCountersMenuChecked(Options.doShowCounters);
}

void HideCountersWindow() {
  if (!g_view) return;
  g_view->Hide();
  CountersHost().SetCountersMenuChecked(Options.doShowCounters);
}

void SetCountersGreen(bool green) {
  if (g_view) g_view->SetGreen(green);
}

void SetCountersSaveCommandsEnabled(bool enabled) {
  if (g_view) g_view->SetSaveCommandsEnabled(enabled);
}

void SetCountersSaveReplayEnabled(bool enabled) {
  if (g_view) g_view->SetSaveReplayEnabled(enabled);
}

TWindowRect SnapCountersWindow(TWindowRect k, const TWindowRect& m) {
  if (Near(k.top + k.height, m.top)) k.top = m.top - k.height;
  if (Near(k.top, m.top)) k.top = m.top;
  if (Near(k.left, m.left + m.width - k.width)) k.left = m.left + m.width - k.width;
  if (Near(k.left, m.left + m.width)) k.left = m.left + m.width;
  if (Near(k.left, m.left - k.width)) k.left = m.left - k.width;
  if (Near(k.left, m.left)) k.left = m.left;
  return k;
}

void ClampToScreen(TWindowRect& k, int screenWidth, int screenHeight) {
  if (k.left < 0) k.left = 0;
  if (k.left > screenWidth - k.width) k.left = screenWidth - k.width;
  if (k.top < 0) k.top = 0;
  if (k.top > screenHeight - k.height) k.top = screenHeight - k.height;
}

bool CountersPressed(int x, int y, const TWindowRect& frame, bool rightButtonOnGrid) {
  if (rightButtonOnGrid) {
    CountersDragging = 0;
    return true;
  }
  CountersDragging = 1;
  CountersGrabOffset = {x - frame.left, y - frame.top};
  return false;
}

bool CountersDragTo(int x, int y, int& left, int& top) {
  if (!CountersDragging) return false;
  left = x - CountersGrabOffset.x;
  top = y - CountersGrabOffset.y;
  return true;
}

TWindowRect CountersReleased(const TWindowRect& k) {
  CountersHost().BringMainWindowToFront();
  CountersDragging = 0;
  if (!CountersHost().MainWindowEnabled()) return k;
  return SnapCountersWindow(k, CountersHost().MainWindowFrame());
}

}  // namespace qv
