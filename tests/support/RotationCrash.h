#pragma once
// Kills a process in the middle of last-three rotations, again and again,
// and checks the three slots after every kill: no slot that held a file is
// ever empty (no gap), and the slots hold the games whose saves returned,
// newest first, except for what the save in progress at the kill may have
// done (its slot 3 and slot 2 already shifted, or itself already placed).
// With repeated games, runs of games have byte-identical files, as boards
// do when the same board is played again: the check then follows every
// order of games that the bytes allow. Each slot is a board and a replay
// written with the same bytes: a replay whose game is not its board's counts
// as unpaired. Used by the test suite (a few
// seconds of kills) and by the crash benchmark (1,000 kills).

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "base/SafeFile.h"
#include "replay/LastReplays.h"

namespace qv::test {

// Rotates the slots and places bytes as slot 1's board and replay.
using TRotate = std::function<bool(const TRotationSlots&, std::string_view)>;

struct TRotationCrashFigures {
  int kills = 0;
  uint64_t returned = 0;      // saves that returned before their process was killed
  int gaps = 0;               // kills after which a slot that held a file was empty
  int lost = 0;               // kills after which the slots did not hold the returned saves in order
  int unpaired = 0;           // kills after which a slot's replay was not its board's game
  int tempsLeft = 0;          // temporary files found after the kills (summed)
  int tempsAfterStartUp = 0;  // of them, left after the start-up sweep
  std::string firstProblem;
};

// The games in the three slots, newest first, by game number; 0: empty.
using TSlotGames = std::array<uint64_t, 3>;

// The contents of game number id (from 1): the game's own number, or with
// repeats one of runs of 1, 2, 3 and 4 games with equal contents.
inline uint64_t RotationContentKey(uint64_t id, bool repeated) {
  if (!repeated || id == 0) return id;
  static constexpr uint64_t kRunOffsets[10] = {0, 1, 1, 2, 2, 2, 3, 3, 3, 3};
  return 4 * ((id - 1) / 10) + kRunOffsets[(id - 1) % 10] + 1;
}

// The file of contents key: the key in its first line, then padding so
// that copying it takes a moment.
inline std::string RotationPayload(uint64_t key) {
  std::string bytes = "replay " + std::to_string(key) + "\n";
  bytes.resize(64 << 10, static_cast<char>('a' + key % 26));
  return bytes;
}

inline constexpr uint64_t kUnreadableSlot = std::numeric_limits<uint64_t>::max();

// The contents key of a slot's file; 0 when there is none.
inline uint64_t RotationSlotKey(const std::filesystem::path& slot) {
  const auto read = ReadWholeFile<std::string>(slot, 1 << 20);
  if (read.status == TReadStatus::Missing) return 0;
  if (read.status != TReadStatus::Ok || read.bytes.rfind("replay ", 0) != 0) return kUnreadableSlot;
  return std::stoull(read.bytes.substr(7, read.bytes.find('\n') - 7));
}

// The slots a save of game id over games may leave when it is killed, each
// with the games the slots hold for the next save: untouched, slot 3 given
// slot 2's file, slot 2 given slot 1's file (the save dropped), or id placed.
inline std::vector<std::pair<TSlotGames, TSlotGames>> InterruptedSaves(const TSlotGames& games, uint64_t id) {
  TSlotGames third = games;
  if (games[1] != 0) third[2] = games[1];
  TSlotGames second = third;
  if (games[0] != 0) second[1] = games[0];
  const TSlotGames placed = {id, games[0], games[1]};
  return {{games, games}, {third, games}, {second, games}, {placed, placed}};
}

// Whether the slots' keys fit the games; an empty slot fits anything (gaps
// are counted on their own).
inline bool SlotsShow(const TSlotGames& keys, const TSlotGames& games, bool repeated) {
  for (size_t k = 0; k < 3; ++k)
    if (keys[k] != 0 && keys[k] != RotationContentKey(games[k], repeated)) return false;
  return true;
}

inline void ClearFolder(const std::filesystem::path& folder) {
  for (const auto& e : std::filesystem::directory_iterator(folder)) std::filesystem::remove_all(e.path());
}

// Kills rotating processes until `kills` kills or `maxTime` have passed. A
// busy machine starts processes slowly: the run then goes on past maxTime
// (up to four times as long) until it has made `atLeast` kills and seen as
// many saves return, so that its figures do not depend on the machine's load.
inline TRotationCrashFigures RunRotationCrashes(const std::filesystem::path& folder, int kills, uint32_t seed,
                                                std::chrono::milliseconds maxTime, const TRotate& rotate,
                                                bool repeated = false, int atLeast = 0) {
  TRotationSlots slots;
  for (size_t k = 0; k < 3; ++k) {
    const std::string prefix = "_last_" + std::to_string(k + 1) + "_";
    slots[k] = {folder / (prefix + "board.qbf"), folder / (prefix + "replay.qvf")};
  }
  TRotationCrashFigures f;
  std::mt19937 rng(seed);
  uint64_t next = 1;
  // Every order of games the slots may hold, as far as the bytes tell.
  std::set<TSlotGames> possible = {TSlotGames{}};
  std::array<bool, 3> everFilled{};
  // Kills come at any moment of the first three rotations of each process.
  for (int i = 0; i < 3; ++i) rotate(slots, RotationPayload(0));
  const auto before = std::chrono::steady_clock::now();
  rotate(slots, RotationPayload(0));
  const auto once =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - before);
  ClearFolder(folder);
  // The kill comes at a random moment of a window a few rotations long. Where
  // starting a process takes longer than that (a busy machine), the window
  // widens until saves return again, so every run also kills after returns.
  uint32_t window = static_cast<uint32_t>(std::max<int64_t>(3 * once.count(), 1000));
  int killsWithoutReturn = 0;
  const auto start = std::chrono::steady_clock::now();
  const auto goOn = [&] {
    const auto now = std::chrono::steady_clock::now();
    if (f.kills >= kills || now >= start + 4 * maxTime) return false;
    return now < start + maxTime || f.kills < atLeast || f.returned < static_cast<uint64_t>(atLeast);
  };
  while (goOn()) {
    int fds[2];
    if (::pipe(fds) != 0) break;
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(fds[0]);
      for (uint64_t id = next;; ++id) {
        if (!rotate(slots, RotationPayload(RotationContentKey(id, repeated)))) _exit(3);
        if (::write(fds[1], &id, sizeof id) != sizeof id) _exit(4);
      }
    }
    ::close(fds[1]);
    ::usleep(static_cast<useconds_t>(rng() % window));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    uint64_t id = 0, inFlight = next;
    const uint64_t returnedBefore = f.returned;
    while (::read(fds[0], &id, sizeof id) == sizeof id) {
      std::set<TSlotGames> shifted;
      for (const TSlotGames& g : possible) shifted.insert({id, g[0], g[1]});
      possible = std::move(shifted);
      inFlight = id + 1;
      ++f.returned;
    }
    ::close(fds[0]);
    ++f.kills;
    if (f.returned > returnedBefore) {
      killsWithoutReturn = 0;
    } else if (++killsWithoutReturn >= 20 && window < 500000) {
      window *= 2;
      killsWithoutReturn = 0;
    }

