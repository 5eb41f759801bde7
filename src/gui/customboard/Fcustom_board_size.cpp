/*
 * Implements the custom board dialog and its digits-only number field. The dialog registers itself
 * as the core's custom board view on creation and unregisters on destruction. Its buttons pass the
 * field values to core functions (ApplyCustomBoard, SaveBoardPreset, LoadBoardPreset,
 * DeleteBoardPreset) and show what those return. Width and height changes reset the mines field's
 * upper bound through CustomMaxMines, while mines changes are clamped to that bound. The
 * constructor connects signals last, so the fields it fills fire no handlers, and it computes the
 * bound and density label by calling edWidthChange itself.
 */
#include "gui/customboard/Fcustom_board_size.h"

#include <QAction>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QValidator>
#include <QWindow>

#include <algorithm>
#include <utility>

#include "base/CaptionBindings.h"
#include "base/FCap.h"
#include "base/Options.h"
#include "counters/CountersWindow.h"
#include "engine/GameState.h"
#include "gui/kit/QtText.h"
#include "gui/kit/TextFit.h"
#include "gui/kit/WindowPlacement.h"
#include "gui/main/MainWindow.h"

namespace qv {
namespace {

// Preset names are kept as the folder's bytes; the list shows them as text.
constexpr int kNameRole = Qt::UserRole;

// Accepts ASCII digits only (an empty field too), without a regular
// expression engine, which start-up would otherwise load and compile.
class TDigitsValidator : public QValidator {
 public:
  using QValidator::QValidator;
  // Any character outside 0-9 rejects the whole input, so the keystroke or paste is refused. A
  // minus sign never gets in, and an empty text passes the loop as Acceptable.
  State validate(QString& input, int&) const override {
    for (const QChar c : input)
      if (c < QLatin1Char('0') || c > QLatin1Char('9')) return Invalid;
    return Acceptable;
  }
};

// An auto-exclusive radio button refuses to uncheck itself while it is the checked one, so
// exclusivity is turned off around setChecked(false) and turned back on afterwards.
void UncheckAll(std::initializer_list<QRadioButton*> buttons) {
  for (QRadioButton* button : buttons) {
    button->setAutoExclusive(false);
    button->setChecked(false);
    button->setAutoExclusive(true);
  }
}

}  // namespace

// setMaxLength caps how many digits can be typed. The starting value is written as text without
// being clamped.
TSpinEdit::TSpinEdit(int minimum, int maximum, int digits, int value, QWidget* parent)
    : QLineEdit(parent), minimum_(minimum), maximum_(maximum) {
  setMaxLength(digits);
  setValidator(new TDigitsValidator(this));
  setText(QString::number(value));
}

// Empty or unparsable text, such as "" after deleting everything, reads as minimum_. A parsed
// value is returned unclamped, so "99" typed with a maximum of 30 reads 99 until the field loses
// the focus.
int TSpinEdit::Value() const {
  bool ok = false;
  const int typed = text().toInt(&ok);
  return ok ? typed : minimum_;
}

// Writes only when the shown text differs, so "08" is rewritten as "8", while an already matching
// text is left alone.
void TSpinEdit::SetValue(int value) {
  const int clamped = std::max(minimum_, std::min(value, maximum_));
  const QString shown = QString::number(clamped);
  if (text() != shown) setText(shown);
}

// Clamps what was typed when the focus leaves, e.g. width "99" with maximum 30 becomes "30".
void TSpinEdit::focusOutEvent(QFocusEvent* event) {
  SetValue(Value());
  QLineEdit::focusOutEvent(event);
}

// The current value is clamped before stepping and clamped again by SetValue, so Up at the maximum
// stays there: "99" with maximum 30 gives 30+1, clamped to 30. The key is consumed and not passed
// on to QLineEdit.
void TSpinEdit::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
    SetValue(std::max(minimum_, std::min(Value(), maximum_)) + (event->key() == Qt::Key_Up ? 1 : -1));
    return;
  }
  QLineEdit::keyPressEvent(event);
}

