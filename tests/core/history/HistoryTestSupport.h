#pragma once
// Small helpers of the history tests: byte files and entries.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "history/HistoryFile.h"

namespace qv::test {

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

// A plausible game; the 3BV per second is derived.
inline THistoryEntry Game(uint8_t mode, uint16_t seconds, uint8_t hundredths, uint16_t bbbv = 30,
                          uint8_t day = 3, uint8_t style = 1) {
  THistoryEntry e;
  e.Day = day;
  e.Month = 7;
  e.Year = 2005;
  e.Hour = 14;
  e.Minute = 5;
  e.Second = 9;
  e.Seconds = seconds;
  e.Hundredths = hundredths;
  e.BBBV = bbbv;
  e.Mode = mode;
  e.Style = style;
  SetEntry3bvs(e);
  return e;
}

// Puts the entries into HistoryEntries as the list.
inline void SetHistory(const std::vector<THistoryEntry>& games) {
  ClearHistoryEntries();
  for (size_t i = 0; i < games.size(); ++i) HistoryEntries[i] = games[i];
  NoteHistoryChanged();
}

}  // namespace qv::test
