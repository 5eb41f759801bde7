// The core's host interfaces as the application implements them: the
// start-up's, the clock's, the game end's and the window geometry.
#include "GP_Quorvex.h"

#include <QAction>
#include <QCoreApplication>

#include "base/DebugProtocol.h"
#include "base/Options.h"
#include "gui/about/FAbout.h"
#include "gui/counters/FCounters.h"
#include "gui/history/FHistory.h"
#include "gui/history/Flocal_high_scores.h"
#include "gui/history/HighScoreWindows.h"
#include "gui/kit/QtText.h"
#include "gui/kit/WindowPlacement.h"
#include "gui/main/FMain.h"
#include "gui/main/PluginMenu.h"
#include "gui/platform/SingleInstance.h"
#include "gui/preferences/FOptions.h"
#include "gui/replay/FProgressBar.h"
#include "replay/Playback.h"
#include "shell/PluginHost.h"
#include "shell/ProcessPriority.h"

namespace qv {
namespace {

TWindowRect RectOf(const QRect& r) {
  return {r.x(), r.y(), r.width(), r.height()};
}

// The menu command of an end-of-game command; a command added to the one
// does not compile until it names its menu item here.
TCommand MenuCommandOf(TEndOfGameCommand command) {
  switch (command) {
    case TEndOfGameCommand::sbSavereplay:
      return TCommand::sbSavereplay;
    case TEndOfGameCommand::btnSaveBoard:
      return TCommand::btnSaveBoard;
    case TEndOfGameCommand::btnPreviewReplay:
      return TCommand::btnPreviewReplay;
  }
  return TCommand::sbSavereplay;  // not reached: every command has its case
}

}  // namespace

void TGP_Quorvex::SeekPlugins() {
  if (main_) SeekPluginsInto(*main_);
}

void TGP_Quorvex::RaisePriority() {
  RaiseProcessPriority();
}

void TGP_Quorvex::FreePluginHosts() {
  qv::FreePluginHosts();
}

void TGP_Quorvex::DisableCommand(TEndOfGameCommand command) {
  main_->Command(MenuCommandOf(command)).setEnabled(false);
}

bool TGP_Quorvex::FindRunningInstance() {
  NameInstanceAfterProgramFolder();
  return instance_->FindRunning();
}

void TGP_Quorvex::ShowWarning(const std::string& text) {
  QString shown = QText(text);
  shown.replace("\r\n", "\n");
  if (showWarning) showWarning(shown);
}

void TGP_Quorvex::ShowRunningInstance() {
  instance_->AskRunningToShow();
}

void TGP_Quorvex::Terminate() {
  terminate_ = true;
  QCoreApplication::exit(0);
}

// Instances of different program folders never meet: the program folder is
// known once the start-up has chosen it.
void TGP_Quorvex::NameInstanceAfterProgramFolder() {
  if (!Options.LastPath.empty())
    instance_->SetName(TSingleInstance::NameFor(config_.instanceName, Options.LastPath));
}

void TGP_Quorvex::ApplicationTitleChanged(const std::string& title) {
  NameInstanceAfterProgramFolder();
  instance_->SetListening(!title.empty() && title.back() == '\x01');
}

bool TGP_Quorvex::IdleWindowShown() {
  QWidget* table = highScores_ ? static_cast<QWidget*>(highScores_->TableIfCreated()) : nullptr;
  for (const QWidget* w :
       {static_cast<QWidget*>(about_.IfCreated()), static_cast<QWidget*>(history_.IfCreated()),
        static_cast<QWidget*>(options_.IfCreated()), table})
    if (w != nullptr && w->isVisible()) return true;
  return DebugWindowShown;
}

void TGP_Quorvex::PointerOnBoard(int& x, int& y) {
  const QPoint p = main_ ? main_->PointerOnBoard() : QPoint();
  x = p.x();
  y = p.y();
}

void TGP_Quorvex::PlaybackTick() {
  PlaybackTimerTick();
}

QWidget* TGP_Quorvex::WindowOf(TWindowId id) const {
  switch (id) {
    case TWindowId::Main:
      return main_.get();
    case TWindowId::Counters:
      return counters_.IfCreated();
    case TWindowId::ProgressBar:
      return progressBar_.IfCreated();
    case TWindowId::History:
      // Its geometry means something once it has been shown in this run.
      return history_.IfCreated() && history_.IfCreated()->ShownOnce() ? history_.IfCreated() : nullptr;
  }
  return nullptr;
}

std::optional<TWindowRect> TGP_Quorvex::Geometry(TWindowId id) {
  // Until playback first shows the bar, the shut-down save stores the place
  // its creation would take, as when it was built at start-up.
  if (id == TWindowId::ProgressBar && progressBar_.HasMaker() && !progressBar_.IfCreated())
    return RectOf(ProgressBarPlace());
  const QWidget* w = WindowOf(id);
  if (w == nullptr || (id == TWindowId::Main && !mainShown_)) return std::nullopt;
  // The statistics window keeps its place and its inner size, as it stores them itself.
  if (id == TWindowId::History)
    return TWindowRect{w->frameGeometry().x(), w->frameGeometry().y(), w->width(), w->height()};
  return RectOf(w->frameGeometry());
}

std::optional<TWindowRect> TGP_Quorvex::CreatedSize(TWindowId id) {
  const QWidget* w = WindowOf(id);
  if (w == nullptr) return std::nullopt;
  return OuterRect(w, main_.get());
}

void TGP_Quorvex::Move(TWindowId id, int32_t x, int32_t y) {
  if (QWidget* w = WindowOf(id)) w->move(x, y);
}

}  // namespace qv
