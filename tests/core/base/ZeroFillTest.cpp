#include "base/ZeroFill.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace qv {
namespace {

// A zeroed static store larger than a few pages, as the replay buffer and
// the history list are; kStoreSize is not a multiple of a page.
constexpr size_t kStoreSize = (size_t{3} << 20) + 1234;
QV_ZEROED unsigned char g_store[kStoreSize];
// A store no test writes but the one that counts its mapped pages.
constexpr size_t kUntouchedSize = size_t{4} << 20;
QV_ZEROED unsigned char g_untouched[kUntouchedSize];

// A store larger than a mebibyte that starts with other bytes: it lives in
// the image's initialised data, where a page handed back would come back
// with them.
constexpr size_t kValuedWords = ((size_t{1} << 20) + 4 * 4096) / sizeof(uint64_t);
struct TValued {
  uint64_t words[kValuedWords];
};
constexpr TValued Valued() {
  TValued v{};
  for (uint64_t& w : v.words) w = 0x3C3C3C3C3C3C3C3Cull;
  return v;
}
TValued g_valued = Valued();

// Bytes written at both ends, across page edges and deep inside.
std::vector<size_t> MarkedOffsets(size_t size) {
  return {0, 1, 4095, 4096, 4097, 8191, 65536 + 7, size / 2, size - 4097, size - 4096, size - 2, size - 1};
}

bool AllZero(const unsigned char* bytes, size_t size) {
  return std::all_of(bytes, bytes + size, [](unsigned char b) { return b == 0; });
}

TEST(ZeroFillTest, EveryWrittenByteOfALargeStoreBecomesZero) {
  for (size_t at : MarkedOffsets(kStoreSize)) g_store[at] = 0xA5;
  QV_ZERO_STATIC_STORE(g_store);
  EXPECT_TRUE(AllZero(g_store, kStoreSize));
  g_store[kStoreSize / 3] = 1;  // the store stays usable
  EXPECT_EQ(g_store[kStoreSize / 3], 1);
  QV_ZERO_STATIC_STORE(g_store);
  EXPECT_TRUE(AllZero(g_store, kStoreSize));
}

TEST(ZeroFillTest, APartOfAStoreIsClearedWithoutTouchingItsNeighbours) {
  // Unaligned start and end, as clearing a replay buffer from a slot on does.
  struct Case {
    size_t from, size;
  } cases[] = {{14 * 1000 + 3, kStoreSize - 14 * 1000 - 3 - 5}, {10, 100}, {4090, 8200}};
  for (const Case& c : cases) {
    std::memset(g_store, 0x5A, kStoreSize);
    QV_ZERO_STATIC_STORE(g_store, c.from, c.from + c.size);
    EXPECT_TRUE(AllZero(g_store + c.from, c.size)) << c.from;
    EXPECT_EQ(g_store[c.from - 1], 0x5A) << c.from;
    EXPECT_EQ(g_store[c.from + c.size], 0x5A) << c.from;
    EXPECT_EQ(std::count(g_store, g_store + kStoreSize, 0x5A), static_cast<long>(kStoreSize - c.size))
        << c.from;
  }
  QV_ZERO_STATIC_STORE(g_store);
}

TEST(ZeroFillTest, TheMarkOfAStoreIsKnownWhereTheCompilerCanTellIt) {
  if (!QV_ZEROED_CHECKED) GTEST_SKIP() << "this compiler cannot tell a store's section";
  EXPECT_TRUE(QV_ZEROED_KNOWN(g_store));
  EXPECT_FALSE(QV_ZEROED_KNOWN(g_valued));
}

TEST(ZeroFillTest, AStoreNotKnownToBeZeroFilledIsClearedByWriting) {
  // What a compiler that cannot tell the section gets for every store: a
  // page handed back would bring the start bytes back.
  zero_detail::ZeroStaticStore<g_valued, false>();
  EXPECT_TRUE(AllZero(reinterpret_cast<const unsigned char*>(g_valued.words), sizeof g_valued));
}

TEST(ZeroFillTest, ClearingALargeStoreMapsNoneOfItsUntouchedPages) {
  // Reading a never-used page would map it too: a cleared store of megabytes
  // would then cost page tables and time at every start.
  const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  // The store's whole pages (it need not start on a page).
  const uintptr_t start = (reinterpret_cast<uintptr_t>(g_untouched) + page - 1) / page * page;
  std::vector<unsigned char> pages((reinterpret_cast<uintptr_t>(g_untouched) + kUntouchedSize - start) /
                                   page);
  g_untouched[100 * page] = 7;
  QV_ZERO_STATIC_STORE(g_untouched);
  ASSERT_EQ(::mincore(reinterpret_cast<void*>(start), pages.size() * page, pages.data()), 0);
  EXPECT_LE(std::count_if(pages.begin(), pages.end(), [](unsigned char p) { return (p & 1) != 0; }), 2);
  EXPECT_TRUE(AllZero(g_untouched, kUntouchedSize));
}

}  // namespace
}  // namespace qv
