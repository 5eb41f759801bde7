/*
 * Puts the process-wide state of every module back to its start value in one call. The options
 * record becomes a default-constructed tOptionsSet, and each module's Reset function runs in turn.
 * Every injectable seam (main view, game flow, random source, clocks, formula provider, clipboard,
 * counters view, desktop) is cleared by passing nullptr. The same sweep also sets the captions
 * back to English and empties the debug protocol.
 */
#include "shell/FData.h"

#include "base/CaptionBindings.h"
#include "base/DebugProtocol.h"
#include "base/FCap.h"
#include "base/MainView.h"
#include "base/Options.h"
#include "base/Screen.h"
#include "base/Seams.h"
#include "counters/Clipboard.h"
#include "counters/CounterTemplate.h"
#include "counters/CountersWindow.h"
#include "counters/FMath.h"
#include "counters/FormulaVariables.h"
#include "engine/GameClock.h"
#include "engine/GameFlow.h"
#include "engine/GameState.h"
#include "engine/MouseMoves.h"
#include "engine/Recording.h"
#include "history/HighScores.h"
#include "history/HistoryFile.h"
#include "history/StatisticsQueries.h"
#include "replay/ManualSave.h"
#include "replay/Playback.h"
#include "replay/ReplayReader.h"
#include "shell/BossKey.h"
#include "shell/ConfigFile.h"
#include "shell/CustomBoard.h"
#include "shell/DebugCommands.h"
#include "shell/Desktop.h"
#include "shell/PluginHost.h"
#include "shell/ProcessPriority.h"
#include "shell/StartUp.h"

namespace qv {

void ResetSharedState() {
  Options = tOptionsSet{};
  debugShowMathModuleErrors = 0;
  ResetGameState();
  ResetGameClock();
  ResetMouseMoves();
  ClearReplayEvents();
  ResetReplayReader();
  ResetPlayback();
  ResetManualSave();
  ResetDebugProtocol();
  ResetDebugCommands();
  SetEnglishCaptions();
  ResetCaptionBindings();
  // With nullptr installed, MainView() falls back to its own default view object.
  SetMainView(nullptr);
  SetGameFlow(nullptr);
  SetRandom(nullptr);
  SetMonotonicClock(nullptr);
  SetLocalClock(nullptr);
  ResetPrimaryScreenSize();
  FormulaError = 0;
  SetFormulaProvider(nullptr);
  ResetCounterTemplate();
  ResetCountersWindow();
  SetClipboard(nullptr);
  SetCountersView(nullptr);
  ResetHistory();
  ResetStatisticsQueries();
  ResetStartUp();
  ResetHighScoresState();
  ResetBossKey();
  ResetCustomBoard();
  ResetPluginHost();
  ResetConfigFile();
  ResetProcessPriority();
  SetDesktop(nullptr);
}

}  // namespace qv
