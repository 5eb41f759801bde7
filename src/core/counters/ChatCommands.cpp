/*
 * Builds the chat lines that the statistics buttons copy to the clipboard, from the shared game
 * history and the options. Each builder writes plain text or labelled pieces according to
 * Options.doIRCtype, and returns an empty string for any type above ircPlain. Figures come from
 * HistoryEntries, whose first entry with Day 0 ends the list. The click handlers only call a
 * builder and copy its result; the numbered-game handler first asks for a game number and parses
 * it.
 */
#include "counters/ChatCommands.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "base/DateTime.h"
#include "base/DebugProtocol.h"
#include "base/FCap.h"
#include "base/Options.h"
#include "base/Seams.h"
#include "counters/ChatText.h"
#include "counters/Clipboard.h"
#include "counters/FMath.h"
#include "history/HistoryFile.h"
#include "history/StatisticsQueries.h"
#include "replay/ManualSave.h"

namespace qv {
namespace {

constexpr std::string_view kSep = kChatSeparator;
// Indexed by the level number 0..2 used by the record and average loops below.
const char* const kBlockNames[3] = {"BEG", "INT", "EXP"};

std::string Num(uint64_t n) {
  return std::to_string(n);
}
std::string Ordinal(uint64_t n) {
  return Num(n) + OrdinalSuffix(static_cast<int64_t>(n));
}

// A real number: 15 significant digits, cut after the second decimal, always a comma.
std::string RealText(long double v) {
  return RealNumberText(v);
}

std::string StyleWord(uint8_t style) {
  // A non-empty caption wins; an empty one falls back to the fixed English word.
  const std::string& caption = Caption(style != 0 ? kCapFlag0341 : kCapNoFlagging);
  if (!caption.empty()) return caption;
  return style != 0 ? "Flag" : "no-flagging";
}

std::string LevelWord(uint8_t mode) {
  // Modes above 3 are shown as mode 3.
  return ModeWord(static_cast<TGameMode>(mode <= 3 ? mode : 3));
}

std::string EntryTime(const THistoryEntry& e) {
  return FormatGameTime(e.Seconds, e.Hundredths);
}
std::string EntryRate(const THistoryEntry& e) {
  return FormatGameTime(e.BBBVSWhole, e.BBBVSHundredths);
}
std::string EntryDate(const THistoryEntry& e) {
  return FormatDate(e.Day, e.Month, e.Year);
}

bool IsKnownMarkup() {
  // With any doIRCtype above ircPlain, every builder below returns an empty string, so the
  // clipboard gets empty text.
  return Options.doIRCtype <= ircPlain;
}
bool IsPlain() {
  return Options.doIRCtype == ircPlain;
}

// With a chance of one in two: a blank and an emoticon (a value piece when coloured).
void MaybeEmoticon(std::string& text, const TChatPieces& p) {
  // Random(2) gives 0 or 1, so the emoticon is added half the time; a test fixes the outcome by
  // installing its own IRandom with SetRandom.
  if (Rng().Random(2) != 0) return;
  const std::string e = RandomEmoticon();
  text += " " + (IsPlain() ? e : p.Value(e));
}

struct TGameValues {
  uint32_t rt = 0, rs = 0, n = 0;
  std::string rpi, ios, rqp;
};

TGameValues GameValues(const THistoryEntry& g) {
  TGameValues v;
  // rt counts the games of the same mode and style whose time is no worse than g's, and rs those
  // whose 3BV/s is no worse; g itself counts in both, so a rank starts at 1.
  for (uint32_t i = 0; i < kHistoryCapacity && HistoryEntries[i].Day != 0; ++i) {
    const THistoryEntry& e = HistoryEntries[i];
    if (e.Mode != g.Mode || e.Style != g.Style) continue;
    if (e.Seconds < g.Seconds || (e.Seconds == g.Seconds && e.Hundredths <= g.Hundredths)) ++v.rt;
    if (e.BBBVSWhole > g.BBBVSWhole ||
        (e.BBBVSWhole == g.BBBVSWhole && e.BBBVSHundredths >= g.BBBVSHundredths))
      ++v.rs;
  }
  // Keeps rs at least 1, so the rate rank shown is never 0th.
  if (v.rs == 0) v.rs = 1;
  // n is the game count of the current GameMode, not of g's mode; any mode above gmExpert gives 0,
  // and RPI is then "0".
  v.n = GameMode <= gmExpert ? GamesPerMode[GameMode] : 0;
  if (v.n == 0) {
    v.rpi = "0";
  } else {
    // RPI = 50 x (2n + 2 - rt - rs) / n: a best-ever game among n = 10 has rt = rs = 1, giving 50
    // x 20 / 10 = 100.
    const int64_t numerator = 50 * (2 * static_cast<int64_t>(v.n) + 2 - v.rt - v.rs);
    v.rpi = RealText(static_cast<long double>(numerator) / v.n);
  }
  // t is the time less one second, so 20.00 s gives 19. IOS needs more than 9 seconds, so t is at
  // least 9 and ln t is positive: 3BV 100 in 20.00 s gives ln 100 / ln 19, about 1.56.
  const long double t = g.Seconds - 1 + g.Hundredths / 100.0L;
  // ln 0 has no value: a game without 3BV has no IOS either.
  if (g.Mode != 0 && g.Seconds > 9 && g.BBBV != 0)
    v.ios = RealText(std::log(static_cast<long double>(g.BBBV)) / std::log(t));
  else
    v.ios = "n/a";
  // The guard adds seconds and hundredths as whole numbers, so it is zero for 1.00 s and for 0.01
  // s. RQP = t(t + 1) / 3BV: t = 19 and 3BV 100 give 19 x 20 / 100 = 3.8.
  if (g.BBBV != 0 && static_cast<int>(g.Seconds) - 1 + g.Hundredths != 0)
    v.rqp = RealText(t * (t + 1) / g.BBBV);
  else
    v.rqp = "n/a";
  return v;
}

}  // namespace

uint32_t LastGameIndex() {
  uint32_t i = 0;
  while (i < kHistoryCapacity && HistoryEntries[i].Day != 0) ++i;
  // An empty history and a one-game history both give 0; callers tell them apart by
  // HistoryEntries[0].Day.
  return i == 0 ? 0 : i - 1;
}

std::string LastGameInfoText() {
  const TChatPieces p(static_cast<TChatMarkup>(Options.doIRCtype), ChatColourPair());
  const THistoryEntry& g = HistoryEntries[LastGameIndex()];
  const TGameValues v = GameValues(g);
  if (!IsKnownMarkup()) return {};
  const std::string nf = g.Style == 0 ? "among NF games " : "";
  // Unlike the records, averages and today lines, the last-game and numbered-game lines always end
  // with an emoticon.
  const std::string e = RandomEmoticon();
  if (IsPlain()) {
    return "/me last " + Ordinal(v.n) + " " + LevelWord(g.Mode) + " game: Time: " + EntryTime(g) +
           std::string(kSep) + "3BV: " + Num(g.BBBV) + std::string(kSep) + "3BV/s: " + EntryRate(g) +
           std::string(kSep) + "\"" + StyleWord(g.Style) + "\" Rank: " + nf + Ordinal(v.rt) + " time " +
           Ordinal(v.rs) + " 3BV/s ( RPI: " + v.rpi + " IOS: " + v.ios + " RQP: " + v.rqp + " ) " + e;
  }
  return "/me " + p.Label("last") + " " + p.Value(Num(v.n)) + p.Label(OrdinalSuffix(v.n)) + " " +
         p.Value(LevelWord(g.Mode)) + " " + p.Label("game:") + " " + p.Label("Time: ") +
         p.Value(EntryTime(g)) + " " + p.Label("3BV: ") + p.Value(Num(g.BBBV)) + " " + p.Label("3BV/s: ") +
         p.Value(EntryRate(g)) + " " + p.Label("\"") + p.Value(StyleWord(g.Style)) + p.Label("\"") + " " +
         p.Label("Rank:") + " " + p.Label(nf) + p.Value(Num(v.rt)) + p.Label(OrdinalSuffix(v.rt)) + " " +
         p.Label("time") + " " + p.Value(Num(v.rs)) + p.Label(OrdinalSuffix(v.rs)) + " " + p.Label("3BV/s") +
         " ( " + p.Label("RPI: ") + p.Value(v.rpi) + " " + p.Label("IOS: ") + p.Value(v.ios) + " " +
         p.Label("RQP: ") + p.Value(v.rqp) + " " + p.Label(") ") + p.PlainValue(e);
}

std::string GameInfoText(uint32_t n) {
  const TChatPieces p(static_cast<TChatMarkup>(Options.doIRCtype), ChatColourPair());
  // n counts from 1 and must lie in 1..count; on the button path ParseGameNumber ensures this.
  const THistoryEntry& g = HistoryEntries[n - 1];
  const TGameValues v = GameValues(g);
  if (!IsKnownMarkup()) return {};
  const std::string nf = g.Style == 0 ? "among NF games" : "";
  const std::string mode = LevelWord(g.Mode);
  const std::string e = RandomEmoticon();
  if (IsPlain()) {
    return "/me my Quorvex " + Ordinal(n) + " " + mode + " game: Mode: " + mode + std::string(kSep) +
           "Time: " + EntryTime(g) + std::string(kSep) + "3BV: " + Num(g.BBBV) + std::string(kSep) +
           "3BV/s: " + EntryRate(g) + std::string(kSep) + "\"" + StyleWord(g.Style) + "\" Rank: " + nf + " " +
           Ordinal(v.rt) + " time " + Ordinal(v.rs) + " 3BV/s ( RPI: " + v.rpi + " IOS: " + v.ios +
           " RQP: " + v.rqp + " ) " + e;
  }
  return "/me " + p.Label("my Quorvex") + " " + p.Value(Num(n)) + p.Label(OrdinalSuffix(n)) + " " +
         p.Label("game:") + " " + p.Label("Mode=") + p.Value(mode) + " " + p.Label("Time=") +
         p.Value(EntryTime(g)) + " " + p.Label("3BV=") + p.Value(Num(g.BBBV)) + " " + p.Label("3BV/s=") +
         p.Value(EntryRate(g)) + " " + p.Label("\"") + p.Value(StyleWord(g.Style)) + p.Label("\"") + " " +
         p.Label("Rank:") + " " + p.Label(nf) + " " + p.Value(Num(v.rt)) + p.Label(OrdinalSuffix(v.rt)) +
         " " + p.Label("time") + " " + p.Value(Num(v.rs)) + p.Label(OrdinalSuffix(v.rs)) + " " +
         p.Label("3BV/s") + " ( " + p.Label("RPI=") + p.Value(v.rpi) + " " + p.Label("IOS=") +
         p.Value(v.ios) + " " + p.Label("RQP=") + p.Value(v.rqp) + " " + p.Label(") ") + p.PlainValue(e);
}

std::string TimeRecordsInfoText() {
  const TChatPieces p(static_cast<TChatMarkup>(Options.doIRCtype), ChatColourPair());
  if (!IsKnownMarkup()) return {};
  std::string text = IsPlain() ? "/me My Time records on Quorvex are: "
                               : "/me " + p.Label("My Time records on") + " " + p.Value("Quorvex") + " " +
                                     p.Label("are:") + " ";
  // Plain text lists levels 0 to 2, while the coloured form lists only 1 and 2.
  for (uint8_t level = IsPlain() ? 0 : 1; level < 3; ++level) {
    uint16_t s = 0;
    uint8_t h = 0;
    // The returned index selects the entry whose 3BV, rate, style and date are shown; s and h are
    // the time reported for it.
    const THistoryEntry& r = HistoryEntries[FindBestTime(level, s, h)];
    const std::string t = FormatGameTime(s, h), x = kBlockNames[level];
    if (IsPlain())
      text += "[" + x + " Time: " + t + std::string(kSep) + "3BV: " + Num(r.BBBV) + std::string(kSep) +
              "3BV/s: " + EntryRate(r) + std::string(kSep) + "\"" + StyleWord(r.Style) +
              "\" Date: " + EntryDate(r) + "] ";
    else
      text += p.Label("[") + p.Value(x) + " " + p.Label("Time=") + p.Value(t) + " " + p.Label("3BV=") +
              p.Value(Num(r.BBBV)) + " " + p.Label("3BV/s=") + p.Value(EntryRate(r)) + " " + p.Label("\"") +
              p.Value(StyleWord(r.Style)) + p.Label("\"") + " " + p.Label("Date=") + p.Value(EntryDate(r)) +
              p.Label("]") + " ";
  }
  MaybeEmoticon(text, p);
  return text;
}

std::string BbbvsRecordsInfoText() {
  const TChatPieces p(static_cast<TChatMarkup>(Options.doIRCtype), ChatColourPair());
  if (!IsKnownMarkup()) return {};
  std::string text = IsPlain() ? "/me My 3BV/s records on Quorvex are: "
                               : "/me " + p.Label("My 3BV/s records on") + " " + p.Value("Quorvex") + " " +
                                     p.Label("are:") + " ";
  // The levels are the same as for the time records: plain text starts from 0, the coloured form
  // from 1.
  for (uint8_t level = IsPlain() ? 0 : 1; level < 3; ++level) {
    uint8_t w = 0, h = 0;
    const THistoryEntry& r = HistoryEntries[FindBest3bvs(level, w, h)];
    const std::string s = FormatGameTime(w, h), x = kBlockNames[level];
    if (IsPlain())
      text += "[" + x + " 3BV/s: " + s + std::string(kSep) + "Time: " + EntryTime(r) + std::string(kSep) +
              "3BV: " + Num(r.BBBV) + std::string(kSep) + "\"" + StyleWord(r.Style) +
              "\" Date: " + EntryDate(r) + "] ";
    else
      text += p.Label("[") + p.Value(x) + " " + p.Label("3BV/s=") + p.Value(s) + " " + p.Label("Time=") +
              p.Value(EntryTime(r)) + " " + p.Label("3BV=") + p.Value(Num(r.BBBV)) + " " + p.Label("\"") +
              p.Value(StyleWord(r.Style)) + p.Label("\"") + " " + p.Label("Date=") + p.Value(EntryDate(r)) +
              p.Label("]") + " ";
  }
  MaybeEmoticon(text, p);
  return text;
}

std::string AveragesInfoText() {
  const TChatPieces p(static_cast<TChatMarkup>(Options.doIRCtype), ChatColourPair());
  if (!IsKnownMarkup()) return {};
  // Summed in 64 bits; all three modes are counted, though only levels 1 and 2 get averages below.
  const uint64_t total = uint64_t{GamesPerMode[0]} + GamesPerMode[1] + GamesPerMode[2];
  const std::string g0 = Num(GamesPerMode[0]), g1 = Num(GamesPerMode[1]), g2 = Num(GamesPerMode[2]);
  std::string text = IsPlain() ? "/me My history.dat file contains " + Num(total) + " games: " + g0 +
                                     " beg, " + g1 + " int, " + g2 + " exp. Averages: "
                               : "/me " + p.Label("My history.dat file contains") + " " +
                                     p.Value(Num(total)) + " " + p.Label("games:") + " " + p.Value(g0) + " " +
                                     p.Label("beg,") + " " + p.Value(g1) + " " + p.Label("int,") + " " +
                                     p.Value(g2) + " " + p.Label("exp.") + " " + p.Label("Averages:") + " ";
  // Both forms average levels 1 and 2 only.
  for (uint8_t level = 1; level < 3; ++level) {
    uint16_t tw = 0, bw = 0;
    uint8_t th = 0, sw = 0, sh = 0, bh = 0;
    AverageTime(level, tw, th);
    Average3BV(level, bw, bh);
    Average3bvs(level, sw, sh);
    const std::string at = FormatGameTime(tw, th), ab = FormatGameTime(bw, bh), as = FormatGameTime(sw, sh);
    const std::string x = kBlockNames[level];
    if (IsPlain())
      text += "[" + x + " Time=" + at + " 3BV=" + ab + " 3BV/s=" + as + "] ";
    else
      text += p.Label("[") + p.Value(x) + " " + p.Label("Time=") + p.Value(at) + " " + p.Label("3BV=") +
              p.Value(ab) + " " + p.Label("3BV/s=") + p.Value(as) + p.Label("]") + " ";
  }
  MaybeEmoticon(text, p);
  return text;
}

namespace {

struct TTodayValues {
  uint32_t count = 0, flag = 0;
  uint64_t seconds = 0, hundredths = 0, bbbv = 0, rateWhole = 0, rateHundredths = 0;
  // Starts at 999.99, so any faster game replaces it; the strict < keeps the earlier of two equal
  // times, and bt3 stays 0 if no game beats 999.99.
  uint16_t btS = 999;
  uint8_t btH = 99;
  uint16_t bt3 = 0;
  // Starts at 0.00, and only a strictly higher rate replaces it, so bs3 stays 0 when every game of
  // the day has 0.00.
  uint8_t bsW = 0, bsH = 0;
  uint16_t bs3 = 0;
};

TTodayValues TodayValues(uint8_t level) {
  // Called before the loop, which compares each entry's date with LocalNow.
  NowLocalTime();
  TTodayValues v;
  for (uint32_t i = 0; i < kHistoryCapacity && HistoryEntries[i].Day != 0; ++i) {
    const THistoryEntry& e = HistoryEntries[i];
    // Only games of the given level dated today count, flagging and no-flagging alike.
    if (e.Mode != level || e.Year != LocalNow.year || e.Month != LocalNow.month || e.Day != LocalNow.day)
      continue;
    ++v.count;
    if (e.Style != 0) ++v.flag;
    v.seconds += e.Seconds;
    v.hundredths += e.Hundredths;
    v.bbbv += e.BBBV;
    v.rateWhole += e.BBBVSWhole;
    v.rateHundredths += e.BBBVSHundredths;
    if (e.Seconds < v.btS || (e.Seconds == v.btS && e.Hundredths < v.btH)) {
      v.btS = e.Seconds;
      v.btH = e.Hundredths;
      v.bt3 = e.BBBV;
    }
    if (e.BBBVSWhole > v.bsW || (e.BBBVSWhole == v.bsW && e.BBBVSHundredths > v.bsH)) {
      v.bsW = e.BBBVSWhole;
      v.bsH = e.BBBVSHundredths;
      v.bs3 = e.BBBV;
    }
  }
  return v;
}

// The average of a sum of whole parts and a sum of hundredths over count games.
std::string AverageText(uint64_t wholeSum, uint64_t hundredthsSum, uint32_t count) {
  // Hundredths are carried into whole units, then the leftover of the division is scaled to
  // hundredths. For example, 250 s and 150 hundredths over 3 games give whole 251, average 83 and
  // leftover 2, then (50 + 200) / 3 = 83, so the result is 83.83. count must be above 0.
  const uint64_t whole = wholeSum + hundredthsSum / 100;
  const uint64_t avgWhole = whole / count;
  const uint64_t avgHundredths = ((hundredthsSum % 100) + (whole - count * avgWhole) * 100) / count % 100;
  return FormatGameTime(static_cast<uint16_t>(avgWhole), static_cast<uint8_t>(avgHundredths));
}

}  // namespace

std::string TodayInfoText(TGameMode mode) {
  const TChatPieces p(static_cast<TChatMarkup>(Options.doIRCtype), ChatColourPair());
  const TTodayValues v = TodayValues(mode);
  if (!IsKnownMarkup()) return {};
  const std::string word = ModeWord(mode), count = Num(v.count);
  const bool plain = IsPlain();
  std::string text =
      plain ? "/me has finished " + count + " " + word + " "
            : "/me " + p.Label("has finished") + " " + p.Value(count) + " " + p.Value(word) + " ";
  // A day without games ends the line here, before any division by v.count.
  if (v.count == 0) return text + (plain ? "games today. :'(" : p.Label("games today. :'("));
  // nf is the day's count less the flagging games.
  const uint32_t nf = v.count - v.flag;
  const std::string bt = FormatGameTime(v.btS, v.btH), bs = FormatGameTime(v.bsW, v.bsH);
  const std::string at = AverageText(v.seconds, v.hundredths, v.count);
  const std::string as = AverageText(v.rateWhole, v.rateHundredths, v.count);
  // The 3BV average goes through RealText, while the time and rate averages go through
  // AverageText.
  const std::string ab = RealText(static_cast<long double>(v.bbbv) / v.count);
  if (plain) {
    text += "games today: ";
    if (v.flag > 0) text += Num(v.flag) + " flagging ";
    // With both kinds present, the plain line reads "2 flagging 3 NF".
    if (nf > 0) text += Num(nf) + " NF";
    text += ". Best were " + bt + " sec on " + Num(v.bt3) + " 3BV board and " + bs + " 3BV/s on " +
            Num(v.bs3) + " 3BV board. Averages: Time=" + at + " 3BV/s=" + as + " 3BV=" + ab;
  } else {
    text += p.Label("games today:") + " ";
    if (v.flag > 0) text += p.Value(Num(v.flag)) + " " + p.Label("flagging") + " ";
    if (nf > 0) text += p.Value(Num(nf)) + " " + p.Label("NF");
    text += p.Label(". Best were") + " " + p.Value(bt) + " " + p.Label("sec") + " " + p.Label("on") + " " +
            p.Value(Num(v.bt3)) + p.Label(" 3BV board and") + " " + p.Value(bs) + " " + p.Label("3BV/s") +
            " " + p.Label("on") + " " + p.Value(Num(v.bs3)) + p.Label(" 3BV board. Averages: Time=") +
            p.Value(at) + " " + p.Label("3BV/s=") + p.Value(as) + " " + p.Label("3BV=") + p.Value(ab);
  }
  MaybeEmoticon(text, p);
  return text;
}

std::optional<uint32_t> ParseGameNumber(const std::string& answer, uint32_t count, std::string& digits) {
  digits.clear();
  // Every non-digit is dropped, so "#12a" gives "12"; digits is kept for the caller's error
  // message.
  for (char c : answer)
    if (c >= '0' && c <= '9') digits += c;
  if (digits.empty()) return std::nullopt;
  // Leading zeros do not change the number; too many digits are out of range.
  const size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return std::nullopt;
  // At most nine significant digits, so the value fits uint32_t and from_chars cannot overflow;
  // "0007" reads as 7, and "000" is refused above.
  if (digits.size() - first > 9) return std::nullopt;
  uint32_t n = 0;
  std::from_chars(digits.data() + first, digits.data() + digits.size(), n);
  // A count of 0 refuses every number.
  if (n < 1 || n > count) return std::nullopt;
  return n;
}

void IRCLastGameInfoBtnClick() {
  CopyTextToClipboard(LastGameInfoText());
}

void IRCNGameInfoBtnClick(IFileDialogs& dialogs) {
  // The preset is "1" on an empty history, but there is no game 1 to report then.
  const uint32_t count = HistoryEntries[0].Day == 0 ? 0 : LastGameIndex() + 1;
  const std::string preset = Num(count == 0 ? 1 : count);
  const std::string answer =
      dialogs.InputText("Request", "Please, type in a game number:", preset).value_or(preset);
  std::string digits;
  const std::optional<uint32_t> n = ParseGameNumber(answer, count, digits);
  if (!n) {
    // digits holds only the digits found, possibly none, in both messages.
    DebugLog("stats game #\"" + digits + "\" not found");
    ShowInfo("Error: Game #\"" + digits + "\" not found");
    return;
  }
  CopyTextToClipboard(GameInfoText(*n));
}

void IRCTimeRecordsInfoBtnClick() {
  CopyTextToClipboard(TimeRecordsInfoText());
}
void IRC3BVSRecordsInfoBtnClick() {
  CopyTextToClipboard(BbbvsRecordsInfoText());
}
void IRCAVGSInfoBtnClick() {
  CopyTextToClipboard(AveragesInfoText());
}
void IRCTodayInfoBtnClick(TGameMode mode) {
  CopyTextToClipboard(TodayInfoText(mode));
}

void SetIrcTextFormat(uint8_t type) {
  // Stored as given; a type above ircPlain makes every builder return an empty string.
  Options.doIRCtype = type;
}

}  // namespace qv
