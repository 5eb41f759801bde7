#pragma once
// Reading and verifying replay files. A file is parsed from one buffer into
// a local structure and checked completely; only an accepted file is stored
// into the shared game state, so a refused file changes nothing.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/GameState.h"
#include "engine/Recording.h"

namespace qv {

// The highest country number with a flag (the flag list runs 0..83); a
// replay or the configuration may hold any byte, a higher one shows no flag.
constexpr uint8_t kMaxCountryNumber = 83;

enum class TReplayVerdict { Accepted, GlobalLoadError, Hacked, UnknownError, TimeHacked };

// One file as read, before it is stored.
struct TParsedReplay {
  uint8_t Version = 0;
  TGameMode Mode = gmBeginner;
  uint8_t MaxX = 0, MaxY = 0;
  uint16_t Mines = 0;
  TBoardGrid Solution;               // mines and numbers
  uint32_t EventCount = 0;           // N: the index of the last event record
  std::vector<TReplayEvent> Events;  // N + 1 records, once decoded
  std::string_view Records;          // their bytes in the image read (empty when not reached)
  bool EventsInRange = false;        // every event fits the board image
  uint8_t Country = 0;
  std::string PlayerName;
  bool Marks = false;
  bool InfoRead = false;  // the info text was reached
  std::string Info;
};

struct TReplayCheck {
  TReplayVerdict Verdict = TReplayVerdict::UnknownError;
  uint32_t Step = 0;  // bytes begun, the custom size not counted
  uint8_t Version = 0;
  // Once the events were read: the checksum of the file's bytes and the
  // offset of the stored checksum text.
  uint64_t Checksum = 0;
  size_t ChecksumAt = 0;
};

// Verifies a whole file image, leaving the records undecoded (out.Records
// points into bytes); touches no shared state.
TReplayCheck VerifyReplay(std::string_view bytes, TParsedReplay& out);
// The same, then the records (when reached) decoded into out.Events.
TReplayCheck ParseReplay(std::string_view bytes, TParsedReplay& out);
// The debug protocol line of a refusal.
std::string ReplayVerdictLine(const TReplayCheck& check);

// Normalises the leading times to 1,00 and tells whether the times of
// events 0 .. count never go back.
bool CheckReplayTimesIn(TReplayEvent* events, uint32_t count);
// The same on ReplayEventBuffer over slots 0 .. ReplayEventCount.
bool CheckReplayTimes();

// Reads, verifies and stores a replay file (ReplayEventCount := N); logs
// the info text and the verdict. False when the file is missing or refused.
bool LoadReplayFile(const std::filesystem::path& file);

// The whole acceptance of a replay for playback: read and verify, drop the
// trailing empty records, check the times, repair missing positions, and
// only then store it. False (nothing stored) when refused.
bool AcceptReplayFile(const std::filesystem::path& file);
// Tells the user that the file was refused.
void ReportRefusedReplay(const std::string& fileName);

}  // namespace qv
