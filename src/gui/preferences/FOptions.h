#pragma once
// The preferences window: ten pages chosen in an outline on the left, each
// field of the options record shown by the control its layout row names.
// Created once at start-up and afterwards only shown and hidden; the main
// window is disabled while it shows. Apply hands what the controls hold to
// the preferences flow, which stores it, brings the windows up to date and
// writes the configuration file; Default fills the controls with the
// defaults; Cancel, Esc and the close box leave the record as it was.

#include <QWidget>

#include <array>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "base/Options.h"
#include "gui/kit/ToolWindow.h"
#include "gui/preferences/OptionsLayout.h"
// The pages' notes (a refused paste, a template too long, the line count)
// come with the window.
#include "gui/preferences/CountersPage.h"
#include "gui/preferences/PreferencesPage.h"
#include "shell/PreferencesFlow.h"

class QAction;
class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;

namespace qv {

class IMainWindow;
class TGameStylePage;
class TPlayerPage;

// The window's geometry when its texts fit: pages of at least 361 x 329
// pixels at (112, 8), the outline at least 96 pixels wide at the left.
inline constexpr int kOutlineLeft = 8;
inline constexpr int kOutlineMinWidth = 96;
inline constexpr int kOptionsPageLeft = 112;
inline constexpr int kOptionsPageTop = 8;
inline constexpr int kOptionsPageWidth = 361;
inline constexpr int kOptionsPageHeight = 329;

// The pages are built, loaded and applied by their own classes; the window
// holds them and the outline, the buttons and the window-level behaviour.
class TOptions_window : public QWidget,
                        public TToolWindow,
                        private TPreferencesHost,
                        private IPreferencesWindow {
  Q_OBJECT
 public:
  // The window's creation: the created flag, the pages, the captions and
  // the first loading of the controls (with the notes it may show).
  TOptions_window();
  ~TOptions_window() override;

  // The main window it is opened over (not owned); its menu and player
  // panel follow the controls when it is the program's main window.
  void SetMainWindow(IMainWindow* main);

  // The Preferences (Player page) and Language (Language page) commands:
  // the running game is stopped and a new one started, the counters window
  // hidden, the controls loaded, the window centred over the main window
  // and shown, the main window disabled.
  void Open(TOptionsPage page);

  // Record to controls (values outside a spin's range are first brought
  // into it); also the main menu's chat format marks and the player panel.
  void LoadOptionsWindow() override;

  void ApplyBtnClick();
  void CancelBtnClick();
  void ExitBtnClick();
  void DefaultBtnClick();

  // The outline's item for a page is selected and the page shown.
  void SelectPage(TOptionsPage page);
  TOptionsPage CurrentPage() const;
  QWidget* Page(TOptionsPage page) const;

  // The formula builder's Apply: a line at the end of the template editor.
  void AppendTemplateLine(const std::string& line);
  // The formula builder closed: this window is enabled and shown again;
  // after its Apply, the Counters page is selected and the editor focused.
  void FormulaBuilderClosed(bool applied);

  // A control by its name ("cbMarks", "edIdText", "LangFLB", ...); nullptr
  // for an unknown name.
  QWidget* Control(std::string_view name) const;
  template <class T>
  T* Control(std::string_view name) const {
    return qobject_cast<T*>(Control(name));
  }

  // Add Formula asks for the formula builder; the System page's buttons ask
  // for the desktop tools. A tool's button is enabled while it has work.
  void SetToolWork(TPreferencesTool tool, std::function<void()> work);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QListWidget* PageSeL = nullptr;
  QPushButton* DefaultBtn = nullptr;
  QPushButton* CancelBtn = nullptr;
  QPushButton* ApplyBtn = nullptr;
  QAction* ExitBtn = nullptr;
  QLabel* imLogo = nullptr;

  // The buttons that only ask another window for work, and that work.
  struct TTool {
    QWidget* button = nullptr;
    std::function<void()> work;
  };
  std::array<TTool, kPreferencesToolCount> tools_;

  // What the pages and the flows ask of the window.
  void ShowNote(const std::string& text) override;
  void RefreshPlayerPanel() override;
  void ShowMainWindow() override;
  void HideWindow() override;
  bool Confirm(const std::string& question) override;
  std::string ChooseTemplateFile(bool save) override;
  void AddControl(std::string_view name, QWidget* control) override;
  void AddToolButton(TPreferencesTool tool, QWidget* button) override;
  void RequestTool(TPreferencesTool tool) override;

  void BuildOutline();
  void BuildPages();
  TPreferencesPage* MakePage(TOptionsPage page);
  void BuildButtons();
  QPushButton* AddButton(const char* name, int key, void (TOptions_window::*click)());
  void BuildWindowLayout();
  // The outline, the buttons and the window take the size their texts need.
  void FitToTexts();
  void BindWindowCaptions();
  void BindOutlineCaptions(TCaptionWindowBindings& bindings);
  TPreferencesPage& PageOf(TOptionsPage page) const;

  void LoadControls(const tOptionsSet& record, bool fromRecord);
  // Apply's checks of the typed values; false when a note stopped it.
  bool AcceptTypedValues();
  bool AcceptFileSize(const tOptionsSet& record);
  // The record and the template as the controls hold them.
  TPreferencesChoice Choice();

  IMainWindow* main_ = nullptr;
  QStackedWidget* pages_ = nullptr;
  std::array<TPreferencesPage*, kOptionsPageCount> pageWidgets_{};
  TPlayerPage* player_ = nullptr;
  TGameStylePage* gameStyle_ = nullptr;
  TCountersPage* counters_ = nullptr;
  std::map<std::string, QWidget*, std::less<>> controls_;
  // Default was confirmed: Apply starts from the default record.
  bool defaultsPending_ = false;
};

}  // namespace qv
