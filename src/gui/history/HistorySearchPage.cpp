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

#include <vector>

#include "base/CaptionBindings.h"
#include "base/DateTime.h"
#include "base/FCap.h"
#include "base/Options.h"
#include "counters/Clipboard.h"
#include "gui/history/StatGridModel.h"
#include "gui/kit/Dialogs.h"
#include "gui/kit/QtText.h"
#include "history/StatisticsHtml.h"
#include "history/StatisticsPages.h"

namespace qv {
namespace {

QCheckBox* Box(QWidget* parent, const char* name) {
  auto* box = new QCheckBox(parent);
  box->setObjectName(name);
  return box;
}

// One row of the search filters: its check box, then the spin boxes of the
// lower and of the upper bound, each with its range.
struct TSpinDef {
  const char* name;
  int minimum, maximum;
  QSpinBox* THistorySearchPage::*field;
};
struct TFilterDef {
  const char* name;
  QCheckBox* THistorySearchPage::*box;
  std::vector<TSpinDef> from, to;
};

template <typename T>
T V(const QSpinBox* spin) {
  return static_cast<T>(spin->value());
}

}  // namespace

THistorySearchPage::THistorySearchPage(const THistoryDialogs* dialogs, QWidget* parent)
    : QWidget(parent), dialogs_(dialogs) {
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
  connect(cbSort, &QComboBox::currentIndexChanged, this, [this] { sortBtnClick(); });
  sClearBtnClick();
}

QSpinBox* THistorySearchPage::Spin(const char* name, int minimum, int maximum, QCheckBox* box) {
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
  auto* kinds = new QHBoxLayout();
  cbBeg = Box(Panel8, "cbBeg");
  cbInt = Box(Panel8, "cbInt");
  cbExp = Box(Panel8, "cbExp");
  cbF = Box(Panel8, "cbF");
  cbNF = Box(Panel8, "cbNF");
  for (QCheckBox* b : {cbBeg, cbInt, cbExp}) kinds->addWidget(b);
  kinds->addSpacing(24);
  for (QCheckBox* b : {cbF, cbNF}) kinds->addWidget(b);
  kinds->addStretch(1);
  grid->addLayout(kinds, 0, 0, 1, 4);

  using P = THistorySearchPage;
  const TFilterDef filters[] = {
      {"cbDate",
       &P::cbDate,
       {{"seDateDay", 1, 31, &P::seDateDay},
        {"seDateMonth", 1, 12, &P::seDateMonth},
        {"seDateyear", 1, 2099, &P::seDateyear}},
       {{"seDateDay2", 1, 31, &P::seDateDay2},
        {"seDateMonth2", 1, 12, &P::seDateMonth2},
        {"seDateYear2", 1, 2099, &P::seDateYear2}}},
      {"cbHour",
       &P::cbHour,
       {{"seDateHour", 0, 23, &P::seDateHour},
        {"seDateMinute", 0, 59, &P::seDateMinute},
        {"seDateSecond", 0, 59, &P::seDateSecond}},
       {{"seDateHour2", 0, 23, &P::seDateHour2},
        {"seDateMinute2", 0, 59, &P::seDateMinute2},
        {"seDateSecond2", 0, 59, &P::seDateSecond2}}},
      {"cbTime",
       &P::cbTime,
       {{"seTimeS", 0, 999, &P::seTimeS}, {"seTimeH", 0, 99, &P::seTimeH}},
       {{"seTimeS2", 0, 999, &P::seTimeS2}, {"seTimeH2", 0, 99, &P::seTimeH2}}},
      {"cbBVS",
       &P::cbBVS,
       {{"seBVSS", 0, 99, &P::seBVSS}, {"seBVSH", 0, 99, &P::seBVSH}},
       {{"seBVSS2", 0, 99, &P::seBVSS2}, {"seBVSH2", 0, 99, &P::seBVSH2}}},
      {"cbBV", &P::cbBV, {{"seBV", 1, 379, &P::seBV}}, {{"seBV2", 1, 379, &P::seBV2}}},
  };
  int row = 1;
  for (const TFilterDef& filter : filters) {
    QCheckBox* box = this->*filter.box = Box(Panel8, filter.name);
    // The spin boxes of a bound sit at the left edge of their column, so every
    // filter's bounds start at the same x whatever the number of fields.
    const auto spins = [&](const std::vector<TSpinDef>& defs) {
      auto* line = new QHBoxLayout();
      for (const TSpinDef& d : defs)
        line->addWidget(this->*d.field = Spin(d.name, d.minimum, d.maximum, box));
      line->addStretch(1);
      return line;
    };
    grid->addWidget(box, row, 0);
    grid->addLayout(spins(filter.from), row, 1);
    grid->addLayout(spins(filter.to), row, 3);
    grid->addWidget(new QLabel(QStringLiteral("<= X <="), Panel8), row, 2, Qt::AlignCenter);
    ++row;
  }

  auto* buttons = new QHBoxLayout();
  searchBtn = Button(Panel8, "searchBtn");
  defaultBtn = Button(Panel8, "defaultBtn");
  sClearBtn = Button(Panel8, "sClearBtn");
  sortBtn = Button(Panel8, "sortBtn");
  cbSort = new QComboBox(Panel8);
  cbSort->setObjectName("cbSort");
  cbSort->setEditable(false);
  for (int key : {kCapTime0196, kCap3BVS0195, kCap3BV0194, kCapMode0224, kCapStyle}) {
    cbSort->addItem(QText(Caption(key)));
    cbSort->addItem(QText(Caption(key) + " inverse"));
  }
  for (QWidget* w :
       {static_cast<QWidget*>(searchBtn), static_cast<QWidget*>(defaultBtn), static_cast<QWidget*>(sClearBtn),
        static_cast<QWidget*>(sortBtn), static_cast<QWidget*>(cbSort)})
    buttons->addWidget(w);
  buttons->addStretch(1);
  grid->addLayout(buttons, row, 0, 1, 4);
  grid->setColumnStretch(4, 1);
}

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
      .Add("sortBtn", kCapSortBY, button(sortBtn), UpperCaseCaption);
}

