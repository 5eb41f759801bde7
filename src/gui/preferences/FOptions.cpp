// The preferences window's construction: the outline, the pages built from
// the options descriptors, the buttons and the caption bindings.
#include "gui/preferences/FOptions.h"

#include <algorithm>

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWindow>

#include "base/CaptionBindings.h"
#include "base/FCap.h"
#include "counters/CounterTemplate.h"
#include "gui/kit/Memo.h"
#include "gui/kit/QtText.h"
#include "gui/kit/TextFit.h"
#include "gui/main/MainWindow.h"
#include "gui/preferences/ClampSpinBox.h"
#include "shell/StartUp.h"

namespace qv {
namespace {

struct TPageText {
  int outlineKey;
  const char* outlineText;  // a fixed outline text where the key is -1
  const char* titleName;
  int titleKey;
};

// The outline items and page titles, in page order.
constexpr std::array<TPageText, kOptionsPageCount> kPages = {{
    {123, "", "lpage1", 130},
    {124, "", "lpage2", 131},
    {125, "", "lpage3", 132},
    {126, "", "lPage4", 133},
    {127, "", "lPage5", 134},
    {128, "", "lPage6", 135},
    {129, "", "lPage7", 136},
    {316, "", "lPage8", 310},
    {-1, "IRC Script", "lPage9", 331},
    {-1, "Mouse Chart", "lpage10", 359},
}};

size_t PageIndex(TOptionsPage page) {
  return static_cast<size_t>(page) - 1;
}

QString CaptionText(int key, std::string_view fixed) {
  return key >= 0 ? QText(Caption(key)) : QText(fixed);
}

}  // namespace

TOptions_window::TOptions_window() : QWidget(nullptr, Qt::Tool), TToolWindow(static_cast<QWidget&>(*this)) {
  OptionsFormCreated = 1;
  setObjectName("Options_window");
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint | (Options.doAlwaysOnTop ? Qt::WindowStaysOnTopHint : Qt::Widget));
  setWindowTitle(QText(Caption(119)));
  confirm = [this](const std::string& question) {
    return QMessageBox::question(this, windowTitle(), QText(question), QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
  };
  chooseTemplateFile = [this](bool save) {
    const QString folder = QText(Options.LastPath);
    const QString filter = "Text Files (TXT) (*.TXT *.txt);;Any File (*)";
    QFileDialog dialog(this, QString(), folder, filter);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix("txt");
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
               ? StdText(dialog.selectedFiles().front())
               : std::string();
  };
  BuildOutline();
  pages_ = new QStackedWidget(this);
  pages_->setObjectName("pages");
  for (int p = 1; p <= kOptionsPageCount; ++p) BuildPage(static_cast<TOptionsPage>(p));
  BuildButtons();
  ConnectRules();
  BuildWindowLayout();
  SelectPage(TOptionsPage::Player);
  BindWindowCaptions();
  FitToTexts();
  LoadOptionsWindow();
  hide();
}

TOptions_window::~TOptions_window() {
  UnbindCaptions(TCaptionWindow::Options);
}

void TOptions_window::SetMainWindow(IMainWindow* main) {
  main_ = main;
  TToolWindow::SetMainWindow(main != nullptr ? &main->Window() : nullptr);
}

// The outline at the left of the pages, the buttons in a row under them;
// the pages are at least 361 x 329 and the buttons at least 75 x 25.
void TOptions_window::BuildWindowLayout() {
  pages_->setMinimumSize(kOptionsPageWidth, kOptionsPageHeight);
  auto* top = new QHBoxLayout;
  top->setSpacing(kOptionsPageLeft - kOutlineLeft - kOutlineMinWidth);
  top->addWidget(PageSeL);
  top->addWidget(pages_, 1);
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(8);
  buttons->addWidget(DefaultBtn);
  buttons->addStretch(1);
  buttons->addWidget(CancelBtn);
  buttons->addWidget(ApplyBtn);
  for (QPushButton* b : {DefaultBtn, CancelBtn, ApplyBtn}) b->setMinimumSize(75, 25);
  auto* window = new QVBoxLayout(this);
  window->setContentsMargins(kOutlineLeft, kOptionsPageTop, 8, 8);
  window->setSpacing(8);
  window->addLayout(top, 1);
  window->addLayout(buttons);
}

void TOptions_window::FitToTexts() {
  PageSeL->setFixedWidth(ListWidthForTexts(*PageSeL, kOutlineMinWidth));
  // The three buttons share the width of the widest.
  int width = 75;
  for (QPushButton* b : {DefaultBtn, CancelBtn, ApplyBtn}) width = std::max(width, b->sizeHint().width());
  for (QPushButton* b : {DefaultBtn, CancelBtn, ApplyBtn}) b->setMinimumWidth(width);
  FitWindowToTexts(*this, QSize(), true);
  // A stack counts only its current page, so the room of the hidden pages
  // (their texts were held just now) is given to it here, then the window fits.
  QSize pageSize(kOptionsPageWidth, kOptionsPageHeight);
  for (QWidget* page : pageWidgets_) pageSize = pageSize.expandedTo(page->minimumSizeHint());
  pages_->setMinimumSize(pageSize);
  FitWindowToTexts(*this, QSize(), true);
}

void TOptions_window::BuildOutline() {
  PageSeL = new QListWidget(this);
  PageSeL->setObjectName("PageSeL");
  PageSeL->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  for (const TPageText& p : kPages) PageSeL->addItem(CaptionText(p.outlineKey, p.outlineText));
  connect(PageSeL, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row >= 0) SelectPage(static_cast<TOptionsPage>(row + 1));
  });
}

