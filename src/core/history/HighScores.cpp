/*
 * Keeps the twelve high-score texts as fields of Options, reached per level through LevelFields.
 * StoreNewRecord updates a level's texts from the won game. RebuildLevel derives them again from
 * the history queries, and ResetHighScores writes the empty state. Both the rebuild and the reset
 * end by handing HighScoreTable to the installed view. A pending confirmation callback lets a
 * waiting new-record dialog be confirmed from outside it.
 */
#include "history/HighScores.h"

#include <algorithm>
#include <utility>

#include "base/DebugProtocol.h"
#include "base/Options.h"
#include "base/Seams.h"
#include "engine/GameState.h"
#include "engine/GameTexts.h"
#include "history/StatisticsQueries.h"

namespace qv {

bool LocalHighScoresShown = false;
QV_SHARED(LocalHighScoresShown);

namespace {

TSeam<IHighScoresView> g_view("HighScoresView");
std::function<void()> g_pendingConfirm;
QV_SHARED(g_pendingConfirm);

// The four fields of one level in the options record.
struct TLevelFields {
  std::string* time;
  std::string* rate;
  std::string* name;
  std::string* jump;
};

// Any level other than beginner or intermediate, custom included, gets expert's fields.
TLevelFields LevelFields(int level) {
  tOptionsSet& o = Options;
  if (level == gmBeginner) return {&o.hsBegTime, &o.hsBeg3bvs, &o.hsBegName, &o.hsBegJump};
  if (level == gmIntermediate) return {&o.hsIntTime, &o.hsInt3bvs, &o.hsIntName, &o.hsIntJump};
  return {&o.hsExpTime, &o.hsExp3bvs, &o.hsExpName, &o.hsExpJump};
}

// Whole part, a comma and two digits: "12,05".
std::string CommaHundredths(uint32_t whole, uint32_t hundredths) {
  std::string text = std::to_string(whole) + ",";
  // Only the last two decimal digits of hundredths are used; for example, (12, 5) gives "12,05".
  text += static_cast<char>('0' + hundredths / 10 % 10);
  text += static_cast<char>('0' + hundredths % 10);
  return text;
}

// A count of hundredths in its shortest form with a comma: "0", "1,5", "988,32".
std::string ShortestHundredths(uint32_t hundredths) {
  std::string text = std::to_string(hundredths / 100);
  const uint32_t tenths = hundredths % 100 / 10, last = hundredths % 10;
  // Worked values: 0 gives "0", 150 gives "1,5", 7 gives "0,07" and 98832 gives "988,32".
  if (tenths == 0 && last == 0) return text;
  text += ',';
  text += static_cast<char>('0' + tenths);
  if (last != 0) text += static_cast<char>('0' + last);
  return text;
}

void ShowInWindow() {
  HighScoresView().ShowHighScores(HighScoreTable());
}

void RebuildLevel(uint8_t level) {
  const TLevelFields fields = LevelFields(level);
  uint8_t rateWhole = 0, rateHundredths = 0;
  FindBest3bvs(level, rateWhole, rateHundredths);
  *fields.rate = CommaHundredths(rateWhole, rateHundredths);

  // The starting values equal the empty-state time "999,99".
  uint16_t s1 = 999, s2 = 999;
  uint8_t h1 = 99, h2 = 99;
  // FindBestTime returns an index, and a value below kHistoryCapacity means a game was found.
  const bool any = FindBestTime(level, s1, h1) < kHistoryCapacity;
  NextDistinctTime(level, s1, h1, s2, h2);
  *fields.time = CommaHundredths(s1, h1);
  *fields.name = Options.ReplayName;
  // Example: a best of 35,20 (3520) and a next distinct time of 36,05 (3605) give a jump of 85,
  // shown as "0,85". Without a found game or a larger next time, the jump is "0".
  const uint32_t best = uint32_t{s1} * 100 + h1, next = uint32_t{s2} * 100 + h2;
  *fields.jump = any && next > best ? ShortestHundredths(next - best) : "0";
}

// Length of the UTF-8 character starting with the byte (1 for a stray byte).
size_t Utf8Length(unsigned char lead) {
  // Lead bytes 0xF0 to 0xF7 give 4, 0xE0 to 0xEF give 3, and 0xC0 to 0xDF give 2. Bytes 0xF8 and
  // above, ASCII bytes and continuation bytes all count as 1.
  if (lead >= 0xF0 && lead < 0xF8) return 4;
  if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
  if (lead >= 0xC0) return 2;
  return 1;
}

}  // namespace

THighScoreTable HighScoreTable() {
  THighScoreTable table;
  for (int level = 0; level < 3; ++level) {
    const TLevelFields f = LevelFields(level);
    // The braces follow TLevelHighScore's order, which is time, jump, rate, name, not the order of
    // TLevelFields.
    table[level] = {*f.time, *f.jump, *f.rate, *f.name};
  }
  return table;
}

IHighScoresView& HighScoresView() {
  return g_view.Get();
}

void SetHighScoresView(IHighScoresView* view) {
  g_view.Install(view);
}

bool HighScoresEmpty() {
  for (int level = 0; level < 3; ++level) {
    const TLevelFields f = LevelFields(level);
    if (*f.time != kNoRecordTime || *f.name != kNoRecordName || *f.rate != kNoRecord3bvs) return false;
  }
  return true;
}

void ResetHighScores() {
  for (int level = 0; level < 3; ++level) {
    const TLevelFields f = LevelFields(level);
    *f.time = kNoRecordTime;
    *f.rate = kNoRecord3bvs;
    *f.name = kNoRecordName;
    *f.jump = kNoRecordJump;
  }
  ShowInWindow();
}

void ReloadHighScoresFromHistory() {
  for (uint8_t level = 0; level < 3; ++level) RebuildLevel(level);
  ShowInWindow();
  DebugLog("high-scores reloaded from history file");
}

std::string CutRecordName(std::string_view name) {
  size_t end = 0;
  // Counts characters, not bytes: 31 ASCII characters cut to 30 bytes, and 30 three-byte
  // characters keep all 90 bytes.
  for (size_t chars = 0; end < name.size() && chars < kRecordNameMaxChars; ++chars)
    end += Utf8Length(static_cast<unsigned char>(name[end]));
  // The min guards a final lead byte whose sequence runs past the end of the name.
  return std::string(name.substr(0, std::min(end, name.size())));
}

bool RecordStorable() {
  return !IsUnofficialGame() && IsWon() && PlaybackMode == 0;
}

bool StoreNewRecord(std::string_view name) {
  if (!RecordStorable()) return false;
  const TLevelFields f = LevelFields(GameMode);
  const std::string holder = CutRecordName(name);
  const std::string time = GameTimeText();
  // The jump is computed from the old time before that time is overwritten; a tie does not replace
  // the record.
  if (FloatTextLess(time, *f.time)) {
    *f.jump = RecordJumpText(*f.time, time);
    *f.name = holder;
    *f.time = time;
  }
  const std::string rate = Current3BVPerSecondText();
  // The rate record is checked on its own, so the name is that of whoever set the latest of the
  // two records.
  if (FloatTextGreater(rate, *f.rate)) {
    *f.name = holder;
    *f.rate = rate;
  }
  // True even when neither record was beaten, as long as the game could set one.
  return true;
}

void SetPendingRecord(std::function<void()> confirm) {
  g_pendingConfirm = std::move(confirm);
}

void ClearPendingRecord() {
  g_pendingConfirm = nullptr;
}

bool RecordPending() {
  return static_cast<bool>(g_pendingConfirm);
}

void ConfirmPendingRecord() {
  if (!g_pendingConfirm) return;
  // Taken first: the confirmation ends the wait, and must not run twice.
  const std::function<void()> confirm = std::exchange(g_pendingConfirm, nullptr);
  confirm();
}

}  // namespace qv
