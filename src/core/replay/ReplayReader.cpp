#include "replay/ReplayReader.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <optional>

#include "base/DateTime.h"
#include "base/DebugProtocol.h"
#include "base/Options.h"
#include "base/SafeFile.h"
#include "base/ZeroFill.h"
#include "engine/Generation.h"
#include "replay/ReplayFile.h"
#include "replay/ReplayRecords.h"

namespace qv {

namespace {

// Fields 1 to 18 of the largest file the writer produces fit well below this;
// bytes behind them are never read.
constexpr size_t kReadLimit = 8u << 20;

// A cursor over the file image that counts the bytes begun (S) and sums the
// protected bytes (C).
class TCursor {
 public:
  explicit TCursor(std::string_view bytes) : b_(bytes) {}
  // One byte; false at the end of the file.
  bool Byte(uint8_t& v, bool protect = true) {
    if (countSteps_) ++step_;
    if (pos_ >= b_.size()) return false;
    v = static_cast<uint8_t>(b_[pos_++]);
    if (protect) sum_ += v;
    return true;
  }
  // n bytes; at a short end the step names the first missing byte.
  bool Take(size_t n, std::string_view& out, bool protect = true) {
    const size_t avail = b_.size() - pos_;
    if (avail < n) {
      step_ += static_cast<uint32_t>(avail + 1);
      pos_ = b_.size();
      return false;
    }
    step_ += static_cast<uint32_t>(n);
    out = b_.substr(pos_, n);
    pos_ += n;
    if (protect) sum_ += ByteSum(out);
    return true;
  }
  void CountSteps(bool on) { countSteps_ = on; }
  void AddSum(uint64_t v) { sum_ += v; }
  uint64_t Sum() const { return sum_; }
  uint32_t Step() const { return step_; }
  size_t Pos() const { return pos_; }

 private:
  std::string_view b_;
  size_t pos_ = 0;
  uint32_t step_ = 0;
  uint64_t sum_ = 0;
  bool countSteps_ = true;
};

using TStep = std::optional<TReplayVerdict>;  // a verdict ends the reading
constexpr TStep kGoOn = std::nullopt;
constexpr TReplayVerdict kGlobal = TReplayVerdict::GlobalLoadError;
constexpr TReplayVerdict kUnknown = TReplayVerdict::UnknownError;
constexpr TReplayVerdict kHacked = TReplayVerdict::Hacked;

void ComputeNumbers(TBoardGrid& board, int w, int h) {
  for (int x = 0; x < w; ++x)
    for (int y = 0; y < h; ++y) {
      if (board(x, y) == cellMine) continue;
      int n = 0;
      for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
          const int nx = x + dx, ny = y + dy;
          if ((dx || dy) && nx >= 0 && ny >= 0 && nx < w && ny < h && board(nx, ny) == cellMine) ++n;
        }
      board(x, y) = static_cast<TCellState>(cellOpen0 + n);
    }
}

// Reads a digest text and compares it with the expected digest.
TStep ExpectDigest(TCursor& c, uint32_t digest) {
  const std::string want = DigestText(digest);
  std::string_view got;
  if (!c.Take(want.size(), got)) return kUnknown;
  return got == want ? kGoOn : TStep(kGlobal);
}

TStep ReadBoard(TCursor& c, TParsedReplay& r) {
  uint8_t mode;
  if (!c.Byte(mode)) return kUnknown;
  if (mode < 3 || mode > 6) return kGlobal;
  r.Mode = static_cast<TGameMode>(mode - 3);
  if (r.Mode != gmCustom) {
    const TLevelInfo& level = LevelInfo(r.Mode);
    r.MaxX = level.maxX, r.MaxY = level.maxY, r.Mines = level.mines;
  } else {
    uint8_t hi, lo;
    c.CountSteps(false);
    const bool ok = c.Byte(r.MaxX) && c.Byte(r.MaxY) && c.Byte(hi) && c.Byte(lo);
    c.CountSteps(true);
    if (!ok) return kUnknown;
    r.Mines = static_cast<uint16_t>(hi * 256 + lo);
    const int cells = (r.MaxX + 1) * (r.MaxY + 1);
    if (r.MaxX < 7 || r.MaxX > 29 || r.MaxY < 7 || r.MaxY > 29) return kGlobal;
    if (r.Mines == 0 || r.Mines >= cells) return kGlobal;
  }
  r.Solution.Fill(cellOpen0);
  for (int i = 0; i < r.Mines; ++i) {
    uint8_t row, col;
    if (!c.Byte(row) || !c.Byte(col)) return kUnknown;
    if (row == 0 || col == 0 || col - 1 > r.MaxX || row - 1 > r.MaxY) return kGlobal;
    TCellState& cell = r.Solution(col - 1, row - 1);
    if (cell == cellMine) return kGlobal;
    cell = cellMine;
  }
  ComputeNumbers(r.Solution, r.MaxX + 1, r.MaxY + 1);
  return ExpectDigest(c, BoardDigest(r.Solution, r.MaxX + 1, r.MaxY + 1));
}

TStep ReadPlayer(TCursor& c, TParsedReplay& r) {
  uint8_t b[4];
  for (uint8_t& v : b)
    if (!c.Byte(v)) return kUnknown;
  uint32_t n = 0;
  for (uint8_t v : b) n = n * 256 + Unshifted(v);
  if (n >= kReplayEventSlots) return kGlobal;
  r.EventCount = n;
  // Any country byte is taken: one above the flag table shows no flag.
  if (!c.Byte(r.Country)) return kUnknown;
  uint8_t len;
  std::string_view name;
  if (!c.Byte(len) || !c.Take(len, name)) return kUnknown;
  r.PlayerName.assign(name);
  for (char& ch : r.PlayerName) ch = static_cast<char>(Unshifted(static_cast<uint8_t>(ch)));
  if (TStep s = ExpectDigest(c, TextDigest(r.PlayerName))) return s;
  uint8_t marks;
  if (!c.Byte(marks)) return kUnknown;
  if (marks != kMarksOn && marks != kMarksOff) return kGlobal;
  r.Marks = marks == kMarksOn;
  std::string_view info;
  if (!c.Byte(len) || !c.Take(len, info)) return kUnknown;
  r.Info.assign(info);
  r.InfoRead = true;
  return ExpectDigest(c, TextDigest(r.Info));
}

// Checks the N + 1 records in one pass over the buffer, adding their
// weighted bytes to the checksum; they are decoded once the file is accepted.
TStep ReadEvents(TCursor& c, TParsedReplay& r) {
  const size_t records = static_cast<size_t>(r.EventCount) + 1;
  if (!c.Take(records * kEventBytes, r.Records, false)) return kUnknown;
  const TRecordsCheck check = CheckReplayRecords(r.Records, (r.MaxX + 1u) * 16u, (r.MaxY + 1u) * 16u);
  c.AddSum(check.Sum);
  r.EventsInRange = check.InRange;
  return kGoOn;
}

bool AllDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
}

