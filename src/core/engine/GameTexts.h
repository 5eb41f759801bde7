#pragma once
// The fair-game tests and the texts of a game's time and rate, with the
// comparisons of such texts as numbers (high scores are stored as texts).

#include <optional>
#include <string>
#include <string_view>

namespace qv {

// No aid option is set.
bool NoCheatOptions();
// The game is custom, its board is not its level's exact board, or an aid option is set.
bool IsUnofficialGame();

// The clock as "12,05".
std::string GameTimeText();
// The board's 3BV per second of elapsed time, two decimals cut: "2,70"; "999,99" at no time.
std::string Current3BVPerSecondText();

// A decimal text with a comma ("12,34", "-1", ",5") as a number; nothing when it is not one.
std::optional<long double> ParseCommaNumber(std::string_view text);
// A number in its shortest form of up to 15 significant digits, with a comma: "0,67", "1,5".
std::string ShortestCommaText(long double value);

bool FloatTextLess(std::string_view a, std::string_view b);
bool FloatTextGreater(std::string_view a, std::string_view b);
// The absolute difference of two number texts; "0,00" when either is not a number.
std::string RecordJumpText(std::string_view a, std::string_view b);

}  // namespace qv
