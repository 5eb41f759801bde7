// Review pages of a level: the level's games grouped by whole clock seconds,
// by 3BV per second in tenths or by 3BV, one row per occupied group.
#include <vector>

#include "base/DateTime.h"
#include "base/Decimal.h"
#include "base/FCap.h"
#include "history/HistoryFile.h"
#include "history/StatisticsPages.h"

namespace qv {
namespace {

// A value of two parts (whole, hundredths) or one (3BV in whole).
struct TPair {
  uint32_t whole = 0;
  uint32_t hundredths = 0;
};

bool Less(TPair x, TPair y) {
  return x.whole < y.whole || (x.whole == y.whole && x.hundredths < y.hundredths);
}

// Smallest, largest and sums of one quantity over a bucket's games.
struct TRange {
  TPair min;
  TPair max;
  uint64_t sumWhole = 0;
  uint64_t sumHundredths = 0;

  // The smallest starts at the page's start value and is replaced only by a
  // strictly smaller value.
  void Add(TPair v) {
    if (Less(v, min)) min = v;
    if (Less(max, v)) max = v;
    sumWhole += v.whole;
    sumHundredths += v.hundredths;
  }
};

struct TBucket {
  uint32_t count = 0;
  TRange time, rate, bbbv;
};

// The mean truncated to hundredths.
std::string AverageText(uint64_t n, uint64_t sumWhole, uint64_t sumHundredths) {
  const uint64_t hundredths = (sumWhole * 100 + sumHundredths) / n;
  return FormatGameTime(static_cast<uint16_t>(hundredths / 100), static_cast<uint8_t>(hundredths % 100));
}

std::string PairText(TPair v) {
  return FormatGameTime(static_cast<uint16_t>(v.whole), static_cast<uint8_t>(v.hundredths));
}

std::string MinAvgMax(const TRange& r, uint32_t n, bool whole, int which) {
  if (which == 1) return whole ? AverageText(n, r.sumWhole, 0) : AverageText(n, r.sumWhole, r.sumHundredths);
  const TPair v = which == 0 ? r.min : r.max;
  return whole ? DecimalText(v.whole) : PairText(v);
}

enum class TReview { Times, Rates, Bbbv };

struct TReviewDef {
  int colCount;
  std::vector<int> widths;
  std::vector<int> captionKeys;
  int keyCount;  // keys 0 .. keyCount - 1
};

TReviewDef ReviewDef(TReview kind) {
  switch (kind) {
    case TReview::Times:
      return {9,
              {54, 54, 54, 80, 80, 80, 62, 62, 62},
              {kCapTime0196, kCapTotal, kCapAvg, kCap3BVSMin, kCap3BVSAvg, kCap3BVSMax, kCap3BVMin,
               kCap3BVAvg, kCap3BVMax},
              1000};
    case TReview::Rates:
      return {9,
              {54, 54, 54, 80, 80, 80, 62, 62, 62},
              {kCap3BVS0195, kCapTotal, kCapAvg, kCapTimeMin, kCapTimeAvg, kCapTimeMax, kCap3BVMin,
               kCap3BVAvg, kCap3BVMax},
              1001};
    case TReview::Bbbv:
      break;
  }
  return {
      8,
      {54, 54, 80, 80, 80, 80, 80, 80},
      {kCap3BV0194, kCapTotal, kCapTimeMin, kCapTimeAvg, kCapTimeMax, kCap3BVSMin, kCap3BVSAvg, kCap3BVSMax},
      1000};
}

// The bucket of a game, or -1 when the game is on no row.
int ReviewKey(TReview kind, const THistoryEntry& e) {
  int key = 0;
  switch (kind) {
    case TReview::Times:
      key = e.Seconds;
      break;
    case TReview::Rates:
      key = e.BBBVSWhole * 10 + e.BBBVSHundredths / 10;
      break;
    case TReview::Bbbv:
      key = e.BBBV;
      break;
  }
  const int last = kind == TReview::Rates ? 1000 : 999;
  return key >= 1 && key <= last ? key : -1;
}

void WriteReviewRow(TStatGrid& g, TReview kind, int row, int key, const TBucket& b) {
  const uint32_t n = b.count;
  if (kind == TReview::Rates)
    g.Set(0, row, DecimalText(key / 10) + "," + DecimalText(key % 10));
  else
    g.Set(0, row, DecimalText(key));
  g.Set(1, row, DecimalText(n));
  if (kind == TReview::Bbbv) {
    for (int i = 0; i < 3; ++i) g.Set(2 + i, row, MinAvgMax(b.time, n, false, i));
    for (int i = 0; i < 3; ++i) g.Set(5 + i, row, MinAvgMax(b.rate, n, false, i));
    return;
  }
  const TRange& own = kind == TReview::Times ? b.time : b.rate;
  const TRange& other = kind == TReview::Times ? b.rate : b.time;
  g.Set(2, row, MinAvgMax(own, n, false, 1));
  for (int i = 0; i < 3; ++i) g.Set(3 + i, row, MinAvgMax(other, n, false, i));
  for (int i = 0; i < 3; ++i) g.Set(6 + i, row, MinAvgMax(b.bbbv, n, true, i));
}

TStatGrid BuildReview(TReview kind, uint8_t level) {
  const TReviewDef def = ReviewDef(kind);
  TStatGrid g;
  g.SetSize(def.colCount, 1);
  g.SetColWidths(def.widths);
  for (int c = 0; c < def.colCount; ++c) g.Set(c, 0, Caption(def.captionKeys[static_cast<size_t>(c)]));
  if (HistoryEntries[0].Day == 0) return g;

  // Start values of the smallest: 999,99 for times, 999 for 3BV, and for
  // 3BV per second 99,99 on the Times Review but 999,99 on the 3BV Review.
  TBucket start;
  start.time.min = {999, 99};
  start.rate.min = kind == TReview::Bbbv ? TPair{999, 99} : TPair{99, 99};
  start.bbbv.min = {999, 0};
  std::vector<TBucket> buckets(static_cast<size_t>(def.keyCount), start);
  const uint32_t end = HistoryEndIndex();
  for (uint32_t i = 0; i < end; ++i) {
    const THistoryEntry& e = HistoryEntries[i];
    if (e.Mode != level) continue;
    const int key = ReviewKey(kind, e);
    if (key < 0) continue;
    TBucket& b = buckets[static_cast<size_t>(key)];
    ++b.count;
    b.time.Add({e.Seconds, e.Hundredths});
    b.rate.Add({e.BBBVSWhole, e.BBBVSHundredths});
    b.bbbv.Add({e.BBBV, 0});
  }
  int occupied = 0;
  for (const TBucket& b : buckets) occupied += b.count != 0 ? 1 : 0;
  g.SetRowCount(1 + occupied);
  int row = 1;
  for (int k = 1; k < def.keyCount; ++k) {
    const int key = kind == TReview::Rates ? def.keyCount - k : k;
    const TBucket& b = buckets[static_cast<size_t>(key)];
    if (b.count != 0) WriteReviewRow(g, kind, row++, key, b);
  }
  return g;
}

}  // namespace

TStatGrid BuildTimesReviewPage(uint8_t level) {
  return BuildReview(TReview::Times, level);
}

TStatGrid Build3bvsReviewPage(uint8_t level) {
  return BuildReview(TReview::Rates, level);
}

TStatGrid Build3BVReviewPage(uint8_t level) {
  return BuildReview(TReview::Bbbv, level);
}

}  // namespace qv
