/*
 * Builds and runs the formula builder window. It holds a formula edit, a status line with the
 * value or the first error, a name box, grids of variable and operation buttons, and an apply and
 * cancel row. Pull copies the controls into a state record, the counters formula functions change
 * that record, and Push writes it back, so each button handler runs Pull, change, Push. Every text
 * change evaluates the formula again. Applying emits the template line, and any way of closing
 * hides the window and emits builderClosed.
 */
#include "gui/counters/FFormula.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <string>
#include <string_view>

#include "base/CaptionBindings.h"
#include "base/FCap.h"
#include "counters/FMath.h"
#include "gui/kit/Dialogs.h"
#include "gui/kit/QtText.h"
#include "gui/kit/TextFit.h"
#include "gui/kit/WindowPlacement.h"

namespace qv {
namespace {

// Puts a newline between each pair of lines and none after the last, so a and b become "a\nb".
template <size_t N>
std::string Lines(const std::array<std::string_view, N>& lines) {
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) text += (i ? "\n" : "") + std::string(lines[i]);
  return text;
}

// The number of UTF-16 units of the first `bytes` bytes of the UTF-8 text.
int CharIndex(const std::string& utf8, size_t bytes) {
  // Only the byte prefix is converted, so the count is in QString units. For example, a two-byte
  // UTF-8 letter followed by x gives 2 when bytes is 3.
  return static_cast<int>(QText(std::string_view(utf8).substr(0, bytes)).size());
}

const QColor kTitleGrey(128, 128, 128);
const QColor kSilver(192, 192, 192);
constexpr int kButtonHeight = 20;

// An auto-default button is never made, so Enter in an edit presses none. Focus comes only by Tab,
// so a click leaves the caret where it was.
QPushButton* Button(const QString& caption, QWidget* parent) {
  auto* b = new QPushButton(caption, parent);
  b->setFixedHeight(kButtonHeight);
  b->setAutoDefault(false);
  b->setFocusPolicy(Qt::TabFocus);
  return b;
}

// Silver edits; their text colour stays black under a grey group title.
void SetSilver(QLineEdit* edit) {
  QPalette p = edit->palette();
  p.setColor(QPalette::Base, kSilver);
  p.setColor(QPalette::Text, Qt::black);
  edit->setPalette(p);
}

// Styles draw a group title in the window text or the text colour.
void SetTitleColour(QGroupBox* box, const QColor& colour) {
  QPalette p = box->palette();
  p.setColor(QPalette::WindowText, colour);
  p.setColor(QPalette::Text, colour);
  box->setPalette(p);
}

// An error found at the end mark: the formula stops too early. What the
// evaluator was waiting for is kept; its position (past the end) is not.
std::string UnfinishedFormulaText(std::string_view logLine) {
  // The log prefix is dropped, and everything from ". pos=" onward is cut off; when that mark is
  // absent, the whole reason is kept. An empty reason, or one about an illegal character, gives
  // the bare caption. Any other reason is added in brackets after the caption.
  constexpr std::string_view kPrefix = "#counters_formula_error: ";
  std::string_view reason = logLine;
  if (reason.starts_with(kPrefix)) reason.remove_prefix(kPrefix.size());
  reason = reason.substr(0, reason.find(". pos="));
  if (reason.empty() || reason.starts_with("illegal character")) return Caption(kCapTheFormulaIsNotFinished);
  return Caption(kCapTheFormulaIsNotFinished) + " (" + std::string(reason) + ")";
}

}  // namespace

TFormula::TFormula()
    : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      TToolWindow(static_cast<QWidget&>(*this)) {
  setObjectName("Formula");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 4, 6, 4);
  layout->setSpacing(2);
  layout->addWidget(BuildTopRow());
  edF = new QLineEdit(this);
  edF->setObjectName("edF");
  // The edit caps typed and set text at kFormulaMaxLength QString units.
  edF->setMaxLength(static_cast<int>(kFormulaMaxLength));
  SetSilver(edF);
  layout->addWidget(edF);
  layout->addLayout(BuildStatusRow());
  layout->addWidget(BuildNameBox());
  layout->addWidget(BuildVariables());
  layout->addWidget(BuildOperations());
  layout->addWidget(BuildBottomRow());
  BindWindowCaptions();
  // Push runs before ConnectControls, so filling the edit does not reach Evaluate through
  // textChanged. Evaluate is then called once by hand.
  Push();
  ConnectControls();
  Evaluate();
  FitWindowToTexts(*this, QSize(441, 433), true);
}

