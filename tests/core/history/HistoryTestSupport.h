#pragma once
// Small helpers of the history tests: byte files and entries.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "base/Options.h"
#include "history/HistoryFile.h"
#include "support/Fakes.h"

namespace qv::test {

// A test that writes the history: the test's own folder is the program
// folder, and won games go to the history.
class HistoryFolderTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    Options.LastPath = home.path().string();
    Options.doHistoryLog = true;
  }
};

inline std::vector<uint8_t> ReadBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::filesystem::path& p, const std::vector<uint8_t>& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline void Append(std::vector<uint8_t>& bytes, const THistoryFileRecord& r) {
  bytes.insert(bytes.end(), r.begin(), r.end());
}

inline std::vector<uint8_t> Markers() {
  std::vector<uint8_t> bytes;
  for (const THistoryFileRecord& m : HistoryMarkerRecords()) Append(bytes, m);
  return bytes;
}

// An entry built field group by field group; every field not set is zero.
class TEntryBuilder {
 public:
  TEntryBuilder() = default;
  // Starts from the entry's fields.
  explicit TEntryBuilder(const THistoryEntry& from) : e_(from) {}
  TEntryBuilder& Level(uint8_t mode, uint8_t style) {
    e_.Mode = mode;
    e_.Style = style;
    return *this;
  }
  // The game clock as it stopped.
  TEntryBuilder& Clock(uint16_t seconds, uint8_t hundredths) {
    e_.Seconds = seconds;
    e_.Hundredths = hundredths;
    return *this;
  }
  TEntryBuilder& Bbbv(uint16_t bbbv) {
    e_.BBBV = bbbv;
    return *this;
  }
  // The 3BV per second as stored, whatever the clock and 3BV give.
  TEntryBuilder& Rate(uint8_t whole, uint8_t hundredths) {
    e_.BBBVSWhole = whole;
    e_.BBBVSHundredths = hundredths;
    return *this;
  }
  // The 3BV per second derived from the clock and 3BV.
  TEntryBuilder& DerivedRate() {
    SetEntry3bvs(e_);
    return *this;
  }
  TEntryBuilder& Date(uint8_t day, uint8_t month, uint16_t year) {
    e_.Day = day;
    e_.Month = month;
    e_.Year = year;
    return *this;
  }
  TEntryBuilder& TimeOfDay(uint8_t hour, uint8_t minute, uint8_t second) {
    e_.Hour = hour;
    e_.Minute = minute;
    e_.Second = second;
    return *this;
  }
  operator THistoryEntry() const { return e_; }

 private:
  THistoryEntry e_;
};

inline TEntryBuilder Entry() {
  return {};
}

// A plausible game; the 3BV per second is derived.
inline THistoryEntry Game(uint8_t mode, uint16_t seconds, uint8_t hundredths, uint16_t bbbv = 30,
                          uint8_t day = 3, uint8_t style = 1) {
  return Entry()
      .Date(day, 7, 2005)
      .TimeOfDay(14, 5, 9)
      .Clock(seconds, hundredths)
      .Bbbv(bbbv)
      .Level(mode, style)
      .DerivedRate();
}

// The entry with its finish at the given date and time of day.
inline THistoryEntry At(const THistoryEntry& e, uint8_t day, uint8_t month, uint16_t year, uint8_t hour = 12,
                        uint8_t minute = 0, uint8_t second = 0) {
  return TEntryBuilder(e).Date(day, month, year).TimeOfDay(hour, minute, second);
}

// Puts the entries into HistoryEntries as the list.
inline void SetHistory(const std::vector<THistoryEntry>& games) {
  ClearHistoryEntries();
  for (size_t i = 0; i < games.size(); ++i) HistoryEntries[i] = games[i];
  NoteHistoryChanged();
}

}  // namespace qv::test
