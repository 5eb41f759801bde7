// The preferences window's construction: the outline, the pages, the
// buttons and the caption bindings of the window's own texts.
#include "gui/preferences/FOptions.h"

#include <algorithm>

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "base/CaptionBindings.h"
#include "base/CaptionKeys.h"
#include "base/FCap.h"
#include "gui/kit/QtText.h"
#include "gui/kit/TextFit.h"
#include "gui/main/MainWindow.h"
#include "gui/preferences/GameStylePage.h"
#include "gui/preferences/IrcScriptPage.h"
#include "gui/preferences/LanguagePage.h"
#include "gui/preferences/PlainPages.h"
#include "gui/preferences/PlayerPage.h"
#include "gui/preferences/SystemPage.h"

namespace qv {
namespace {

// An outline item's text comes from a caption key, so it follows the chosen language, or the key
// is -1 and the fixed text is shown untranslated.
struct TOutlineText {
  int key;
  const char* fixed;  // a fixed text where the key is -1
};

// The outline items, in page order.
constexpr std::array<TOutlineText, kOptionsPageCount> kOutline = {{
    {kCapPlayer, ""},
    {kCapGameStyle, ""},
    {kCapCheatMode, ""},
    {kCapSystem, ""},
    {kCapLanguage0127, ""},
    {kCapAutomation, ""},
    {kCapMultiplayer, ""},
    {kCapCounters0316, ""},
    {-1, "IRC Script"},
    {-1, "Mouse Chart"},
}};

// Pages are numbered from 1 in kOutline's order, so Player maps to 0; TOptionsPage::None is kept
// away by the callers.
size_t PageIndex(TOptionsPage page) {
  return static_cast<size_t>(page) - 1;
}

}  // namespace

// The order matters: SelectPage needs the outline and stack built, the captions are bound before
// FitToTexts measures them, and the window ends hidden until Open shows it.
TOptions_window::TOptions_window() : QWidget(nullptr, Qt::Tool), TToolWindow(static_cast<QWidget&>(*this)) {
  setObjectName("Options_window");
  // Customizing the hints with only title, system menu and close leaves out minimise and maximise;
  // staying on top is read from Options once, here.
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint | (Options.doAlwaysOnTop ? Qt::WindowStaysOnTopHint : Qt::Widget));
  setWindowTitle(QText(Caption(kCapPreferences0119)));
  BuildOutline();
  BuildPages();
  BuildButtons();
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
  // A null main window clears the tool window's owner too.
  TToolWindow::SetMainWindow(main != nullptr ? &main->Window() : nullptr);
}

// The outline at the left of the pages, the buttons in a row under them;
// the pages are at least 361 x 329 and the buttons at least 75 x 25.
void TOptions_window::BuildWindowLayout() {
  pages_->setMinimumSize(kOptionsPageWidth, kOptionsPageHeight);
  auto* top = new QHBoxLayout;
  // 112 - 8 - 96 leaves an 8-pixel gap between the outline and the pages.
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
  for (const TOutlineText& item : kOutline)
    PageSeL->addItem(item.key >= 0 ? QText(Caption(item.key)) : QText(item.fixed));
  connect(PageSeL, &QListWidget::currentRowChanged, this, [this](int row) {
    // A row of -1 (no current item) is ignored; row + 1 turns the row back into its page.
    if (row >= 0) SelectPage(static_cast<TOptionsPage>(row + 1));
  });
}

void TOptions_window::BuildPages() {
  pages_ = new QStackedWidget(this);
  pages_->setObjectName("pages");
  for (int p = 1; p <= kOptionsPageCount; ++p) {
    const auto page = static_cast<TOptionsPage>(p);
    TPreferencesPage* widget = MakePage(page);
    pageWidgets_[PageIndex(page)] = widget;
    pages_->addWidget(widget);
    // Build runs after the page is in the stack, so it builds inside its parent.
    widget->Build();
  }
}

// Typed pointers are kept for the pages the window calls directly; every value not listed falls to
// the Mouse Chart page.
TPreferencesPage* TOptions_window::MakePage(TOptionsPage page) {
  TPreferencesHost& host = *this;
  switch (page) {
    case TOptionsPage::Player:
      return player_ = new TPlayerPage(host, pages_);
    case TOptionsPage::GameStyle:
      return gameStyle_ = new TGameStylePage(host, pages_);
    case TOptionsPage::CheatMode:
      return new TCheatModePage(host, pages_);
    case TOptionsPage::System:
      return new TSystemPage(host, pages_);
    case TOptionsPage::Language:
      return new TLanguagePage(host, pages_);
    case TOptionsPage::Automation:
      return new TAutomationPage(host, pages_);
    case TOptionsPage::Multiplayer:
      return new TMultiplayerPage(host, pages_);
    case TOptionsPage::Counters:
      return counters_ = new TCountersPage(host, pages_);
    case TOptionsPage::IrcScript:
      return new TIrcScriptPage(host, pages_);
    default:
      return new TMouseChartPage(host, pages_);
  }
}

