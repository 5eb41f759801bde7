/*
 * Checks the start-up system report. Memory text with MemTotal/MemAvailable lines, os-release
 * files and keyboard files are parsed into facts. The memory, time-zone and date lines are
 * formatted from those facts. The report lines are assembled in a fixed order, and absent facts
 * are dropped. The last test runs StartDebugProtocol, which discards earlier log lines and logs
 * the report; it writes a protocol file only when DebugMode is set.
 */
#include "shell/SystemReport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/DebugProtocol.h"
#include "base/Options.h"
#include "support/Fakes.h"

namespace qv {
namespace {

using SystemReportTest = test::CoreTest;

// One mebibyte, 1024 * 1024, so the expected byte counts below read as whole megabytes.
constexpr uint64_t kMiB = 1048576;

TEST_F(SystemReportTest, MemInfoIsReadIn64BitBytes) {
  const char* big =
      "MemTotal:       67108864 kB\n"
      "MemFree:         1000000 kB\n"
      "MemAvailable:    5242880 kB\n"
      "Buffers:          123456 kB\n";
  // 67108864 kB times 1024 is 2^36 bytes, more than a 32-bit count holds, so the parsed totals
  // must be 64-bit byte counts.
  const auto mem = ParseMemInfo(big);
  ASSERT_TRUE(mem);
  EXPECT_EQ(mem->totalBytes, 64ull * 1024 * kMiB);
  EXPECT_EQ(mem->availableBytes, 5ull * 1024 * kMiB);
  // Megabytes are printed with a comma as the decimal separator: 5242880 kB is 5120 MB and
  // 67108864 kB is 65536 MB.
  EXPECT_EQ(MemoryLine(*mem), "memory    | 5120,0 of 65536,0 MB RAM free");

  // Older kernels have no MemAvailable: the free memory is taken.
  const auto old = ParseMemInfo("MemTotal: 2048 kB\nMemFree: 1536 kB\n");
  ASSERT_TRUE(old);
  EXPECT_EQ(old->availableBytes, 1536u * 1024);
}

TEST_F(SystemReportTest, MalformedMemInfoGivesNothing) {
  // Each input must fail: empty text, no MemTotal, a non-numeric value, a unit other than kB, a
  // number too big for 64 bits, and 18014398509481984 kB. That last value is 2^54 kB, so it fits
  // in 64 bits but overflows when scaled by 1024 to bytes.
  for (const char* text : {"", "MemFree: 100 kB\n", "MemTotal: lots kB\n", "MemTotal: 100 MB\n",
                           "MemTotal: 99999999999999999999 kB\n", "MemTotal: 18014398509481984 kB\n"})
    EXPECT_FALSE(ParseMemInfo(text)) << text;
}

TEST_F(SystemReportTest, MemoryLineCutsToOneDecimal) {
  struct Case {
    uint64_t available, total;
    const char* line;
  };
  // Values are cut, not rounded: one byte short of 1 MiB shows 0,9. 5 << 32 bytes is 5 * 4096 =
  // 20480 MB. A zero total is still printed as 0,0.
  const Case cases[] = {
      {kMiB - 1, kMiB, "memory    | 0,9 of 1,0 MB RAM free"},
      {10 * kMiB - 1, 10 * kMiB, "memory    | 9,9 of 10,0 MB RAM free"},
      {kMiB + kMiB / 2, 5ull << 32, "memory    | 1,5 of 20480,0 MB RAM free"},
      {(20000 * kMiB) + kMiB - 1, 0, "memory    | 20000,9 of 0,0 MB RAM free"},
  };
  for (const Case& c : cases) EXPECT_EQ(MemoryLine({c.total, c.available}), c.line);
}

TEST_F(SystemReportTest, TimeZoneLineSignIsTheBiasReversed) {
  // The bias is in minutes, with the sign opposite to the GMT offset: -330 gives +5:30, and a zero
  // bias prints as -0:00. Minutes always take two digits.
  const std::pair<int, const char*> cases[] = {{0, "(GMT -0:00)"},   {-60, "(GMT +1:00)"},
                                               {345, "(GMT -5:45)"}, {-330, "(GMT +5:30)"},
                                               {300, "(GMT -5:00)"}, {-765, "(GMT +12:45)"}};
  for (const auto& [bias, suffix] : cases)
    EXPECT_EQ(TimeZoneLine("CET", bias), std::string("timezone  | CET ") + suffix);
}

TEST_F(SystemReportTest, ReportDateNamesTheWeekday) {
  // The date takes year, month, day and a weekday index where 0 is Sun and 5 is Fri. Day and month
  // are padded to two digits, and a trailing comma is kept.
  EXPECT_EQ(ReportDate({2024, 3, 15, 5}), "Fri, 15.03.2024,");
  EXPECT_EQ(ReportDate({2024, 2, 29, 4}), "Thi, 29.02.2024,");
  EXPECT_EQ(ReportDate({2006, 1, 1, 0}), "Sun, 01.01.2006,");
  EXPECT_EQ(ReportDate({2000, 3, 6, 1}), "Mon, 06.03.2000,");
}

TEST_F(SystemReportTest, OsReleaseAndKeyboardFiles) {
  // PRETTY_NAME wins over NAME and its quotes are stripped; unquoted values are read as they are.
  EXPECT_EQ(ParseOsReleaseName("NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"),
            "Debian GNU/Linux 12 (bookworm)");
  EXPECT_EQ(ParseOsReleaseName("ID=arch\nNAME=Arch\n"), "Arch");
  // With neither key present there is no name.
  EXPECT_FALSE(ParseOsReleaseName("ID=x\n"));
  EXPECT_EQ(ParseKeyboardLayout("XKBMODEL=\"pc105\"\nXKBLAYOUT=\"de\"\n"), "de");
  // An empty XKBLAYOUT counts as no layout.
  EXPECT_FALSE(ParseKeyboardLayout("XKBLAYOUT=\"\"\n"));
}

TEST_F(SystemReportTest, ReportLinesInOrderAndMissingFactsLeftOut) {
  TSystemFacts facts;
  facts.memory = TMemoryStatus{8 * 1024 * kMiB, 3 * 1024 * kMiB};
  facts.platform = "Linux 6.1.0 (x86_64), Debian GNU/Linux 12 (bookworm)";
  facts.timeZoneName = "CET";
  facts.timeZoneBias = -60;
  facts.language = "de_DE.UTF-8, keyboard de";
  facts.processId = 0x1A2B;
  // The date argument here also carries time fields after the weekday, while the date line shows
  // only the date part.
  const auto lines = StartUpReportLines(facts, {2024, 3, 15, 5, 14, 30, 15, 250});
  ASSERT_EQ(lines.size(), 13u);
  EXPECT_EQ(lines[0], "website   | https://quorvex.example.org/");  // the address used everywhere
  EXPECT_EQ(lines[1].rfind("license   | ", 0), 0u);
  EXPECT_EQ(lines[2], "program   | Gridprowler Quorvex 0.43 demo");
  EXPECT_EQ(lines[3], "--------- | ---");
  // The process id is written as 0x followed by eight upper-case hex digits.
  EXPECT_EQ(lines[4], "date      | Fri, 15.03.2024, process 0x00001A2B launched");
  EXPECT_EQ(lines[5], "cpu speed | run the command get_cpu_speed");
  EXPECT_EQ(lines[6], "memory    | 3072,0 of 8192,0 MB RAM free");
  EXPECT_EQ(lines[7], "platform  | Linux 6.1.0 (x86_64), Debian GNU/Linux 12 (bookworm)");
  EXPECT_EQ(lines[8], "timezone  | CET (GMT +1:00)");
  EXPECT_EQ(lines[9], "language  | de_DE.UTF-8, keyboard de");
  EXPECT_EQ(lines[10], "---");
  EXPECT_EQ(lines[11], "warp field stabilized. opening gate to the gridprowler world");
  EXPECT_EQ(lines[12], "---");

  facts.memory.reset();
  facts.platform.reset();
  // Without memory and platform those two lines drop out, leaving 11.
  EXPECT_EQ(StartUpReportLines(facts, {2024, 3, 15, 5}).size(), 11u);
}

TEST_F(SystemReportTest, StartingTheProtocolDropsEarlierLinesAndWritesTheReport) {
  // Protocol files go to the LastPath folder, here the test's home folder.
  Options.LastPath = home.path().string();
  DebugFormCreated = 0;
  DebugLog("lost");
  // Starting the protocol discards the line logged before it and creates the debug form.
  StartDebugProtocol();
  EXPECT_EQ(DebugFormCreated, 1);
  EXPECT_FALSE(DebugLogContains("lost"));
  // The last entry holds the report's first line after a 13-character prefix, while the newest
  // line is the closing separator.
  EXPECT_EQ(DebugProtocolEntries().back().substr(13, 12), "website   | ");
  EXPECT_EQ(NewestDebugLine(), "---");
  // With DebugMode off, nothing is written to disk.
  EXPECT_TRUE(std::filesystem::is_empty(home.path()));

  DebugMode = 1;
  StartDebugProtocol();
  // With DebugMode on, a closing line reports the save, and a file named after the program version
  // and the report time appears.
  EXPECT_EQ(NewestDebugLine(), "run debug mode. debug protocol saved.");
  EXPECT_TRUE(std::filesystem::exists(home.path() / "_Debug_GP_Quorvex_0.43 demo_14h30m_15d03m2024y.txt"));
  // Saving shows no info message in the view.
  EXPECT_TRUE(view.infos.empty());
}

}  // namespace
}  // namespace qv