TStep ReadChecksum(TCursor& c, TReplayCheck& check) {
  std::string_view ignored, stored;
  if (!c.Take(5, ignored, false)) return kUnknown;
  char buf[24];
  const uint64_t sum = c.Sum();
  check.Checksum = sum;
  check.ChecksumAt = c.Pos();
  const auto t = std::to_chars(buf, buf + sizeof buf, sum);
  const size_t len = static_cast<size_t>(t.ptr - buf);
  if (!c.Take(len, stored, false)) return kUnknown;
  if (!AllDigits(stored)) return kHacked;
  uint64_t r = 0;
  const auto parsed = std::from_chars(stored.data(), stored.data() + stored.size(), r);
  if (parsed.ec != std::errc()) return kHacked;
  const uint64_t diff = r > sum ? r - sum : sum - r;
  return diff % 256 == 0 ? kGoOn : TStep(kHacked);
}

// Stores the board, the player and the marks of an accepted file.
void CommitGame(const TParsedReplay& r) {
  GameMode = r.Mode;
  BoardMaxX = r.MaxX;
  BoardMaxY = r.MaxY;
  MineCount = r.Mines;
  SolutionBoard = r.Solution;
  DisplayBoard.Fill(cellClosed);
  ComputeNumbersAnd3BV();
  ReplayCountry = r.Country;
  ReplayPlayerName = r.PlayerName;
  Options.doMarks = r.Marks;
}

// Empty slots from the given one up to the end of the array; pages never
// written stay untouched.
void ClearEventsFrom(size_t slot) {
  QV_ZERO_STATIC_STORE(ReplayEventBuffer, slot * sizeof(TReplayEvent));
}

// The file's bytes; kept between loads, so a replay loaded again is only
// copied in (no allocation, no clearing of megabytes first).
TReadBuffer& FileBuffer() {
  static TReadBuffer buffer;
  return buffer;
}

TParsedReplay& Scratch() {
  static TParsedReplay scratch;  // keeps its event storage between loads
  return scratch;
}

// Reads and verifies, decoding the events into r.Events when asked; logs
// the info text and a refusal's line.
bool ReadVerified(const std::filesystem::path& file, TParsedReplay& r, bool decode) {
  TReadBuffer& bytes = FileBuffer();
  TError error;
  const TReadStatus status = ReadFileHeadInto(file, kReadLimit, bytes, &error);
  if (status == TReadStatus::Missing) return false;
  if (status == TReadStatus::NotRegular) {
    DebugLog("replay file refused: " + error.message);
    return false;
  }
  TReplayCheck check;
  if (status == TReadStatus::Ok) {
    check = decode ? ParseReplay(bytes.View(), r) : VerifyReplay(bytes.View(), r);
  } else {
    check.Step = 1;
  }
  if (r.InfoRead) DebugLogOutside("", r.Info);
  if (check.Verdict == TReplayVerdict::Accepted) return true;
  DebugLog(ReplayVerdictLine(check));
  return false;
}

