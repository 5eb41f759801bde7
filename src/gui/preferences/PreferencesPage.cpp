// A preferences page built, loaded and applied from the options descriptors.
#include "gui/preferences/PreferencesPage.h"

#include <algorithm>
#include <array>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "base/CaptionBindings.h"
#include "base/CaptionKeys.h"
#include "base/Decimal.h"
#include "base/FCap.h"
#include "gui/kit/Memo.h"
#include "gui/kit/QtText.h"
#include "gui/preferences/ClampSpinBox.h"

namespace qv {
namespace {

// The object name and caption key of one page's title label.
struct TPageTitle {
  const char* name;
  int key;
};

// The page titles, in page order.
constexpr std::array<TPageTitle, kOptionsPageCount> kTitles = {{
    {"lpage1", kCapPlayerSetup},
    {"lpage2", kCapGameStyleSetup},
    {"lpage3", kCapCheatModeSetup},
    {"lPage4", kCapSystemSetup},
    {"lPage5", kCapLanguageSetup},
    {"lPage6", kCapAutomationSetup},
    {"lPage7", kCapMultiplayerSetup},
    {"lPage8", kCapCounterSetup},
    {"lPage9", kCapIRCScriptSetup},
    {"lpage10", kCapReplayMouseChartSetup},
}};

// A negative key means no caption: the fixed text is shown as it is, and AddLabel and Register
// then keep no key for rebinding.
QString CaptionText(int key, std::string_view fixed) {
  return key >= 0 ? QText(Caption(key)) : QText(fixed);
}

// A row of its own: a new row number, and the controls that take a line alone.
bool StartsRow(const TOptionDescriptor& d, int rowNumber) {
  // A Memo or FileList opens a new row even when its row number matches the field before, so it
  // never shares a line. Because BuildFields starts rowNumber at -1, the first field with any
  // other row number opens the first row.
  return UiOf(d).row != rowNumber || UiOf(d).kind == TOptionControl::Memo ||
         UiOf(d).kind == TOptionControl::FileList;
}

// A spin keeps its value within its range; a text that is no number gives its minimum.
int SpinValue(const QSpinBox& spin) {
  bool number = false;
  // cleanText drops any prefix, suffix and surrounding spaces before parsing. Example: with range
  // 1..99, "250" gives 99, and "abc" is no number, so it gives 1.
  const int typed = spin.cleanText().toInt(&number);
  return number ? std::clamp(typed, spin.minimum(), spin.maximum()) : spin.minimum();
}

}  // namespace

std::string PasteRefusedText(const TMemo& memo) {
  // The memo's byte limit, written as decimal text, fills the caption's argument.
  return Caption(kCapTheTextWasNotInserted, {DecimalText(memo.MaxStoredBytes())});
}

std::string SaveRulesNote() {
  return Caption(kCapReplaysWouldBeSavedTo);
}

TPreferencesPage::TPreferencesPage(TOptionsPage page, TPreferencesHost& host, QWidget* parent)
    : QWidget(parent), page_(page), host_(host) {
  // The name is "page" followed by the enum's number, so a page whose value is 3 is named "page3".
  setObjectName(QString("page%1").arg(static_cast<int>(page)));
}

void TPreferencesPage::Build() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 4, 6, 4);
  layout->setSpacing(3);
  // This order fixes the vertical layout: title, head labels, table fields, extras, then a stretch
  // that keeps everything at the top. ConnectCheckBoxes comes last because it walks bound_, which
  // BuildFields fills.
  BuildTitle(*layout);
  BuildHead(*layout);
  BuildFields(*layout);
  BuildExtras(*layout);
  layout->addStretch(1);
  ConnectCheckBoxes();
}

void TPreferencesPage::BuildTitle(QVBoxLayout& layout) {
  // Page values are taken to start at 1, so subtracting one indexes kTitles. The page must
  // therefore lie between 1 and kOptionsPageCount.
  const TPageTitle& title = kTitles[static_cast<size_t>(page_) - 1];
  QLabel* label = AddLabel(title.name, title.key, {});
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
  layout.addWidget(label);
}

