#include "replay/ReplayRecords.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "replay/ReplayFile.h"

namespace qv {
namespace {

// The six button flags of a record's first byte (bits 1 to 6: left down, left
// up, right down, right up, middle down, middle up) in the order of the flag
// fields of TReplayEvent, for each value of those six bits.
constexpr std::array<std::array<uint8_t, 6>, 64> kFlagFields = [] {
  std::array<std::array<uint8_t, 6>, 64> t{};
  for (unsigned v = 0; v < 64; ++v) {
    const auto bit = [v](unsigned i) { return static_cast<uint8_t>((v >> i) & 1); };
    t[v] = {bit(0), bit(2), bit(4), bit(1), bit(3), bit(5)};
  }
  return t;
}();

// The decoder writes an event as two blocks of bytes, and reads a record as
// one little-endian word: this layout.
static_assert(std::endian::native == std::endian::little);
static_assert(offsetof(TReplayEvent, Seconds) == 0 && offsetof(TReplayEvent, Hundredths) == 2 &&
              offsetof(TReplayEvent, X) == 4 && offsetof(TReplayEvent, Y) == 6);
static_assert(offsetof(TReplayEvent, LeftDown) == 8 && offsetof(TReplayEvent, RightDown) == 9 &&
              offsetof(TReplayEvent, MiddleDown) == 10 && offsetof(TReplayEvent, LeftUp) == 11 &&
              offsetof(TReplayEvent, RightUp) == 12 && offsetof(TReplayEvent, MiddleUp) == 13);

constexpr uint8_t kPressBits = 2 | 8 | 32;

uint64_t RecordWord(const char* p) {
  uint64_t r;
  std::memcpy(&r, p, sizeof r);
  return r;
}

// The sum of a record's eight bytes.
uint32_t RecordByteSum(uint64_t r) {
  const uint64_t pairs = (r & 0x00FF00FF00FF00FFull) + ((r >> 8) & 0x00FF00FF00FF00FFull);
  return static_cast<uint32_t>((pairs * 0x0001000100010001ull) >> 48);
}

// The record as the first eight bytes of TReplayEvent (seconds, hundredths,
// a zero byte, x, y), each byte moved to its place.
uint64_t EventHead(uint64_t r) {
  return ((r >> 16) & 0x0000000000FF00FFull)     // seconds low, hundredths
         | ((r >> 40) & 0x000000000000FF00ull)   // seconds high
         | ((r & 0x00000000FF000000ull) << 8)    // x low
         | ((r & 0x000000000000FF00ull) << 32)   // x high
         | ((r >> 8) & 0x00FF000000000000ull)    // y low
         | ((r & 0x0000FF0000000000ull) << 16);  // y high
}

// Records first .. count - 1, one at a time.
void CheckEach(const char* records, size_t first, size_t count, uint32_t w, uint32_t h, TRecordsCheck& out) {
  bool bad = false;
  for (size_t k = first; k < count; ++k) {
    const uint64_t r = RecordWord(records + k * kEventBytes);
    out.Sum += uint64_t{RecordByteSum(r)} * ((k & 255) + 1);
    const uint64_t head = EventHead(r);
    const auto seconds = static_cast<uint32_t>(head & 0xFFFF),
               hundredths = static_cast<uint32_t>(head >> 16 & 0xFF);
    const auto x = static_cast<uint32_t>(head >> 32 & 0xFFFF), y = static_cast<uint32_t>(head >> 48);
    const bool press = (r & kPressBits) != 0;
    bad |= (hundredths > 99) | (seconds > 999) | (x > w) | (y > h) | (press & ((x >= w) | (y >= h)));
  }
  out.InRange = out.InRange && !bad;
}

#if defined(__SSE2__)
// The same four 16-bit lanes twice: a pair of records, lanes 0-3 holding the
// first, 4-7 the second.
__m128i PerRecord(int a, int b, int c, int d) {
  const auto s = [](int v) { return static_cast<short>(v); };
  return _mm_set_epi16(s(d), s(c), s(b), s(a), s(d), s(c), s(b), s(a));
}

// The limits of a pair of records as vectors: the highest allowed values
// (0xFFFF: a lane not checked); a release may lie one pixel beyond the image,
// a press may not.
struct TPairLimits {
  explicit TPairLimits(uint32_t w, uint32_t h)
      : xyMax(PerRecord(static_cast<int>(w) - 1, 0xFFFF, static_cast<int>(h) - 1, 0xFFFF)) {}
  const __m128i lowBytes = _mm_set1_epi16(0x00FF);
  const __m128i highBytes = PerRecord(0xFF00, 0xFF00, 0xFF00, 0xFF00);
  const __m128i pressBits = _mm_set_epi64x(kPressBits, kPressBits);
  const __m128i xyMax;
  const __m128i releaseExtra = PerRecord(1, 0, 1, 0);
  const __m128i secondsMax = PerRecord(0xFFFF, 999, 0xFFFF, 0xFFFF);
  const __m128i hundredthsMax = PerRecord(0xFFFF, 0xFFFF, 99, 0xFFFF);
};

// Bits set where a field of the pair of records lies beyond its limit.
inline __m128i PairOver(__m128i v, const TPairLimits& l) {
  const __m128i zero = _mm_setzero_si128();
  // Lane 0 x and lane 2 y: a high byte and the next lane's high byte.
  const __m128i xy = _mm_or_si128(_mm_and_si128(v, l.highBytes), _mm_srli_si128(_mm_srli_epi16(v, 8), 2));
  // Lane 1 the seconds: its low byte and lane 3's low byte.
  const __m128i seconds = _mm_or_si128(_mm_and_si128(v, l.lowBytes), _mm_srli_si128(_mm_slli_epi16(v, 8), 4));
  // Lane 2 the hundredths.
  const __m128i low = _mm_and_si128(v, l.lowBytes);
  const __m128i released = _mm_cmpeq_epi16(_mm_and_si128(v, l.pressBits), zero);
  const __m128i releasedLanes = _mm_shufflehi_epi16(_mm_shufflelo_epi16(released, 0), 0);
  const __m128i xyLimit = _mm_add_epi16(l.xyMax, _mm_and_si128(releasedLanes, l.releaseExtra));
  return _mm_or_si128(_mm_or_si128(_mm_subs_epu16(xy, xyLimit), _mm_subs_epu16(seconds, l.secondsMax)),
                      _mm_subs_epu16(low, l.hundredthsMax));
}

// Two records per vector. Returns how many records it checked (all but an
// odd last one).
size_t CheckPairs(const char* records, size_t count, uint32_t w, uint32_t h, TRecordsCheck& out) {
  const TPairLimits limits(w, h);
  const __m128i zero = _mm_setzero_si128();
  __m128i over = zero, sums = zero;
  const size_t pairs = count / 2;
  for (size_t j = 0; j < pairs;) {
    // The weights run 1..256 over each block of 256 records.
    __m128i weights = _mm_set_epi64x(2, 1);
    for (const size_t end = std::min(pairs, j + 128); j < end; ++j) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(records + j * 2 * kEventBytes));
      sums = _mm_add_epi64(sums, _mm_mul_epu32(_mm_sad_epu8(v, zero), weights));
      weights = _mm_add_epi64(weights, _mm_set_epi64x(2, 2));
      over = _mm_or_si128(over, PairOver(v, limits));
    }
  }
  uint64_t lanes[2];
  _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes), sums);
  out.Sum += lanes[0] + lanes[1];
  out.InRange = out.InRange && _mm_movemask_epi8(_mm_cmpeq_epi8(over, zero)) == 0xFFFF;
  return pairs * 2;
}
#else
size_t CheckPairs(const char*, size_t, uint32_t, uint32_t, TRecordsCheck&) {
  return 0;
}
#endif

}  // namespace

TRecordsCheck CheckReplayRecords(std::string_view records, uint32_t width, uint32_t height) {
  TRecordsCheck out;
  const size_t count = records.size() / kEventBytes;
  const size_t done = CheckPairs(records.data(), count, width, height, out);
  CheckEach(records.data(), done, count, width, height, out);
  return out;
}

void DecodeReplayRecords(std::string_view records, TReplayEvent* into) {
  auto* e = reinterpret_cast<unsigned char*>(into);
  const size_t count = records.size() / kEventBytes;
  for (size_t k = 0; k < count; ++k, e += sizeof(TReplayEvent)) {
    const uint64_t r = RecordWord(records.data() + k * kEventBytes);
    const uint64_t head = EventHead(r);
    std::memcpy(e, &head, sizeof head);
    std::memcpy(e + sizeof head, kFlagFields[(r >> 1) & 63].data(), 6);
  }
}

}  // namespace qv