QLabel* TOptions_window::AddLabel(QWidget* parent, std::string_view name, int key, std::string_view fixed) {
  auto* label = new QLabel(CaptionText(key, fixed), parent);
  label->setObjectName(QText(name));
  controls_.emplace(std::string(name), label);
  return label;
}

QPushButton* TOptions_window::AddButton(QWidget* parent, const char* name, const QString& text,
                                        std::function<void()> work) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(name);
  button->setAutoDefault(false);
  controls_.emplace(name, button);
  connect(button, &QPushButton::clicked, this, [work = std::move(work)] { work(); });
  return button;
}

QWidget* TOptions_window::BuildControl(const TOptionDescriptor& d, QWidget* page) {
  const TOptionControlLayout& ui = d.ui;
  QWidget* control = nullptr;
  switch (ui.kind) {
    case TOptionControl::CheckBox:
      control = new QCheckBox(CaptionText(ui.captionKey, ui.caption), page);
      break;
    case TOptionControl::Edit: {
      auto* edit = new QLineEdit(page);
      edit->setMaxLength(ui.maxLength);
      control = edit;
      if (d.name == "UserIDText") edIdText = edit;
      break;
    }
    case TOptionControl::Spin: {
      auto* spin = new TClampSpinBox(page);
      spin->setRange(static_cast<int>(d.minValue), static_cast<int>(d.maxValue));
      control = spin;
      break;
    }
    case TOptionControl::List: {
      auto* list = new QComboBox(page);
      for (std::string_view item : ui.items) list->addItem(QText(item));
      control = list;
      break;
    }
    case TOptionControl::CountryList:
      boxCountry = new QComboBox(page);
      for (std::string_view name : SortedCountryNames()) boxCountry->addItem(QText(name));
      control = boxCountry;
      break;
    case TOptionControl::LevelButtons: {
      auto* box = new QWidget(page);
      auto* row = new QHBoxLayout(box);
      row->setContentsMargins(0, 0, 0, 0);
      levels_ = new QButtonGroup(this);
      QRadioButton** buttons[3] = {&rBeg, &rInt, &rExp};
      const char* names[3] = {"rBeg", "rInt", "rExp"};
      for (int i = 0; i < 3; ++i) {
        *buttons[i] = new QRadioButton(QText(Caption(140 + i)), box);
        (*buttons[i])->setObjectName(names[i]);
        levels_->addButton(*buttons[i], i);
        row->addWidget(*buttons[i]);
        controls_.emplace(names[i], *buttons[i]);
      }
      return box;
    }
    case TOptionControl::FileList:
      LangFLB = new QListWidget(page);
      control = LangFLB;
      break;
    case TOptionControl::Memo: {
      auto* memo = new TMemo(page);
      memo->setLineWrapMode(QPlainTextEdit::NoWrap);
      memo->setTabChangesFocus(true);
      connect(memo, &TMemo::InsertRefused, this, [this, memo] { ShowNote(PasteRefusedText(*memo)); });
      mCntExcludeList = memo;
      control = memo;
      break;
    }
    case TOptionControl::None:
      return nullptr;
  }
  control->setObjectName(QText(ui.control));
  controls_.emplace(std::string(ui.control), control);
  return control;
}