void THistorySearchPage::SetTitle(const QString& title) {
  lSearchName->setText(title);
}

void THistorySearchPage::ShowFilters(bool shown) {
  Panel8->setVisible(shown);
  hiderBtn->setText(shown ? QStringLiteral("<<<") : QStringLiteral(">>>"));
}

void THistorySearchPage::hiderBtnClick() {
  ShowFilters(Panel8->isHidden());
}

TSearchCriteria THistorySearchPage::Criteria() const {
  TSearchCriteria c;
  c.beginner = cbBeg->isChecked();
  c.intermediate = cbInt->isChecked();
  c.expert = cbExp->isChecked();
  c.flag = cbF->isChecked();
  c.nonFlag = cbNF->isChecked();
  c.byDate = cbDate->isChecked();
  c.fromDay = V<uint8_t>(seDateDay);
  c.fromMonth = V<uint8_t>(seDateMonth);
  c.fromYear = V<uint16_t>(seDateyear);
  c.toDay = V<uint8_t>(seDateDay2);
  c.toMonth = V<uint8_t>(seDateMonth2);
  c.toYear = V<uint16_t>(seDateYear2);
  c.byHour = cbHour->isChecked();
  c.fromHour = V<uint8_t>(seDateHour);
  c.fromMinute = V<uint8_t>(seDateMinute);
  c.fromSecond = V<uint8_t>(seDateSecond);
  c.toHour = V<uint8_t>(seDateHour2);
  c.toMinute = V<uint8_t>(seDateMinute2);
  c.toSecond = V<uint8_t>(seDateSecond2);
  c.byTime = cbTime->isChecked();
  c.fromSeconds = V<uint16_t>(seTimeS);
  c.fromHundredths = V<uint8_t>(seTimeH);
  c.toSeconds = V<uint16_t>(seTimeS2);
  c.toHundredths = V<uint8_t>(seTimeH2);
  c.by3bvs = cbBVS->isChecked();
  c.from3bvsWhole = V<uint16_t>(seBVSS);
  c.from3bvsHundredths = V<uint8_t>(seBVSH);
  c.to3bvsWhole = V<uint16_t>(seBVSS2);
  c.to3bvsHundredths = V<uint8_t>(seBVSH2);
  c.by3BV = cbBV->isChecked();
  c.from3BV = V<uint32_t>(seBV);
  c.to3BV = V<uint32_t>(seBV2);
  c.sortText = StdText(cbSort->currentText());
  return c;
}

