#pragma once
// The local high scores: per standard level the best time, the best 3BV per
// second, the latest record holder's name and the last time record's margin,
// kept as twelve texts of the options record. Storing a won game's record,
// the reset, the rebuild from the history, and the texts the window shows.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

// The empty state of a level.
inline constexpr const char* kNoRecordTime = "999,99";
inline constexpr const char* kNoRecord3bvs = "0,00";
inline constexpr const char* kNoRecordName = "Anonymous";
inline constexpr const char* kNoRecordJump = "0,00";
// The longest name the new-record dialog takes, in characters.
inline constexpr size_t kRecordNameMaxChars = 30;

// One level's texts as the window shows them.
struct TLevelHighScore {
  std::string time, jump, rate, name;
  bool operator==(const TLevelHighScore&) const = default;
};
// Beginner, intermediate, expert.
using THighScoreTable = std::array<TLevelHighScore, 3>;

// The twelve texts of the options record.
THighScoreTable HighScoreTable();

// The local high scores window as the core sees it; nothing installed: no window.
class IHighScoresView {
 public:
  virtual ~IHighScoresView() = default;
  virtual void ShowHighScores(const THighScoreTable& table) {}
};
IHighScoresView& HighScoresView();
void SetHighScoresView(IHighScoresView* view);

// The three times, names and rates are in the empty state (the jumps are not looked at).
bool HighScoresEmpty();
// Writes the empty state and shows it in the window. Writes no file.
void ResetHighScores();
// Rebuilds the twelve texts from HistoryEntries, shows them and logs it. Writes no file.
void ReloadHighScoresFromHistory();

// The name cut to kRecordNameMaxChars characters at a character boundary.
std::string CutRecordName(std::string_view name);
// The game just played may set a record: standard, won, not in playback.
bool RecordStorable();
// Stores the game's time and 3BV per second records of its level under the
// name as typed (cut to kRecordNameMaxChars; the configuration file drops
// control characters); false when the game may set no record.
bool StoreNewRecord(std::string_view name);
// Whether the local high scores window shows (the clock's tick is idle while
// it does). The two windows' created flags live with the start-up.
extern bool LocalHighScoresShown;

// A new-record dialog waiting for its name registers how it is confirmed
// without the user (the boss key does that before it hides the windows).
void SetPendingRecord(std::function<void()> confirm);
void ClearPendingRecord();
bool RecordPending();
// Confirms a waiting new-record dialog, which stores its record; nothing otherwise.
void ConfirmPendingRecord();

}  // namespace qv
