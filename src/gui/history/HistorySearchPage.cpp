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

#include "base/CaptionBindings.h"
#include "base/DateTime.h"
#include "base/FCap.h"
#include "base/Options.h"
#include "counters/Clipboard.h"
#include "gui/history/StatGridModel.h"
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

  int row = 1;
  // The spin boxes of a bound sit at the left edge of their column, so every
  // filter's bounds start at the same x whatever the number of fields (a box
  // layout would spread fixed-size fields over the column's width).
  const auto bound = [&](std::initializer_list<QSpinBox*> fields, int column) {
    auto* fieldsRow = new QHBoxLayout();
    for (QSpinBox* s : fields) fieldsRow->addWidget(s);
    fieldsRow->addStretch(1);
    grid->addLayout(fieldsRow, row, column);
  };
  const auto filterRow = [&](QCheckBox* box, std::initializer_list<QSpinBox*> from,
                             std::initializer_list<QSpinBox*> to) {
    grid->addWidget(box, row, 0);
    bound(from, 1);
    grid->addWidget(new QLabel(QStringLiteral("<= X <="), Panel8), row, 2, Qt::AlignCenter);
    bound(to, 3);
    ++row;
  };
  cbDate = Box(Panel8, "cbDate");
  seDateDay = Spin("seDateDay", 1, 31, cbDate);
  seDateMonth = Spin("seDateMonth", 1, 12, cbDate);
  seDateyear = Spin("seDateyear", 1, 2099, cbDate);
  seDateDay2 = Spin("seDateDay2", 1, 31, cbDate);
  seDateMonth2 = Spin("seDateMonth2", 1, 12, cbDate);
  seDateYear2 = Spin("seDateYear2", 1, 2099, cbDate);
  filterRow(cbDate, {seDateDay, seDateMonth, seDateyear}, {seDateDay2, seDateMonth2, seDateYear2});
  cbHour = Box(Panel8, "cbHour");
  seDateHour = Spin("seDateHour", 0, 23, cbHour);
  seDateMinute = Spin("seDateMinute", 0, 59, cbHour);
  seDateSecond = Spin("seDateSecond", 0, 59, cbHour);
  seDateHour2 = Spin("seDateHour2", 0, 23, cbHour);
  seDateMinute2 = Spin("seDateMinute2", 0, 59, cbHour);
  seDateSecond2 = Spin("seDateSecond2", 0, 59, cbHour);
  filterRow(cbHour, {seDateHour, seDateMinute, seDateSecond}, {seDateHour2, seDateMinute2, seDateSecond2});
  cbTime = Box(Panel8, "cbTime");
  seTimeS = Spin("seTimeS", 0, 999, cbTime);
  seTimeH = Spin("seTimeH", 0, 99, cbTime);
  seTimeS2 = Spin("seTimeS2", 0, 999, cbTime);
  seTimeH2 = Spin("seTimeH2", 0, 99, cbTime);
  filterRow(cbTime, {seTimeS, seTimeH}, {seTimeS2, seTimeH2});
  cbBVS = Box(Panel8, "cbBVS");
  seBVSS = Spin("seBVSS", 0, 99, cbBVS);
  seBVSH = Spin("seBVSH", 0, 99, cbBVS);
  seBVSS2 = Spin("seBVSS2", 0, 99, cbBVS);
  seBVSH2 = Spin("seBVSH2", 0, 99, cbBVS);
  filterRow(cbBVS, {seBVSS, seBVSH}, {seBVSS2, seBVSH2});
  cbBV = Box(Panel8, "cbBV");
  seBV = Spin("seBV", 1, 379, cbBV);
  seBV2 = Spin("seBV2", 1, 379, cbBV);
  filterRow(cbBV, {seBV}, {seBV2});

  auto* buttons = new QHBoxLayout();
  searchBtn = Button(Panel8, "searchBtn");
  defaultBtn = Button(Panel8, "defaultBtn");
  sClearBtn = Button(Panel8, "sClearBtn");
  sortBtn = Button(Panel8, "sortBtn");
  cbSort = new QComboBox(Panel8);
  cbSort->setObjectName("cbSort");
  cbSort->setEditable(false);
  for (int key : {196, 195, 194, 224, 210}) {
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
  b.Add("sbSavegrid2", 57, button(sbSavegrid2))
      .Add("cbBeg", 186, box(cbBeg))
      .Add("cbInt", 187, box(cbInt))
      .Add("cbExp", 188, box(cbExp))
      .Add("cbF", 198, box(cbF))
      .Add("cbNF", 199, box(cbNF))
      .Add("cbDate", 192, box(cbDate))
      .Add("cbHour", 193, box(cbHour))
      .Add("cbTime", 196, box(cbTime))
      .Add("cbBVS", 195, box(cbBVS))
      .Add("cbBV", 194, box(cbBV))
      .Add("searchBtn", 275, button(searchBtn), UpperCaseCaption)
      .Add("sClearBtn", 276, button(sClearBtn), UpperCaseCaption)
      .Add("defaultBtn", 120, button(defaultBtn), UpperCaseCaption)
      .Add("sortBtn", 277, button(sortBtn), UpperCaseCaption);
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
  c.sortText = cbSort->currentText().toStdString();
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
  SortSearchResult(*result_, SearchOrderOf(cbSort->currentText().toStdString()));
  ShowResult();
}

void THistorySearchPage::SpeedButton3Click() {
  ShowInfo(Caption(278) + "\r\n\r\nRead the IOS.txt file " + "about the \"Index of Speed\"");
}

void THistorySearchPage::SpeedButton4Click() {
  if (Games().empty()) {
    dialogs_->message(this, QString::fromLatin1(kIndexOfSpeedNoData));
    return;
  }
  const std::optional<QString> typed = dialogs_->inputText(this, QString::fromLatin1(kIndexOfSpeedTitle),
                                                           QString::fromLatin1(kIndexOfSpeedPrompt),
                                                           QString::fromLatin1(kIndexOfSpeedDefault));
  const TIndexOfSpeedOutcome outcome =
      IndexOfSpeed(Games(), typed ? typed->toStdString() : std::string(kIndexOfSpeedDefault));
  dialogs_->message(this, QText(outcome.message).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  if (!outcome.clipboard.empty()) CopyTextToClipboard(outcome.clipboard);
}

void THistorySearchPage::sbSavegrid2Click() {
  const std::optional<QString> path =
      ChooseFileToWrite(*dialogs_, this,
                        {QText(Caption(56)), QText(Options.LastPath), QString(),
                         QStringLiteral("HTML Files|*.htm *.html|Any File|*"), QStringLiteral("html")});
  if (!path) return;
  if (!ExportSearchHtml(path->toStdString(), Criteria(), sgsModel->Grid()))
    ShowInfo("The statistics file could not be written: \"" + path->toStdString() + "\"");
}

}  // namespace qv

#include "moc_HistorySearchPage.cpp"
