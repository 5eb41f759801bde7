#pragma once
// The preferences window: ten pages chosen in an outline on the left, each
// field of the options record shown by the control its descriptor names.
// Created once at start-up and afterwards only shown and hidden; the main
// window is disabled while it shows. Apply stores the controls into the
// record, brings the windows up to date and writes the configuration file;
// Default fills the controls with the defaults; Cancel, Esc and the close
// box leave the record as it was.

#include <QWidget>

#include <array>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/Options.h"
#include "base/OptionsTable.h"
#include "gui/kit/ToolWindow.h"

class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QVBoxLayout;

namespace qv {

class IMainWindow;
class TMemo;

// The window's geometry when its texts fit: pages of at least 361 x 329
// pixels at (112, 8), the outline at least 96 pixels wide at the left.
inline constexpr int kOutlineLeft = 8;
inline constexpr int kOutlineMinWidth = 96;
inline constexpr int kOptionsPageLeft = 112;
inline constexpr int kOptionsPageTop = 8;
inline constexpr int kOptionsPageWidth = 361;
inline constexpr int kOptionsPageHeight = 329;

// The note of a paste or drop that a memo refused.
std::string PasteRefusedText(const TMemo& memo);
// The note of a counters template too long to be stored.
std::string TemplateTooLongText();

// "[ n ]" for a memo text of n lines (a final line break adds no line).
std::string TemplateLineCountText(const QString& memoText);

class TOptions_window : public QWidget, public TToolWindow {
  Q_OBJECT
 public:
  // The window's creation: the created flag, the pages, the captions and
  // the first loading of the controls (with the notes it may show).
  TOptions_window();
  ~TOptions_window() override;

  // The main window it is opened over (not owned); its menu and player
  // panel follow the controls when it is the program's main window.
  void SetMainWindow(IMainWindow* main);

  // Asks a Yes/No question; true for Yes. Tests replace it.
  std::function<bool(const std::string& question)> confirm;
  // Shows a message box with the single button Yes. Tests replace it.
  std::function<void(const std::string& text)> showInfo;
  // Asks for a counters template file to save (true) or load (false) in
  // the program folder; empty when the user cancels. Tests replace it.
  std::function<std::string(bool save)> chooseTemplateFile;

  // The Preferences (Player page) and Language (Language page) commands:
  // the running game is stopped and a new one started, the counters window
  // hidden, the controls loaded, the window centred over the main window
  // and shown, the main window disabled.
  void Open(TOptionsPage page);

  // Record to controls (values outside a spin's range are first brought
  // into it); also the main menu's chat format marks and the player panel.
  void LoadOptionsWindow();
  // Controls to record.
  void ApplyOptionsWindow();

  void ApplyBtnClick();
  void CancelBtnClick();
  void ExitBtnClick();
  void DefaultBtnClick();
  void sbAddFormulaClick();
  void sbSaveCntClick();
  void sbLoadCntClick();
  void sbflushlistClick();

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

 signals:
  // Add Formula asks for the formula builder; the System page's buttons ask
  // for the desktop tools. Each button is enabled once something listens.
  void formulaBuilderRequested();
  void centringRequested();
  void replayFileTypeRequested();
  void desktopShortcutRequested();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void connectNotify(const QMetaMethod& signal) override;

 private:
  QListWidget* PageSeL = nullptr;
  QPushButton* DefaultBtn = nullptr;
  QPushButton* CancelBtn = nullptr;
  QPushButton* ApplyBtn = nullptr;
  QAction* ExitBtn = nullptr;
  QLabel* imLogo = nullptr;
  QLineEdit* edIdText = nullptr;
  QComboBox* boxCountry = nullptr;
  QRadioButton* rBeg = nullptr;
  QRadioButton* rInt = nullptr;
  QRadioButton* rExp = nullptr;
  // The language files: each entry shows the file name and its language;
  // the file name is the entry's Qt::UserRole data.
  QListWidget* LangFLB = nullptr;
  TMemo* mtemplate = nullptr;
  QLabel* lpos = nullptr;
  QPushButton* sbAddFormula = nullptr;
  QPushButton* sbSaveCnt = nullptr;
  QPushButton* sbLoadCnt = nullptr;
  TMemo* mCntExcludeList = nullptr;
  QPushButton* sbflushlist = nullptr;

  // The buttons that only ask another window for work, with their signals.
  struct TToolSignal {
    const char* button;
    void (TOptions_window::*signal)();
  };
  static const TToolSignal kToolSignals[4];
  bool Listened(void (TOptions_window::*signal)()) const;
  void EnableListenedTools();

  // One field and the control that shows it.
  struct TBound {
    const TOptionDescriptor* d;
    QWidget* control;
  };

  void BuildOutline();
  void BuildPage(TOptionsPage page);
  QWidget* BuildControl(const TOptionDescriptor& d, QWidget* page);
  void BuildPageExtras(TOptionsPage page, QWidget* widget, QVBoxLayout* layout);
  void BuildCountersEditor(QWidget* page, QVBoxLayout* layout);
  void BuildButtons();
  void BuildWindowLayout();
  // The outline, the buttons and the window take the size their texts need.
  void FitToTexts();
  void BindWindowCaptions();
  void ConnectRules();
  QPushButton* AddButton(QWidget* parent, const char* name, const QString& text, std::function<void()> work);
  QLabel* AddLabel(QWidget* parent, std::string_view name, int key, std::string_view fixed);

  void LoadControls(const tOptionsSet& record, bool fromRecord);
  void LoadControl(const TBound& b, const tOptionsSet& record);
  void ApplyControl(const TBound& b);
  void LoadCountry(uint8_t number, bool log);
  void CheckLevelButton(int level);
  void ReloadLanguageList();
  void SelectLanguageFile(const QString& name);
  static QString LanguageFileOf(const QListWidgetItem* item);
  void CheckBoxChanged(const TOptionDescriptor& d, bool checked);
  void UpdateEnabling();
  void UpdateTemplateLineCount();
  void ShowNote(const std::string& text);
  std::vector<std::string> TemplateEditorLines() const;

  IMainWindow* main_ = nullptr;
  QStackedWidget* pages_ = nullptr;
  std::array<QWidget*, kOptionsPageCount> pageWidgets_{};
  QButtonGroup* levels_ = nullptr;
  std::vector<TBound> bound_;
  std::map<std::string, QWidget*, std::less<>> controls_;
  // Default was confirmed: Apply starts from the default record.
  bool defaultsPending_ = false;
};

}  // namespace qv
