#pragma once
// The replay file format (extension qvf) and its writer. Numbers are stored
// most significant byte first; a "shifted" byte holds (value - 45) mod 256.
// Three digests and a checksum protect the file against changes.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/GameState.h"

namespace qv {

constexpr uint8_t kReplayVersion = '+';
constexpr uint8_t kMarksOn = 0x11;
constexpr uint8_t kMarksOff = 0x7F;
constexpr uint8_t kShift = 45;
constexpr size_t kEventBytes = 8;
constexpr const char* kReplayBanner = "Gridprowler Quorvex 0.43 demo.";

inline uint8_t Shifted(uint8_t v) {
  return static_cast<uint8_t>(v - kShift);
}
inline uint8_t Unshifted(uint8_t v) {
  return static_cast<uint8_t>(v + kShift);
}

// Value of a solution cell for the board digest: 1 empty, 2..9 the numbers, 10 a mine.
uint8_t CanonicalCellValue(TCellState cell);
// Sum over the used part of CanonicalCellValue x column x (row + 1).
uint32_t BoardDigest(const TBoardGrid& board, int width, int height);
// Sum of byte x position (from 1) over the text's bytes.
uint32_t TextDigest(std::string_view text);
// The decimal digits of a digest, each stored shifted.
std::string DigestText(uint32_t digest);
// Unsigned 32-bit sum of the byte values.
uint32_t ByteSum(std::string_view text);

// The 8-byte file form of event k of ReplayEventBuffer (a slot beyond the
// array counts as an empty event).
std::string EncodeReplayEvent(uint32_t k);
// Stores an 8-byte record at slot k; any other length, or a slot beyond the
// array, leaves the array unchanged. Only set flags are written.
void DecodeReplayEvent(std::string_view text, uint32_t k);

// The player name as stored: cut to 255 bytes at a character boundary.
std::string ReplayStoredName(const std::string& name);
// The info texts of a finished game and of a new record.
std::string ReplayInfoText();
std::string HighScoreInfoText();

// The whole file for the current recording and game, drawing the noise from
// Rng(); runs FillMissingPositions. Empty when the game state cannot be
// stored (the board does not match its level, mine count or size).
std::string BuildReplayFile(const std::string& infoText);

// Writes the current recording to the path and returns true. False without
// writing when an aid option is set; false, logged and reported when the
// writing fails (no partial file is left).
bool SaveReplay(const std::filesystem::path& target);

// Writes built file bytes through a temporary file; on failure (or empty
// bytes) logs the writer's error line and returns false. Logs nothing on success.
bool WriteReplayBytes(const std::filesystem::path& target, const std::string& bytes);

// The save test: the game is official or played without aid options.
bool ReplayMayBeSaved();

}  // namespace qv
