#pragma once
// The formula builder: a small dialog that helps write one line of the
// counters template. Buttons put the language's variables and function calls
// into the formula edit, function calls with placeholders ("myVar", "myBase",
// ...) that the myVar button selects one by one for replacing. Below the edit
// the formula is evaluated as the user types: its value now, or the
// evaluator's first error with its position. Apply appends the finished line
// to the template editor that opened the builder; Cancel and the close box
// give control back without a change. Like every secondary window it stays
// above the window that opened it (the preferences window).

#include <QWidget>

#include <string>
#include <vector>

#include "counters/FormulaBuilder.h"
#include "gui/kit/ToolWindow.h"

class QCheckBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qv {

class TFormula : public QWidget, public TToolWindow {
  Q_OBJECT
 public:
  // The builder's creation; it stays hidden until opened.
  TFormula();

  // Shows the builder centred over the main window (SetMainWindow) the first
  // time, with the focus on the formula edit; the edits keep
  // their texts from the last opening.
  void Open();

  void myVarBtnClick();
  void undoBtnClick();
  void clearBtnClick();
  void formatBtnClick();
  void helpBtnClick();
  void applyBtnClick();
  void qClick();
  // Puts the caret on the character the evaluator stopped at.
  void showErrorClick();

  // The title colour of a group box as the pointer left it.
  QColor TitleColour(const QGroupBox* box) const;

  std::vector<QPushButton*> variableButtons;   // in the order of kFormulaVariableButtons
  std::vector<QPushButton*> operationButtons;  // kFormulaOperationButtons

 signals:
  // For the template editor: Apply hands over the line to append; the
  // builder gives control back whenever it closes (applied after Apply).
  void templateLineApplied(const std::string& line);
  void builderClosed(bool applied);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Applied(bool changed, std::string_view caption);

  QPushButton* helpBtn = nullptr;
  QPushButton* formatBtn = nullptr;
  QPushButton* myVarBtn = nullptr;
  QPushButton* clearBtn = nullptr;
  QPushButton* undoBtn = nullptr;
  QLineEdit* edF = nullptr;
  QLabel* lbValue = nullptr;
  QPushButton* sbShowError = nullptr;
  QGroupBox* gbName = nullptr;
  QLineEdit* edName = nullptr;
  QGroupBox* gbVar = nullptr;
  QGroupBox* gbOp = nullptr;
  QPushButton* sbopBrackets = nullptr;
  QCheckBox* cbasText = nullptr;
  QCheckBox* cbasForm = nullptr;
  QPushButton* cancelBtn = nullptr;
  QPushButton* applyBtn = nullptr;

  QWidget* BuildTopRow();
  QHBoxLayout* BuildStatusRow();
  QGroupBox* BuildNameBox();
  QGroupBox* BuildVariables();
  QGroupBox* BuildOperations();
  QWidget* BuildBottomRow();
  void ConnectControls();
  void BindWindowCaptions();
  // The edits into the model, and the model back into the edits.
  void Pull();
  void Push();
  void VariableClick(size_t index);
  void OperationClick(size_t index);
  void BracketsClick();
  void Evaluate();
  void HoverOver(QWidget* widget);
  void SetTitleColours(const QGroupBox* black);
  void GiveBack(bool applied);

  TFormulaBuilderState state_;
  bool shownBefore_ = false;
  int errorIndex_ = -1;  // where the evaluator stopped, in edF's text; -1 without an error
};

}  // namespace qv