Tcustom_board_size::Tcustom_board_size()
    : QDialog(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      TToolWindow(static_cast<QWidget&>(*this)) {
  setObjectName("custom_board_size");
  // Registered before SetFields so that the core addresses this dialog from the start.
  SetCustomBoardView(this);
  if (Options.doAlwaysOnTop) setWindowFlag(Qt::WindowStaysOnTopHint, true);
  BuildControls();
  BindWindowCaptions();
  ApplyCaptions(TCaptionWindow::CustomBoard);
  SetFields(CustomBoardFields());
  // Signals are not connected yet, so the mines bound and density label are computed by calling
  // the handler directly.
  edWidthChange();
  ConnectControls();
}

Tcustom_board_size::~Tcustom_board_size() {
  UnbindCaptions(TCaptionWindow::CustomBoard);
  // Clears the registration only if it still points at this dialog, so another view registered
  // later is not erased.
  if (&CustomBoardView() == this) SetCustomBoardView(nullptr);
}

namespace {

QLabel* NewLabel(QWidget* parent, const char* name) {
  auto* l = new QLabel(parent);
  l->setObjectName(name);
  return l;
}

// A size field; the mines field alone starts at 1.
TSpinEdit* NewSpin(QWidget* parent, const char* name, int max, int digits, int value) {
  // Compared as std::string because comparing two char pointers would compare addresses, not
  // texts.
  auto* e = new TSpinEdit(name == std::string("edMines") ? 1 : kCustomMinSide, max, digits, value, parent);
  e->setObjectName(name);
  e->setFixedSize(48, 21);
  return e;
}

QPushButton* NewButton(QWidget* parent, const char* name, int minWidth) {
  auto* b = new QPushButton(parent);
  b->setObjectName(name);
  b->setMinimumSize(minWidth, 25);
  // Without autoDefault a focused button does not become the default, so Enter keeps going to
  // Apply.
  b->setAutoDefault(false);
  return b;
}

QRadioButton* NewRadio(QWidget* parent, const char* name) {
  auto* r = new QRadioButton(parent);
  r->setObjectName(name);
  return r;
}

}  // namespace

void Tcustom_board_size::BuildControls() {
  lWidth = NewLabel(this, "lWidth");
  lHeight = NewLabel(this, "lHeight");
  lMines = NewLabel(this, "lMines");
  edWidth = NewSpin(this, "edWidth", kCustomMaxSide, 2, 8);
  edHeight = NewSpin(this, "edHeight", kCustomMaxSide, 2, 8);
  // The starting texts and the mines bound here are replaced in the constructor by SetFields and
  // edWidthChange.
  edMines = NewSpin(this, "edMines", 891, 3, 10);
  lPercents = NewLabel(this, "lPercents");
  lDef = NewLabel(this, "lDef");
  r1 = NewRadio(this, "r1");
  r2 = NewRadio(this, "r2");
  r3 = NewRadio(this, "r3");
  flb = new QListWidget(this);
  flb->setObjectName("flb");
  flb->setMinimumSize(124, 84);
  bSave = NewButton(this, "bSave", 40);
  bLoad = NewButton(this, "bLoad", 40);
  bDelete = NewButton(this, "bDelete", 40);
  bCancel = NewButton(this, "bCancel", 120);
  bApply = NewButton(this, "bApply", 120);
  bApply->setDefault(true);  // Enter applies, also from a field
  ExitBtn = new QAction(this);
  ExitBtn->setObjectName("ExitBtn");
  // Esc runs Cancel through this window action, connected in ConnectControls.
  ExitBtn->setShortcut(Qt::Key_Escape);
  addAction(ExitBtn);
  BuildLayout();
}

// The fields with their labels at the left, the presets with their buttons
// at the right, the standard sizes under them and Cancel and Apply at the
// bottom; every part takes the room its texts need.
void Tcustom_board_size::BuildLayout() {
  auto* fields = new QGridLayout;
  fields->setHorizontalSpacing(2);
  fields->setVerticalSpacing(5);
  QLabel* labels[3] = {lWidth, lHeight, lMines};
  TSpinEdit* edits[3] = {edWidth, edHeight, edMines};
  for (int row = 0; row < 3; ++row) {
    fields->addWidget(labels[row], row, 0);
    fields->addWidget(edits[row], row, 1);
  }
  fields->addWidget(lPercents, 3, 0, 1, 2);
  // The stretch row under the density label keeps the fields at the top of their column.
  fields->setRowStretch(4, 1);
  auto* presetButtons = new QHBoxLayout;
  presetButtons->setSpacing(2);
  for (QPushButton* b : {bSave, bLoad, bDelete}) presetButtons->addWidget(b);
  auto* presets = new QVBoxLayout;
  presets->setSpacing(4);
  // The preset list takes any extra height; its buttons stay at their own size below it.
  presets->addWidget(flb, 1);
  presets->addLayout(presetButtons);
  auto* top = new QHBoxLayout;
  top->setSpacing(4);
  top->addLayout(fields);
  top->addLayout(presets, 1);
  auto* bottom = new QHBoxLayout;
  bottom->setSpacing(8);
  bottom->addWidget(bCancel, 1);
  bottom->addWidget(bApply, 1);
  auto* window = new QVBoxLayout(this);
  window->setContentsMargins(8, 8, 8, 8);
  window->setSpacing(2);
  window->addLayout(top);
  for (QWidget* w : std::initializer_list<QWidget*>{lDef, r1, r2, r3}) window->addWidget(w);
  window->addStretch(1);
  window->addLayout(bottom);
}

void Tcustom_board_size::ConnectControls() {
  // Width and height share one handler, because the mines bound depends on both.
  connect(edWidth, &QLineEdit::textChanged, this, [this] { edWidthChange(); });
  connect(edHeight, &QLineEdit::textChanged, this, [this] { edWidthChange(); });
  connect(edMines, &QLineEdit::textChanged, this, [this] { edMinesChange(); });
  // The standard sizes go through SetFields, whose width, height and mines writes each fire their
  // handlers in turn. Going from 30x16x99 to 8x8x10, the width and height writes lower the mines
  // bound before mines is written, so 10 is clamped against the 8x8 bound.
  connect(r1, &QRadioButton::clicked, this, [this] { SetFields({8, 8, 10}); });
  connect(r2, &QRadioButton::clicked, this, [this] { SetFields({16, 16, 40}); });
  connect(r3, &QRadioButton::clicked, this, [this] { SetFields({30, 16, 99}); });
  connect(bApply, &QPushButton::clicked, this, [this] { bApplyClick(); });
  connect(bCancel, &QPushButton::clicked, this, [this] { bCancelClick(); });
  connect(bSave, &QPushButton::clicked, this, [this] { bSaveClick(); });
  connect(bLoad, &QPushButton::clicked, this, [this] { bLoadClick(); });
  connect(bDelete, &QPushButton::clicked, this, [this] { bDeleteClick(); });
  // A double-click on a preset loads it exactly as the Load button does.
  connect(flb, &QListWidget::itemDoubleClicked, this, [this] { bLoadClick(); });
  connect(ExitBtn, &QAction::triggered, this, [this] { bCancelClick(); });
}

void Tcustom_board_size::BindWindowCaptions() {
  // Builds a setter that writes a caption into the given control.
  auto text = [](auto* control) { return [control](const std::string& t) { control->setText(QText(t)); }; };
  // Captions are bound by control name under the CustomBoard window. The lPercents entry has no
  // caption key, and its text is computed from the current fields. After all captions are applied,
  // the window is fitted to the texts.
  BindCaptions(TCaptionWindow::CustomBoard)
      .Add("title", kCapCustomBoardSetup, [this](const std::string& t) { setWindowTitle(QText(t)); })
      .Add("lWidth", kCapWidth, text(lWidth))
      .Add("lHeight", kCapHeight, text(lHeight))
      .Add("lMines", kCapMines, text(lMines))
      .Add(
          "lPercents", kNoCaptionKey, text(lPercents),
          [this](const std::string&) -> std::optional<std::string> {
            const TBoardSize f = Fields();
            return DensityText(f.width, f.height, f.mines);
          },
          "-")
      .Add("bCancel", kCapCancel0035, text(bCancel))
      .Add("bApply", kCapApply0036, text(bApply))
      .Add("bSave", kCapSave0295, text(bSave))
      .Add("bLoad", kCapLoad, text(bLoad))
      .Add("bDelete", kCapDelete, text(bDelete))
      .Add("lDef", kCapDefaultValues, text(lDef))
      .Add("r1", kCap8X810Mines, text(r1))
      .Add("r2", kCap16X1640Mines, text(r2))
      .Add("r3", kCap30X1699Mines, text(r3))
      .Then("fit to texts", [this] { FitWindowToTexts(*this, QSize(264, 241), true); });
}

// Each field is read through Value, so an empty field counts as its minimum and a typed value
// comes unclamped.
TBoardSize Tcustom_board_size::Fields() const {
  return {edWidth->Value(), edHeight->Value(), edMines->Value()};
}

// Width and height are written before mines, so once the handlers are connected the mines bound is
// already updated when the mines value is clamped.
void Tcustom_board_size::SetFields(const TBoardSize& size) {
  edWidth->SetValue(size.width);
  edHeight->SetValue(size.height);
  edMines->SetValue(size.mines);
}

void Tcustom_board_size::RefreshDensity() {
  const TBoardSize f = Fields();
  lPercents->setText(QText(DensityText(f.width, f.height, f.mines)));
}

void Tcustom_board_size::edWidthChange() {
  // Only the bound changes here; a mines value already above the new bound stays as typed until
  // the mines text changes or the field loses the focus.
  edMines->SetMaximum(CustomMaxMines(edWidth->Value(), edHeight->Value()));
  RefreshDensity();
}

void Tcustom_board_size::edMinesChange() {
  const int bound = CustomMaxMines(edWidth->Value(), edHeight->Value());
  if (edMines->Value() > bound) edMines->SetValue(bound);  // runs this handler once more
  RefreshDensity();
}

void Tcustom_board_size::bApplyClick() {
  ApplyCustomBoard(Fields());
}

void Tcustom_board_size::bCancelClick() {
  CancelCustomBoard();
}

// Routes QDialog's own rejection, such as Esc, through Cancel instead of a plain hide.
void Tcustom_board_size::reject() {
  bCancelClick();
}

// Called by the core through the view interface; the main window is shown before this dialog
// hides.
void Tcustom_board_size::LeaveDialog() {
  ShowMainWindow();
  hide();
}

std::string Tcustom_board_size::selectedPreset() const {
  const QListWidgetItem* item = flb->currentItem();
  // A current item without selection counts as none and gives an empty name.
  if (item == nullptr || !item->isSelected()) return {};
  // Returns the stored bytes rather than the shown text, so the name is not passed through the
  // local 8-bit decoding and back.
  return item->data(kNameRole).toByteArray().toStdString();
}

void Tcustom_board_size::ShowPresets(const std::vector<std::string>& names) {
  flb->clear();
  for (const std::string& name : names) {
    const QByteArray bytes = QByteArray::fromStdString(name);
    // The shown text is decoded from the local 8-bit encoding, while the raw bytes are kept under
    // kNameRole for selectedPreset.
    auto* item = new QListWidgetItem(QString::fromLocal8Bit(bytes), flb);
    item->setData(kNameRole, bytes);
  }
  // No row is current after refilling, so no preset starts out selected.
  flb->setCurrentRow(-1);
}

void Tcustom_board_size::bSaveClick() {
  // An empty optional from the core leaves the list and the focus as they are.
  if (const auto names = SaveBoardPreset(Fields())) {
    ShowPresets(*names);
    bApply->setFocus();
  }
}

void Tcustom_board_size::bLoadClick() {
  // Loading an empty name (nothing selected) is left to the core; the fields change only when it
  // returns a size.
  if (const auto size = LoadBoardPreset(selectedPreset())) {
    SetFields(*size);
    bApply->setFocus();
  }
}

void Tcustom_board_size::bDeleteClick() {
  if (const auto names = DeleteBoardPreset(selectedPreset())) ShowPresets(*names);
}

// Stops the game, places the dialog over the main window and unchecks the standard sizes. It then
// sets the fields from the core's choice based on the current fields, lists the presets if the
// core returns them, and shows the dialog before disabling the main window and hiding the
// counters.
void Tcustom_board_size::CustomBtnClick() {
  CustomBtnStopGame();
  PlaceOver(this, MainWindow());
  UncheckAll({r1, r2, r3});
  SetFields(CustomBtnFields(Fields()));
  if (const auto names = CustomBtnPrepare()) ShowPresets(*names);
  show();
  raise();
  activateWindow();
  DisableMainWindow();
  HideCountersWindow();
}

void Tcustom_board_size::closeEvent(QCloseEvent* event) {
  // Left only through Cancel, Esc or Apply.
  event->ignore();
}

void InstallCustomBoard(IMainWindow& main, std::function<Tcustom_board_size&()> dialog) {
  // The factory is called on every command, and main is captured by reference, so the main window
  // must outlive this connection.
  main.ConnectCommand("CustomBtn", [&main, dialog] {
    dialog().CustomBtnClick();
    // The menu's level marks follow the game, not the click.
    if (QAction* command = main.Command("CustomBtn")) command->setChecked(GameMode == gmCustom);
  });
}

// Gives the dialog the main window as its owner window and adds it to the windows that stay on top
// with the main window.
std::unique_ptr<Tcustom_board_size> MakeCustomBoard(IMainWindow& main) {
  auto dialog = std::make_unique<Tcustom_board_size>();
  dialog->SetMainWindow(&main.Window());
  main.AddStayOnTopWindow(dialog.get());
  return dialog;
}

}  // namespace qv
