// A failed system call leaves its error number in the error every road
// passes on, from the file reads up to the commands that report it.
#include "base/Error.h"

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "base/Options.h"
#include "base/SafeFile.h"
#include "history/HistoryBackup.h"
#include "history/HistoryLock.h"
#include "history/StatisticsHtml.h"
#include "shell/DesktopIntegration.h"
#include "shell/StartUp.h"
#include "support/Fakes.h"
#include "support/TestFiles.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// Adds nothing to CoreTest; the cases use its home folder and its reset of shared state.
class ErrorCodesTest : public test::CoreTest {};

// SystemError builds "what: strerror(code)", keeps the code and leaves errno as it found it (EINTR
// here).
TEST(SystemErrorTest, SaysWhatFailedAndWhyAndKeepsErrno) {
  errno = EINTR;
  const TError error = SystemError("cannot open x", ENOENT);
  EXPECT_EQ(error.message, std::string("cannot open x: ") + std::strerror(ENOENT));
  EXPECT_EQ(error.code, ENOENT);
  EXPECT_EQ(errno, EINTR);
  TError filled;
  // With no code given, FailErrno takes errno, still EINTR. It returns false either way, so
  // callers can return its result.
  EXPECT_FALSE(FailErrno(&filled, "cannot lock y"));  // errno by default
  EXPECT_EQ(filled.code, EINTR);
  // A null target is accepted; only the false result remains.
  EXPECT_FALSE(FailErrno(nullptr, "nobody asked", EIO));
}

TEST_F(ErrorCodesTest, FailedSystemCallsKeepTheirErrorNumber) {
  // Paths below this regular file fail with ENOTDIR rather than ENOENT.
  const fs::path file = home.path() / "file";  // a file where a folder should be
  test::PutFileBytes(file, "x");
  test::PutFileBytes(home.path() / "history.dat", "");
  const fs::path missing = home.path() / "missing";
  // Adapts the out-parameter operations: it runs one with a fresh TError, expects it to fail and
  // returns what was filled in.
  const auto with = [](const std::function<bool(TError*)>& operation) {
    TError error;
    EXPECT_FALSE(operation(&error));
    return error;
  };
  struct Case {
    const char* operation;
    int code;
    std::function<TError()> fail;
  } cases[] = {
      {"open a missing file", ENOENT, [&] { return OpenForReading(missing, 10).error; }},
      {"read a missing file whole", ENOENT, [&] { return ReadWholeFile<std::string>(missing, 10).error; }},
      {"read a missing file's head", ENOENT,
       [&] { return ReadFileHead<std::vector<uint8_t>>(missing, 10).error; }},
      {"read a missing file into a buffer", ENOENT,
       [&] {
         TReadBuffer bytes;
         return with([&](TError* e) { return ReadWholeFileInto(missing, 10, bytes, e) == TReadStatus::Ok; });
       }},
      {"read below a file", ENOTDIR, [&] { return ReadWholeFile<std::string>(file / "f", 10).error; }},
      {"write into a missing folder", ENOENT,
       [&] { return with([&](TError* e) { return WriteFileSafely(missing / "f", "x", e); }); }},
      {"write a new file under a taken name", EEXIST,
       [&] { return with([&](TError* e) { return WriteNewFile(file, "x", e); }); }},
      {"lock the history in a missing folder", ENOENT,
       [&] {
         // The lock takes its folder from Options.LastPath. The loop restores that path before
         // each case, so this change does not leak.
         Options.LastPath = missing.string() + "/";
         const THistoryLock lock;
         return lock.Error();
       }},
      {"back up the history into a missing folder", ENOENT,
       [&] { return BackupHistoryTo(missing / "backup.dat").error; }},
      {"export the statistics into a missing folder", ENOENT,
       [&] { return with([&](TError* e) { return ExportStatisticsHtml(missing / "all.html", e); }); }},
      {"choose a program folder below a file", ENOTDIR,
       [&] {
         return with([&](TError* e) {
           // ChooseProgramFolder reports failure as an empty optional. Its first folder lies below
           // the file, hence ENOTDIR.
           return ChooseProgramFolder({(file / "home").string(), {}, {}, {}}, e).has_value();
         });
       }},
      {"register the replay type below a file", ENOTDIR,
       [&] {
         // Only the configuration folder lies below the file, so the failure comes from writing
         // there.
         const TXdgFolders folders{home.path(), home.path() / "data", file / "config", {}};
         return RegisterReplayFileTypeIn(folders, {home.path() / "quorvex", {}}).error;
       }},
      {"put a shortcut into a missing folder", ENOENT,
       [&] {
         return with(
             [&](TError* e) { return CreateDesktopShortcut(home.path() / "quorvex", missing / "Q", "", e); });
       }},
  };
  for (const Case& c : cases) {
    // Labels any failed expectation with the operation that produced it.
    SCOPED_TRACE(c.operation);
    Options.LastPath = home.path().string() + "/";
    const TError error = c.fail();
    // The message is printed on a mismatch, to show which call reported the wrong number.
    EXPECT_EQ(error.code, c.code) << error.message;
    EXPECT_FALSE(error.message.empty());
  }
}

}  // namespace
}  // namespace qv