QWidget* TFormula::BuildTopRow() {
  auto* row = new QWidget(this);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  // Each pair holds a member slot and its object name. The loop stores each new button through the
  // slot and adds the buttons to the row from left to right.
  for (auto [button, name] : {std::pair{&helpBtn, "helpBtn"},
                              {&formatBtn, "formatBtn"},
                              {&myVarBtn, "myVarBtn"},
                              {&clearBtn, "clearBtn"},
                              {&undoBtn, "undoBtn"}}) {
    *button = Button(QString(), row);
    (*button)->setObjectName(name);
    layout->addWidget(*button);
  }
  return row;
}

QHBoxLayout* TFormula::BuildStatusRow() {
  auto* status = new QHBoxLayout();
  lbValue = new QLabel(this);
  lbValue->setObjectName("lbValue");
  lbValue->setTextFormat(Qt::PlainText);
  lbValue->setMinimumWidth(10);
  // A long message wraps onto a second line, so its position stays in view.
  lbValue->setWordWrap(true);
  // Room for two lines is reserved in advance, so a message that wraps onto a second line does not
  // change the layout.
  lbValue->setMinimumHeight(2 * lbValue->fontMetrics().lineSpacing());
  sbShowError = Button(QString(), this);
  sbShowError->setObjectName("sbShowError");
  status->addWidget(lbValue, 1);
  status->addWidget(sbShowError);
  return status;
}

QGroupBox* TFormula::BuildNameBox() {
  gbName = new QGroupBox(this);
  gbName->setObjectName("gbName");
  edName = new QLineEdit(gbName);
  edName->setObjectName("edName");
  SetSilver(edName);
  auto* nameLayout = new QVBoxLayout(gbName);
  nameLayout->setContentsMargins(6, 2, 6, 3);
  nameLayout->addWidget(edName);
  return gbName;
}

QGroupBox* TFormula::BuildVariables() {
  gbVar = new QGroupBox(this);
  gbVar->setObjectName("gbVar");
  auto* grid = new QGridLayout(gbVar);
  grid->setContentsMargins(6, 2, 6, 3);
  grid->setSpacing(1);
  for (size_t i = 0; i < kFormulaVariableButtons.size(); ++i) {
    const TFormulaButton& def = kFormulaVariableButtons[i];
    QPushButton* b = Button(QText(def.caption), gbVar);
    // The tooltip drops the first character of the inserted text and adds the help after a colon.
    // A text "#abc" therefore shows as "abc: " followed by the help.
    b->setToolTip(QText(std::string(def.text.substr(1)) + ": " + std::string(def.help)));
    // Buttons go four to a row, so button 9 lands in row 2, column 1.
    grid->addWidget(b, static_cast<int>(i / 4), static_cast<int>(i % 4));
    variableButtons.push_back(b);
  }
  return gbVar;
}

// Short operations six to a row, the brackets button among them; the three
// long ones below.
QGroupBox* TFormula::BuildOperations() {
  gbOp = new QGroupBox(this);
  gbOp->setObjectName("gbOp");
  auto* grid = new QGridLayout(gbOp);
  grid->setContentsMargins(6, 2, 6, 3);
  grid->setSpacing(1);
  for (size_t i = 0; i < kFormulaOperationButtons.size(); ++i) {
    const TFormulaButton& def = kFormulaOperationButtons[i];
    QPushButton* b = Button(QText(def.caption), gbOp);
    b->setToolTip(QText(def.help));
    operationButtons.push_back(b);
  }
  sbopBrackets = Button(QText(kFormulaBracketsButton.caption), gbOp);
  sbopBrackets->setObjectName("sbopBrackets");
  sbopBrackets->setToolTip(QText(kFormulaBracketsButton.help));
  // Operation 0 comes first, then the brackets button, then operations 1 to 16. At six to a row,
  // these 18 buttons fill rows 0 to 2. Indices 17 to 19 are used below, so the table must hold at
  // least 20 entries.
  std::vector<QPushButton*> shortOnes{operationButtons[0], sbopBrackets};
  for (size_t i = 1; i < 17; ++i) shortOnes.push_back(operationButtons[i]);
  constexpr int kColumns = 6;
  for (size_t i = 0; i < shortOnes.size(); ++i)
    grid->addWidget(shortOnes[i], static_cast<int>(i / kColumns), static_cast<int>(i % kColumns));
  // Ceiling division: 18 short buttons put the first long button in row 3, across all six columns.
  // The last two share row 4, three columns each.
  const int row = static_cast<int>((shortOnes.size() + kColumns - 1) / kColumns);
  grid->addWidget(operationButtons[17], row, 0, 1, kColumns);
  grid->addWidget(operationButtons[18], row + 1, 0, 1, kColumns / 2);
  grid->addWidget(operationButtons[19], row + 1, kColumns / 2, 1, kColumns / 2);
  return gbOp;
}

