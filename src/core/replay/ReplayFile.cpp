/*
 * Builds a replay file image from the current game, the recording and the options, and writes it
 * through a safe file write. The image is, in order: the board (version, four random bytes, mode,
 * mines, board digest), the player block (event count, country, name, marks, info text with
 * digests), the N + 1 event records, then a trailer. TReplayWriter keeps a running sum of every
 * protected byte, adds a weighted sum per event record, and writes that checksum as decimal digits
 * in the trailer. BuildReplayFile has to call the three Write steps in this order, because the
 * checksum must already cover the board, player and event bytes when the trailer is written.
 */
#include "replay/ReplayFile.h"

#include "base/CountersWindowOps.h"
#include "base/DateTime.h"
#include "base/DebugProtocol.h"
#include "base/Decimal.h"
#include "base/FCap.h"
#include "base/Options.h"
#include "base/SafeFile.h"
#include "base/Seams.h"
#include "engine/GameTexts.h"
#include "engine/Generation.h"
#include "engine/Recording.h"

namespace qv {
namespace {

std::string Decimal(uint64_t v) {
  return DecimalText(v);
}

// Collects the file's bytes and the running checksum of the protected fields.
class TReplayWriter {
 public:
  explicit TReplayWriter(size_t reserve) { out_.reserve(reserve); }
  void Byte(uint8_t b) {
    out_.push_back(static_cast<char>(b));
    // Only bytes that go through Byte or Event count toward the checksum; Unprotected and
    // UnprotectedByte add to the output alone.
    sum_ += b;
  }
  void Bytes(std::string_view s) {
    for (char c : s) Byte(static_cast<uint8_t>(c));
  }
  void Unprotected(std::string_view s) { out_.append(s); }
  void UnprotectedByte(uint32_t b) { out_.push_back(static_cast<char>(b)); }
  void Event(uint32_t k) {
    const std::string rec = EncodeReplayEvent(k);
    out_.append(rec);
    // The weight cycles through 1..256 with the slot index, so slot 256 again counts once. The
    // reader's record check uses the same weight ((k & 255) + 1).
    sum_ += static_cast<uint64_t>(ByteSum(rec)) * ((k % 256) + 1);
  }
  uint64_t Sum() const { return sum_; }
  std::string Take() { return std::move(out_); }

