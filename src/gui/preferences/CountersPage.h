#pragma once
// The Counters page: the counters window's switches and row widths, and the
// counters template editor with its line count, Add Formula, Save and Load.

#include <string>
#include <vector>

#include "gui/preferences/PreferencesPage.h"

class QLabel;

namespace qv {

class TMemo;

// The note of a counters template too long to be stored.
std::string TemplateTooLongText();
// "[ n ]" for a memo text of n lines (a final line break adds no line).
std::string TemplateLineCountText(const QString& memoText);

class TCountersPage : public TPreferencesPage {
 public:
  TCountersPage(TPreferencesHost& host, QWidget* parent);

  // The template from its file into the editor.
  void LoadTemplate();
  // The editor's lines, as Apply stores them into the template.
  std::vector<std::string> EditorLines() const;
  // A changed template the program could not read back: the note is shown
  // and the result is true.
  bool RefuseTooLongTemplate();
  // A line at the end of the editor.
  void AppendTemplateLine(const std::string& line);
  void FocusEditor();

  void sbAddFormulaClick();
  void sbSaveCntClick();
  void sbLoadCntClick();

 protected:
  void BuildExtras(QVBoxLayout& layout) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildEditor(QVBoxLayout& layout);
  void BuildEditorButtons(QVBoxLayout& layout);
  void SetEditorLines(const std::vector<std::string>& lines);
  void UpdateLineCount();

  TMemo* mtemplate = nullptr;
  QLabel* lpos = nullptr;
};

}  // namespace qv