void TOptions_window::BuildPage(TOptionsPage page) {
  auto* widget = new QWidget(pages_);
  widget->setObjectName(QString("page%1").arg(static_cast<int>(page)));
  pageWidgets_[PageIndex(page)] = widget;
  pages_->addWidget(widget);
  auto* layout = new QVBoxLayout(widget);
  layout->setContentsMargins(6, 4, 6, 4);
  layout->setSpacing(3);
  const TPageText& text = kPages[PageIndex(page)];
  QLabel* title = AddLabel(widget, text.titleName, text.titleKey, {});
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  layout->addWidget(title);
  if (page == TOptionsPage::Multiplayer) {
    layout->addWidget(AddLabel(widget, "lmultwarn", 175, {}));
    layout->addWidget(AddLabel(widget, "Label10", -1, "NOTE: up to 4 players MPlayer coming soon :)"));
  }
  QHBoxLayout* row = nullptr;
  int rowNumber = -1;
  for (const TOptionDescriptor* d : OptionsOnPage(page)) {
    if (d->ui.row != rowNumber || d->ui.kind == TOptionControl::Memo ||
        d->ui.kind == TOptionControl::FileList) {
      row = new QHBoxLayout;
      layout->addLayout(row);
      rowNumber = d->ui.row;
    }
    if (!d->ui.label.empty()) {
      QLabel* label = AddLabel(widget, d->ui.label, d->ui.captionKey, d->ui.caption);
      if (d->ui.kind == TOptionControl::FileList) {
        layout->insertWidget(layout->indexOf(row), label);
      } else {
        row->addWidget(label);
      }
    }
    QWidget* control = BuildControl(*d, widget);
    row->addWidget(control, d->ui.kind == TOptionControl::CheckBox ? 0 : 1);
    bound_.push_back({d, control});
  }
  BuildPageExtras(page, widget, layout);
  layout->addStretch(1);
}

void TOptions_window::BuildButtons() {
  DefaultBtn = AddButton(this, "DefaultBtn", QText(Caption(120)), [this] { DefaultBtnClick(); });
  CancelBtn = AddButton(this, "CancelBtn", QText(Caption(121)), [this] { CancelBtnClick(); });
  ApplyBtn = AddButton(this, "ApplyBtn", QText(Caption(122)), [this] { ApplyBtnClick(); });
  ExitBtn = new QAction(this);
  ExitBtn->setObjectName("ExitBtn");
  ExitBtn->setShortcut(Qt::Key_Escape);
  ExitBtn->setShortcutContext(Qt::WindowShortcut);
  addAction(ExitBtn);
  connect(ExitBtn, &QAction::triggered, this, [this] { ExitBtnClick(); });
  imLogo = new QLabel(this);
  imLogo->setObjectName("imLogo");
  imLogo->hide();
}

