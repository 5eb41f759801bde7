#pragma once
// The main window: the menu bar, the information strip with the LED mines
// counter, the face button and the LED clock, the board image and the player
// panel. It is the core's main view: the engine changes the boards and the
// clock and calls the painters here, which never change game state.

#include <QMainWindow>
#include <QPointer>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "base/CaptionBindings.h"
#include "base/MainView.h"
#include "counters/CountersWindow.h"
#include "gui/main/MainWindow.h"
#include "shell/MainLayout.h"

class QAction;
class QFrame;
class QLabel;
class QMenu;

namespace qv {

struct TMenuRow;

class TBoardCanvas;
class TImageView;

class TMain : public QMainWindow, public IMainView, public ICountersHost, public IMainWindow {
  Q_OBJECT
 public:
  // Builds the window and its menus, binds the menu captions and installs
  // itself as the core's main view and as the counters window's host. Game
  // state is not touched.
  TMain();
  ~TMain() override;

  void PaintBoard() override;
  void PaintChangedCells() override;
  void PaintTimer() override;
  void PaintMinesCounter() override;
  void SetFace(TFace face) override;
  void ShowInfo(const std::string& text) override;
  void ShowMessage(const std::string& text) override;
  void ReloadInterface() override;
  void DisableSaveCommands() override;
  void EnableSaveCommands() override;
  void SetCaption(const std::string& text) override;
  void ClearBoardImage() override;
  void HideProgressBar() override;
  void HidePlaybackCursor() override;
  void ApplyAlwaysOnTop() override;

  // What the counters window asks of the main window.
  TWindowRect MainWindowFrame() override;
  bool MainWindowEnabled() override;
  void BringMainWindowToFront() override;
  void SaveReplay() override;
  void SaveBoard() override;
  void PreviewReplay() override;
  std::string PlayerCaption() override;
  void SetCountersMenuChecked(bool checked) override;

  // What the other windows ask of the main window. The secondary windows
  // that stay on top with it are the local high scores, the about box, the
  // custom board dialog and the preferences.
  QWidget& Window() override { return *this; }
  TBoardCanvas& Board() override { return *box; }
  QWidget& BoardPanel() override;
  QAction& Command(TCommand command) const override;
  void ConnectCommand(TCommand command, std::function<void()> work) override;
  void MarkChatFormats() override;
  void AddStayOnTopWindow(QWidget* window) override;

  // The player panel: the identification text without its mouse type, red
  // while it is the default text, and the country flag; during playback the
  // replay's player name, and the mouse type goes to the debug protocol.
  void RefreshPlayerPanel() override;

  // The layout last applied by ReloadInterface.
  const TMainLayout& Layout() const { return layout_; }
  // The pointer in board-image pixels.
  QPoint PointerOnBoard() const;
  // The Plug-ins menu that plug-ins add their items to.
  QMenu& PluginMenu() const { return *pluginbtn; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QMenu* GameMnu = nullptr;
  QMenu* OptionsMnu = nullptr;
  QMenu* HelpMnu = nullptr;
  QMenu* pluginbtn = nullptr;
  TBoardCanvas* box = nullptr;
  TImageView* iBombs = nullptr;
  TImageView* iTimer = nullptr;
  TImageView* bNewGame = nullptr;
  QFrame* pMain = nullptr;
  QFrame* pInfo = nullptr;
  QFrame* pBombs = nullptr;
  QFrame* pTimer = nullptr;
  QFrame* pBox = nullptr;
  QLabel* NameLabel = nullptr;
  QLabel* imFlag = nullptr;  // the country flag at the right end of the player panel

  QWidget* BoxOwner();
  void ShowBox(int icon, const QString& title, const std::string& text, int button);
  struct TMenuCaption {
    std::string name;
    int key;
    bool layout;  // put again on every level change
    std::function<void(const std::string&)> set;
  };

  void BuildPanels();
  void BuildMenus();
  void AddCommand(QMenu& menu, const TMenuRow& row);
  QMenu* AddMenu(QMenu* parent, const TMenuRow& row);
  void BindMenuCaptions();
  void ReloadMenuCaptions();
  void ShortenMenuBar();
  void ShowMenuTitles();
  void SetMenuTitles();
  int MenuTitlesWidth(const TMenuBarCaptions& c) const;
  void ApplyLayout(const TMainLayout& layout);
  void ApplyLevel();
  void DrawBoardExtras();
  void DrawLed(TImageView* led, const std::string& text);
  void SetSaveCommands(bool enabled);

  std::array<QAction*, kCommandCount> commands_{};
  std::vector<QPointer<QWidget>> onTopWindows_;
  std::vector<TMenuCaption> captions_;
  // The menu bar titles' captions, and the titles shown (shortened on a
  // narrow board); the bar's width beside its titles' texts, once measured.
  TMenuBarCaptions titleCaptions_;
  TMenuBarCaptions titles_;
  int menuBarFixedWidth_ = -1;
  TMainLayout layout_;
  bool faceHeld_ = false;
};

}  // namespace qv
