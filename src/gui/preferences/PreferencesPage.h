#pragma once
// One page of the preferences window: its title, the control of each field
// the layout table places on the page, and the extras the page owns
// (help buttons, tools). A page loads its controls from a record, applies
// them back and binds its captions; the window around it keeps the outline,
// the buttons and what Apply, Cancel and Default do as a whole.

#include <QWidget>

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/Options.h"
#include "base/OptionsTable.h"
#include "gui/preferences/OptionsLayout.h"

class QCheckBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace qv {

class TCaptionWindowBindings;
class TMemo;

// The note of a paste or drop that a memo refused.
std::string PasteRefusedText(const TMemo& memo);
// The note of the Player and Automation pages' "!!!" buttons.
std::string SaveRulesNote();

// The buttons that only ask another window for work.
enum class TPreferencesTool { FormulaBuilder, Centring, ReplayFileType, DesktopShortcut };
inline constexpr size_t kPreferencesToolCount = 4;

// What a page asks of the window that holds it.
class TPreferencesHost {
 public:
  virtual ~TPreferencesHost() = default;
  // A note with the single button Yes.
  virtual void ShowNote(const std::string& text) = 0;
  // A Yes/No question; true for Yes.
  virtual bool Confirm(const std::string& question) = 0;
  // A counters template file to save (true) or load (false); empty when cancelled.
  virtual std::string ChooseTemplateFile(bool save) = 0;
  // The control is found by its name from now on.
  virtual void AddControl(std::string_view name, QWidget* control) = 0;
  // The button asks for the tool; the window enables it while the tool has work.
  virtual void AddToolButton(TPreferencesTool tool, QWidget* button) = 0;
  // A button that only asks another window for work was pressed.
  virtual void RequestTool(TPreferencesTool tool) = 0;
};

class TPreferencesPage : public QWidget {
 public:
  TPreferencesPage(TOptionsPage page, TPreferencesHost& host, QWidget* parent);

  // The title, the fields in table order and the page's extras; called once,
  // right after construction (the extras come from the derived page).
  void Build();

  // Spin fields of the record brought into their ranges.
  void ClampSpins(tOptionsSet& record) const;
  // Record to controls; loading is no click, so no note pops up.
  void Load(const tOptionsSet& record);
  // Controls to record.
  void Apply(tOptionsSet& record);
  void BindCaptions(TCaptionWindowBindings& bindings) const;
  // The page was brought to the front.
  virtual void Shown() {}

 protected:
  // One field and the control that shows it.
  struct TBound {
    const TOptionDescriptor* d;
    QWidget* control;
  };

  // Labels above the fields.
  virtual void BuildHead(QVBoxLayout& /*layout*/) {}
  // Controls below the fields.
  virtual void BuildExtras(QVBoxLayout& /*layout*/) {}
  // The control of a kind only this page shows (country list, level
  // buttons, file list, memo); nullptr for none.
  virtual QWidget* BuildSpecialControl(const TOptionDescriptor& /*d*/) { return nullptr; }
  virtual void LoadSpecial(const TBound& /*b*/, const tOptionsSet& /*record*/) {}
  virtual void ApplySpecial(const TBound& /*b*/, tOptionsSet& /*record*/) {}
  // The controls that follow a check box of the page.
  virtual void UpdateEnabling();

  TPreferencesHost& Host() const { return host_; }
  // The widget gets the name, is found by it and, with a key, takes that caption.
  void Register(QWidget* widget, std::string_view name, int key = -1);
  QLabel* AddLabel(std::string_view name, int key, std::string_view fixed);
  QPushButton* AddButton(const char* name, int key, const QString& text, std::function<void()> work);
  // A "!!!" button that shows a note.
  QPushButton* AddNoteButton(const char* name, std::string (*note)());
  // A row holding only a "!!!" button at its right.
  void AddNoteRow(QVBoxLayout& layout, const char* name, std::string (*note)());

 private:
  void BuildTitle(QVBoxLayout& layout);
  void BuildFields(QVBoxLayout& layout);
  QWidget* BuildControl(const TOptionDescriptor& d);
  void LoadControl(const TBound& b, const tOptionsSet& record);
  void ApplyControl(const TBound& b, tOptionsSet& record);
  void ShowNoteColours(const tOptionsSet& record);
  void ConnectCheckBoxes();
  void CheckBoxChanged(const TOptionDescriptor& d, QCheckBox& box, bool checked);

  TOptionsPage page_;
  TPreferencesHost& host_;
  std::vector<TBound> bound_;
  // The widgets that take a caption, with its key.
  std::vector<std::pair<QWidget*, int>> keyed_;
};

}  // namespace qv