// Fields of one row share a line; a file list's label stands above it.
void TPreferencesPage::BuildFields(QVBoxLayout& layout) {
  // row stays nullptr until the first field; StartsRow has to be true for that field so that a row
  // exists before anything is added to it.
  QHBoxLayout* row = nullptr;
  int rowNumber = -1;
  for (const TOptionDescriptor* d : OptionsOnPage(page_)) {
    if (StartsRow(*d, rowNumber)) {
      row = new QHBoxLayout;
      layout.addLayout(row);
      rowNumber = UiOf(*d).row;
    }
    // A field whose label name is empty gets no label at all.
    if (!UiOf(*d).label.empty()) {
      QLabel* label = AddLabel(UiOf(*d).label, UiOf(*d).captionKey, UiOf(*d).caption);
      // A file list's label is inserted into the page layout just before the list's own row, so it
      // stands above the list instead of to its left.
      if (UiOf(*d).kind == TOptionControl::FileList)
        layout.insertWidget(layout.indexOf(row), label);
      else
        row->addWidget(label);
    }
    QWidget* control = BuildControl(*d);
    // A stretch of 0 keeps check boxes at their natural width; other controls share the row's
    // spare width with a stretch of 1.
    row->addWidget(control, UiOf(*d).kind == TOptionControl::CheckBox ? 0 : 1);
    // bound_ keeps table order, and Load, Apply, ClampSpins, ConnectCheckBoxes and UpdateEnabling
    // all walk it in that order.
    bound_.push_back({d, control});
  }
}

QWidget* TPreferencesPage::BuildControl(const TOptionDescriptor& d) {
  QWidget* control = nullptr;
  switch (UiOf(d).kind) {
    case TOptionControl::CheckBox:
      control = new QCheckBox(CaptionText(UiOf(d).captionKey, UiOf(d).caption), this);
      // Only check boxes register with their caption key, so BindCaptions can retitle them; the
      // other built controls register without a key.
      Register(control, UiOf(d).control, UiOf(d).captionKey);
      return control;
    case TOptionControl::Edit:
      control = new QLineEdit(this);
      static_cast<QLineEdit*>(control)->setMaxLength(UiOf(d).maxLength);
      break;
    case TOptionControl::Spin:
      control = new TClampSpinBox(this);
      // The descriptor's 64-bit limits are cast to int to become the spin box's range.
      static_cast<QSpinBox*>(control)->setRange(static_cast<int>(d.minValue), static_cast<int>(d.maxValue));
      break;
    case TOptionControl::List:
      control = new QComboBox(this);
      // A list item's index is the number ApplyControl stores for it.
      for (std::string_view item : UiOf(d).items) static_cast<QComboBox*>(control)->addItem(QText(item));
      break;
    default:
      // Any other kind is left to the derived page, whose special control registers itself, as
      // PlayerPage's country list does.
      return BuildSpecialControl(d);
  }
  Register(control, UiOf(d).control);
  return control;
}

void TPreferencesPage::Register(QWidget* widget, std::string_view name, int key) {
  widget->setObjectName(QText(name));
  host_.AddControl(name, widget);
  // Only widgets with a key go into keyed_ and take a new caption later.
  if (key >= 0) keyed_.emplace_back(widget, key);
}

QLabel* TPreferencesPage::AddLabel(std::string_view name, int key, std::string_view fixed) {
  auto* label = new QLabel(CaptionText(key, fixed), this);
  Register(label, name, key);
  return label;
}

QPushButton* TPreferencesPage::AddButton(const char* name, int key, const QString& text,
                                         std::function<void()> work) {
  auto* button = new QPushButton(key >= 0 ? QText(Caption(key)) : text, this);
  // This keeps the button from becoming the default button when it gains focus.
  button->setAutoDefault(false);
  Register(button, name, key);
  // The work function is moved into the lambda. Because the connection uses the page as its
  // context, it ends when the page is destroyed.
  connect(button, &QPushButton::clicked, this, [work = std::move(work)] { work(); });
  return button;
}

