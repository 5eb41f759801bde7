/*
 * Checks the bounded readers, the writer that replaces a target through a temporary file, the
 * rename that refuses to overwrite and the numbered move-aside, all inside the fixture's temporary
 * folder. Each test makes files through At, calls one helper, then checks contents with Get and
 * counts the folder's entries with FileCount so that any leftover temporary file is caught.
 */
#include "base/SafeFile.h"

#include <gtest/gtest.h>

#include "support/Fakes.h"
#include "support/TestFiles.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

class SafeFileTest : public ::testing::Test {
 protected:
  test::TempDir dir;

  fs::path At(const char* name) const { return dir.path() / name; }
  std::string Get(const fs::path& file) {
    // Reads at most 1 << 20 = 1048576 bytes. A status other than Ok records a failure, but the
    // test goes on with whatever bytes came back.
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
  // whole is the status expected from ReadWholeFile and head the status expected from
  // ReadFileHead. For "five" with max 4, the whole read refuses with TooBig while the head read
  // returns the first four bytes, "1234". A folder reads as Failed, not Missing.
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
      {"folder", 9, TReadStatus::Failed, TReadStatus::Failed, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " max " + std::to_string(c.max));
    const auto whole = ReadWholeFile<std::vector<uint8_t>>(At(c.name), c.max);
    EXPECT_EQ(whole.status, c.whole);
    // The error text is empty exactly when the status is Ok.
    EXPECT_EQ(whole.error.empty(), c.whole == TReadStatus::Ok);
    const auto head = ReadFileHead<std::string>(At(c.name), c.max);
    EXPECT_EQ(head.status, c.head);
    EXPECT_EQ(head.bytes, c.headBytes);
  }
}

TEST_F(SafeFileTest, SafeWritesReplaceTheTargetAndLeaveNoTemporaryFile) {
  test::PutFileBytes(At("target"), "old");
  // Without a third argument the writer picks its own temporary file; the next call names it.
  ASSERT_TRUE(WriteFileSafely(At("target"), "new"));
  EXPECT_EQ(Get(At("target")), "new");
  ASSERT_TRUE(WriteFileSafely(At("target"), "newer", At("target.tmp")));
  EXPECT_EQ(Get(At("target")), "newer");
  // One entry means the temporary file of each write was consumed by the replace.
  EXPECT_EQ(FileCount(), 1u);
  // A target whose folder is missing fails without leaving anything behind.
  EXPECT_FALSE(WriteFileSafely(At("gone") / "target", "x"));
  // A temporary file that cannot be created also fails, and the target keeps "newer".
  EXPECT_FALSE(WriteFileSafely(At("target"), "x", At("gone") / "target.tmp"));
  EXPECT_EQ(Get(At("target")), "newer");
  EXPECT_EQ(FileCount(), 1u);
}

TEST_F(SafeFileTest, RenameNoReplaceNeverOverwrites) {
  test::PutFileBytes(At("a"), "a");
  test::PutFileBytes(At("b"), "b");
  EXPECT_FALSE(RenameNoReplace(At("a"), At("b")));
  // A refused rename reports EEXIST through errno and leaves both files untouched.
  EXPECT_EQ(errno, EEXIST);
  EXPECT_EQ(Get(At("b")), "b");
  EXPECT_TRUE(RenameNoReplace(At("a"), At("c")));
  EXPECT_FALSE(fs::exists(At("a")));
  EXPECT_EQ(Get(At("c")), "a");
}

TEST_F(SafeFileTest, MovedAsideCopiesTakeTheNextFreeNumber) {
  test::PutFileBytes(At("copy.dat"), "first");
  test::PutFileBytes(At("copy_2.dat"), "second");
  test::PutFileBytes(At("data"), "third");
  fs::path moved;
  std::string error;
  // With copy.dat and copy_2.dat already taken, the file lands on copy_3.dat and neither existing
  // copy is touched.
  ASSERT_TRUE(MoveAsideUnique(At("data"), "copy", ".dat", moved, error)) << error;
  EXPECT_EQ(moved, At("copy_3.dat"));
  EXPECT_EQ(Get(moved), "third");
  EXPECT_EQ(Get(At("copy.dat")), "first");
  EXPECT_EQ(Get(At("copy_2.dat")), "second");
  // data was moved away by the first call, so the second call fails and explains why in error.
  EXPECT_FALSE(MoveAsideUnique(At("data"), "copy", ".dat", moved, error));
  EXPECT_NE(error.find("cannot move aside"), std::string::npos) << error;
}

}  // namespace
}  // namespace qv
