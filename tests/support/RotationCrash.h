#pragma once
// Kills a process in the middle of last-three rotations, again and again,
// and checks the three slots after every kill: no slot that held a replay is
// ever empty (no gap), and no replay whose save had returned is lost, beyond
// the third newest that a rotation in progress may already have dropped
// (the slots then briefly hold one replay twice). Used by the test suite
// (a few seconds of kills) and by the crash benchmark (1,000 kills).

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "base/SafeFile.h"

namespace qv::test {

using TRotate = std::function<bool(const std::array<std::filesystem::path, 3>&, std::string_view)>;

struct TRotationCrashFigures {
  int kills = 0;
  uint64_t returned = 0;      // saves that returned before their process was killed
  int gaps = 0;               // kills after which a slot that held a replay was empty
  int lost = 0;               // kills after which a returned replay was missing
  int tempsLeft = 0;          // temporary files found after the kills (summed)
  int tempsAfterStartUp = 0;  // of them, left after the start-up sweep
  std::string firstProblem;
};

// The replay of number id: its number in the first line, then padding so
// that copying it takes a moment.
inline std::string RotationPayload(uint64_t id) {
  std::string bytes = "replay " + std::to_string(id) + "\n";
  bytes.resize(64 << 10, static_cast<char>('a' + id % 26));
  return bytes;
}

inline uint64_t RotationId(const std::filesystem::path& slot) {
  const auto read = ReadWholeFile<std::string>(slot, 1 << 20);
  if (read.status != TReadStatus::Ok || read.bytes.rfind("replay ", 0) != 0) return 0;
  return std::stoull(read.bytes.substr(7, read.bytes.find('\n') - 7));
}

inline TRotationCrashFigures RunRotationCrashes(const std::filesystem::path& folder, int kills, uint32_t seed,
                                                std::chrono::milliseconds maxTime, const TRotate& rotate) {
  const std::array<std::filesystem::path, 3> slots = {
      folder / "_last_1_replay.qvf", folder / "_last_2_replay.qvf", folder / "_last_3_replay.qvf"};
  TRotationCrashFigures f;
  std::mt19937 rng(seed);
  uint64_t lastReturned = 0, next = 1, known = 0;
  std::array<bool, 3> everFilled{};
  // Kills come at any moment of the first three rotations of each process.
  for (int i = 0; i < 3; ++i) rotate(slots, RotationPayload(0));
  const auto before = std::chrono::steady_clock::now();
  rotate(slots, RotationPayload(0));
  const auto once =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - before);
  for (const auto& slot : slots) std::filesystem::remove(slot);
  // The kill comes at a random moment of a window a few rotations long. Where
  // starting a process takes longer than that (a busy machine), the window
  // widens until saves return again, so every run also kills after returns.
  uint32_t window = static_cast<uint32_t>(std::max<int64_t>(3 * once.count(), 1000));
  int killsWithoutReturn = 0;
  const auto deadline = std::chrono::steady_clock::now() + maxTime;
  while (f.kills < kills && std::chrono::steady_clock::now() < deadline) {
    int fds[2];
    if (::pipe(fds) != 0) break;
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(fds[0]);
      for (uint64_t id = next;; ++id) {
        if (!rotate(slots, RotationPayload(id))) _exit(3);
        if (::write(fds[1], &id, sizeof id) != sizeof id) _exit(4);
      }
    }
    ::close(fds[1]);
    ::usleep(static_cast<useconds_t>(rng() % window));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    uint64_t id = 0;
    const uint64_t returnedBefore = f.returned;
    while (::read(fds[0], &id, sizeof id) == sizeof id) {
      lastReturned = id;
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

    std::array<uint64_t, 3> ids{};
    for (size_t k = 0; k < 3; ++k) ids[k] = RotationId(slots[k]);
    const auto problem = [&](const std::string& what) {
      if (f.firstProblem.empty())
        f.firstProblem = what + " after kill " + std::to_string(f.kills) + ": slots " +
                         std::to_string(ids[0]) + " " + std::to_string(ids[1]) + " " +
                         std::to_string(ids[2]) + ", last returned " + std::to_string(lastReturned);
    };
    bool gap = false;
    for (size_t k = 0; k < 3; ++k) {
      if (ids[k] == 0 &&
          (everFilled[k] || (k + 1 < 3 && (ids[k + 1] != 0 || (k + 2 < 3 && ids[k + 2] != 0)))))
        gap = true;
      everFilled[k] = everFilled[k] || ids[k] != 0;
    }
    if (gap) {
      ++f.gaps;
      problem("gap");
    }
    // The slots, neighbours that hold the same replay taken once, must count
    // down one by one from the newest, which is the last returned save or one
    // that finished just before the kill.
    std::vector<uint64_t> distinct;
    for (uint64_t v : ids)
      if (v != 0 && (distinct.empty() || distinct.back() != v)) distinct.push_back(v);
    const uint64_t top = distinct.empty() ? 0 : distinct[0];
    known = std::max(known, lastReturned);
    bool ok = top >= known;  // the newest finished save is there
    for (size_t i = 1; i < distinct.size(); ++i) ok = ok && distinct[i] + i == top;
    // Slot 1 only ever receives a finished save: it and the one before it are
    // always kept, so a rotation in progress drops at most the third newest.
    if (top > 1) ok = ok && distinct.size() >= 2;
    if (lastReturned > 0 && lastReturned + 1 >= top)
      ok = ok && std::find(distinct.begin(), distinct.end(), lastReturned) != distinct.end();
    if (!ok) {
      ++f.lost;
      problem("lost");
    }
    known = std::max(known, top);
    next = known + 1;

    for (const auto& e : std::filesystem::directory_iterator(folder))
      if (IsTemporaryFileName(e.path().filename().string())) ++f.tempsLeft;
    RemoveStaleTemporaryFiles(folder);  // what the next start-up does
    for (const auto& e : std::filesystem::directory_iterator(folder))
      if (IsTemporaryFileName(e.path().filename().string())) ++f.tempsAfterStartUp;
  }
  return f;
}

}  // namespace qv::test
