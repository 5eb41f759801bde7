/*
 * Tests bounded file reads, reuse of a kept read buffer, clean-up of stale temporary files, and
 * the no-replace and replacing write helpers, each against a fresh temporary folder. Each test
 * builds its entries with the support helpers and calls one family of file functions. It then
 * checks the returned status or error as well as what the folder holds afterwards, so a failed or
 * abandoned write is seen to leave nothing behind. The fixture's Get reads a file back and
 * FileCount counts the folder's entries.
 */
#include "base/SafeFile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>

#include "support/BaseFakes.h"
#include "support/HostileFiles.h"
#include "support/TestFiles.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

class SafeFileTest : public ::testing::Test {
 protected:
  // A fresh folder for each test, since gtest builds a new fixture per test; FileCount relies on
  // it starting empty.
  test::TempDir dir;

  fs::path At(const char* name) const { return dir.path() / name; }
  std::string Get(const fs::path& file) {
    // The 1 MiB bound (1 << 20) is far above any file written here. A failed read is recorded but
    // does not stop the test, and the read's bytes are returned either way.
    const auto read = ReadWholeFile<std::string>(file, 1 << 20);
    EXPECT_EQ(read.status, TReadStatus::Ok) << file;
    return read.bytes;
  }
  // Entries in the folder, to see that no temporary file is left behind.
  size_t FileCount() const { return test::EntryCount(dir.path()); }
};

TEST_F(SafeFileTest, ReadsAreBoundedAndSayWhyTheyFailed) {
  test::PutFileBytes(At("five"), "12345");
  fs::create_directory(At("folder"));
  // Each case gives a file and a bound, the status expected from a whole read and from a head
  // read, and the bytes the head read should yield.
  struct Case {
    const char* name;
    uint64_t max;
    TReadStatus whole;
    TReadStatus head;
    std::string headBytes;
  } cases[] = {
      {"five", 5, TReadStatus::Ok, TReadStatus::Ok, "12345"},
      {"five", 4, TReadStatus::TooBig, TReadStatus::Ok, "1234"},
      {"missing", 9, TReadStatus::Missing, TReadStatus::Missing, ""},
      {"folder", 9, TReadStatus::NotRegular, TReadStatus::NotRegular, ""},
  };
  // The bound means different things to the two reads: with max 4 the five-byte file is TooBig as
  // a whole but gives a head of "1234", while a missing file or a folder fails both reads.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " max " + std::to_string(c.max));
    const auto whole = ReadWholeFile<std::vector<uint8_t>>(At(c.name), c.max);
    EXPECT_EQ(whole.status, c.whole);
    // The error message is empty exactly when the whole read succeeded.
    EXPECT_EQ(whole.error.message.empty(), c.whole == TReadStatus::Ok);
    const auto head = ReadFileHead<std::string>(At(c.name), c.max);
    EXPECT_EQ(head.status, c.head);
    EXPECT_EQ(head.bytes, c.headBytes);
  }
}

// Every hostile kind is made at the same path, read both ways, checked, then removed so the next
// kind can take the path.
TEST_F(SafeFileTest, HostileEntriesAreRefusedAtOnceAndLeftAsTheyAre) {
  for (test::THostile kind : test::AllHostileKinds()) {
    SCOPED_TRACE(test::HostileName(kind));
    const fs::path path = dir.path() / "hostile";
    ASSERT_TRUE(test::MakeHostile(kind, path));
    // A fingerprint taken before the reads shows afterwards that neither read changed the entry.
    const std::string before = test::HostileFingerprint(path);
    // The reads are timed together: a read that opened a pipe and waited for a writer would blow
    // the five-second limit.
    const auto start = std::chrono::steady_clock::now();
    const auto whole = ReadWholeFile<std::string>(path, 1 << 20);
    const auto head = ReadFileHead<std::string>(path, 16);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));  // never waits for a writer
    EXPECT_NE(whole.status, TReadStatus::Ok);
    EXPECT_FALSE(whole.error.message.empty());
    EXPECT_TRUE(whole.bytes.empty());
    // The sparse file claims a size above the bound, so the whole read is TooBig and its message
    // names the bound, 1048576 = 1 << 20. Its first 16 bytes lie in a hole and read as zeros.
    if (kind == test::THostile::Sparse2GB) {
      EXPECT_EQ(whole.status, TReadStatus::TooBig);
      EXPECT_NE(whole.error.message.find("larger than 1048576 bytes"), std::string::npos)
          << whole.error.message;
      EXPECT_EQ(head.bytes, std::string(16, '\0'));  // a head of a large file is fine
    } else {
      EXPECT_NE(head.status, TReadStatus::Ok);
    }
    // Pipes, folders and endless devices are refused as non-regular before any byte is read.
    if (kind == test::THostile::Pipe || kind == test::THostile::Folder ||
        kind == test::THostile::EndlessDevice) {
      EXPECT_NE(whole.error.message.find("is not a regular file"), std::string::npos) << whole.error.message;
    }
    EXPECT_EQ(test::HostileFingerprint(path), before);
    // remove_all also handles the folder kind, which a plain file removal would not.
    fs::remove_all(path);
  }
  // Files that claim no size (as those of /proc do) are read to their end, within the bound.
  const auto proc = ReadWholeFile<std::string>("/proc/self/status", 1 << 20);
  ASSERT_EQ(proc.status, TReadStatus::Ok) << proc.error.message;
  EXPECT_NE(proc.bytes.find("Name:"), std::string::npos);
  // A bound of 8 still gives TooBig although the file claims no size, so the bound applies to the
  // bytes actually read.
  EXPECT_EQ(ReadWholeFile<std::string>("/proc/self/status", 8).status, TReadStatus::TooBig);
}

