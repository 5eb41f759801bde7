/*
 * Builds generators: an all-zero state is replaced, and SeededFromSystem fills state from
 * getrandom, else std::random_device.
 */
#include "base/Random.h"

#include <sys/random.h>

#include <random>

namespace qv {

TXoshiro256::TXoshiro256(const std::array<uint64_t, 4>& state) : s_(state) {
  // An all-zero state would only ever yield zeros, so a fixed one replaces it.
  if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_ = {0x9e3779b97f4a7c15ull, 0xbf58476d1ce4e5b9ull, 1, 2};
}

TXoshiro256 SeededFromSystem() {
  std::array<uint64_t, 4> state{};
  auto* bytes = reinterpret_cast<unsigned char*>(state.data());
  size_t got = 0;
  while (got < sizeof state) {
    const ssize_t n = ::getrandom(bytes + got, sizeof state - got, 0);
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  // Any shortfall refills every word from two 32-bit device draws.
  if (got < sizeof state) {
    std::random_device device;
    for (uint64_t& word : state) word = (uint64_t{device()} << 32) ^ device();
  }
  return TXoshiro256(state);
}

}  // namespace qv
