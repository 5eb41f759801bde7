// The real queries against the plain reference on random small histories
// full of ties: equal times and rates, 999 seconds, unknown levels.
#include <random>

#include "core/history/HistoryTestSupport.h"
#include "core/history/NaiveQueries.h"
#include "support/Fakes.h"

namespace qv {
namespace {

using naive::Real;
using naive::Reference;
using naive::TPair;
using naive::TResult;

// The fixed seed makes every run draw the same histories, so a failing round number printed by an
// assertion reproduces.
class TopListReferenceTest : public test::CoreTest {
 protected:
  std::mt19937 rng{20240315};
  template <typename T>
  T Pick(std::initializer_list<T> values) {
    // Indexes the list with rng() modulo its size, so a value listed twice comes twice as often:
    // with {0, 0, 1, 2, 3, 9}, level 0 is drawn 2 times in 6.
    return values.begin()[rng() % values.size()];
  }
  // Every field comes from a few values, so equal times, equal rates and equal levels are common;
  // n may be 0, which covers the empty history.
  void RandomHistory(size_t n) {
    std::vector<THistoryEntry> games;
    for (size_t i = 0; i < n; ++i) {
      THistoryEntry e =
          test::Game(Pick<uint8_t>({0, 0, 1, 2, 3, 9}), Pick<uint16_t>({1, 2, 12, 998, 999, 1000}),
                     Pick<uint8_t>({0, 50, 99, 100}), Pick<uint16_t>({0, 999, 1000, 31}));
      // The rate fields are set after the game is built, so rates tie or differ independently of
      // the times, and 255 puts them past every two-digit value.
      e.BBBVSWhole = Pick<uint8_t>({0, 1, 99, 255});
      e.BBBVSHundredths = Pick<uint8_t>({0, 50, 99, 255});
      games.push_back(e);
    }
    test::SetHistory(games);
  }
  // Query points sit below every game (0,00), on the 998 and 999 edges and past the hundredths
  // range (255), so the finders are probed just below, on and above stored values.
  TPair RandomTime() {
    return {Pick<uint32_t>({0, 1, 12, 99, 255, 998, 999}), Pick<uint32_t>({0, 50, 99, 100, 255})};
  }
  TPair RandomRate() { return {Pick<uint32_t>({0, 1, 12, 99, 255}), Pick<uint32_t>({0, 50, 99, 100, 255})}; }
};

// Labels a failing assertion; for example, Where(2, true, false, 7) gives "level 2 rate round 7".
std::string Where(uint8_t level, bool rate, bool ties, int round) {
  return "level " + std::to_string(level) + (rate ? " rate" : " time") + (ties ? " ties" : "") + " round " +
         std::to_string(round);
}

// Each round compares 12 complete lists: levels 0 to 2, by time and by rate, with and without
// ties, on a history of 0 to 39 games.
TEST_F(TopListReferenceTest, CompleteTopListsMatchTheReference) {
  for (int round = 0; round < 300; ++round) {
    RandomHistory(rng() % 40);
    for (uint8_t level = 0; level < 3; ++level)
      for (bool rate : {false, true})
        for (bool ties : {false, true}) {
          const auto want = naive::TopList<Reference>(level, rate, ties);
          const auto got = naive::TopList<Real>(level, rate, ties);
          ASSERT_EQ(got, want) << Where(level, rate, ties, round);
        }
  }
}

TEST_F(TopListReferenceTest, SingleFinderCallsMatchTheReference) {
  for (int round = 0; round < 300; ++round) {
    RandomHistory(rng() % 30);
    // Each of the 64 availability flags is set at random before the list starts, so the finders
    // meet games already listed.
    for (uint32_t i = 0; i < 64; ++i) TopListAvailable[i] = rng() % 2;
    const uint8_t level = Pick<uint8_t>({0, 1, 2});
    Real::FindBestTime(level);  // a new list: bytes may have been set again
    for (int call = 0; call < 20; ++call) {
      const TPair p = RandomTime(), q = RandomRate();
      // Every call is checked against the reference with the same argument and the same
      // availability, so a mismatch points to the first call that differs.
      ASSERT_EQ(Real::NextDistinctTime(level, p), Reference::NextDistinctTime(level, p)) << round;
      ASSERT_EQ(Real::NextDistinct3bvs(level, q), Reference::NextDistinct3bvs(level, q)) << round;
      const TResult t = Real::NextTimeWithTies(level, p);
      ASSERT_EQ(t, Reference::NextTimeWithTies(level, p)) << round;
      const TResult r = Real::Next3bvsWithTies(level, q);
      ASSERT_EQ(r, Reference::Next3bvsWithTies(level, q)) << round;
      // Any write between calls: a new list marking every game again, a
      // single game made available again, games listed.
      if (rng() % 8 == 0)
        for (uint32_t i = 0; i < 64; ++i) TopListAvailable[i] = 1;
      if (rng() % 4 == 0) TopListAvailable[rng() % 64] = 1;
      // Clearing the index just returned, half of the time, mimics listing that game, so a later
      // call must skip it.
      if (rng() % 2) TopListAvailable[t.index] = 0;
      if (rng() % 2) TopListAvailable[r.index] = 0;
      // One of the first 32 flags is cleared on every call, so availability keeps shrinking while
      // the other writes restore some of it.
      TopListAvailable[rng() % 32] = 0;
    }
  }
}

TEST_F(TopListReferenceTest, ExtremesMatchTheReference) {
  for (int round = 0; round < 300; ++round) {
    RandomHistory(rng() % 30);
    for (uint8_t level = 0; level < 3; ++level) {
      ASSERT_EQ(Real::FindBestTime(level), naive::FindBestTime(level)) << round;
      ASSERT_EQ(Real::FindBest3bvs(level), naive::FindBest3bvs(level)) << round;
      uint16_t s, b;
      uint8_t h, w;
      // The returned index and the values written to s and h are packed into one TResult, so a
      // single comparison checks both.
      TResult worst{FindWorstTime(level, s, h), {s, h}};
      // The worst time is a scan from {0, 0} that keeps a greater time; the worst rate starts from
      // {99, 99} and keeps a smaller one.
      ASSERT_EQ(worst, naive::Scan(level, {0, 0}, naive::TimeOf, naive::Any(), naive::Greater)) << round;
      TResult worstRate{FindWorst3bvs(level, w, h), {w, h}};
      ASSERT_EQ(worstRate, naive::Scan(level, {99, 99}, naive::RateOf, naive::Any(), naive::Smaller))
          << round;
      // Maps a game to its 3BV with zero hundredths, so the same Scan compares 3BV alone for the
      // minimum (from 999) and the maximum (from 0).
      auto bbbv = [](const THistoryEntry& e) { return TPair{e.BBBV, 0}; };
      TResult low{FindMin3BV(level, b), {b, 0}};
      ASSERT_EQ(low, naive::Scan(level, {999, 0}, bbbv, naive::Any(), naive::Smaller)) << round;
      TResult high{FindMax3BV(level, b), {b, 0}};
      ASSERT_EQ(high, naive::Scan(level, {0, 0}, bbbv, naive::Any(), naive::Greater)) << round;
    }
  }
}

TEST_F(TopListReferenceTest, IndexFollowsWritersThatDoNotAnnounceTheirChange) {
  test::SetHistory({test::Game(0, 12, 0), test::Game(0, 13, 0)});
  uint16_t s;
  uint8_t h;
  EXPECT_EQ(NextDistinctTime(0, 12, 0, s, h), 1u);
  HistoryEntries[1].Seconds = 20;  // changed behind the index's back
  HistoryEntries[2] = test::Game(0, 14, 0);
  EXPECT_EQ(FindBestTime(0, s, h), 0u);  // a list starts: the index is checked
  // Once the index is checked, the next time above 12,00 is the new 14 at index 2, not the 20 now
  // at index 1, since 14 is the smaller of the two.
  EXPECT_EQ(NextDistinctTime(0, 12, 0, s, h), 2u);
  EXPECT_EQ(s, 14);
}

// Three games with the same time make one run of ties; availability is then changed by direct
// writes without starting a new list.
TEST_F(TopListReferenceTest, AGameMadeAvailableAgainIsFoundWithoutANewList) {
  test::SetHistory({test::Game(0, 12, 0), test::Game(0, 12, 0), test::Game(0, 12, 0)});
  uint16_t s;
  uint8_t h;
  FindBestTime(0, s, h);
  TopListAvailable[0] = 1;
  TopListAvailable[1] = 1;
  TopListAvailable[2] = 0;
  // Index 0 is marked available too, yet the answer is 1.
  EXPECT_EQ(NextTimeWithTies(0, 12, 0, s, h), 1u);
  TopListAvailable[1] = 0;
  TopListAvailable[2] = 1;  // the newest game of the run is available again
  EXPECT_EQ(NextTimeWithTies(0, 12, 0, s, h), 2u);
  uint8_t w, r;
  FindBest3bvs(0, w, r);
  // All three games were built from the same arguments, so game 0's rate is the rate of every game
  // in the run.
  const uint8_t rate = HistoryEntries[0].BBBVSWhole, hundredths = HistoryEntries[0].BBBVSHundredths;
  TopListAvailable[1] = 1;
  TopListAvailable[2] = 0;
  EXPECT_EQ(Next3bvsWithTies(0, rate, hundredths, w, r), 1u);
  TopListAvailable[1] = 0;
  TopListAvailable[2] = 1;
  EXPECT_EQ(Next3bvsWithTies(0, rate, hundredths, w, r), 2u);
}

}  // namespace
}  // namespace qv
