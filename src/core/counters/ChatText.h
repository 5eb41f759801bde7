#pragma once
// Chat texts: the three markups every chat line is written in (mIRC codes,
// "CGI" codes, plain text), the colour and emoticon rules they share, and
// the two reports about the current game.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/GameState.h"

namespace qv {

enum TChatMarkup : uint8_t { ircMirc = 0, ircCgi = 1, ircPlain = 2 };

// The plain-text row separator: a blank, the two guillemets, a blank.
inline constexpr std::string_view kChatSeparator = " \xC2\xAB\xC2\xBB ";

extern const std::array<const char*, 49> EmoticonTable;

std::string IrcColour(std::string_view text, uint8_t colour);
std::string CgiColour(std::string_view text, uint8_t colour);
std::string IrcBold(std::string_view text);
std::string CgiBold(std::string_view text);
std::string RandomEmoticon();
std::string BlastedWord();
std::string WatchedWord();
std::string OrdinalSuffix(int64_t n);
// "beg", "int", "exp", "custom".
std::string ModeWord(TGameMode mode);

// The label and value colours of one chat text, drawn per cbIRCColor1/2.
struct TChatColours {
  uint8_t c1 = 0, c2 = 0;
};
TChatColours ChatColourPair();

// Label, value and plain-value pieces in one markup with one colour pair.
class TChatPieces {
 public:
  TChatPieces(TChatMarkup markup, TChatColours colours) : markup_(markup), colours_(colours) {}
  // A label in the first colour.
  std::string Label(std::string_view x) const;
  // A value: bold, in the second colour.
  std::string Value(std::string_view x) const;
  // A value in the second colour, not bold.
  std::string PlainValue(std::string_view x) const;

 private:
  std::string Colour(std::string_view x, uint8_t c) const;
  TChatMarkup markup_;
  TChatColours colours_;
};

// Whether a counter caption is on the exclusion list (whole entries, any
// letter case) while the list is switched on.
bool IsExcludedCounter(std::string_view caption);

// The lost-game text, built from the counters grid as last rendered; empty
// for an unknown markup.
std::string BlastedGameTextFor();
// Builds the lost-game text, logs it and puts it on the clipboard.
void BlastedGameText();
// The information text of the current game.
std::string CountersInformationText();
// The counters window's "Copy Information": the information text on the clipboard.
void cntCopyInfoTextClick();

}  // namespace qv