QPushButton* TPreferencesPage::AddNoteButton(const char* name, std::string (*note)()) {
  // The note function runs at each click, and its text goes to the host's ShowNote.
  QPushButton* b = AddButton(name, -1, "!!!", [this, note] { host_.ShowNote(note()); });
  b->setFixedWidth(32);
  return b;
}

void TPreferencesPage::AddNoteRow(QVBoxLayout& layout, const char* name, std::string (*note)()) {
  auto* row = new QHBoxLayout;
  // The stretch comes first, so it pushes the button to the row's right edge.
  row->addStretch(1);
  row->addWidget(AddNoteButton(name, note));
  layout.addLayout(row);
}

void TPreferencesPage::BindCaptions(TCaptionWindowBindings& bindings) const {
  // Only labels and buttons (check boxes included) are bound; a keyed widget of any other type is
  // skipped.
  for (auto [widget, key] : keyed_) {
    const std::string name = StdText(widget->objectName());
    if (auto* label = qobject_cast<QLabel*>(widget))
      bindings.Add(name, key, [label](const std::string& t) { label->setText(QText(t)); });
    else if (auto* button = qobject_cast<QAbstractButton*>(widget))
      bindings.Add(name, key, [button](const std::string& t) { button->setText(QText(t)); });
  }
}

void TPreferencesPage::ClampSpins(tOptionsSet& record) const {
  for (const TBound& b : bound_) {
    if (UiOf(*b.d).kind != TOptionControl::Spin) continue;
    const int64_t v = GetOptionNumber(record, *b.d);
    // Only Spin fields are rewritten. Example: with range 0..10, a stored 25 becomes 10 and a
    // stored -3 becomes 0.
    SetOptionNumber(record, *b.d, std::clamp(v, b.d->minValue, b.d->maxValue));
  }
}

void TPreferencesPage::Load(const tOptionsSet& record) {
  for (const TBound& b : bound_) LoadControl(b, record);
  // The colours come after all controls are loaded, because check box signals were blocked and
  // CheckBoxChanged never ran. Enabling is updated last so that dependent controls follow the
  // loaded boxes.
  ShowNoteColours(record);
  UpdateEnabling();
}

void TPreferencesPage::LoadControl(const TBound& b, const tOptionsSet& record) {
  const TOptionDescriptor& d = *b.d;
  const int64_t number = GetOptionNumber(record, d);
  switch (UiOf(d).kind) {
    case TOptionControl::CheckBox: {
      // Loading is no click: no note pops up (the colours follow in Load).
      const QSignalBlocker block(b.control);
      // Any non-zero number checks the box.
      static_cast<QCheckBox*>(b.control)->setChecked(number != 0);
      break;
    }
    case TOptionControl::Edit: {
      auto* edit = static_cast<QLineEdit*>(b.control);
      edit->setText(QText(*OptionText(record, d)));
      edit->setCursorPosition(0);  // a long template shows its beginning
      break;
    }
    case TOptionControl::Spin:
      // QSpinBox::setValue keeps the value inside the spin's range.
      static_cast<QSpinBox*>(b.control)->setValue(static_cast<int>(number));
      break;
    case TOptionControl::List: {
      auto* list = static_cast<QComboBox*>(b.control);
      // A number at or above the item count selects nothing (index -1), which ApplyControl later
      // stores as 255. Example: with 3 items, a stored 5 selects nothing.
      list->setCurrentIndex(number < list->count() ? static_cast<int>(number) : -1);
      break;
    }
    default:
      LoadSpecial(b, record);
  }
}

// The noted boxes show their colour whether or not they changed.
void TPreferencesPage::ShowNoteColours(const tOptionsSet& record) {
  for (const TBound& b : bound_)
    if (UiOf(*b.d).note.value >= 0 && UiOf(*b.d).note.red) {
      const bool marked = GetOptionNumber(record, *b.d) == UiOf(*b.d).note.value;
      b.control->setStyleSheet(marked ? "color: red;" : "");
    }
}