QPushButton* TOptions_window::AddButton(const char* name, int key, void (TOptions_window::*click)()) {
  auto* button = new QPushButton(QText(Caption(key)), this);
  button->setObjectName(name);
  // A focused button does not become the default one, so Enter in a field does not press it.
  button->setAutoDefault(false);
  AddControl(name, button);
  // Registered under its name so Control can find it; the click calls the given member through
  // this window.
  connect(button, &QPushButton::clicked, this, [this, click] { (this->*click)(); });
  return button;
}

void TOptions_window::BuildButtons() {
  DefaultBtn = AddButton("DefaultBtn", kCapDefault, &TOptions_window::DefaultBtnClick);
  CancelBtn = AddButton("CancelBtn", kCapCancel0121, &TOptions_window::CancelBtnClick);
  ApplyBtn = AddButton("ApplyBtn", kCapApply0122, &TOptions_window::ApplyBtnClick);
  ExitBtn = new QAction(this);
  ExitBtn->setObjectName("ExitBtn");
  ExitBtn->setShortcut(Qt::Key_Escape);
  // The shortcut works anywhere inside this window, not only in one control.
  ExitBtn->setShortcutContext(Qt::WindowShortcut);
  addAction(ExitBtn);
  connect(ExitBtn, &QAction::triggered, this, [this] { ExitBtnClick(); });
  imLogo = new QLabel(this);
  imLogo->setObjectName("imLogo");
  imLogo->hide();
}

// The window's own texts, then each page's; then the window fits its new texts.
void TOptions_window::BindWindowCaptions() {
  TCaptionWindowBindings& bindings = BindCaptions(TCaptionWindow::Options);
  bindings.Add("Options_window", kCapPreferences0119,
               [this](const std::string& t) { setWindowTitle(QText(t)); });
  for (auto [button, key] :
       {std::pair{DefaultBtn, kCapDefault}, {CancelBtn, kCapCancel0121}, {ApplyBtn, kCapApply0122}})
    bindings.Add(StdText(button->objectName()), key,
                 [button](const std::string& t) { button->setText(QText(t)); });
  BindOutlineCaptions(bindings);
  for (const TPreferencesPage* page : pageWidgets_) page->BindCaptions(bindings);
  // Runs after all texts have changed, so the window is refitted once per language change.
  bindings.Then("fit to texts", [this] { FitToTexts(); });
}

void TOptions_window::BindOutlineCaptions(TCaptionWindowBindings& bindings) {
  for (size_t i = 0; i < kOutline.size(); ++i) {
    if (kOutline[i].key < 0) continue;
    // Names count from 1; fixed-text items get no binding and keep their text.
    bindings.Add("PageSeL item " + std::to_string(i + 1), kOutline[i].key,
                 [this, i](const std::string& t) { PageSeL->item(static_cast<int>(i))->setText(QText(t)); });
  }
}

QWidget* TOptions_window::Control(std::string_view name) const {
  // The transparent comparator lets a string_view be looked up without building a string.
  const auto it = controls_.find(name);
  return it == controls_.end() ? nullptr : it->second;
}

void TOptions_window::AddControl(std::string_view name, QWidget* control) {
  // emplace keeps the first control registered under a name; a later one with the same name is not
  // stored.
  controls_.emplace(std::string(name), control);
}

void TOptions_window::SelectPage(TOptionsPage page) {
  if (page == TOptionsPage::None) return;
  const int row = static_cast<int>(page) - 1;
  if (PageSeL->currentRow() != row) {
    // Blocking keeps currentRowChanged from calling SelectPage again; Shown is called even when
    // the page was already current.
    const QSignalBlocker block(PageSeL);
    PageSeL->setCurrentRow(row);
  }
  pages_->setCurrentIndex(row);
  PageOf(page).Shown();
}

TOptionsPage TOptions_window::CurrentPage() const {
  return static_cast<TOptionsPage>(pages_->currentIndex() + 1);
}

QWidget* TOptions_window::Page(TOptionsPage page) const {
  // None gives nullptr here, while PageOf has no such check.
  return page == TOptionsPage::None ? nullptr : pageWidgets_[PageIndex(page)];
}

TPreferencesPage& TOptions_window::PageOf(TOptionsPage page) const {
  return *pageWidgets_[PageIndex(page)];
}

}  // namespace qv
