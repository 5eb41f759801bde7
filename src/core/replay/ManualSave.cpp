#include "replay/ManualSave.h"

#include "base/CountersWindowOps.h"
#include "base/FData.h"
#include "base/Options.h"
#include "engine/GameState.h"
#include "engine/Generation.h"
#include "replay/FileNameTemplate.h"
#include "replay/ReplayFile.h"

namespace fs = std::filesystem;

namespace qv {
namespace {

// The game (by its serial number) whose replay was saved by hand; the
// command works once per game even when a window misses a disable.
bool savedOnce = false;
QV_SHARED(savedOnce);
uint32_t savedSerial = 0;
QV_SHARED(savedSerial);

}  // namespace

fs::path ProposedSaveName(const std::string& extension) {
  const std::string base = ExpandFileNameTemplate(Options.ReplayFileName);
  const bool incomplete = Get3BV() > Solved3BV;
  if (auto free = UniqueFileName(Options.LastPath, base, extension, incomplete)) return *free;
  // Every number taken: the dialog proposes the plain name and asks before replacing.
  return fs::path(Options.LastPath) / ((incomplete ? "#" : "") + base + extension);
}

TManualSaveResult SaveReplayByHand(IFileDialogs& dialogs) {
  if (!ReplayMayBeSaved() || WaitingFirstClick || (PlaybackMode && !PreviewMode))
    return TManualSaveResult::NotAllowed;
  if (savedOnce && savedSerial == GameSerial) return TManualSaveResult::NotAllowed;
  TFileDialogRequest request;
  request.folder = Options.LastPath;
  request.fileName = ProposedSaveName(".qvf");
  request.filter = "Gridprowler Quorvex Video File (QVF)|*.QVF";
  request.defaultExtension = "qvf";
  const auto chosen = dialogs.SaveFileName(request);
  if (!chosen || chosen->empty()) return TManualSaveResult::Cancelled;
  savedOnce = true;
  savedSerial = GameSerial;
  // Saved or not, the command is done for this game: the counters window's
  // item goes off with the main menu's.
  CountersWindowOps().SetSaveReplayEnabled(false);
  return SaveReplay(*chosen) ? TManualSaveResult::Saved : TManualSaveResult::Failed;
}

}  // namespace qv