void THistorySearchPage::SetCriteria(const TSearchCriteria& c) {
  cbBeg->setChecked(c.beginner);
  cbInt->setChecked(c.intermediate);
  cbExp->setChecked(c.expert);
  cbF->setChecked(c.flag);
  cbNF->setChecked(c.nonFlag);
  const std::pair<QSpinBox*, int> values[] = {{seDateDay, c.fromDay},
                                              {seDateMonth, c.fromMonth},
                                              {seDateyear, c.fromYear},
                                              {seDateDay2, c.toDay},
                                              {seDateMonth2, c.toMonth},
                                              {seDateYear2, c.toYear},
                                              {seDateHour, c.fromHour},
                                              {seDateMinute, c.fromMinute},
                                              {seDateSecond, c.fromSecond},
                                              {seDateHour2, c.toHour},
                                              {seDateMinute2, c.toMinute},
                                              {seDateSecond2, c.toSecond},
                                              {seTimeS, c.fromSeconds},
                                              {seTimeH, c.fromHundredths},
                                              {seTimeS2, c.toSeconds},
                                              {seTimeH2, c.toHundredths},
                                              {seBVSS, c.from3bvsWhole},
                                              {seBVSH, c.from3bvsHundredths},
                                              {seBVSS2, c.to3bvsWhole},
                                              {seBVSH2, c.to3bvsHundredths},
                                              {seBV, static_cast<int>(c.from3BV)},
                                              {seBV2, static_cast<int>(c.to3BV)}};
  for (const auto& [s, v] : values) s->setValue(v);
  {
    const QSignalBlocker quiet(cbSort);  // choosing the order does not sort
    const int at = cbSort->findText(QText(c.sortText));
    if (at >= 0) cbSort->setCurrentIndex(at);
  }
  // Last: the bound changes above switched their filters on.
  cbDate->setChecked(c.byDate);
  cbHour->setChecked(c.byHour);
  cbTime->setChecked(c.byTime);
  cbBVS->setChecked(c.by3bvs);
  cbBV->setChecked(c.by3BV);
}

const std::vector<THistoryEntry>& THistorySearchPage::Games() const {
  static const std::vector<THistoryEntry> none;
  return result_ ? result_->games : none;
}

void THistorySearchPage::defaultBtnClick() {
  NowLocalTime();
  SetCriteria(DefaultSearchCriteria(LocalNow));
}

void THistorySearchPage::sClearBtnClick() {
  result_.reset();
  sgsModel->SetGrid(EmptySearchGrid());
  ApplyStatGridWidths(sgs, sgsModel->Grid());
}

void THistorySearchPage::ShowResult() {
  sgsModel->SetGrid(SearchResultGrid(result_));
  ApplyStatGridWidths(sgs, sgsModel->Grid());
}

void THistorySearchPage::searchBtnClick() {
  sClearBtnClick();
  result_ = std::make_shared<TSearchResult>(RunSearch(Criteria()));
  ShowResult();
}

void THistorySearchPage::sortBtnClick() {
  if (!result_ || result_->games.empty()) return;
  SortSearchResult(*result_, SearchOrderOf(StdText(cbSort->currentText())));
  ShowResult();
}

void THistorySearchPage::SpeedButton3Click() {
  ShowInfo(Caption(kCapSortingInLargeTablesMay) + "\r\n\r\nRead the IOS.txt file " +
           "about the \"Index of Speed\"");
}

void THistorySearchPage::SpeedButton4Click() {
  if (Games().empty()) {
    ShowHistoryMessage(this, QString::fromLatin1(kIndexOfSpeedNoData));
    return;
  }
  const std::optional<QString> typed = Dialogs().AskText({.owner = this,
                                                          .title = QString::fromLatin1(kIndexOfSpeedTitle),
                                                          .prompt = QString::fromLatin1(kIndexOfSpeedPrompt),
                                                          .text = QString::fromLatin1(kIndexOfSpeedDefault)});
  const TIndexOfSpeedOutcome outcome =
      IndexOfSpeed(Games(), typed ? typed->toStdString() : std::string(kIndexOfSpeedDefault));
  ShowHistoryMessage(this, QText(outcome.message).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  if (!outcome.clipboard.empty()) CopyTextToClipboard(outcome.clipboard);
}

void THistorySearchPage::sbSavegrid2Click() {
  const std::optional<QString> path =
      ChooseFileToWrite(*dialogs_, this,
                        {QText(Caption(kCapStatistics0056)), QText(Options.LastPath), QString(),
                         QStringLiteral("HTML Files|*.htm *.html|Any File|*"), QStringLiteral("html")});
  if (!path) return;
  if (!ExportSearchHtml(path->toStdString(), Criteria(), sgsModel->Grid()))
    ShowInfo("The statistics file could not be written: \"" + path->toStdString() + "\"");
}

}  // namespace qv

#include "moc_HistorySearchPage.cpp"
