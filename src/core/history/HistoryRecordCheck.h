#pragma once
// The checks a load runs on every record of a history file: the checksum
// (with SSE2 where the machine has it), the marker records of the header and
// the plausibility of a game record read from its bytes. Only the readers of
// the file include this.

#include <array>
#include <cstdint>
#include <cstring>
#include <span>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "history/HistoryFile.h"

namespace qv {

// Checksum of a record's first 12 bytes: high byte, low byte.
inline std::array<uint8_t, 2> HistoryRecordChecksum(std::span<const uint8_t, 12> bytes) {
#if defined(__SSE2__)
  // Every load checks every record: c x (c + 1) of all twelve bytes at once,
  // as 16-bit lanes multiplied and added in pairs (at most 2 x 65,280 each).
  const __m128i zero = _mm_setzero_si128();
  const __m128i one = _mm_set1_epi16(1);
  int32_t high = 0;
  std::memcpy(&high, bytes.data() + 8, 4);
  const __m128i low =
      _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes.data())), zero);
  const __m128i rest = _mm_unpacklo_epi8(_mm_cvtsi32_si128(high), zero);
  __m128i sum = _mm_add_epi32(_mm_madd_epi16(low, _mm_add_epi16(low, one)),
                              _mm_madd_epi16(rest, _mm_add_epi16(rest, one)));
  sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, _MM_SHUFFLE(1, 0, 3, 2)));
  sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, _MM_SHUFFLE(2, 3, 0, 1)));
  const auto s = static_cast<uint32_t>(_mm_cvtsi128_si32(sum)) + 19;
#else
  uint32_t s = 19;
  for (const uint8_t c : bytes) s += uint32_t{c} * c + c;
#endif
  return {static_cast<uint8_t>((s >> 8) & 0xFF), static_cast<uint8_t>(s & 0xFF)};
}

// Whether a record's first 12 bytes are one of the marker texts. Loads ask
// this of every record: the markers begin with eleven different bytes, so
// the first byte names the one marker a record can be.
inline bool IsHistoryMarker(const uint8_t* record) {
  static constexpr std::array<uint8_t, 256> kMarkerByFirstByte = [] {
    std::array<uint8_t, 256> t{};
    uint8_t index = 0;
    for (const char c : {'Q', 'B', 'J', 'D', 'T', 'W', 'M', 'N', 'F', 'H', 'Y'})
      t[static_cast<uint8_t>(c)] = ++index;
    return t;
  }();
  const uint8_t m = kMarkerByFirstByte[record[0]];
  return m != 0 && IsHistoryMarkerText(record, m - 1u);
}

// The level of a game record whose decoded entry IsPossibleHistoryEntry
// accepts, read from its bytes without decoding them; 3 for any other record.
// A load asks this of every record of the file.
inline uint8_t PossibleRecordMode(const uint8_t* b) {
  // Byte 0 is (level + 1) x 50 + day: a level 0..2 and a day 1..31.
  static constexpr std::array<uint8_t, 256> kModeOfFirstByte = [] {
    std::array<uint8_t, 256> t{};
    for (unsigned v = 0; v < 256; ++v)
      t[v] = static_cast<uint8_t>(v >= 50 && v < 200 && v % 50 >= 1 && v % 50 <= 31 ? v / 50 - 1 : 3);
    return t;
  }();
  const auto within = [](uint8_t v, uint8_t low, uint8_t high) {
    return static_cast<uint8_t>(v - low) <= high - low;
  };
  const bool possible = within(b[11], 130, 141)            // month 1..12
                        && b[4] < 200 && b[4] % 100 <= 23  // hour, with the style's hundred
                        && within(b[9], 127, 186)          // minute
                        && within(b[5], 123, 182)          // second
                        && within(b[2], 121, 220);         // hundredths
  return possible ? kModeOfFirstByte[b[0]] : 3;
}

// Whether the record's stored checksum is the checksum of its first 12 bytes.
inline bool HasValidChecksum(const uint8_t* record) {
  const auto sum = HistoryRecordChecksum(std::span<const uint8_t, 12>(record, 12));
  return sum[0] == record[12] && sum[1] == record[13];
}

}  // namespace qv
