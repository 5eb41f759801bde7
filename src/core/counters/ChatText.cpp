/*
 * Builds chat lines about the current game in one of three markups and copies them to the
 * clipboard. Both reports take the counters grid rows as last rendered and filter them with
 * ReportRows. In plain markup the rows are joined as "caption: value". In the other two, captions
 * and values are wrapped in colour and bold codes by a TChatPieces holding one colour pair from
 * ChatColourPair. Colours and the trailing emoticon come from Rng(), so building the same report
 * twice can give different text.
 */
#include "counters/ChatText.h"

#include <array>
#include <vector>

#include "base/AsciiText.h"
#include "base/DebugProtocol.h"
#include "base/Decimal.h"
#include "base/FCap.h"
#include "base/Options.h"
#include "base/Seams.h"
#include "counters/Clipboard.h"
#include "counters/CountersWindow.h"
#include "counters/FormulaParser.h"
#include "engine/Generation.h"

namespace qv {

// RandomEmoticon indexes this array with Rng().Random of its size.
const std::array<const char*, 49> EmoticonTable{
    ":-(*)",  "*sigh*", ";)",  ":|",    ";|",   ":(",  ";(",  ":-)", ";-)",     ":-|",    ";-|", ":-(", ";-(",
    "KAB00M", "B00M",   "bah", "whops", "gasp", ":/)", ";D",  ":D",  ":E",      ":P",     ":@",  ":X",  ":S",
    ":O",     "=(",     ":C",  ":>",    ":<",   ">:)", "<:)", ">:(", "<:(",     ":-#",    ":'(", "8-)", ":-x",
    "@&%&%*", "o.o",    "@_@", "O_O",   "@_-",  "o_~", "~_~", "_o_", "^(O_O)>", "<(O_O)^"};

namespace {

// Setting 0 draws a random colour as 1 plus Rng().Random(15). Settings 1 to 15 are used as they
// are, and anything above 15 becomes 0: setting 7 gives 7, setting 20 gives 0.
uint8_t ColourSetting(uint8_t setting) {
  if (setting == 0) return static_cast<uint8_t>(1 + Rng().Random(15));
  return setting <= 15 ? setting : 0;
}

// ChatColourPair redraws a pair holding any of these colours, but only when both colour settings
// are 0.
bool AvoidedColour(uint8_t c) {
  return c == 8 || c == 9 || c == 11 || c == 12 || c == 13;
}

// Any doIRCtype above ircPlain is unknown: the builders then return an empty text and the copy
// commands leave the clipboard alone.
bool KnownMarkup() {
  return Options.doIRCtype <= ircPlain;
}

// The grid rows as last rendered: rows 0 .. row count - 1.
std::vector<TCounterRow> ReportRows(bool lostGame) {
  // For a lost game a row is kept when its upper-cased caption occurs anywhere in this string, so
  // "TIME", "EST" and "3BV" all pass. The empty check below is needed because an empty caption
  // would always be found.
  static constexpr std::string_view kLostGameCaptions = "TIME 3BV/S ESTTIME EST TIME 3BV";
  std::vector<TCounterRow> rows;
  for (const TCounterRow& row : CountersGrid().rows) {
    // Excluded captions are dropped first, in both lost and normal reports.
    if (IsExcludedCounter(row.caption)) continue;
    const std::string upper = UpperAscii(row.caption);
    if (lostGame && (upper.empty() || kLostGameCaptions.find(upper) == std::string_view::npos)) continue;
    // While a playback is watched, normal reports drop every row whose caption contains "RANK" in
    // any letter case.
    if (!lostGame && PlaybackMode && upper.find("RANK") != std::string::npos) continue;
    rows.push_back(row);
  }
  return rows;
}

// "caption: value" rows joined by the separator; without rows the "--> "
// before them goes.
void AppendPlainRows(std::string& text, const std::vector<TCounterRow>& rows) {
  // Every row gets a trailing separator, and the last one is cut off afterwards, so two rows give
  // "A: 1 «» B: 2".
  for (const TCounterRow& row : rows) text += row.caption + ": " + row.value + std::string(kChatSeparator);
  // With no rows, the head's trailing "--> " is removed instead, leaving for example "/me blasted
  // beg game".
  if (!rows.empty())
    text.resize(text.size() - kChatSeparator.size());
  else if (text.size() >= 4 && text.compare(text.size() - 4, 4, "--> ") == 0)
    text.resize(text.size() - 4);
}

// Each coloured row ends in a blank, so whatever follows needs no leading blank.
void AppendColouredRows(std::string& text, const TChatPieces& p, const std::vector<TCounterRow>& rows) {
  for (const TCounterRow& row : rows) text += p.Label(row.caption + "=") + p.Value(row.value) + " ";
}

// With a chance of one in two, a blank and an emoticon.
void MaybeAppendEmoticon(std::string& text, const TChatPieces* pieces) {
  // Any nonzero draw skips the emoticon.
  if (Rng().Random(2) != 0) return;
  const std::string e = RandomEmoticon();
  text += " " + (pieces ? pieces->Value(e) : e);
}

// The head shared by both coloured reports: the optional watched and blasted words, then "last",
// the mode word, "game" and an arrow, each followed by a blank.
std::string ColouredHead(const TChatPieces& p, bool watched, bool blasted) {
  std::string text = "/me ";
  if (watched) text += p.Value(WatchedWord()) + " ";
  if (blasted) text += p.Value(BlastedWord()) + " ";
  return text + p.Label("last") + " " + p.Value(ModeWord(GameMode)) + " " + p.Label("game") + " " +
         p.Value("-->") + " ";
}

}  // namespace

// The colour number follows byte 3 as DecimalText writes it, and two bold codes follow that,
// switching bold on and off again.
std::string IrcColour(std::string_view text, uint8_t colour) {
  return "\x03" + DecimalText(colour) + "\x02\x02" + std::string(text);
}

// Always two digits: colour 7 gives "%C07" and 12 gives "%C12". Values above 99 keep only their
// last two digits.
std::string CgiColour(std::string_view text, uint8_t colour) {
  const char digits[2] = {static_cast<char>('0' + colour / 10 % 10), static_cast<char>('0' + colour % 10)};
  return "%C" + std::string(digits, 2) + "%B%B" + std::string(text);
}

std::string IrcBold(std::string_view text) {
  return "\x02" + std::string(text) + "\x02";
}
std::string CgiBold(std::string_view text) {
  return "%B" + std::string(text) + "%B";
}

std::string RandomEmoticon() {
  return EmoticonTable[Rng().Random(EmoticonTable.size())];
}
std::string BlastedWord() {
  return "blasted";
}
std::string WatchedWord() {
  return "watched";
}

// The last two digits decide the suffix: 11, 12 and 13 take "th", and otherwise units 1 to 3 pick
// "st", "nd" or "rd". So 22 gives "nd", 112 gives "th", and a negative n always gives index 0. A
// non-empty caption replaces the English word.
std::string OrdinalSuffix(int64_t n) {
  static const char* const kEnglish[] = {"th", "st", "nd", "rd"};
  int index = 0;
  const int64_t tens = n % 100, units = n % 10;
  if (tens != 11 && tens != 12 && tens != 13 && units >= 1 && units <= 3) index = static_cast<int>(units);
  static constexpr std::array<int, 4> kKeys = {kCapTh, kCapSt, kCapNd, kCapRd};
  const std::string& caption = Caption(kKeys[static_cast<size_t>(index)]);
  return caption.empty() ? kEnglish[index] : caption;
}

std::string ModeWord(TGameMode mode) {
  switch (mode) {
    case gmBeginner:
      return "beg";
    case gmIntermediate:
      return "int";
    case gmExpert:
      return "exp";
    default:
      return "custom";
  }
}

TChatColours ChatColourPair() {
  TChatColours c;
  c.c1 = ColourSetting(Options.cbIRCColor1);
  c.c2 = ColourSetting(Options.cbIRCColor2);
  // The redraw loop runs only when both colours are random. A fixed setting is kept even if it
  // equals the other colour or is an avoided one.
  if (Options.cbIRCColor1 == 0 && Options.cbIRCColor2 == 0) {
    while (c.c1 == c.c2 || AvoidedColour(c.c1) || AvoidedColour(c.c2)) {
      c.c1 = static_cast<uint8_t>(2 + Rng().Random(13));
      c.c2 = static_cast<uint8_t>(2 + Rng().Random(13));
    }
  }
  return c;
}

// Every markup other than mIRC gets CGI codes. Plain text never gets here, because the builders
// return before creating pieces.
std::string TChatPieces::Colour(std::string_view x, uint8_t c) const {
  return markup_ == ircMirc ? IrcColour(x, c) : CgiColour(x, c);
}
std::string TChatPieces::Label(std::string_view x) const {
  return Colour(x, colours_.c1);
}
std::string TChatPieces::Value(std::string_view x) const {
  return Colour(markup_ == ircMirc ? IrcBold(x) : CgiBold(x), colours_.c2);
}
std::string TChatPieces::PlainValue(std::string_view x) const {
  return Colour(x, colours_.c2);
}

// Entries are the pieces of the list that end in "\N"; compare returns 0 only for an equal length.
// For example, "TIME\N3BV\N" excludes "time" and "3bv".
bool IsExcludedCounter(std::string_view caption) {
  if (!Options.cbCountersExcludeList) return false;
  const std::string list = UpperAscii(Options.mCntExcludeList);
  const std::string wanted = UpperAscii(caption);
  size_t start = 0;
  for (size_t end; (end = list.find("\\N", start)) != std::string::npos; start = end + 2)
    if (list.compare(start, end - start, wanted) == 0) return true;
  return false;
}

std::string BlastedGameTextFor() {
  if (!KnownMarkup()) return {};
  const std::vector<TCounterRow> rows = ReportRows(true);
  if (Options.doIRCtype == ircPlain) {
    std::string text = "/me " + BlastedWord() + " " + ModeWord(GameMode) + " game --> ";
    AppendPlainRows(text, rows);
    MaybeAppendEmoticon(text, nullptr);
    return text;
  }
  // The cast is in range: KnownMarkup rejected larger values, and plain markup has already
  // returned.
  const TChatPieces p(static_cast<TChatMarkup>(Options.doIRCtype), ChatColourPair());
  std::string text = ColouredHead(p, false, true);
  AppendColouredRows(text, p, rows);
  MaybeAppendEmoticon(text, &p);
  return text;
}

// The main window comes to the front even when the markup is unknown.
void BlastedGameText() {
  CountersHost().BringMainWindowToFront();
  if (!KnownMarkup()) {
    DebugLog("#unknown chat text format: clipboard kept");
    return;
  }
  const std::string text = BlastedGameTextFor();
  DebugLog("blasted game information saved to clipboard");
  CopyTextToClipboard(text);
}

std::string CountersInformationText() {
  if (!KnownMarkup()) return {};
  const bool watched = PlaybackMode != 0;
  // The game counts as blasted when the board's 3BV differs from the 3BV solved so far.
  const bool blasted = Get3BV() != Solved3BV;
  const std::vector<TCounterRow> rows = ReportRows(false);
  if (Options.doIRCtype == ircPlain) {
    std::string text = "/me ";
    if (watched) text += WatchedWord() + " ";
    if (blasted) text += BlastedWord() + " ";
    text += ModeWord(GameMode) + " game --> ";
    AppendPlainRows(text, rows);
    if (watched) text += "- " + CountersHost().PlayerCaption();
    MaybeAppendEmoticon(text, nullptr);
    return text;
  }
  const TChatPieces p(static_cast<TChatMarkup>(Options.doIRCtype), ChatColourPair());
  std::string text = ColouredHead(p, watched, blasted);
  AppendColouredRows(text, p, rows);
  // The player caption is coloured but not bold.
  if (watched) text += p.Label("- ") + p.PlainValue(CountersHost().PlayerCaption());
  MaybeAppendEmoticon(text, &p);
  return text;
}

// This repeats the builder's markup check, so an unknown markup never puts an empty text on the
// clipboard.
void cntCopyInfoTextClick() {
  CountersHost().BringMainWindowToFront();
  if (!KnownMarkup()) return;
  CopyTextToClipboard(CountersInformationText());
}

}  // namespace qv
