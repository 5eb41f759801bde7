/*
 * Serves the cheat aids on the shared boards: the probability hint reads each closed neighbour's
 * solution state and compares the sum against 8 per closed neighbour. MakeRandomBoard fills
 * SolutionBoard through one static TBoardBuilder. The 3BV distribution tool draws boards on a
 * second static builder, so the game's boards stay untouched. It counts each board's 3BV in a
 * vector and formats that vector as a log table.
 */
#include "engine/CheatAids.h"

#include "base/DebugProtocol.h"
#include "base/Decimal.h"
#include "base/Options.h"
#include "base/Seams.h"
#include "engine/BoardBuilder.h"
#include "engine/Generation.h"

namespace qv {

uint8_t ProbabilityHintSum(uint8_t x, uint8_t y) {
  uint8_t sum = 0;
  for (const TNeighbour& n : Neighbours(x, y))
    if (InBoard(n.x, n.y) && DisplayBoard(n.x, n.y) == cellClosed)
      sum = static_cast<uint8_t>(sum + SolutionBoard(n.x, n.y));
  return sum;
}

THintColour ProbabilityHintColour(uint8_t cx, uint8_t cy) {
  // No colour while the aid is off, before the first click or after the game ends.
  if (!Options.doShowProbabilities || WaitingFirstClick != 0 || GameOver != 0) return THintColour::None;
  if (!InBoard(cx, cy) || IsOpenedNumber(DisplayBoard(cx, cy))) return THintColour::None;
  uint8_t closed = 0;
  for (const TNeighbour& n : Neighbours(cx, cy))
    if (InBoard(n.x, n.y) && DisplayBoard(n.x, n.y) == cellClosed) ++closed;
  const uint8_t sum = ProbabilityHintSum(cx, cy);
  // With 3 closed neighbours the threshold is 24: a sum of 20 gives green, 24 yellow and 30 red.
  const uint8_t threshold = static_cast<uint8_t>(8 * closed);
  if (sum < threshold) return THintColour::Green;
  return sum == threshold ? THintColour::Yellow : THintColour::Red;
}

void MakeRandomBoard(uint16_t mines) {
  const int w = BoardWidth(), h = BoardHeight();
  // PlaceRandomMines redraws until every mine lands on a free cell, so a count of w × h or more
  // could never finish; it is refused before any drawing.
  if (w > kGridSize || h > kGridSize || mines >= w * h) {
    DebugLog("#random board refused: " + DecimalText(mines) + " mines on board " +
             DecimalText(static_cast<uint64_t>(w)) + "x" + DecimalText(static_cast<uint64_t>(h)));
    return;
  }
  // Kept between calls so no board is allocated; PlaceRandomMines clears the earlier mines itself.
  static TBoardBuilder builder;
  builder.SetGeometry(w, h);
  builder.PlaceRandomMines(mines, Rng());
  builder.WriteTo(SolutionBoard);
}

std::vector<uint32_t> Compute3BVDistribution(TGameMode level, uint32_t boards, IRandom& rng) {
  const TLevelInfo& info = LevelInfo(level);
  const int w = info.maxX + 1, h = info.maxY + 1;
  // One slot per possible 3BV from 0 to the number of safe cells; for expert that is 30 × 16 − 99
  // = 381, so 382 slots.
  std::vector<uint32_t> counts(static_cast<size_t>(w * h - info.mines) + 1, 0);
  static TBoardBuilder builder;  // private: the game's boards are not touched
  builder.SetGeometry(w, h);
  for (uint32_t i = 0; i < boards; ++i) {
    builder.PlaceRandomMines(info.mines, rng);
    const uint16_t value = builder.Compute3BV();
    // Values beyond the table are dropped rather than written out of range.
    if (value < counts.size()) ++counts[value];
  }
  return counts;
}

std::string SharePercentText(uint32_t q, uint32_t n) {
  // Computed in 64 bits so q × 10000 cannot overflow; truncated, so 123456 of 1000000 gives 1234
  // and then "12,34". When n is 0 the text is "0,00".
  const uint64_t hundredths = n == 0 ? 0 : static_cast<uint64_t>(q) * 10000 / n;
  std::string text = DecimalText(hundredths / 100);
  text += ',';
  text += static_cast<char>('0' + hundredths % 100 / 10);
  text += static_cast<char>('0' + hundredths % 10);
  return text;
}

std::string DistributionTableText(const char* levelWord, const std::vector<uint32_t>& counts,
                                  uint32_t boards) {
  std::string text = std::string("3bv distribution table for ") + levelWord + " board calculated (%)";
  // Counts down from the highest index and stops before index 0, so a 3BV of 0 is never listed and
  // an empty vector prints only the title.
  for (size_t v = counts.size(); v-- > 1;) {
    if (counts[v] == 0) continue;
    const unsigned value = static_cast<unsigned>(v);
    text += "\r\n ";
    // Three digits with leading zeros: a 3BV of 42 prints as "042".
    text += static_cast<char>('0' + value / 100 % 10);
    text += static_cast<char>('0' + value / 10 % 10);
    text += static_cast<char>('0' + value % 10);
    text += "  " + SharePercentText(counts[v], boards);
  }
  text += "\r\n";
  return text;
}

namespace {
// The table runs at normal priority; its boards live on a private grid, so
// the game on screen survives the tool.
void Calc3BVDistribution(TGameMode level, int boards) {
  // A negative board count is treated as zero boards.
  const uint32_t n = boards > 0 ? static_cast<uint32_t>(boards) : 0;
  DebugLog("please, wait - calculation may take a few minutes");
  const std::vector<uint32_t> counts = Compute3BVDistribution(level, n, Rng());
  DebugLog(DistributionTableText(LevelInfo(level).word, counts, n));
}
}  // namespace

void CalcBeg3BVDistribution(int boards) {
  Calc3BVDistribution(gmBeginner, boards);
}
void CalcInt3BVDistribution(int boards) {
  Calc3BVDistribution(gmIntermediate, boards);
}
void CalcExp3BVDistribution(int boards) {
  Calc3BVDistribution(gmExpert, boards);
}

}  // namespace qv