void TOptions_window::BindWindowCaptions() {
  TCaptionWindowBindings& bindings = BindCaptions(TCaptionWindow::Options);
  bindings.Add("Options_window", 119, [this](const std::string& t) { setWindowTitle(QText(t)); });
  for (QPushButton* b : {DefaultBtn, CancelBtn, ApplyBtn})
    bindings.Add(StdText(b->objectName()),
                 b == DefaultBtn  ? 120
                 : b == CancelBtn ? 121
                                  : 122,
                 [b](const std::string& t) { b->setText(QText(t)); });
  for (size_t i = 0; i < kPages.size(); ++i) {
    if (kPages[i].outlineKey >= 0)
      bindings.Add(
          "PageSeL item " + std::to_string(i + 1), kPages[i].outlineKey,
          [this, i](const std::string& t) { PageSeL->item(static_cast<int>(i))->setText(QText(t)); });
    auto* title = Control<QLabel>(kPages[i].titleName);
    bindings.Add(kPages[i].titleName, kPages[i].titleKey,
                 [title](const std::string& t) { title->setText(QText(t)); });
  }
  for (const TBound& b : bound_) {
    const TOptionControlLayout& ui = b.d->ui;
    if (ui.captionKey < 0) continue;
    if (ui.kind == TOptionControl::CheckBox) {
      auto* box = static_cast<QCheckBox*>(b.control);
      bindings.Add(std::string(ui.control), ui.captionKey,
                   [box](const std::string& t) { box->setText(QText(t)); });
    } else {
      auto* label = Control<QLabel>(ui.label);
      bindings.Add(std::string(ui.label), ui.captionKey,
                   [label](const std::string& t) { label->setText(QText(t)); });
    }
  }
  QRadioButton* levels[3] = {rBeg, rInt, rExp};
  for (int i = 0; i < 3; ++i)
    bindings.Add(StdText(levels[i]->objectName()), 140 + i,
                 [button = levels[i]](const std::string& t) { button->setText(QText(t)); });
  // The page extras with keyed captions; then the window fits its new texts.
  for (auto [name, key] : std::initializer_list<std::pair<const char*, int>>{{"lmultwarn", 175},
                                                                             {"lcounterstext", 312},
                                                                             {"sbLoadCnt", 296},
                                                                             {"sbSaveCnt", 295},
                                                                             {"sbAddFormula", 317},
                                                                             {"sbJustifyByCenter", 168},
                                                                             {"sbRegQVFext", 169},
                                                                             {"sbShortcut", 170},
                                                                             {"mTranslateMe", 357}}) {
    QWidget* w = Control(name);
    if (auto* label = qobject_cast<QLabel*>(w))
      bindings.Add(name, key, [label](const std::string& t) { label->setText(QText(t)); });
    else if (auto* button = qobject_cast<QPushButton*>(w))
      bindings.Add(name, key, [button](const std::string& t) { button->setText(QText(t)); });
  }
  bindings.Then("fit to texts", [this] { FitToTexts(); });
}

QWidget* TOptions_window::Control(std::string_view name) const {
  const auto it = controls_.find(name);
  return it == controls_.end() ? nullptr : it->second;
}

void TOptions_window::SelectPage(TOptionsPage page) {
  if (page == TOptionsPage::None) return;
  const int row = static_cast<int>(page) - 1;
  if (PageSeL->currentRow() != row) {
    const QSignalBlocker block(PageSeL);
    PageSeL->setCurrentRow(row);
  }
  pages_->setCurrentIndex(row);
  // The language files present now, also those copied while the window was open.
  if (page == TOptionsPage::Language) ReloadLanguageList();
}

TOptionsPage TOptions_window::CurrentPage() const {
  return static_cast<TOptionsPage>(pages_->currentIndex() + 1);
}

QWidget* TOptions_window::Page(TOptionsPage page) const {
  return page == TOptionsPage::None ? nullptr : pageWidgets_[PageIndex(page)];
}

}  // namespace qv