// A kept buffer is read into again without new storage: a shorter file
// leaves nothing of the longer one visible, a refused read leaves it empty,
// and a file that needs more room still arrives whole.
TEST_F(SafeFileTest, AKeptBufferIsReusedAndHoldsOnlyTheLastFile) {
  // The sizes are chosen so that "small" and "large" fit the storage the first read allocates,
  // while "larger" does not. Its distinct first and last bytes would expose a cut or shifted copy.
  const std::string large(300000, 'L');
  std::string larger(700000, 'M');
  larger[0] = 'a', larger.back() = 'z';
  test::PutFileBytes(At("large"), large);
  test::PutFileBytes(At("small"), "small");
  test::PutFileBytes(At("larger"), larger);
  TReadBuffer buffer;
  ASSERT_EQ(ReadWholeFileInto(At("large"), 1 << 20, buffer), TReadStatus::Ok);
  EXPECT_EQ(buffer.View(), large);
  // Storage and capacity are taken after the first 300000-byte read, so that each step can check
  // nothing was reallocated.
  const uint8_t* storage = buffer.data();
  const size_t capacity = buffer.capacity();
  struct Step {
    const char* name;
    TReadStatus status;
    std::string bytes;
  } steps[] = {{"small", TReadStatus::Ok, "small"},
               {"large", TReadStatus::Ok, large},
               {"missing", TReadStatus::Missing, ""},
               {"large", TReadStatus::Ok, large}};
  // In order: a short file after a long one must show only its own five bytes, a missing file must
  // leave the buffer empty with an error, and the long file must come back into the same storage.
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    TError error;
    EXPECT_EQ(ReadWholeFileInto(At(step.name), 1 << 20, buffer, &error), step.status);
    EXPECT_EQ(buffer.View(), step.bytes);
    EXPECT_EQ(error.message.empty(), step.status == TReadStatus::Ok);
    EXPECT_EQ(buffer.data(), storage);
    EXPECT_EQ(buffer.capacity(), capacity);
  }
  // 700000 bytes over a 500000 bound are refused, and the buffer is left empty rather than holding
  // the earlier file.
  EXPECT_EQ(ReadWholeFileInto(At("larger"), 500000, buffer), TReadStatus::TooBig);
  EXPECT_EQ(buffer.size(), 0u);
  // With room allowed, the buffer may grow, and the file must then arrive whole; storage is no
  // longer compared.
  ASSERT_EQ(ReadWholeFileInto(At("larger"), 1 << 20, buffer), TReadStatus::Ok);
  EXPECT_EQ(buffer.View(), larger);
  // A head read into the kept buffer replaces its contents with only the first four bytes: 'a' and
  // three 'M'.
  ASSERT_EQ(ReadFileHeadInto(At("larger"), 4, buffer), TReadStatus::Ok);
  EXPECT_EQ(buffer.View(), "aMMM");
}