    TSlotGames keys{};
    for (size_t k = 0; k < 3; ++k) keys[k] = RotationSlotKey(slots[k].board);
    const auto problem = [&](const std::string& what) {
      if (f.firstProblem.empty())
        f.firstProblem = what + " after kill " + std::to_string(f.kills) + ": slots " +
                         std::to_string(keys[0]) + " " + std::to_string(keys[1]) + " " +
                         std::to_string(keys[2]) + ", game in flight " + std::to_string(inFlight);
    };
    bool gap = false;
    for (size_t k = 0; k < 3; ++k) {
      if (keys[k] == 0 &&
          (everFilled[k] || (k + 1 < 3 && (keys[k + 1] != 0 || (k + 2 < 3 && keys[k + 2] != 0)))))
        gap = true;
      everFilled[k] = everFilled[k] || keys[k] != 0;
    }
    for (size_t k = 0; k < 3; ++k) {
      const uint64_t replay = RotationSlotKey(slots[k].replay);
      if (replay != 0 && replay != keys[k]) {
        ++f.unpaired;
        problem("unpaired");
        break;
      }
    }
    if (gap) {
      ++f.gaps;
      problem("gap");
    }
    std::set<TSlotGames> fitting;
    for (const TSlotGames& g : possible)
      for (const auto& [shown, kept] : InterruptedSaves(g, inFlight))
        if (SlotsShow(keys, shown, repeated)) fitting.insert(kept);
    if (fitting.empty()) {
      // Counted once; the next processes start again from an empty folder.
      ++f.lost;
      problem("lost");
      ClearFolder(folder);
      fitting = {TSlotGames{}};
      everFilled = {};
    }
    possible = std::move(fitting);
    next = inFlight + 1;

    for (const auto& e : std::filesystem::directory_iterator(folder))
      if (IsTemporaryFileName(e.path().filename().string())) ++f.tempsLeft;
    RemoveStaleTemporaryFiles(folder);  // what the next start-up does
    for (const auto& e : std::filesystem::directory_iterator(folder))
      if (IsTemporaryFileName(e.path().filename().string())) ++f.tempsAfterStartUp;
  }
  return f;
}

}  // namespace qv::test