 private:
  std::string out_;
  uint64_t sum_ = 0;
};

void RandomDigits(TReplayWriter& w, uint32_t count) {
  // These digits are unprotected filler; the reader skips a fixed count of them before the
  // checksum.
  for (uint32_t i = 0; i < count; ++i) w.UnprotectedByte('0' + Rng().Random(10));
}

// The mines of the used part in column-major order, as (row + 1, column + 1) pairs.
std::string MineBytes() {
  std::string out;
  for (int x = 0; x < BoardWidth(); ++x)
    for (int y = 0; y < BoardHeight(); ++y)
      if (SolutionBoard(x, y) == cellMine) {
        // The row is stored before the column, the order in which the reader takes each pair. The
        // + 1 keeps a zero byte from ever naming a cell.
        out.push_back(static_cast<char>(y + 1));
        out.push_back(static_cast<char>(x + 1));
      }
  return out;
}

// Whether the reader can rebuild this board from the mode, size and mine bytes.
bool BoardStorable(size_t mineBytes) {
  if (GameMode > gmCustom) return false;
  // A custom board is storable only when exactly MineCount mines were found, two bytes each. For
  // example, 40 mines must give 80 bytes.
  if (GameMode == gmCustom) return mineBytes == 2u * MineCount;
  const TLevelInfo& level = LevelInfo(GameMode);
  return BoardMaxX == level.maxX && BoardMaxY == level.maxY && mineBytes == 2u * level.mines;
}

std::string CutTo255(std::string text) {
  // The stored length is one byte, so no text may exceed 255 bytes.
  if (text.size() > 255) text.resize(255);
  return text;
}

}  // namespace

uint8_t CanonicalCellValue(TCellState cell) {
  // Numbered cells map to cell + 1; a mine maps to 10, and every other state maps to 1.
  if (cell >= cellOpen1 && cell <= cellOpen8) return static_cast<uint8_t>(cell + 1);
  return cell == cellMine ? 10 : 1;
}

uint32_t BoardDigest(const TBoardGrid& board, int width, int height) {
  uint32_t d = 0;
  for (int x = 0; x < width; ++x)
    for (int y = 0; y < height; ++y)
      d += static_cast<uint32_t>(CanonicalCellValue(board(x, y))) * static_cast<uint32_t>(x) *
           static_cast<uint32_t>(y + 1);
  return d;
}

uint32_t TextDigest(std::string_view text) {
  uint32_t d = 0;
  uint32_t k = 1;
  // The weights start at 1, so "ab" gives 97 × 1 + 98 × 2 = 293.
  for (char c : text) d += static_cast<uint32_t>(static_cast<uint8_t>(c)) * k++;
  return d;
}

std::string DigestText(uint32_t digest) {
  std::string s = Decimal(digest);
  for (char& c : s) c = static_cast<char>(Shifted(static_cast<uint8_t>(c)));
  return s;
}

uint32_t ByteSum(std::string_view text) {
  uint32_t s = 0;
  for (char c : text) s += static_cast<uint8_t>(c);
  return s;
}

std::string EncodeReplayEvent(uint32_t k) {
  const TReplayEvent e = k < kReplayEventSlots ? ReplayEventBuffer[k] : TReplayEvent{};
  const uint8_t flags =
      static_cast<uint8_t>(1 + 2 * (e.LeftDown != 0) + 4 * (e.LeftUp != 0) + 8 * (e.RightDown != 0) +
                           16 * (e.RightUp != 0) + 32 * (e.MiddleDown != 0) + 64 * (e.MiddleUp != 0));
  // The fields are interleaved: flags, X high, seconds low, X low, hundredths, Y high, seconds
  // high, Y low. For example, X = 300 puts 1 in byte 1 and 44 in byte 3.
  const char rec[kEventBytes] = {static_cast<char>(flags),          static_cast<char>(e.X >> 8),
                                 static_cast<char>(e.Seconds),      static_cast<char>(e.X & 0xFF),
                                 static_cast<char>(e.Hundredths),   static_cast<char>(e.Y >> 8),
                                 static_cast<char>(e.Seconds >> 8), static_cast<char>(e.Y & 0xFF)};
  return std::string(rec, kEventBytes);
}

void DecodeReplayEvent(std::string_view text, uint32_t k) {
  // A record of the wrong length, or a slot outside the array, is dropped silently.
  if (text.size() != kEventBytes || k >= kReplayEventSlots) return;
  const auto b = [&](int i) { return static_cast<uint8_t>(text[static_cast<size_t>(i)]); };
  TReplayEvent& e = ReplayEventBuffer[k];
  e.X = static_cast<uint16_t>(b(1) * 256 + b(3));
  e.Y = static_cast<uint16_t>(b(5) * 256 + b(7));
  e.Hundredths = b(4);
  // Byte 6 is the high byte of the seconds and byte 2 the low byte, the reverse of their order in
  // the record.
  e.Seconds = static_cast<uint16_t>(b(6) * 256 + b(2));
  const uint8_t f = b(0);
  // Flags are only ever set, never cleared, so the slot must already be empty for the result to
  // match the record.
  if (f & 64) e.MiddleUp = 1;
  if (f & 32) e.MiddleDown = 1;
  if (f & 16) e.RightUp = 1;
  if (f & 8) e.RightDown = 1;
  if (f & 4) e.LeftUp = 1;
  if (f & 2) e.LeftDown = 1;
}

std::string ReplayStoredName(const std::string& name) {
  // The cut keeps at most 255 bytes, so the name's length fits the single length byte in
  // WritePlayer.
  if (name.size() <= 255) return name;
  size_t n = 255;
  // Step back over continuation bytes so that no character is split.
  while (n > 0 && (static_cast<uint8_t>(name[n]) & 0xC0) == 0x80) --n;
  return name.substr(0, n);
}

std::string ReplayInfoText() {
  return CutTo255("[" + GameStartStamp + "|" + GameEndStamp + "|B" + Decimal(Solved3BV) + "/" +
                  Decimal(Get3BV()) + "T" + FormatGameTime(GameClock.Seconds, GameClock.Hundredths) + "]");
}

std::string HighScoreInfoText() {
  return CutTo255("[" + GameStartStamp + "|" + GameEndStamp + "|HS|B" + Decimal(Get3BV()) + "T" +
                  FormatGameTime(GameClock.Seconds, GameClock.Hundredths) + "]");
}

namespace {

// The version, four random bytes, the mode (with a custom board's size and
// mines), the mines and the board's digest.
void WriteBoard(TReplayWriter& w, const std::string& mines) {
  w.Byte(kReplayVersion);
  // These bytes lie between 1 and 31; they are protected, so they count toward the checksum.
  for (int i = 0; i < 4; ++i) w.Byte(static_cast<uint8_t>(Rng().Random(31) + 1));
  // Mode + 3 gives the bytes 3 to 6 that the reader accepts; BoardStorable has already refused
  // modes above gmCustom.
  w.Byte(static_cast<uint8_t>(GameMode + 3));
  if (GameMode == gmCustom) {
    w.Byte(BoardMaxX);
    w.Byte(BoardMaxY);
    w.Byte(static_cast<uint8_t>(MineCount >> 8));
    w.Byte(static_cast<uint8_t>(MineCount & 0xFF));
  }
  w.Bytes(mines);
  w.Bytes(DigestText(BoardDigest(SolutionBoard, BoardWidth(), BoardHeight())));
}

// The event count, the country, the player's name with its digest, the
// marks switch and the info text with its digest.
void WritePlayer(TReplayWriter& w, uint64_t n, const std::string& infoText) {
  // The count is written as four bytes, most significant first, each one shifted.
  for (int shift = 24; shift >= 0; shift -= 8) w.Byte(Shifted(static_cast<uint8_t>(n >> shift)));
  w.Byte(Options.CountryNumber);
  const std::string name = ReplayStoredName(Options.UserIDText);
  w.Byte(static_cast<uint8_t>(name.size()));
  // The name is stored shifted, but its digest is taken over the unshifted name.
  for (char c : name) w.Byte(Shifted(static_cast<uint8_t>(c)));
  w.Bytes(DigestText(TextDigest(name)));
  w.Byte(Options.doMarks ? kMarksOn : kMarksOff);
  const std::string info = CutTo255(infoText);
  w.Byte(static_cast<uint8_t>(info.size()));
  w.Bytes(info);
  w.Bytes(DigestText(TextDigest(info)));
}

// After the events: the checksum between random digits, noise, the player's
// name and the banner, none of it protected.
void WriteTrailer(TReplayWriter& w) {
  RandomDigits(w, 5);
  // The reader skips exactly five bytes and then takes as many digits as its own sum has, so the
  // digits written here must follow those five random digits directly.
  w.Unprotected(Decimal(w.Sum()));
  RandomDigits(w, Rng().Random(10) + 5);
  w.Unprotected("10");
  const uint32_t noise = Rng().Random(10) + 5;
  for (uint32_t i = 0; i < noise; ++i) w.UnprotectedByte(Rng().Random(32));
  w.Unprotected("\rcs=");
  for (int i = 0; i < 16; ++i) w.UnprotectedByte(Rng().Random(256));
  w.Unprotected("\r" + Options.UserIDText);
  w.Unprotected(std::string("\r") + kReplayBanner);
}

}  // namespace

std::string BuildReplayFile(const std::string& infoText) {
  const std::string mines = MineBytes();
  // The file always holds N + 1 records, slots 0 through ReplayEventCount + 5, so a few empty
  // records follow the game.
  const uint64_t n = static_cast<uint64_t>(ReplayEventCount) + 5;
  // An N the reader would refuse (N >= kReplayEventSlots) gives an empty image, and nothing is
  // filled in.
  if (!BoardStorable(mines.size()) || n >= kReplayEventSlots) return {};
  // This runs before the events are encoded, so the records hold its result.
  FillMissingPositions();
  // The events need (n + 1) × 8 bytes; the extra 1024 leave room for the header and the trailer.
  TReplayWriter w(static_cast<size_t>(n + 1) * kEventBytes + 1024);
  WriteBoard(w, mines);
  WritePlayer(w, n, infoText);
  for (uint32_t k = 0; k <= n; ++k) w.Event(k);
  WriteTrailer(w);
  return w.Take();
}

bool ReplayMayBeSaved() {
  return !IsUnofficialGame() || NoCheatOptions();
}

bool WriteReplayBytes(const std::filesystem::path& target, const std::string& bytes) {
  // An empty image, from BuildReplayFile refusing the game, is treated as a write failure and
  // logged the same way.
  if (!bytes.empty() && WriteFileSafely(target, bytes)) return true;
  DebugLog("fatal error: file/memory access violation");
  return false;
}

bool SaveReplay(const std::filesystem::path& target) {
  if (!ReplayMayBeSaved()) return false;
  if (!WriteReplayBytes(target, BuildReplayFile(ReplayInfoText()))) {
    ShowInfo(Caption(kCapTheReplayCouldNotBe) + "\r\n\"" + target.string() + "\"");
    return false;
  }
  DebugLog("replay saved");
  // The counters are marked only after a successful write.
  MarkReplaySavedOnCounters();
  return true;
}

}  // namespace qv