void TPreferencesPage::Apply(tOptionsSet& record) {
  for (const TBound& b : bound_) ApplyControl(b, record);
}

void TPreferencesPage::ApplyControl(const TBound& b, tOptionsSet& record) {
  const TOptionDescriptor& d = *b.d;
  switch (UiOf(d).kind) {
    case TOptionControl::CheckBox:
      // The checked state is stored as 1 or 0.
      SetOptionNumber(record, d, static_cast<QCheckBox*>(b.control)->isChecked());
      break;
    // The text is cut to maxLength characters before it is written into the record.
    case TOptionControl::Edit:
      *OptionText(record, d) = StdText(static_cast<QLineEdit*>(b.control)->text().left(UiOf(d).maxLength));
      break;
    case TOptionControl::Spin:
      // The value is taken through SpinValue from the text being shown, clamped to the spin's
      // range.
      SetOptionNumber(record, d, SpinValue(*static_cast<QSpinBox*>(b.control)));
      break;
    case TOptionControl::List: {
      const int index = static_cast<QComboBox*>(b.control)->currentIndex();
      // No selection is stored as 255, the same value LoadControl shows as nothing selected.
      SetOptionNumber(record, d, index < 0 ? 255 : index);
      break;
    }
    default:
      ApplySpecial(b, record);
  }
}

void TPreferencesPage::ConnectCheckBoxes() {
  for (const TBound& b : bound_) {
    // qobject_cast picks out the check boxes, including any from special controls; all other
    // controls are skipped.
    auto* box = qobject_cast<QCheckBox*>(b.control);
    if (box == nullptr) continue;
    const TOptionDescriptor* d = b.d;
    // The descriptor and the box are captured by pointer and reference, and the page as context
    // ends the connection with the page.
    connect(box, &QCheckBox::toggled, this,
            [this, d, box](bool checked) { CheckBoxChanged(*d, *box, checked); });
    // A box flagged disabled is switched off once here; UpdateEnabling changes it only if the box
    // also has an enabledBy.
    if (UiOf(*d).disabled) box->setEnabled(false);
  }
}

void TPreferencesPage::CheckBoxChanged(const TOptionDescriptor& d, QCheckBox& box, bool checked) {
  const TOptionNote& note = UiOf(d).note;
  if (note.value >= 0) {
    // A box is marked when its new state matches the note's value. A note.value of 0 marks
    // unchecking, and any other value marks checking. Example: with note.value 1, checking the box
    // turns it red and shows the note.
    const bool marked = checked == (note.value != 0);
    if (note.red) box.setStyleSheet(marked ? "color: red;" : "");
    // LoadControl blocks signals, so this runs only on a toggle made after loading, and the note
    // pops up only then.
    if (marked) host_.ShowNote(std::string(note.text));
  }
  // Dependent controls are recomputed after every toggle.
  UpdateEnabling();
}

// A control named by `enabledBy` follows that check box of the page, and so
// does its label.
void TPreferencesPage::UpdateEnabling() {
  for (const TBound& b : bound_) {
    if (UiOf(*b.d).enabledBy.empty()) continue;
    // The field named by enabledBy is looked up, then the check box with that field's control name
    // on this page. If either is missing, the control is disabled.
    const TOptionDescriptor* by = FindOptionByName(UiOf(*b.d).enabledBy);
    auto* box = by != nullptr ? findChild<QCheckBox*>(QText(UiOf(*by).control)) : nullptr;
    const bool on = box != nullptr && box->isChecked();
    b.control->setEnabled(on);
    // The label is found by the object name that AddLabel gave it through Register.
    if (!UiOf(*b.d).label.empty())
      if (QWidget* label = findChild<QWidget*>(QText(UiOf(*b.d).label))) label->setEnabled(on);
  }
}

}  // namespace qv
