#include "base/ZeroFill.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace qv {
namespace {

// A zero-initialised static store larger than a few pages, as the replay
// buffer and the history list are; kStoreSize is not a multiple of a page.
constexpr size_t kStoreSize = (size_t{3} << 20) + 1234;
unsigned char g_store[kStoreSize];

// Bytes written at both ends, across page edges and deep inside.
std::vector<size_t> MarkedOffsets(size_t size) {
  return {0, 1, 4095, 4096, 4097, 8191, 65536 + 7, size / 2, size - 4097, size - 4096, size - 2, size - 1};
}

bool AllZero(const unsigned char* bytes, size_t size) {
  return std::all_of(bytes, bytes + size, [](unsigned char b) { return b == 0; });
}

TEST(ZeroFillTest, EveryWrittenByteOfALargeStoreBecomesZero) {
  auto heap = std::make_unique<unsigned char[]>(kStoreSize);  // anonymous memory
  for (unsigned char* store : {g_store, heap.get()}) {
    for (size_t at : MarkedOffsets(kStoreSize)) store[at] = 0xA5;
    ZeroFillLazily(store, kStoreSize);
    EXPECT_TRUE(AllZero(store, kStoreSize));
    store[kStoreSize / 3] = 1;  // the store stays usable
    EXPECT_EQ(store[kStoreSize / 3], 1);
    ZeroFillLazily(store, kStoreSize);
    EXPECT_TRUE(AllZero(store, kStoreSize));
  }
}

TEST(ZeroFillTest, APartOfAStoreIsClearedWithoutTouchingItsNeighbours) {
  // Unaligned start and end, as clearing a replay buffer from a slot on does.
  struct Case {
    size_t from, size;
  } cases[] = {{14 * 1000 + 3, kStoreSize - 14 * 1000 - 3 - 5}, {10, 100}, {4090, 8200}};
  for (const Case& c : cases) {
    std::memset(g_store, 0x5A, kStoreSize);
    ZeroFillLazily(g_store + c.from, c.size);
    EXPECT_TRUE(AllZero(g_store + c.from, c.size)) << c.from;
    EXPECT_EQ(g_store[c.from - 1], 0x5A) << c.from;
    EXPECT_EQ(g_store[c.from + c.size], 0x5A) << c.from;
    EXPECT_EQ(std::count(g_store, g_store + kStoreSize, 0x5A), static_cast<long>(kStoreSize - c.size))
        << c.from;
  }
  ZeroFillLazily(g_store, kStoreSize);
}

TEST(ZeroFillTest, ClearingALargeStoreMapsNoneOfItsUntouchedPages) {
  // Reading a never-used page would map it too: a cleared store of megabytes
  // would then cost page tables and time at every start.
  const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  const size_t size = size_t{4} << 20;
  void* raw = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(raw, MAP_FAILED);
  auto* store = static_cast<unsigned char*>(raw);
  store[100 * page] = 7;
  ZeroFillLazily(store, size);
  std::vector<unsigned char> pages(size / page);
  ASSERT_EQ(::mincore(raw, size, pages.data()), 0);
  EXPECT_LE(std::count_if(pages.begin(), pages.end(), [](unsigned char p) { return (p & 1) != 0; }), 2);
  EXPECT_TRUE(AllZero(store, size));
  ::munmap(raw, size);
}

}  // namespace
}  // namespace qv