QWidget* TFormula::BuildBottomRow() {
  auto* row = new QWidget(this);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  cbasText = new QCheckBox(row);
  cbasText->setObjectName("cbasText");
  cbasForm = new QCheckBox(row);
  cbasForm->setObjectName("cbasForm");
  cancelBtn = Button(QString(), row);
  cancelBtn->setObjectName("cancelBtn");
  applyBtn = Button(QString(), row);
  applyBtn->setObjectName("applyBtn");
  layout->addWidget(cbasText);
  layout->addWidget(cbasForm);
  layout->addStretch(1);
  layout->addWidget(cancelBtn);
  layout->addWidget(applyBtn);
  return row;
}

void TFormula::ConnectControls() {
  connect(helpBtn, &QPushButton::clicked, this, [this] { helpBtnClick(); });
  connect(formatBtn, &QPushButton::clicked, this, [this] { formatBtnClick(); });
  connect(myVarBtn, &QPushButton::clicked, this, [this] { myVarBtnClick(); });
  connect(clearBtn, &QPushButton::clicked, this, [this] { clearBtnClick(); });
  connect(undoBtn, &QPushButton::clicked, this, [this] { undoBtnClick(); });
  connect(sbShowError, &QPushButton::clicked, this, [this] { showErrorClick(); });
  connect(cancelBtn, &QPushButton::clicked, this, [this] { qClick(); });
  connect(applyBtn, &QPushButton::clicked, this, [this] { applyBtnClick(); });
  connect(sbopBrackets, &QPushButton::clicked, this, [this] { BracketsClick(); });
  for (size_t i = 0; i < variableButtons.size(); ++i)
    connect(variableButtons[i], &QPushButton::clicked, this, [this, i] { VariableClick(i); });
  for (size_t i = 0; i < operationButtons.size(); ++i)
    connect(operationButtons[i], &QPushButton::clicked, this, [this, i] { OperationClick(i); });
  // QCheckBox::clicked comes only from the user and not from the setChecked calls in Push, so this
  // handler never starts itself again.
  connect(cbasText, &QCheckBox::clicked, this, [this](bool on) {
    // Pull comes first, so the state holds whatever was typed since the last Push.
    Pull();
    CheckFormulaAsText(state_, on);
    Push();
  });
  connect(cbasForm, &QCheckBox::clicked, this, [this](bool on) {
    Pull();
    CheckFormulaAsForm(state_, on);
    Push();
  });
  // setText also emits textChanged, so each change that Push makes to the edit is evaluated too.
  connect(edF, &QLineEdit::textChanged, this, [this] { Evaluate(); });
  // The group titles follow the pointer over every control.
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

// Every caption of the builder, also when the language changes.
void TFormula::BindWindowCaptions() {
  // The generic lambda serves both buttons and check boxes, since each has setText.
  auto setter = [](auto* control) { return [control](const std::string& t) { control->setText(QText(t)); }; };
  // sbShowError is bound twice, once for its text and once for its tooltip. The last step fits the
  // window to the texts again after they change.
  BindCaptions(TCaptionWindow::Formula)
      .Add("Formula", kCapCounterIndicatorTemplateFormulaBuilder,
           [this](const std::string& t) { setWindowTitle(QText(t)); })
      .Add("helpBtn", kCapHelp0319, setter(helpBtn))
      .Add("formatBtn", kCapFormat0320, setter(formatBtn))
      .Add("myVarBtn", kCapMyVar, setter(myVarBtn))
      .Add("clearBtn", kCapClear0322, setter(clearBtn))
      .Add("undoBtn", kCapUndo, setter(undoBtn))
      .Add("gbName", kCapIndicatorName, [this](const std::string& t) { gbName->setTitle(QText(t)); })
      .Add("gbVar", kCapFormulaVariables, [this](const std::string& t) { gbVar->setTitle(QText(t)); })
      .Add("gbOp", kCapFormulaOperations, [this](const std::string& t) { gbOp->setTitle(QText(t)); })
      .Add("cbasText", kCapText, setter(cbasText))
      .Add("cbasForm", kCapPreviousFormula, setter(cbasForm))
      .Add("cancelBtn", kCapCancel0035, setter(cancelBtn))
      .Add("applyBtn", kCapApply0036, setter(applyBtn))
      .Add("sbShowError", kCapShowError, setter(sbShowError))
      .Add("sbShowError", kCapPutsTheCaretWhereThe,
           [this](const std::string& t) { sbShowError->setToolTip(QText(t)); })
      .Then("fit to texts", [this] { FitWindowToTexts(*this, QSize(441, 433), true); });
  ApplyCaptions(TCaptionWindow::Formula);
}

void TFormula::Open() {
  // The window is placed over the main window only on the first opening; later openings keep
  // wherever the player left it.
  if (!shownBefore_ && MainWindow() != nullptr) PlaceOver(this, MainWindow());
  shownBefore_ = true;
  Evaluate();  // the game may have moved on since the last opening
  show();
  raise();
  activateWindow();
  edF->setFocus();
}

void TFormula::Pull() {
  state_.formula = StdText(edF->text());
  state_.name = StdText(edName->text());
  state_.asText = cbasText->isChecked();
  state_.asForm = cbasForm->isChecked();
}

void TFormula::Push() {
  // The text is set only when it differs, because setText moves the caret to the end and drops any
  // selection.
  if (edF->text() != QText(state_.formula)) edF->setText(QText(state_.formula));
  if (edName->text() != QText(state_.name)) edName->setText(QText(state_.name));
  cbasText->setChecked(state_.asText);
  cbasForm->setChecked(state_.asForm);
}

void TFormula::VariableClick(size_t index) {
  Pull();
  std::optional<TFormulaSpan> selection;
  if (edF->hasSelectedText()) {
    const QString text = edF->text();
    const int start = edF->selectionStart();
    // The selection's UTF-16 start and length become UTF-8 byte counts, the units the formula
    // functions work in. In "é+x" with x selected, this gives start 3 and length 1.
    selection = TFormulaSpan{static_cast<size_t>(text.left(start).toUtf8().size()),
                             static_cast<size_t>(edF->selectedText().toUtf8().size())};
  }
  // Applied pushes the new state, or it shows the too-long message built from this button's
  // caption.
  Applied(PutFormulaVariable(state_, kFormulaVariableButtons[index].text, selection),
          kFormulaVariableButtons[index].caption);
}

void TFormula::OperationClick(size_t index) {
  Pull();
  Applied(AppendFormulaOperation(state_, kFormulaOperationButtons[index].text),
          kFormulaOperationButtons[index].caption);
}

void TFormula::BracketsClick() {
  Pull();
  Applied(WrapFormulaInBrackets(state_), kFormulaBracketsButton.caption);
}

// Shows the button's change, or says why there was none.
void TFormula::Applied(bool changed, std::string_view caption) {
  if (changed)
    Push();
  else
    ShowInformation(this, windowTitle(), QText(FormulaTooLongText(caption)));
}

void TFormula::myVarBtnClick() {
  // The edit gets focus first, so the selection set below is visible.
  edF->setFocus();
  Pull();
  const std::optional<TFormulaSpan> found = FirstFormulaPlaceholder(state_.formula);
  if (!found) {
    ShowInformation(this, windowTitle(), QText(Lines(kNoPlaceholderLines)));
    return;
  }
  // The span is in bytes; both ends become UTF-16 indices, and the selection length is their
  // difference.
  const int start = CharIndex(state_.formula, found->start);
  edF->setSelection(start, CharIndex(state_.formula, found->start + found->length) - start);
}

void TFormula::undoBtnClick() {
  edF->setFocus();
  Pull();
  UndoFormula(state_);
  Push();
}

void TFormula::clearBtnClick() {
  Pull();
  ClearFormulaBuilder(state_);
  Push();
  edF->setFocus();
}

void TFormula::formatBtnClick() {
  edF->setFocus();
  ShowInformation(this, windowTitle(), QText(Lines(kFormulaFormatLines)));
}

void TFormula::helpBtnClick() {
  edF->setFocus();
  ShowInformation(this, windowTitle(), QText(Lines(kFormulaHelpLines)));
}

void TFormula::applyBtnClick() {
  Pull();
  // The questions are asked in order. A Yes stops the apply and sends the player back: to the name
  // for a default name, or to the first placeholder for placeholders left. A No moves on to the
  // next question. Only when every answer is No, or no question is raised, does applying go on.
  for (TFormulaApplyQuestion q : FormulaApplyQuestions(state_)) {
    // The last branch covers every other kind of question, PlaceholdersLeft among them.
    const TFormulaQuestion text = q == TFormulaApplyQuestion::NameIsDefault ? fqNameLikeMyName
                                  : q == TFormulaApplyQuestion::NoFormula   ? fqNoFormula
                                                                            : fqUnknownVariables;
    if (!AskYesNo(this, windowTitle(), QText(FormulaQuestion(text)))) continue;
    if (q == TFormulaApplyQuestion::NameIsDefault) edName->setFocus();
    if (q == TFormulaApplyQuestion::PlaceholdersLeft) myVarBtnClick();
    return;
  }
  // A line is emitted only when FormulaTemplateLine returns one, but the formula is cleared either
  // way before the window closes as applied.
  if (const std::optional<std::string> line = FormulaTemplateLine(state_)) emit templateLineApplied(*line);
  state_.formula.clear();
  Push();
  GiveBack(true);
}

void TFormula::qClick() {
  GiveBack(false);
}

void TFormula::GiveBack(bool applied) {
  // The window is hidden, not destroyed, so its state and position remain for the next Open.
  hide();
  emit builderClosed(applied);
}

void TFormula::closeEvent(QCloseEvent* event) {
  // The close is refused, so the window is only hidden, and builderClosed reports a cancel.
  event->ignore();
  GiveBack(false);
}

void TFormula::keyPressEvent(QKeyEvent* event) {
  // Escape cancels the same way as the Cancel button; every other key goes to the base class.
  if (event->key() == Qt::Key_Escape) {
    qClick();
    return;
  }
  QWidget::keyPressEvent(event);
}

// The value the formula has now, or the evaluator's first error: its log
// line, and the character it points at.
void TFormula::Evaluate() {
  const std::string formula = StdText(edF->text());
  errorIndex_ = -1;
  // An empty or all-blank formula clears the status and disables Show Error.
  if (formula.find_first_not_of(' ') == std::string::npos) {
    lbValue->setText(QString());
    lbValue->setToolTip(QString());
    sbShowError->setEnabled(false);
    return;
  }
  const TFormulaCheck check = CheckFormulaText(formula);
  if (!check.failed) {
    lbValue->setStyleSheet(QString());
    lbValue->setToolTip(QString());
    lbValue->setText("= " + QText(FormulaValueText(check.value)));
    sbShowError->setEnabled(false);
    return;
  }
  // The position counts the characters without blanks; past them is the
  // end mark the evaluator adds, which the player never typed.
  size_t counted = 0, at = formula.size();
  for (size_t i = 0; i < formula.size(); ++i) {
    if (formula[i] == ' ') continue;
    if (++counted == check.position) {
      at = i;
      break;
    }
  }
  // Evaluate runs on every text change, so this index always matches the text the edit holds now.
  errorIndex_ = CharIndex(formula, at);
  // An error on a typed character shows the log line as it is; an error at the end mark is
  // reworded as an unfinished formula.
  const std::string message = at < formula.size() ? check.logLine : UnfinishedFormulaText(check.logLine);
  lbValue->setStyleSheet("color: rgb(192, 0, 0)");
  lbValue->setText(QText(message));
  lbValue->setToolTip(QText(message));
  sbShowError->setEnabled(true);
}

void TFormula::showErrorClick() {
  if (errorIndex_ < 0) return;
  edF->setFocus();
  // An error on a character selects that single character; an error at the end mark puts the caret
  // after the last character.
  if (errorIndex_ < edF->text().size())
    edF->setSelection(errorIndex_, 1);
  else
    edF->setCursorPosition(static_cast<int>(edF->text().size()));
}

QColor TFormula::TitleColour(const QGroupBox* box) const {
  // The title colour is read from WindowText, one of the two roles that SetTitleColour sets.
  return box->palette().color(QPalette::WindowText);
}

void TFormula::SetTitleColours(const QGroupBox* black) {
  for (QGroupBox* box : {gbName, gbVar, gbOp})
    SetTitleColour(box, box == black ? QColor(Qt::black) : kTitleGrey);
}

// Over a group or one of its controls, that group's title is black and the
// others grey; over any other control all three are grey.
void TFormula::HoverOver(QWidget* widget) {
  // The walk goes up through the parents, so a button inside a group counts as that group; it
  // stops at this window.
  for (QWidget* w = widget; w && w != this; w = w->parentWidget()) {
    if (w == gbName || w == gbVar || w == gbOp) {
      SetTitleColours(static_cast<QGroupBox*>(w));
      return;
    }
  }
  // The window itself is skipped, so the bare background between the groups leaves the titles as
  // they were.
  if (widget != this) SetTitleColours(nullptr);
}

bool TFormula::eventFilter(QObject* watched, QEvent* event) {
  // Only Enter and MouseMove events update the titles. The event always goes on to the base class
  // and is never consumed here.
  if (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove)
    if (auto* w = qobject_cast<QWidget*>(watched)) HoverOver(w);
  return QWidget::eventFilter(watched, event);
}

}  // namespace qv
