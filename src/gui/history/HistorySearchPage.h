#pragma once
// The Search page of the statistics window: the filter panel, the result
// grid with its average row, the sort, the HTML export of the results and
// the "Index of Speed" forecast. The search itself is the core's; the page
// holds the controls and shows the result.

#include <QWidget>

#include <memory>
#include <span>
#include <vector>

#include "history/StatisticsSearch.h"

class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableView;

namespace qv {

class TCaptionWindowBindings;
class TStatGridModel;
struct TSearchFilterDef;
struct TSearchSpinDef;

class THistorySearchPage : public QWidget {
  Q_OBJECT
 public:
  explicit THistorySearchPage(QWidget* parent);

  void BindCaptions(TCaptionWindowBindings& bindings);
  void SetTitle(const QString& title);
  // Shows or hides the filter panel and sets the hider button's arrows.
  void ShowFilters(bool shown);

  // The filters as the controls hold them, and the controls set from filters.
  TSearchCriteria Criteria() const;
  void SetCriteria(const TSearchCriteria& criteria);
  // The games of the last search in their current order (none before one).
  const std::vector<THistoryEntry>& Games() const;

  void searchBtnClick();
  void defaultBtnClick();
  void sClearBtnClick();
  void sortBtnClick();
  void hiderBtnClick();
  void SpeedButton3Click();
  void SpeedButton4Click();
  void sbSavegrid2Click();

  TStatGridModel* sgsModel = nullptr;

 private:
  QLabel* lSearchName = nullptr;
  QTableView* sgs = nullptr;
  QWidget* Panel8 = nullptr;
  QCheckBox *cbBeg = nullptr, *cbInt = nullptr, *cbExp = nullptr, *cbF = nullptr, *cbNF = nullptr;
  QCheckBox *cbDate = nullptr, *cbHour = nullptr, *cbTime = nullptr, *cbBVS = nullptr, *cbBV = nullptr;
  QSpinBox *seDateDay = nullptr, *seDateMonth = nullptr, *seDateyear = nullptr;
  QSpinBox *seDateDay2 = nullptr, *seDateMonth2 = nullptr, *seDateYear2 = nullptr;
  QSpinBox *seDateHour = nullptr, *seDateMinute = nullptr, *seDateSecond = nullptr;
  QSpinBox *seDateHour2 = nullptr, *seDateMinute2 = nullptr, *seDateSecond2 = nullptr;
  QSpinBox *seTimeS = nullptr, *seTimeH = nullptr, *seTimeS2 = nullptr, *seTimeH2 = nullptr;
  QSpinBox *seBVSS = nullptr, *seBVSH = nullptr, *seBVSS2 = nullptr, *seBVSH2 = nullptr;
  QSpinBox *seBV = nullptr, *seBV2 = nullptr;
  QPushButton *searchBtn = nullptr, *defaultBtn = nullptr, *sClearBtn = nullptr, *sortBtn = nullptr;
  QComboBox* cbSort = nullptr;
  QPushButton *hiderBtn = nullptr, *SpeedButton3 = nullptr, *SpeedButton4 = nullptr, *sbSavegrid2 = nullptr;

  // The filter panel's rows: each check box with its criterion and bounds.
  static std::span<const TSearchFilterDef> Filters();
  void BuildFilters();
  // One bound's spin boxes in a line; changing one switches the box on.
  QHBoxLayout* Bounds(const std::vector<TSearchSpinDef>& defs, QCheckBox* box);
  QHBoxLayout* BuildSearchButtons();
  void RebuildSortList();
  QSpinBox* Spin(const char* name, int minimum, int maximum, QCheckBox* box);
  void ShowResult();

  std::shared_ptr<TSearchResult> result_;
};

}  // namespace qv
