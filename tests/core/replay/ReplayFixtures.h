#pragma once
// Small builders shared by the replay tests: boards with numbers, scripted
// recordings and file helpers.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <utility>

#include "base/FData.h"
#include "base/Options.h"
#include "engine/GameState.h"
#include "engine/Recording.h"
#include "support/Fakes.h"

namespace qv::test {

// The board of the given size and level with mines at (x, y) and their numbers.
inline void SetBoard(TGameMode mode, int maxX, int maxY, std::initializer_list<std::pair<int, int>> mines) {
  GameMode = mode;
  BoardMaxX = static_cast<uint8_t>(maxX);
  BoardMaxY = static_cast<uint8_t>(maxY);
  MineCount = static_cast<uint16_t>(mines.size());
  SolutionBoard.Fill(cellOpen0);
  for (auto [x, y] : mines) SolutionBoard(x, y) = cellMine;
  for (int x = 0; x <= maxX; ++x)
    for (int y = 0; y <= maxY; ++y) {
      if (SolutionBoard(x, y) == cellMine) continue;
      int n = 0;
      for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
          const int nx = x + dx, ny = y + dy;
          if ((dx || dy) && nx >= 0 && ny >= 0 && nx <= maxX && ny <= maxY &&
              SolutionBoard(nx, ny) == cellMine)
            ++n;
        }
      SolutionBoard(x, y) = static_cast<TCellState>(n);
    }
}

enum : uint8_t { LD = 2, LU = 4, RD = 8, RU = 16, MD = 32, MU = 64 };

struct TEv {
  uint16_t sec;
  uint8_t hund;
  uint16_t x, y;
  uint8_t flags;
};

// Puts the events into the recording as the recorders would.
inline void SetEvents(std::initializer_list<TEv> events) {
  ClearReplayEvents();
  for (const TEv& e : events) {
    TReplayEvent& r = ReplayEventBuffer[ReplayEventCount++];
    r.Seconds = e.sec, r.Hundredths = e.hund, r.X = e.x, r.Y = e.y;
    r.LeftDown = (e.flags & LD) != 0, r.LeftUp = (e.flags & LU) != 0;
    r.RightDown = (e.flags & RD) != 0, r.RightUp = (e.flags & RU) != 0;
    r.MiddleDown = (e.flags & MD) != 0, r.MiddleUp = (e.flags & MU) != 0;
  }
}

// The scripted random values the golden files were built with.
inline void PushGoldenRandom(ScriptedRandom& random) {
  for (uint32_t i = 0; i < 80; ++i) random.Push({i * 37 + 11});
}

inline std::string ReadBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

inline std::filesystem::path GoldenDir() {
  return test::SourceDir() / "tests/core/replay/golden";
}

// The game of the golden file "custom.qvf".
inline void SetCustomGoldenGame() {
  SetBoard(gmCustom, 8, 7, {{0, 0}, {3, 4}, {8, 7}});
  Options.CountryNumber = 31;
  Options.UserIDText = "Al ice\xc3\xa9";
  Options.doMarks = true;
  Options.TimeDecimalSeparator = ',';
  GameStartStamp = "S 15.03.2024 14:30:15.250";
  GameEndStamp = "E 15.03.2024 14:30:27.500";
  Solved3BV = 5;
  Board3BV = 7;
  GameClock = {12, 34};
  SetEvents({{1, 0, 40, 20, LD},
             {1, 0, 40, 20, LU},
             {1, 1, 0, 0, 0},
             {1, 2, 41, 22, 0},
             {2, 50, 100, 60, RD},
             {2, 60, 144, 128, RU}});
}

// The game of the golden file "beginner.qvf" (written with the info text "[a|b|HS|B3T3,07]").
inline void SetBeginnerGoldenGame() {
  SetBoard(gmBeginner, 7, 7,
           {{0, 1}, {1, 1}, {2, 5}, {3, 3}, {4, 0}, {5, 7}, {6, 2}, {7, 7}, {7, 0}, {2, 2}});
  Options.TimeDecimalSeparator = ',';
  SetEvents({{1, 0, 5, 6, MD}, {3, 7, 128, 128, MU}});
}

}  // namespace qv::test