std::string V(const TReplayCheck& c) {
  return "(v." + std::to_string(c.Version) + ")";
}

}  // namespace

TReplayCheck VerifyReplay(std::string_view bytes, TParsedReplay& r) {
  r.InfoRead = false;
  r.Records = {};
  TCursor c(bytes);
  TReplayCheck check;
  uint8_t noise;
  TStep s = kGoOn;
  if (!c.Byte(check.Version)) s = kUnknown;
  for (int i = 0; i < 4 && !s; ++i)
    if (!c.Byte(noise)) s = kUnknown;
  r.Version = check.Version;
  if (!s) s = ReadBoard(c, r);
  if (!s) s = ReadPlayer(c, r);
  if (!s) s = ReadEvents(c, r);
  if (!s) s = ReadChecksum(c, check);
  if (!s && !r.EventsInRange) s = kGlobal;
  check.Verdict = s ? *s : TReplayVerdict::Accepted;
  check.Step = c.Step();
  return check;
}

TReplayCheck ParseReplay(std::string_view bytes, TParsedReplay& r) {
  const TReplayCheck check = VerifyReplay(bytes, r);
  if (!r.Records.empty()) {
    r.Events.resize(r.Records.size() / kEventBytes);
    DecodeReplayRecords(r.Records, r.Events.data());
  }
  return check;
}

std::string ReplayVerdictLine(const TReplayCheck& c) {
  switch (c.Verdict) {
    case TReplayVerdict::Accepted:
      return "replay is correct " + V(c);
    case TReplayVerdict::GlobalLoadError:
      return "replay load: # global load error " + V(c);
    case TReplayVerdict::Hacked:
      return "replay load: #" + std::to_string(c.Step) + " file hacked 1" + V(c);
    case TReplayVerdict::TimeHacked:
      return "# file time hacked";
    case TReplayVerdict::UnknownError:
      break;
  }
  return "#" + std::to_string(c.Step) + " replay load unknown error " + V(c);
}

bool CheckReplayTimesIn(TReplayEvent* ev, uint32_t count) {
  const auto atStart = [](const TReplayEvent& e) { return e.Seconds == 1 && e.Hundredths == 0; };
  if (!atStart(ev[0]))
    for (uint32_t i = 0; i < count && !atStart(ev[i]); ++i) ev[i].Seconds = 1, ev[i].Hundredths = 0;
  ev[0].Seconds = 1;
  ev[0].Hundredths = 0;
  for (uint32_t k = 1; k <= count; ++k) {
    const TReplayEvent &a = ev[k - 1], &b = ev[k];
    if (b.Seconds < a.Seconds || (b.Seconds == a.Seconds && b.Hundredths < a.Hundredths)) return false;
  }
  return true;
}

bool CheckReplayTimes() {
  return CheckReplayTimesIn(ReplayEventBuffer, std::min(ReplayEventCount, kReplayEventSlots - 1));
}

bool LoadReplayFile(const std::filesystem::path& file) {
  TParsedReplay& r = Scratch();
  if (!ReadVerified(file, r, false)) return false;
  CommitGame(r);
  // The records go straight from the file's bytes into the array.
  DecodeReplayRecords(r.Records, ReplayEventBuffer);
  ClearEventsFrom(r.EventCount + size_t{1});
  ReplayEventCount = r.EventCount;
  DebugLog("replay is correct (v." + std::to_string(r.Version) + ")");
  return true;
}

bool AcceptReplayFile(const std::filesystem::path& file) {
  TParsedReplay& r = Scratch();
  if (!ReadVerified(file, r, true)) return false;
  DebugLog("replay is correct (v." + std::to_string(r.Version) + ")");
  // The zero records that end every file are not part of the game.
  uint32_t count = r.EventCount;
  while (count > 0 && r.Events[count].Seconds == 0) {
    TReplayEvent& e = r.Events[count];
    e.X = e.Y = e.Seconds = 0;
    e.Hundredths = 0;
    --count;
  }
  if (!CheckReplayTimesIn(r.Events.data(), count)) {
    DebugLog("# file time hacked");
    return false;
  }
  FillMissingPositionsIn(r.Events.data(), count);
  CommitGame(r);
  std::copy(r.Events.begin(), r.Events.end(), ReplayEventBuffer);
  ClearEventsFrom(r.Events.size());
  ReplayEventCount = count;
  return true;
}

void ReportRefusedReplay(const std::string& fileName) {
  ShowInfo("File \"" + fileName + "\"\r\n\r\nIS NOT CORRECT Gridprowler Quorvex replay file. " +
           "Please, resweep :)\r\n\r\n(see debug protocol for additional information)");
}

}  // namespace qv
