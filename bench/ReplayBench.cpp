// Reading, verifying and writing a full-size replay (500,000 event records)
// against a plain reference that asks the file for one byte per call.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchFolder.h"
#include "base/Options.h"
#include "engine/GameState.h"
#include "engine/Recording.h"
#include "replay/ReplayFile.h"
#include "replay/ReplayReader.h"

namespace {

namespace fs = std::filesystem;
using namespace qv;

// An expert game that fills the recording to its limit.
void SetFullGame() {
  // Builds an expert board of 30 x 16 cells. Mine i sits at cell index i*7 mod 480 (for example i
  // = 5 gives x 5, y 1); 7 and 480 share no factor, so the 99 mines fall on 99 different cells.
  GameMode = gmExpert;
  BoardMaxX = 29, BoardMaxY = 15, MineCount = 99;
  SolutionBoard.Fill(cellOpen0);
  for (int i = 0; i < 99; ++i) SolutionBoard((i * 7) % 30, (i * 7) / 30 % 16) = cellMine;
  for (int x = 0; x < 30; ++x)
    for (int y = 0; y < 16; ++y) {
      if (SolutionBoard(x, y) == cellMine) continue;
      // Counts the mines among the up to eight neighbours and stores that count as the cell's
      // number.
      int n = 0;
      for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
          if ((dx || dy) && x + dx >= 0 && y + dy >= 0 && x + dx < 30 && y + dy < 16 &&
              SolutionBoard(x + dx, y + dy) == cellMine)
            ++n;
      SolutionBoard(x, y) = static_cast<TCellState>(n);
    }
  Options.UserIDText = "Benchmark Player";
  Options.TimeDecimalSeparator = ',';
  GameStartStamp = "start", GameEndStamp = "end";
  ClearReplayEvents();
  // Time climbs one hundredth per 600 events from 1,00; for example, i = 600 gives 1,01. X cycles
  // through 1..479 and Y through 1..255. A left press comes on every 50th event and its release on
  // the next one.
  for (uint32_t i = 0; i < kReplayMaxRecorded; ++i) {
    TReplayEvent& e = ReplayEventBuffer[i];
    const uint32_t t = 100 + i / 600;  // hundredths since 0,00
    e.Seconds = static_cast<uint16_t>(t / 100), e.Hundredths = static_cast<uint8_t>(t % 100);
    e.X = static_cast<uint16_t>(i % 479 + 1), e.Y = static_cast<uint16_t>(i % 255 + 1);
    e.LeftDown = i % 50 == 0, e.LeftUp = i % 50 == 1;
  }
  ReplayEventCount = kReplayMaxRecorded;
}

// The run's own folder, removed when the run ends.
const fs::path& RunFolder() {
  static const bench::TBenchFolder folder("qv-replay-bench-");
  return folder.Path();
}

const fs::path& FullFile() {
  // Built once, on first use. Every benchmark then reads the same file, and SetFullGame has
  // already filled the recording that BuildReplayFile writes.
  static const fs::path path = [] {
    SetFullGame();
    const fs::path p = RunFolder() / "full.qvf";
    WriteReplayBytes(p, BuildReplayFile(ReplayInfoText()));
    return p;
  }();
  return path;
}

// The reference: every byte fetched with one call, fields checked in order.
template <typename Next>
bool ReferenceRead(Next next) {
  // `next` returns a byte, or a negative value at the end of the file. `sum` adds up every byte
  // read with `get()`; the bytes read with `get(false)` are added in their own way or not at all.
  int b;
  uint64_t sum = 0;
  const auto get = [&](bool protect = true) {
    b = next();
    if (b >= 0 && protect) sum += static_cast<uint64_t>(b);
    return b >= 0;
  };
  for (int i = 0; i < 5; ++i)
    if (!get()) return false;
  // Mode bytes 3..6 stand for modes 0..3. A custom game then gives width-1, height-1 and a
  // two-byte mine count; for example, {29, 15, 0, 99} means 30 x 16 with 99 mines.
  if (!get() || b < 3 || b > 6) return false;
  const TGameMode mode = static_cast<TGameMode>(b - 3);
  int w = LevelInfo(mode).maxX + 1, h = LevelInfo(mode).maxY + 1, mines = LevelInfo(mode).mines;
  if (mode == gmCustom) {
    int v[4];
    for (int& x : v) {
      if (!get()) return false;
      x = b;
    }
    w = v[0] + 1, h = v[1] + 1, mines = v[2] * 256 + v[3];
  }
  TBoardGrid board;
  board.Fill(cellOpen0);
  // Each mine takes two 1-based bytes, row first. A mine outside the board refuses the file.
  for (int i = 0; i < mines; ++i) {
    if (!get()) return false;
    const int row = b - 1;
    if (!get()) return false;
    if (row < 0 || b < 1 || b > w || row >= h) return false;
    board(b - 1, row) = cellMine;
  }
  // The numbers are rebuilt so that the board's digest can be compared with the one stored in the
  // file.
  for (int x = 0; x < w; ++x)
    for (int y = 0; y < h; ++y) {
      if (board(x, y) == cellMine) continue;
      int n = 0;
      for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
          if ((dx || dy) && x + dx >= 0 && y + dy >= 0 && x + dx < w && y + dy < h &&
              board(x + dx, y + dy) == cellMine)
            ++n;
      board(x, y) = static_cast<TCellState>(n);
    }
  const auto digest = [&](uint32_t d) {
    for (char c : DigestText(d))
      if (!get() || b != static_cast<uint8_t>(c)) return false;
    return true;
  };
  if (!digest(BoardDigest(board, w, h))) return false;
  // The count is four shifted bytes, most significant first. It is the last event's index, so n +
  // 1 events follow.
  uint32_t n = 0;
  for (int i = 0; i < 4; ++i) {
    if (!get()) return false;
    n = n * 256 + Unshifted(static_cast<uint8_t>(b));
  }
  // The second of these two bytes gives the length of the shifted text.
  if (n >= kReplayEventSlots || !get() || !get()) return false;
  std::string text(static_cast<size_t>(b), '\0');
  for (char& c : text) {
    if (!get()) return false;
    c = static_cast<char>(Unshifted(static_cast<uint8_t>(b)));
  }
  // This second text is stored without the shift.
  if (!digest(TextDigest(text)) || !get() || !get()) return false;
  text.assign(static_cast<size_t>(b), '\0');
  for (char& c : text) {
    if (!get()) return false;
    c = static_cast<char>(b);
  }
  if (!digest(TextDigest(text))) return false;
  std::vector<TReplayEvent> events(n + 1);
  // Each event has eight bytes. Their total enters the check weighted by k % 256 + 1; for example,
  // event 300 counts 45 times.
  for (uint32_t k = 0; k <= n; ++k) {
    uint8_t r[8];
    uint32_t s = 0;
    for (uint8_t& x : r) {
      if (!get(false)) return false;
      x = static_cast<uint8_t>(b);
      s += x;
    }
    sum += uint64_t{s} * (k % 256 + 1);
    TReplayEvent& e = events[k];
    e.X = static_cast<uint16_t>(r[1] * 256 + r[3]), e.Y = static_cast<uint16_t>(r[5] * 256 + r[7]);
    e.Hundredths = r[4], e.Seconds = static_cast<uint16_t>(r[6] * 256 + r[2]);
    e.LeftDown = (r[0] >> 1) & 1, e.LeftUp = (r[0] >> 2) & 1, e.RightDown = (r[0] >> 3) & 1;
    e.RightUp = (r[0] >> 4) & 1, e.MiddleDown = (r[0] >> 5) & 1, e.MiddleUp = (r[0] >> 6) & 1;
  }
  // Five closing bytes stay out of the sum. They are followed by the sum written in decimal, which
  // must match byte for byte.
  for (int i = 0; i < 5; ++i)
    if (!get(false)) return false;
  for (char c : std::to_string(sum))
    if (!get(false) || b != c) return false;
  benchmark::DoNotOptimize(events.data());
  return true;
}

// Times the program's own load of the full file.
void BM_ReadVerify(benchmark::State& state) {
  const fs::path& p = FullFile();
  for (auto _ : state)
    if (!LoadReplayFile(p)) state.SkipWithError("refused");
}
BENCHMARK(BM_ReadVerify)->Unit(benchmark::kMillisecond);

void BM_AcceptForPlayback(benchmark::State& state) {
  const fs::path& p = FullFile();
  for (auto _ : state)
    if (!AcceptReplayFile(p)) state.SkipWithError("refused");
}
BENCHMARK(BM_AcceptForPlayback)->Unit(benchmark::kMillisecond);

// One buffered library call per byte.
void BM_ReferenceReadFgetc(benchmark::State& state) {
  const fs::path& p = FullFile();
  for (auto _ : state) {
    FILE* f = std::fopen(p.c_str(), "rb");
    if (!ReferenceRead([f] { return std::fgetc(f); })) state.SkipWithError("refused");
    std::fclose(f);
  }
}
BENCHMARK(BM_ReferenceReadFgetc)->Unit(benchmark::kMillisecond);

// One read system call per byte, so the iteration count is held at three.
void BM_ReferenceReadSyscall(benchmark::State& state) {
  const fs::path& p = FullFile();
  for (auto _ : state) {
    const int fd = ::open(p.c_str(), O_RDONLY);
    const auto next = [fd] {
      unsigned char c;
      return ::read(fd, &c, 1) == 1 ? int{c} : -1;
    };
    if (!ReferenceRead(next)) state.SkipWithError("refused");
    ::close(fd);
  }
}
BENCHMARK(BM_ReferenceReadSyscall)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Write(benchmark::State& state) {
  // Makes the run folder and the full file exist before the loop starts.
  FullFile();
  const fs::path p = RunFolder() / "written.qvf";
  for (auto _ : state) {
    // The recording is refilled in each iteration before its bytes are built.
    SetFullGame();
    if (!WriteReplayBytes(p, BuildReplayFile(ReplayInfoText()))) state.SkipWithError("failed");
  }
  fs::remove(p);
}
BENCHMARK(BM_Write)->Unit(benchmark::kMillisecond);

// The reference writer: the same bytes, one library call per byte.
void BM_ReferenceWriteFputc(benchmark::State& state) {
  FullFile();
  const fs::path p = RunFolder() / "reference.qvf";
  for (auto _ : state) {
    SetFullGame();
    const std::string bytes = BuildReplayFile(ReplayInfoText());
    FILE* f = std::fopen(p.c_str(), "wb");
    // The flush and the fsync bring the time of getting the bytes to the disk into the
    // measurement.
    for (char c : bytes) std::fputc(static_cast<unsigned char>(c), f);
    std::fflush(f);
    ::fsync(fileno(f));
    std::fclose(f);
  }
  fs::remove(p);
}
BENCHMARK(BM_ReferenceWriteFputc)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {
void BM_ParseOnly(benchmark::State& state) {
  // The file is read into memory once, so that only ParseReplay is timed. A short read leaves
  // fewer bytes, and the resize trims the string to them.
  FILE* f = std::fopen(FullFile().c_str(), "rb");
  std::string bytes(static_cast<size_t>(fs::file_size(FullFile())), '\0');
  const size_t got = std::fread(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  bytes.resize(got);
  TParsedReplay parsed;
  for (auto _ : state)
    if (ParseReplay(bytes, parsed).Verdict != TReplayVerdict::Accepted) state.SkipWithError("refused");
}
BENCHMARK(BM_ParseOnly)->Unit(benchmark::kMillisecond);
}  // namespace
