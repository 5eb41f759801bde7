/*
 * Tests the history commands that copy, restore and clear the history file in the program folder.
 * A fixed local time makes the timestamped copy names predictable, and File builds a valid file
 * from the markers plus encoded games. Restore and clear first keep the current file under a new
 * name, adding _2, _3 and so on when a copy of that name already exists, so no earlier copy is
 * overwritten. A refused or failed command changes neither the file, the folder nor the listed
 * games.
 */
#include "history/HistoryBackup.h"

#include <filesystem>
#include <vector>

#include "base/Options.h"
#include "core/history/HistoryTestSupport.h"
#include "support/Fakes.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::WriteBytes;

class HistoryBackupTest : public test::CoreTest {
 protected:
  // History files live under LastPath, so pointing it at the temporary folder keeps every copy
  // inside it.
  void SetUp() override {
    CoreTest::SetUp();
    Options.LastPath = home.path().string();
    localTime.now = {2005, 7, 3, 0, 14, 5, 9, 0};
  }
  // Markers come first, then each game's 14-byte record in the order given.
  static std::vector<uint8_t> File(std::initializer_list<THistoryEntry> games) {
    std::vector<uint8_t> bytes = test::Markers();
    for (const THistoryEntry& e : games) test::Append(bytes, EncodeHistoryRecord(e));
    return bytes;
  }
  fs::path Dat() const { return home.path() / "history.dat"; }
  size_t FileCount() const {
    return static_cast<size_t>(std::distance(fs::directory_iterator(home.path()), fs::directory_iterator()));
  }
};

// Backup and restore name their copies in two different formats built from the same local time.
TEST_F(HistoryBackupTest, NamesOfTheCopies) {
  EXPECT_EQ(HistoryBackupName(localTime.now), "history_backup_14h5m9s-3d7m2005y.dat");
  EXPECT_EQ(RestoreBackupName(localTime.now), "history_backup_14-5-9_3-7-2005.dat");
}

TEST_F(HistoryBackupTest, BackupCopiesTheFileByteForByte) {
  const auto bytes = File({test::Game(0, 12, 47, 31)});
  WriteBytes(Dat(), bytes);
  const fs::path target = home.path() / "mine.dat";
  EXPECT_EQ(BackupHistoryTo(target).state, THistoryCommandState::Done);
  EXPECT_EQ(ReadBytes(target), bytes);
  fs::remove(Dat());
  // With no history file there is nothing to copy: the command fails and creates no target file.
  const THistoryCommandResult missing = BackupHistoryTo(home.path() / "other.dat");
  EXPECT_EQ(missing.state, THistoryCommandState::Failed);
  EXPECT_FALSE(fs::exists(home.path() / "other.dat"));
  // A target through a regular file fails for root too.
  WriteBytes(Dat(), bytes);
  // The target's folder is a regular file, so the path cannot be created whatever the process's
  // permissions are.
  EXPECT_EQ(BackupHistoryTo(target / "x.dat").state, THistoryCommandState::Failed);
}

TEST_F(HistoryBackupTest, ARefusedRestoreChangesNothing) {
  const auto current = File({test::Game(0, 12, 47, 31)});
  WriteBytes(Dat(), current);
  std::vector<uint8_t> broken = File({test::Game(1, 40, 0, 100)});
  broken[20] ^= 1;
  WriteBytes(home.path() / "broken.dat", broken);
  WriteBytes(home.path() / "short.dat", {1, 2, 3});
  fs::create_directory(home.path() / "cfg");
  WriteBytes(home.path() / "cfg" / "quorvex.dat", File({}));  // valid content, but the configuration's name
  // The file count is taken before the refusals, to show that a refused restore keeps no copy of
  // the current file.
  const size_t files = FileCount();
  for (const char* name : {"broken.dat", "short.dat", "cfg/quorvex.dat", "missing.dat"}) {
    EXPECT_EQ(RestoreHistoryFrom(home.path() / name).state, THistoryCommandState::Refused) << name;
    EXPECT_EQ(ReadBytes(Dat()), current) << name;
    EXPECT_EQ(FileCount(), files) << name;
  }
  // Across all four refused files, only one corruption message reaches the player.
  EXPECT_EQ(view.infos, std::vector<std::string>{"History file manual corruption detected"});
}

TEST_F(HistoryBackupTest, RestoreKeepsTheCurrentFileFirstAndNeverOverACopy) {
  const auto current = File({test::Game(0, 12, 47, 31)});
  const auto chosen = File({test::Game(1, 40, 0, 100), test::Game(2, 90, 0, 150)});
  WriteBytes(Dat(), current);
  WriteBytes(home.path() / "history_backup_14-5-9_3-7-2005.dat", {7});  // an earlier copy
  WriteBytes(home.path() / "old.dat", chosen);
  const THistoryCommandResult r = RestoreHistoryFrom(home.path() / "old.dat");
  ASSERT_EQ(r.state, THistoryCommandState::Done);
  // The plain timestamped name is taken by the earlier copy, so the kept current file gets the _2
  // suffix.
  EXPECT_EQ(r.kept.filename(), "history_backup_14-5-9_3-7-2005_2.dat");
  EXPECT_EQ(ReadBytes(r.kept), current);
  EXPECT_EQ(ReadBytes(home.path() / "history_backup_14-5-9_3-7-2005.dat"), std::vector<uint8_t>{7});
  EXPECT_EQ(ReadBytes(Dat()), chosen);
  // Restoring the current file itself keeps it (and a copy).
  const THistoryCommandResult self = RestoreHistoryFrom(Dat());
  EXPECT_EQ(self.state, THistoryCommandState::Done);
  EXPECT_EQ(ReadBytes(Dat()), chosen);
  EXPECT_EQ(self.kept.filename(), "history_backup_14-5-9_3-7-2005_3.dat");
}

TEST_F(HistoryBackupTest, ClearKeepsACopyAndLeavesAnEmptyFileAndList) {
  const auto current = File({test::Game(0, 12, 47, 31)});
  WriteBytes(Dat(), current);
  test::SetHistory({test::Game(0, 12, 47, 31)});
  const THistoryCommandResult r = ClearHistory();
  ASSERT_EQ(r.state, THistoryCommandState::Done);
  EXPECT_EQ(r.kept.filename(), "history_backup_14h5m9s-3d7m2005y.dat");
  EXPECT_EQ(ReadBytes(r.kept), current);
  EXPECT_TRUE(fs::exists(Dat()));
  // Clearing leaves an empty file rather than removing it.
  EXPECT_EQ(fs::file_size(Dat()), 0u);
  // A zero Day in the first entry shows the list was emptied along with the file.
  EXPECT_EQ(HistoryEntries[0].Day, 0);
  // A second clear in the same second keeps the (empty) file under a new name.
  EXPECT_EQ(ClearHistory().kept.filename(), "history_backup_14h5m9s-3d7m2005y_2.dat");
}

TEST_F(HistoryBackupTest, ClearStopsWhenTheCopyCannotBeKept) {
  // A history.dat that is a folder cannot be read: nothing is cleared.
  fs::create_directory(Dat());
  test::SetHistory({test::Game(0, 12, 47, 31)});
  EXPECT_EQ(ClearHistory().state, THistoryCommandState::Failed);
  // The listed game still has its day, so the list was left as it was when the copy could not be
  // made.
  EXPECT_EQ(HistoryEntries[0].Day, 3);
  EXPECT_TRUE(fs::is_directory(Dat()));
}

}  // namespace
}  // namespace qv