// Only files named with the ".qv-" prefix and ".tmp" suffix count, in subfolders too. The one
// under an exclusive flock is treated as being written, "keep.tmp" lacks the prefix and the ".qv-"
// folder is no file, so 2 of the five entries go.
TEST_F(SafeFileTest, StaleTemporaryFilesGoAtStartUpButOnesBeingWrittenStay) {
  const fs::path sub = dir.path() / "sub";
  fs::create_directory(sub);
  test::PutFileBytes(At(".qv-aaaaaa.tmp"), "crashed");
  test::PutFileBytes(sub / ".qv-bbbbbb.tmp", "crashed");
  test::PutFileBytes(At(".qv-cccccc.tmp"), "being written");
  test::PutFileBytes(At("keep.tmp"), "not ours");
  fs::create_directory(At(".qv-dddddd.tmp"));  // not a file: left alone
  // The lock is held on a separate descriptor for the whole first clean-up, as a writing process
  // would hold it.
  const int busy = ::open(At(".qv-cccccc.tmp").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(::flock(busy, LOCK_EX), 0);
  EXPECT_EQ(RemoveStaleTemporaryFiles(dir.path()), 2);
  ::close(busy);
  EXPECT_FALSE(fs::exists(At(".qv-aaaaaa.tmp")));
  EXPECT_FALSE(fs::exists(sub / ".qv-bbbbbb.tmp"));
  EXPECT_TRUE(fs::exists(At(".qv-cccccc.tmp")));
  EXPECT_TRUE(fs::exists(At("keep.tmp")));
  EXPECT_TRUE(fs::exists(At(".qv-dddddd.tmp")));
  // Closing the descriptor released the lock, so a second clean-up finds exactly the one file it
  // skipped.
  EXPECT_EQ(RemoveStaleTemporaryFiles(dir.path()), 1);
}

TEST_F(SafeFileTest, PreparedFilesAreNamedOnlyWhenPlaced) {
  {
    // The prepared file goes out of scope unplaced; the count below shows it left no name and no
    // temporary file in the folder.
    std::optional<TPreparedFile> dropped = PrepareFileBeside(At("never"), "abandoned");
    ASSERT_TRUE(dropped);
  }
  EXPECT_EQ(FileCount(), 0u);  // a file never placed leaves nothing
  test::PutFileBytes(At("taken"), "old");
  std::optional<TPreparedFile> file = PrepareFileBeside(At("taken"), "new");
  ASSERT_TRUE(file);
  TError taken;
  // Placing onto an existing name fails with EEXIST, both in errno and in the TError code, and
  // keeps the old contents, which the checks below show.
  EXPECT_FALSE(file->PlaceNew(At("taken"), &taken));
  EXPECT_EQ(errno, EEXIST);
  EXPECT_EQ(taken.code, EEXIST);
  fs::create_symlink("nowhere", At("dangling"));
  EXPECT_FALSE(file->PlaceNew(At("dangling")));  // a dangling link is a taken name
  // The same prepared file can still be placed after failed attempts.
  EXPECT_TRUE(file->PlaceNew(At("free")));
  EXPECT_EQ(Get(At("free")), "new");
  EXPECT_EQ(Get(At("taken")), "old");
  EXPECT_TRUE(WriteNewFile(At("second"), "2"));
  EXPECT_FALSE(WriteNewFile(At("second"), "3", &taken));
  EXPECT_EQ(taken.code, EEXIST);
  EXPECT_EQ(Get(At("second")), "2");
  // taken, dangling, free and second: four entries and nothing temporary.
  EXPECT_EQ(FileCount(), 4u);
}

// Two replacements in a row, with a single entry afterwards, show each write's temporary file was
// renamed over the target and not left aside.
TEST_F(SafeFileTest, SafeWritesReplaceTheTargetAndLeaveNoTemporaryFile) {
  test::PutFileBytes(At("target"), "old");
  ASSERT_TRUE(WriteFileSafely(At("target"), "new"));
  EXPECT_EQ(Get(At("target")), "new");
  ASSERT_TRUE(WriteFileSafely(At("target"), "newer"));
  EXPECT_EQ(Get(At("target")), "newer");
  EXPECT_EQ(FileCount(), 1u);
  // A target whose folder is missing fails without leaving anything behind.
  TError error;
  EXPECT_FALSE(WriteFileSafely(At("gone") / "target", "x", &error));
  // The error message names the missing folder, and the existing target in the test folder is
  // untouched.
  EXPECT_NE(error.message.find("gone"), std::string::npos) << error.message;
  EXPECT_EQ(Get(At("target")), "newer");
  EXPECT_EQ(FileCount(), 1u);
}

TEST_F(SafeFileTest, RenameNoReplaceNeverOverwrites) {
  test::PutFileBytes(At("a"), "a");
  test::PutFileBytes(At("b"), "b");
  TError taken;
  // The rename fails when the destination exists, reports EEXIST in errno and in the code, and
  // leaves both files in place.
  EXPECT_FALSE(RenameNoReplace(At("a"), At("b"), &taken));
  EXPECT_EQ(errno, EEXIST);
  EXPECT_EQ(taken.code, EEXIST);
  EXPECT_EQ(Get(At("b")), "b");
  EXPECT_TRUE(RenameNoReplace(At("a"), At("c")));
  EXPECT_FALSE(fs::exists(At("a")));
  EXPECT_EQ(Get(At("c")), "a");
}

// With "copy.dat" and "copy_2.dat" taken, the next free name is "copy_3.dat", and the taken copies
// keep their contents.
TEST_F(SafeFileTest, MovedAsideCopiesTakeTheNextFreeNumber) {
  test::PutFileBytes(At("copy.dat"), "first");
  test::PutFileBytes(At("copy_2.dat"), "second");
  test::PutFileBytes(At("data"), "third");
  fs::path moved;
  TError error;
  ASSERT_TRUE(MoveAsideUnique(At("data"), "copy", ".dat", moved, &error)) << error.message;
  EXPECT_EQ(moved, At("copy_3.dat"));
  EXPECT_EQ(Get(moved), "third");
  EXPECT_EQ(Get(At("copy.dat")), "first");
  EXPECT_EQ(Get(At("copy_2.dat")), "second");
  // "data" was moved by the first call, so the second has nothing to move and reports why.
  EXPECT_FALSE(MoveAsideUnique(At("data"), "copy", ".dat", moved, &error));
  EXPECT_NE(error.message.find("cannot move aside"), std::string::npos) << error.message;
}

}  // namespace
}  // namespace qv
