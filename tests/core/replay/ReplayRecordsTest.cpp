/*
 * Checks CheckReplayRecords and DecodeReplayRecords against byte images built from TRec values.
 * Bytes packs each record into eight interleaved bytes. Reference recomputes, one record at a
 * time, the weighted byte sum and the range verdict the checker must return. Valid produces
 * in-range sequences that sit on the edges, and the first test corrupts a single record at several
 * positions of several lengths. The second test checks that decoding fills every event field and
 * writes nothing past the last record.
 */
#include "replay/ReplayRecords.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qv {
namespace {

// A 144 x 128 pixel board image (9 x 8 cells).
constexpr uint32_t kW = 144, kH = 128;

// One replay record as plain fields, before Bytes packs it into its eight-byte form.
struct TRec {
  uint8_t flags;  // bit 1 left down, 2 left up, 3 right down, 4 right up, 5 middle down, 6 middle up
  uint16_t x, y, seconds;
  uint8_t hundredths;
};

std::string Bytes(const std::vector<TRec>& recs) {
  std::string out;
  for (const TRec& r : recs) {
    // Byte order is flags, x high, seconds low, x low, hundredths, y high, seconds high, y low;
    // for example x = 0x1234 puts 0x12 at offset 1 and 0x34 at offset 3.
    const char b[8] = {static_cast<char>(r.flags),        static_cast<char>(r.x >> 8),
                       static_cast<char>(r.seconds),      static_cast<char>(r.x & 0xFF),
                       static_cast<char>(r.hundredths),   static_cast<char>(r.y >> 8),
                       static_cast<char>(r.seconds >> 8), static_cast<char>(r.y & 0xFF)};
    out.append(b, 8);
  }
  return out;
}

// The plain rules, one record at a time.
TRecordsCheck Reference(const std::vector<TRec>& recs) {
  TRecordsCheck c;
  const std::string bytes = Bytes(recs);
  for (size_t k = 0; k < recs.size(); ++k) {
    // Each record's eight bytes are summed and weighted by k % 256 + 1, so record 0 has weight 1,
    // record 255 has weight 256 and record 256 has weight 1 again; the lengths 255, 256 and 257
    // cross that wrap.
    uint64_t s = 0;
    for (size_t i = 0; i < 8; ++i) s += static_cast<uint8_t>(bytes[k * 8 + i]);
    c.Sum += s * (k % 256 + 1);
    const TRec& r = recs[k];
    // Masks 2, 8 and 32 are the three "down" bits. A press must lie inside the image (x < 144, y <
    // 128), while a release may sit one pixel beyond it (x <= 144, y <= 128).
    const bool press = (r.flags & (2 | 8 | 32)) != 0;
    if (r.hundredths > 99 || r.seconds > 999 || r.x > kW || r.y > kH || (press && (r.x >= kW || r.y >= kH)))
      c.InRange = false;
  }
  return c;
}

// n valid records that use every flag and the edges: releases one pixel
// beyond the image, presses on its last pixel, 999,99.
std::vector<TRec> Valid(size_t n) {
  std::vector<TRec> recs;
  for (size_t k = 0; k < n; ++k) {
    // Bit 0 is always set, one of the bits 2 to 64 rotates with k % 6, and every seventh record
    // adds 0x80; for example k = 7 gives 1 | 4 | 0x80 = 0x85.
    const auto flags = static_cast<uint8_t>(1 | (2u << (k % 6)) | (k % 7 == 0 ? 0x80 : 0));
    const bool press = (flags & (2 | 8 | 32)) != 0;
    // Every fifth record is pulled in by one pixel. For other records a press lands on x = 143,
    // the last pixel, and a release with k % 3 == 0 lands on x = 144, one beyond. Seconds are 999
    // every eleventh record, and hundredths stay at or below 99 through k % 100.
    const auto edge = static_cast<uint16_t>(k % 5 == 0);
    recs.push_back({flags, static_cast<uint16_t>(press ? kW - 1 - edge : kW - edge - (k % 3)),
                    static_cast<uint16_t>(press ? kH - 1 - (k % 4) : kH - (k % 2)),
                    static_cast<uint16_t>(k % 11 == 0 ? 999 : 1 + k / 100), static_cast<uint8_t>(k % 100)});
  }
  return recs;
}

TEST(ReplayRecordsTest, EveryRecordIsCheckedWhereverItLies) {
  struct Fault {
    const char* what;
    void (*apply)(TRec&);
  } faults[] = {
      {"hundredths 100", [](TRec& r) { r.hundredths = 100; }},
      {"seconds 1000", [](TRec& r) { r.seconds = 1000; }},
      {"seconds 0xFF00", [](TRec& r) { r.seconds = 0xFF00; }},
      {"release two pixels right", [](TRec& r) { r.flags = 1 | 4, r.x = kW + 1; }},
      {"release two pixels below", [](TRec& r) { r.flags = 1 | 16, r.y = kH + 1; }},
      {"x 0x8000", [](TRec& r) { r.x = 0x8000; }},
      {"y 0xFFFF", [](TRec& r) { r.y = 0xFFFF; }},
      {"left press right of the image", [](TRec& r) { r.flags = 1 | 2, r.x = kW, r.y = 0; }},
      {"right press below the image", [](TRec& r) { r.flags = 1 | 8, r.x = 0, r.y = kH; }},
      {"middle press below the image", [](TRec& r) { r.flags = 1 | 32 | 64, r.x = 3, r.y = kH; }},
  };
  // Lengths around 256 exercise the wrap of the record weight in the sum.
  for (size_t n : {1, 2, 3, 255, 256, 257, 600}) {
    const std::vector<TRec> valid = Valid(n);
    const TRecordsCheck ok = CheckReplayRecords(Bytes(valid), kW, kH);
    EXPECT_TRUE(ok.InRange) << n;
    EXPECT_EQ(ok.Sum, Reference(valid).Sum) << n;
    // For n = 1 the expression n - 2 wraps to a huge size_t, and like any at >= n it is skipped,
    // so only record 0 is faulted.
    for (size_t at : {size_t{0}, size_t{1}, n / 2, n - 2, n - 1}) {
      if (at >= n) continue;
      for (const Fault& f : faults) {
        std::vector<TRec> recs = valid;
        f.apply(recs[at]);
        const TRecordsCheck got = CheckReplayRecords(Bytes(recs), kW, kH);
        const TRecordsCheck want = Reference(recs);
        // This guards the test itself: a fault that left the record valid would otherwise pass
        // without checking anything.
        ASSERT_FALSE(want.InRange) << f.what;
        EXPECT_FALSE(got.InRange) << f.what << " at " << at << " of " << n;
        EXPECT_EQ(got.Sum, want.Sum) << f.what << " at " << at << " of " << n;
      }
    }
  }
}

// The event buffer is one element longer than the records, and its last element must keep the 77
// it was given, so the decoder writes only as many events as there are records.
TEST(ReplayRecordsTest, DecodedEventsHoldEveryField) {
  const std::vector<TRec> recs = {
      {0xFF, 0x1234, 0xABCD, 999, 99}, {1 | 2 | 16, 7, 9, 300, 5}, {0, 0, 0, 0, 0}};
  std::vector<TReplayEvent> events(recs.size() + 1);
  events.back().Seconds = 77;  // beyond the records: left alone
  DecodeReplayRecords(Bytes(recs), events.data());
  const auto flags = [](int ld, int rd, int md, int lu, int ru, int mu) {
    TReplayEvent e;
    e.LeftDown = static_cast<uint8_t>(ld), e.RightDown = static_cast<uint8_t>(rd);
    e.MiddleDown = static_cast<uint8_t>(md), e.LeftUp = static_cast<uint8_t>(lu);
    e.RightUp = static_cast<uint8_t>(ru), e.MiddleUp = static_cast<uint8_t>(mu);
    return e;
  };
  // Flags 0xFF set all six button fields. Flags 1 | 2 | 16 set only left down (2) and right up
  // (16), and bit 0 sets none of them. The all-zero record must decode to a default-constructed
  // event.
  TReplayEvent a = flags(1, 1, 1, 1, 1, 1), b = flags(1, 0, 0, 0, 1, 0), c;
  a.X = 0x1234, a.Y = 0xABCD, a.Seconds = 999, a.Hundredths = 99;
  b.X = 7, b.Y = 9, b.Seconds = 300, b.Hundredths = 5;
  EXPECT_EQ(events[0], a);
  EXPECT_EQ(events[1], b);
  EXPECT_EQ(events[2], c);
  EXPECT_EQ(events[3].Seconds, 77);
}

}  // namespace
}  // namespace qv
