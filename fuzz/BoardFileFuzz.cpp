// Feeds arbitrary bytes to the board file loader. A refused file must leave
// the current board untouched; an accepted one must leave a playable board
// whose mines, mine count and board-file text agree.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/FData.h"
#include "engine/GameState.h"
#include "engine/Generation.h"
#include "flows/LoadBoard.h"
#include "replay/BoardFile.h"

namespace {

int UsedMines() {
  int n = 0;
  for (int x = 0; x <= qv::BoardMaxX; ++x)
    for (int y = 0; y <= qv::BoardMaxY; ++y) n += qv::SolutionBoard(x, y) == qv::cellMine;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    qv::ResetSharedState();
    return true;
  }();
  (void)ready;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const qv::TBoardGrid before = qv::SolutionBoard;
  const std::string textBefore = qv::BoardFileText;
  if (!qv::LoadBoardBytes(bytes, "fuzz")) {
    if (!(qv::SolutionBoard == before) || qv::BoardFileText != textBefore) __builtin_trap();
    return 0;
  }
  if (!qv::BoardGeometryValid()) __builtin_trap();
  if (UsedMines() != qv::MineCount) __builtin_trap();
  if (qv::BoardFileText != qv::BuildBoardFileText()) __builtin_trap();
  const qv::TBoardFileParse again = qv::ParseBoardFile(qv::BoardFileText);
  if (!again.ok || again.content.mines != qv::MineCount) __builtin_trap();
  return 0;
}
