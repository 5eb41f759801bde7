/*
 * The history search page: a filter panel of check boxes and numeric bounds, the search, default,
 * clear and sort buttons, a sort list, and a table fed by a TStatGridModel. One static table,
 * Filters(), lists every filter: its check box, its switch in TSearchCriteria, and the spin boxes
 * of its bounds with their ranges and criterion members. BuildFilters creates the widgets from it,
 * and Criteria and SetCriteria copy values between the widgets and a TSearchCriteria through the
 * same member pointers. A search keeps a shared TSearchResult, which sorting reorders in place and
 * ShowResult redraws; clearing drops it.
 */
#include "gui/history/HistorySearchPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

#include <span>
#include <type_traits>
#include <variant>
#include <vector>

#include "base/CaptionBindings.h"
#include "base/DateTime.h"
#include "base/FCap.h"
#include "base/Options.h"
#include "counters/Clipboard.h"
#include "gui/history/HistoryDialogs.h"
#include "gui/history/StatGridModel.h"
#include "gui/kit/Dialogs.h"
#include "gui/kit/QtText.h"
#include "history/StatisticsHtml.h"
#include "history/StatisticsPages.h"

namespace qv {
namespace {

// A check box with only an object name; BindCaptions sets its text later.
QCheckBox* Box(QWidget* parent, const char* name) {
  auto* box = new QCheckBox(parent);
  box->setObjectName(name);
  return box;
}

// The cast does no range check; the spin box's range is all that bounds the value.
template <typename T>
T V(const QSpinBox* spin) {
  return static_cast<T>(spin->value());
}

// A number of the criteria that a spin box shows.
using TCriterionNumber =
    std::variant<uint8_t TSearchCriteria::*, uint16_t TSearchCriteria::*, uint32_t TSearchCriteria::*>;

// std::visit lets uint8_t, uint16_t and uint32_t members share one path; the value is widened to
// int for the spin box.
int CriterionValue(const TSearchCriteria& c, TCriterionNumber number) {
  return std::visit([&c](auto member) { return static_cast<int>(c.*member); }, number);
}

void SetCriterionValue(TSearchCriteria& c, TCriterionNumber number, const QSpinBox* spin) {
  // decltype(c.*member) with its reference removed is the member's own type, so V casts the spin
  // value to exactly that width before storing it.
  std::visit([&](auto member) { c.*member = V<std::remove_reference_t<decltype(c.*member)>>(spin); }, number);
}

}  // namespace

// One spin box of a filter's bound: its name, range and criterion.
struct TSearchSpinDef {
  const char* name;
  int minimum, maximum;
  // The page member that receives the spin box; Bounds writes it through this->*spin.
  QSpinBox* THistorySearchPage::*spin;
  // The criteria member that the spin box reads from and writes to.
  TCriterionNumber value;
};

// One check box of the filter panel and its switch in the criteria, with
// the spin boxes of its lower and upper bound (none for the level and style
// boxes). Adding a criterion is adding a row.
struct TSearchFilterDef {
  const char* name;
  QCheckBox* THistorySearchPage::*box;
  // The criteria flag that mirrors the box's checked state in Criteria and SetCriteria.
  bool TSearchCriteria::*on;
  // An empty from marks a filter without bounds; BuildFilters puts such boxes on the first line
  // instead of giving them a row.
  std::vector<TSearchSpinDef> from, to;
};

std::span<const TSearchFilterDef> THistorySearchPage::Filters() {
  using P = THistorySearchPage;
  using C = TSearchCriteria;
  // A function-local static, built on the first call and shared by BuildFilters, Criteria and
  // SetCriteria. Its order is the order of the panel: the five boundless boxes first, then one row
  // per ranged filter, whose fields run day, month, year or hour, minute, second.
  static const TSearchFilterDef filters[] = {
      {"cbBeg", &P::cbBeg, &C::beginner, {}, {}},
      {"cbInt", &P::cbInt, &C::intermediate, {}, {}},
      {"cbExp", &P::cbExp, &C::expert, {}, {}},
      {"cbF", &P::cbF, &C::flag, {}, {}},
      {"cbNF", &P::cbNF, &C::nonFlag, {}, {}},
      {"cbDate",
       &P::cbDate,
       &C::byDate,
       {{"seDateDay", 1, 31, &P::seDateDay, &C::fromDay},
        {"seDateMonth", 1, 12, &P::seDateMonth, &C::fromMonth},
        {"seDateyear", 1, 2099, &P::seDateyear, &C::fromYear}},
       {{"seDateDay2", 1, 31, &P::seDateDay2, &C::toDay},
        {"seDateMonth2", 1, 12, &P::seDateMonth2, &C::toMonth},
        {"seDateYear2", 1, 2099, &P::seDateYear2, &C::toYear}}},
      {"cbHour",
       &P::cbHour,
       &C::byHour,
       {{"seDateHour", 0, 23, &P::seDateHour, &C::fromHour},
        {"seDateMinute", 0, 59, &P::seDateMinute, &C::fromMinute},
        {"seDateSecond", 0, 59, &P::seDateSecond, &C::fromSecond}},
       {{"seDateHour2", 0, 23, &P::seDateHour2, &C::toHour},
        {"seDateMinute2", 0, 59, &P::seDateMinute2, &C::toMinute},
        {"seDateSecond2", 0, 59, &P::seDateSecond2, &C::toSecond}}},
      {"cbTime",
       &P::cbTime,
       &C::byTime,
       {{"seTimeS", 0, 999, &P::seTimeS, &C::fromSeconds},
        {"seTimeH", 0, 99, &P::seTimeH, &C::fromHundredths}},
       {{"seTimeS2", 0, 999, &P::seTimeS2, &C::toSeconds},
        {"seTimeH2", 0, 99, &P::seTimeH2, &C::toHundredths}}},
      {"cbBVS",
       &P::cbBVS,
       &C::by3bvs,
       {{"seBVSS", 0, 99, &P::seBVSS, &C::from3bvsWhole},
        {"seBVSH", 0, 99, &P::seBVSH, &C::from3bvsHundredths}},
       {{"seBVSS2", 0, 99, &P::seBVSS2, &C::to3bvsWhole},
        {"seBVSH2", 0, 99, &P::seBVSH2, &C::to3bvsHundredths}}},
      {"cbBV",
       &P::cbBV,
       &C::by3BV,
       {{"seBV", 1, 379, &P::seBV, &C::from3BV}},
       {{"seBV2", 1, 379, &P::seBV2, &C::to3BV}}},
  };
  return filters;
}

// BuildFilters must run before the connects, because it creates Panel8, searchBtn, defaultBtn,
// sClearBtn, sortBtn and cbSort. sgsModel must exist before the final sClearBtnClick, which puts
// an empty grid in it.
THistorySearchPage::THistorySearchPage(QWidget* parent) : QWidget(parent) {
  setObjectName("pSearch");
  auto* box = PageLayout(this);
  auto* top = new QHBoxLayout();
  lSearchName = TitleLabel(this, "lSearchName");
  hiderBtn = Button(this, "hiderBtn", QStringLiteral("<<<"));
  SpeedButton4 = Button(this, "SpeedButton4", QStringLiteral("Index of Speed"));
  sbSavegrid2 = Button(this, "sbSavegrid2");
  SpeedButton3 = Button(this, "SpeedButton3", QStringLiteral("!!!"));
  top->addWidget(lSearchName);
  top->addWidget(hiderBtn);
  top->addStretch(1);
  top->addWidget(SpeedButton4);
  top->addWidget(sbSavegrid2);
  top->addWidget(SpeedButton3);
  box->addLayout(top);
  BuildFilters();
  box->addWidget(Panel8);
  sgs = new QTableView(this);
  sgs->setObjectName("sgs");
  sgsModel = new TStatGridModel(sgs);
  SetUpStatGridView(sgs, sgsModel);
  box->addWidget(sgs, 1);

  connect(hiderBtn, &QPushButton::clicked, this, &THistorySearchPage::hiderBtnClick);
  connect(SpeedButton3, &QPushButton::clicked, this, &THistorySearchPage::SpeedButton3Click);
  connect(SpeedButton4, &QPushButton::clicked, this, &THistorySearchPage::SpeedButton4Click);
  connect(sbSavegrid2, &QPushButton::clicked, this, &THistorySearchPage::sbSavegrid2Click);
  connect(searchBtn, &QPushButton::clicked, this, &THistorySearchPage::searchBtnClick);
  connect(defaultBtn, &QPushButton::clicked, this, &THistorySearchPage::defaultBtnClick);
  connect(sClearBtn, &QPushButton::clicked, this, &THistorySearchPage::sClearBtnClick);
  connect(sortBtn, &QPushButton::clicked, this, &THistorySearchPage::sortBtnClick);
  // Choosing an entry in the sort list sorts at once, just as pressing the sort button does.
  connect(cbSort, &QComboBox::currentIndexChanged, this, [this] { sortBtnClick(); });
  sClearBtnClick();
}

QSpinBox* THistorySearchPage::Spin(const char* name, int minimum, int maximum, QCheckBox* box) {
  // Every spin box lives on Panel8 at a fixed size, and its changes are tied to the check box of
  // the filter it bounds.
  auto* s = new QSpinBox(Panel8);
  s->setObjectName(name);
  s->setRange(minimum, maximum);
  s->setAccelerated(true);
  s->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  // Changing a bound switches its filter on.
  connect(s, &QSpinBox::valueChanged, box, [box] { box->setChecked(true); });
  return s;
}

void THistorySearchPage::BuildFilters() {
  Panel8 = new QWidget(this);
  Panel8->setObjectName("Panel8");
  auto* grid = new QGridLayout(Panel8);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(2);
  // The level and style boxes share the first line; each ranged filter has a line.
  auto* kinds = new QHBoxLayout();
  // Row 0 is the line of the boundless boxes, so ranged filters start at row 1. With the five
  // ranged filters in Filters(), they fill rows 1 to 5 and the search buttons take row 6.
  int row = 1;
  for (const TSearchFilterDef& filter : Filters()) {
    QCheckBox* box = this->*filter.box = Box(Panel8, filter.name);
    if (filter.from.empty()) {
      // A 24-pixel gap before cbF separates the flag boxes from the level boxes on the shared
      // line.
      if (filter.box == &THistorySearchPage::cbF) kinds->addSpacing(24);
      kinds->addWidget(box);
      continue;
    }
    grid->addWidget(box, row, 0);
    // Lower bounds go in column 1, the "<= X <=" label in column 2 and upper bounds in column 3;
    // column 4 stretches, keeping all of them to the left.
    grid->addLayout(Bounds(filter.from, box), row, 1);
    grid->addLayout(Bounds(filter.to, box), row, 3);
    grid->addWidget(new QLabel(QStringLiteral("<= X <="), Panel8), row, 2, Qt::AlignCenter);
    ++row;
  }
  kinds->addStretch(1);
  grid->addLayout(kinds, 0, 0, 1, 4);
  grid->addLayout(BuildSearchButtons(), row, 0, 1, 4);
  grid->setColumnStretch(4, 1);
}

QHBoxLayout* THistorySearchPage::Bounds(const std::vector<TSearchSpinDef>& defs, QCheckBox* box) {
  // The spin boxes of a bound sit at the left edge of their column, so every
  // filter's bounds start at the same x whatever the number of fields.
  auto* line = new QHBoxLayout();
  for (const TSearchSpinDef& d : defs)
    line->addWidget(this->*d.spin = Spin(d.name, d.minimum, d.maximum, box));
  line->addStretch(1);
  return line;
}

QHBoxLayout* THistorySearchPage::BuildSearchButtons() {
  auto* buttons = new QHBoxLayout();
  searchBtn = Button(Panel8, "searchBtn");
  defaultBtn = Button(Panel8, "defaultBtn");
  sClearBtn = Button(Panel8, "sClearBtn");
  sortBtn = Button(Panel8, "sortBtn");
  cbSort = new QComboBox(Panel8);
  cbSort->setObjectName("cbSort");
  cbSort->setEditable(false);
  // The list first gets kSearchSortCount empty entries, so RebuildSortList only has to set texts
  // by position and never adds or removes any.
  for (int position = 0; position < kSearchSortCount; ++position) cbSort->addItem(QString());
  RebuildSortList();
  for (QWidget* w :
       {static_cast<QWidget*>(searchBtn), static_cast<QWidget*>(defaultBtn), static_cast<QWidget*>(sClearBtn),
        static_cast<QWidget*>(sortBtn), static_cast<QWidget*>(cbSort)})
    buttons->addWidget(w);
  buttons->addStretch(1);
  return buttons;
}

// The check boxes and the save button take their captions as they are, while the four action
// buttons take theirs upper-cased. The sort list is rebuilt after the caption setters so its
// entries follow the language.
void THistorySearchPage::BindCaptions(TCaptionWindowBindings& b) {
  // Captions are shown as written, "&" included, as the page's labels show them.
  const auto box = [](QCheckBox* c) { return [c](const std::string& t) { c->setText(QCaptionText(t)); }; };
  const auto button = [](QPushButton* p) {
    return [p](const std::string& t) { p->setText(QCaptionText(t)); };
  };
  b.Add("sbSavegrid2", kCapSaveGrid, button(sbSavegrid2))
      .Add("cbBeg", kCapBeg0186, box(cbBeg))
      .Add("cbInt", kCapInt0187, box(cbInt))
      .Add("cbExp", kCapExp0188, box(cbExp))
      .Add("cbF", kCapFlag0198, box(cbF))
      .Add("cbNF", kCapNonFlag, box(cbNF))
      .Add("cbDate", kCapDate, box(cbDate))
      .Add("cbHour", kCapHour, box(cbHour))
      .Add("cbTime", kCapTime0196, box(cbTime))
      .Add("cbBVS", kCap3BVS0195, box(cbBVS))
      .Add("cbBV", kCap3BV0194, box(cbBV))
      .Add("searchBtn", kCapSearch, button(searchBtn), UpperCaseCaption)
      .Add("sClearBtn", kCapClear0276, button(sClearBtn), UpperCaseCaption)
      .Add("defaultBtn", kCapDefault, button(defaultBtn), UpperCaseCaption)
      .Add("sortBtn", kCapSortBY, button(sortBtn), UpperCaseCaption)
      .Then("sort list", [this] { RebuildSortList(); });
}

// The entries in the current language; the chosen one stays chosen by its
// position, and nothing sorts.
void THistorySearchPage::RebuildSortList() {
  const QSignalBlocker quiet(cbSort);
  for (int position = 0; position < kSearchSortCount; ++position)
    cbSort->setItemText(position, QText(SearchSortText(position)));
}

void THistorySearchPage::SetTitle(const QString& title) {
  lSearchName->setText(title);
}

void THistorySearchPage::ShowFilters(bool shown) {
  Panel8->setVisible(shown);
  // The arrows on the button show which way the next click will move the panel.
  hiderBtn->setText(shown ? QStringLiteral("<<<") : QStringLiteral(">>>"));
}

void THistorySearchPage::hiderBtnClick() {
  // Toggles the panel: a hidden panel is shown and a shown one hidden.
  ShowFilters(Panel8->isHidden());
}

// Builds a fresh criteria set from the widgets: each switch from its box and each bound from its
// spin box. sortPosition is the list's current index, which is -1 after a search until an entry is
// chosen.
TSearchCriteria THistorySearchPage::Criteria() const {
  TSearchCriteria c;
  for (const TSearchFilterDef& filter : Filters()) {
    c.*filter.on = (this->*filter.box)->isChecked();
    for (const auto* bound : {&filter.from, &filter.to})
      for (const TSearchSpinDef& d : *bound) SetCriterionValue(c, d.value, this->*d.spin);
  }
  c.sortPosition = cbSort->currentIndex();
  return c;
}

void THistorySearchPage::SetCriteria(const TSearchCriteria& c) {
  // Spin values go in first; each setValue emits valueChanged, which ticks its filter's box, so
  // the boxes are set at the end.
  for (const TSearchFilterDef& filter : Filters())
    for (const auto* bound : {&filter.from, &filter.to})
      for (const TSearchSpinDef& d : *bound) (this->*d.spin)->setValue(CriterionValue(c, d.value));
  {
    const QSignalBlocker quiet(cbSort);  // choosing the order does not sort
    cbSort->setCurrentIndex(c.sortPosition);
  }
  // Last: the bound changes above switched their filters on.
  for (const TSearchFilterDef& filter : Filters()) (this->*filter.box)->setChecked(c.*filter.on);
}

// With no result a shared empty vector is returned, so callers always get a valid reference.
const std::vector<THistoryEntry>& THistorySearchPage::Games() const {
  static const std::vector<THistoryEntry> none;
  return result_ ? result_->games : none;
}

void THistorySearchPage::defaultBtnClick() {
  // LocalNow is refreshed before DefaultSearchCriteria reads it.
  NowLocalTime();
  TSearchCriteria c = DefaultSearchCriteria(LocalNow);
  // The rows shown keep their order, so the sort list keeps naming it: an
  // entry that named another order could not be chosen to sort by it.
  if (result_) c.sortPosition = cbSort->currentIndex();
  SetCriteria(c);
}

void THistorySearchPage::sClearBtnClick() {
  // Drops the result and shows the empty grid; column widths are reapplied because the grid has
  // changed.
  result_.reset();
  sgsModel->SetGrid(EmptySearchGrid());
  ApplyStatGridWidths(sgs, sgsModel->Grid());
}

void THistorySearchPage::ShowResult() {
  // Builds the grid from result_ and reapplies the column widths, since the content changes with
  // each search or sort.
  sgsModel->SetGrid(SearchResultGrid(result_));
  ApplyStatGridWidths(sgs, sgsModel->Grid());
}

void THistorySearchPage::searchBtnClick() {
  // The old result and grid are cleared first, then the search runs on the criteria now shown.
  // Signals on the sort list are blocked while it is set to -1, so this change does not reach
  // sortBtnClick and sort the new rows.
  sClearBtnClick();
  result_ = std::make_shared<TSearchResult>(RunSearch(Criteria()));
  // The rows come in list order: the sort list shows no entry until one is
  // chosen, and choosing any entry then sorts.
  const QSignalBlocker quiet(cbSort);
  cbSort->setCurrentIndex(-1);
  ShowResult();
}

void THistorySearchPage::sortBtnClick() {
  // Without a result, or with no games in it, there is nothing to sort and the grid stays as it
  // is.
  if (!result_ || result_->games.empty()) return;
  if (cbSort->currentIndex() < 0) {
    const QSignalBlocker quiet(cbSort);
    cbSort->setCurrentIndex(0);  // no entry chosen: by time, and the list says so
  }
  // Sorts the stored result in place, so later sorts start from this order, then redraws it.
  SortSearchResult(*result_, SearchOrderAt(cbSort->currentIndex()));
  ShowResult();
}

void THistorySearchPage::SpeedButton3Click() {
  ShowInfo(Caption(kCapSortingInLargeTablesMay) + "\r\n\r\nRead the IOS.txt file " +
           "about the \"Index of Speed\"");
}

void THistorySearchPage::SpeedButton4Click() {
  // With no games, only a message is shown and nothing is asked.
  if (Games().empty()) {
    ShowHistoryMessage(this, QString::fromLatin1(kIndexOfSpeedNoData));
    return;
  }
  const std::optional<QString> typed = Dialogs().AskText({.owner = this,
                                                          .title = QString::fromLatin1(kIndexOfSpeedTitle),
                                                          .prompt = QString::fromLatin1(kIndexOfSpeedPrompt),
                                                          .text = QString::fromLatin1(kIndexOfSpeedDefault)});
  // A cancelled text box gives no value, and the default text is then used, so cancelling still
  // computes with the default.
  const TIndexOfSpeedOutcome outcome =
      IndexOfSpeed(Games(), typed ? typed->toStdString() : std::string(kIndexOfSpeedDefault));
  // The outcome's CRLF line breaks become LF for the message box; the clipboard is written only
  // when the outcome supplies text.
  ShowHistoryMessage(this, QText(outcome.message).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  if (!outcome.clipboard.empty()) CopyTextToClipboard(outcome.clipboard);
}

void THistorySearchPage::sbSavegrid2Click() {
  // The export takes the criteria as shown now together with the grid as shown now, which can
  // differ if the filters were changed after the search; the result of ExportHtmlFile is not used.
  ExportHtmlFile(this, [this](const std::filesystem::path& file, TError* error) {
    return ExportSearchHtml(file, Criteria(), sgsModel->Grid(), error);
  });
}

}  // namespace qv

#include "moc_HistorySearchPage.cpp"
