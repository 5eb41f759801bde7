#pragma once
// The application object: installs the platform behind the core's seams,
// creates the main window (its creation runs the start-up sequence), owns
// every secondary window and builds each one when it is first needed, runs
// the message loop and does the shut-down work when the main window closes.

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/WindowGeometry.h"
#include "engine/GameClock.h"
#include "gui/kit/LazyWindow.h"
#include "gui/main/MenuCommands.h"
#include "shell/BossKey.h"
#include "shell/StartUp.h"

class QWidget;

namespace qv {

class TMain;
class Tdebug;
class TDebug_Command;
class TCounters;
class TFormula;
class THistory;
class TAbout;
class TMult;
class TOptions_window;
class TProgressBar;
class THiResTimer;
class TSingleInstance;
class THighScoreWindows;
class Tcustom_board_size;
class TReplaySaving;

struct TAppConfig {
  TStartUpSettings startUp;
  // The local socket name by which instances find each other.
  QString instanceName;
};

// The settings of this process: the command line after the program name,
// the executable, the folders of the shipped files and the environment.
TAppConfig AppConfigFromProcess(const std::vector<std::string>& arguments);

class TGP_Quorvex : public QObject, public IStartUpHost, public IClockHost, public IWindowGeometry {
  Q_OBJECT
 public:
  // Initialises the application: its title is "warning" and the platform
  // is installed behind the core's seams. A QApplication must exist.
  explicit TGP_Quorvex(TAppConfig config);
  ~TGP_Quorvex() override;

  // Creates the main window and runs its start-up, then does what the
  // secondary windows' creation does beyond building widgets (the debug
  // protocol starts, the counters template is read, the playback bar plays
  // the command line's replay); the windows themselves are built when first
  // needed.
  void CreateWindows();
  // Shows the main window, then builds the counters window, which shows
  // itself by its option.
  void ShowWindows();
  // Shows the main window, the counters window right after it once the
  // loop runs, and runs the message loop until the main window closes (at
  // once when the start-up told the application to terminate). Returns the
  // program's exit status: 1 when it had no program folder.
  int Run();
  // Closes the main window as its close box does, which ends the program.
  void CloseMainWindow();

  // The windows' names in the order they were created.
  const std::vector<std::string>& CreationOrder() const { return creationOrder_; }
  const TStartUpResult& StartUp() const { return startUp_; }
  bool TerminateRequested() const { return terminate_; }
  TMain* MainWindow() const { return main_.get(); }
  // The secondary windows, built now when they do not exist yet.
  Tdebug* DebugWindow();
  TCounters* CountersWindow();
  TFormula* FormulaWindow();
  TOptions_window* PreferencesWindow();
  // The playback's progress bar once playback has shown it; nullptr before.
  TProgressBar* ProgressBar() const { return progressBar_.IfCreated(); }
  TSingleInstance& Instance() const { return *instance_; }

  // Shows a warning box with the single button Yes; tests replace it.
  std::function<void(const QString&)> showWarning;

  // IStartUpHost
  void DisableCommand(TEndOfGameCommand command) override;
  bool FindRunningInstance() override;
  void ShowWarning(const std::string& text) override;
  void ShowRunningInstance() override;
  void Terminate() override;
  void SeekPlugins() override;
  void RaisePriority() override;
  void FreePluginHosts() override;
  void ApplicationTitleChanged(const std::string& title) override;

  // IClockHost
  bool IdleWindowShown() override;
  void PointerOnBoard(int& x, int& y) override;
  void ClipCursorToBoard() override;
  void PlaybackTick() override;

  // IWindowGeometry
  std::optional<TWindowRect> Geometry(TWindowId id) override;
  std::optional<TWindowRect> CreatedSize(TWindowId id) override;
  void Move(TWindowId id, int32_t x, int32_t y) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void NameInstanceAfterProgramFolder();
  void InstallSeams();
  void RemoveSeams();
  void CreateMain();
  void CarryOutSecondaryStartUp();
  void SetWindowMakers();
  void SetDebugMakers();
  void SetToolWindowMakers();
  void SetCountersMakers();
  void SetPlaybackAndCustomBoardMakers();
  template <class W>
  std::unique_ptr<W> MakeWindow();
  // Notes a secondary window's creation; it follows the stay-on-top switch
  // with the main window unless its owner registered it already.
  void Created(QWidget* window, bool registerStayOnTop = true);
  // Connects every menu command to its work (CommandWiring.cpp).
  void WireCommands();
  std::function<void()> CommandWork(TCommand command);
  void ConnectPreferences(TOptions_window& options);
  void ShowMain();
  void ShowDebugWindow();
  void ShowAboutBox();
  void ShowOverMain(QWidget* window);
  void MainClosing();
  void BringUpMainWindow();
  QWidget* WindowOf(TWindowId id) const;
  // The secondary window the boss key hides, when it has been created.
  QWidget* BossWindow(TBossWindow window) const;

  TAppConfig config_;
  std::unique_ptr<THiResTimer> timer_;
  std::unique_ptr<TSingleInstance> instance_;
  std::unique_ptr<TMain> main_;
  // Each lazy window keeps its created flag in the core (the counters window
  // and the progress bar: their views); the constructor gives them.
  TLazyWindow<Tdebug> debug_;
  TLazyWindow<TAbout> about_;
  TLazyWindow<TOptions_window> options_;
  TLazyWindow<THistory> history_;
  TLazyWindow<TCounters> counters_;
  TLazyWindow<TDebug_Command> debugCommand_;
  TLazyWindow<TMult> mult_;
  TLazyWindow<TFormula> formula_;
  std::unique_ptr<THighScoreWindows> highScores_;
  TLazyWindow<TProgressBar> progressBar_;
  TLazyWindow<Tcustom_board_size> customBoard_;
  TReplaySaving* replaySaving_ = nullptr;  // owned by the main window
  std::vector<std::string> creationOrder_;
  TStartUpResult startUp_;
  bool terminate_ = false;
  bool closed_ = false;
  bool programClose_ = false;
  bool minimised_ = false;
  bool mainShown_ = false;
};

}  // namespace qv
