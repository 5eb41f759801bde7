#pragma once
// A folder on a small file system that is full, for the superuser too: a
// write of any byte into it fails (ENOSPC), while empty files and folders can
// still be made, as on a real full disk.

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <vector>

#include "support/TestFiles.h"

namespace qv::test {

class TFullFolder {
 public:
  // Makes the folder (created when missing) full: a tmpfs of 64 KB mounted
  // there in a mount namespace of this process's own and filled. Where no
  // file system can be mounted (no privilege), a file-size limit of 0 bytes
  // stands in: every write of a byte fails (EFBIG), empty files can be made.
  explicit TFullFolder(std::filesystem::path folder) : folder_(std::move(folder)) {
    std::filesystem::create_directories(folder_);
    mounted_ = ::unshare(CLONE_NEWNS) == 0 &&
               ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
               ::mount("tmpfs", folder_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,mode=0755") == 0;
    if (mounted_)
      Fill();
    else
      limit_.emplace(0);
  }
  ~TFullFolder() {
    limit_.reset();
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
  }
  TFullFolder(const TFullFolder&) = delete;
  TFullFolder& operator=(const TFullFolder&) = delete;

  const std::filesystem::path& path() const { return folder_; }
  // Whether a real file system is full (else the file-size limit stands in).
  bool Mounted() const { return mounted_; }
  // Makes room: later writes succeed.
  void Free() {
    limit_.reset();
    std::error_code ignored;
    std::filesystem::remove(Filler(), ignored);
  }
  // The file that fills the file system, to be left out of a look at the folder.
  std::filesystem::path Filler() const { return folder_ / ".filler"; }

 private:
  void Fill() {
    const int fd = ::open(Filler().c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    const std::vector<char> block(4096, 'f');
    while (fd >= 0 && ::write(fd, block.data(), block.size()) > 0) {
    }
    if (fd >= 0) ::close(fd);
  }

  std::filesystem::path folder_;
  bool mounted_ = false;
  std::optional<TFileSizeLimit> limit_;
};

}  // namespace qv::test
