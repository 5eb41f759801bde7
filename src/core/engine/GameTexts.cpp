/*
 * Decides whether a game counts as official and turns the game clock and the board's 3BV into
 * comma-decimal texts. Scores are kept as such texts, so the comparisons and the record jump all
 * read them through ParseCommaNumber, which swaps the comma for a point before from_chars.
 */
#include "engine/GameTexts.h"

#include <charconv>
#include <cmath>

#include "base/Options.h"
#include "engine/GameState.h"
#include "engine/Generation.h"

namespace qv {

bool NoCheatOptions() {
  const tOptionsSet& o = Options;
  return !(o.doDisableTimer || o.doZeroTimer0 || o.doAutoFlag || o.doDisableGroupOpen ||
           o.doDisableRightClicks || o.doInfiniteLives || o.doShowProbabilities || o.doShowMinesPos ||
           o.doShow3BVAfterGameStart || o.doApprox3BV || o.doApprox3BV2 || o.doMustHave7 || o.doMustHave8);
}

bool IsUnofficialGame() {
  if (GameMode >= gmCustom) return true;
  const TLevelInfo& level = LevelInfo(GameMode);
  // A standard level played on any other size or mine count is unofficial even when no aid is set.
  if (BoardMaxX != level.maxX || BoardMaxY != level.maxY || MineCount != level.mines) return true;
  return !NoCheatOptions();
}

std::string GameTimeText() {
  std::string text = std::to_string(GameClock.Seconds) + ",";
  text += static_cast<char>('0' + GameClock.Hundredths / 10 % 10);
  text += static_cast<char>('0' + GameClock.Hundredths % 10);
  return text;
}

std::string Current3BVPerSecondText() {
  // Without the zero-start option one second is taken off the clock; at Seconds 0 this makes
  // elapsed negative, which the guard below catches.
  const int64_t seconds = Options.doZeroTimer0 ? GameClock.Seconds : GameClock.Seconds - 1;
  const int64_t elapsed = seconds * 100 + GameClock.Hundredths;  // hundredths
  if (elapsed <= 0) return "999,99";
  const int64_t bbbv = Get3BV();
  // Integer division cuts and never rounds: 27 3BV over 1000 hundredths gives 2, then 27000/1000 %
  // 10 = 7 and 270000/1000 % 10 = 0, so "2,70".
  std::string text = std::to_string(bbbv * 100 / elapsed) + ",";
  text += static_cast<char>('0' + bbbv * 1000 / elapsed % 10);
  text += static_cast<char>('0' + bbbv * 10000 / elapsed % 10);
  return text;
}

std::optional<long double> ParseCommaNumber(std::string_view text) {
  std::string plain(text);
  bool digits = false;
  int commas = 0;
  for (size_t i = 0; i < plain.size(); ++i) {
    char& c = plain[i];
    if (c >= '0' && c <= '9') {
      digits = true;
    } else if (c == ',') {
      c = '.';
      if (++commas > 1) return std::nullopt;
    } else if (!((c == '-' || c == '+') && i == 0)) {
      return std::nullopt;
    }
  }
  if (!digits) return std::nullopt;
  // from_chars accepts a leading minus but not a plus, so a plus is skipped here.
  const char* first = plain.data() + (plain[0] == '+' ? 1 : 0);
  long double value = 0;
  auto [end, ec] = std::from_chars(first, plain.data() + plain.size(), value);
  if (ec != std::errc() || end != plain.data() + plain.size()) return std::nullopt;
  return value;
}

std::string ShortestCommaText(long double value) {
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
  if (ec != std::errc()) return "0";
  std::string text(buf, end);
  // Exponent in the program's form: "1E-5", "1,5E20".
  const size_t e = text.find('e');
  if (e != std::string::npos) {
    std::string mantissa = text.substr(0, e);
    int exponent = 0;
    // The exponent from to_chars carries a sign and may have leading zeros: "1e-05" gives -5, and
    // "1.5e+20" skips the plus and gives 20, so "1,5E20".
    std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), exponent);
    text = mantissa + "E" + std::to_string(exponent);
  }
  for (char& c : text)
    if (c == '.') c = ',';
  return text;
}

bool FloatTextLess(std::string_view a, std::string_view b) {
  const auto x = ParseCommaNumber(a), y = ParseCommaNumber(b);
  // If either text does not parse, both this and FloatTextGreater return false.
  return x && y && *x < *y;
}

bool FloatTextGreater(std::string_view a, std::string_view b) {
  const auto x = ParseCommaNumber(a), y = ParseCommaNumber(b);
  return x && y && *x > *y;
}

std::string RecordJumpText(std::string_view a, std::string_view b) {
  const auto x = ParseCommaNumber(a), y = ParseCommaNumber(b);
  if (!x || !y) return "0,00";
  return ShortestCommaText(std::fabs(*x - *y));
}

}  // namespace qv
