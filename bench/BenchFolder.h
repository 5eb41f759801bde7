#pragma once
// The benchmarks' folders: each a new folder under the temporary folder
// (TMPDIR honoured) with a name no other run shares, removed with everything
// in it when the benchmark is done with it.

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace qv::bench {

// A new folder under the temporary folder, named after the prefix; empty on
// failure.
inline std::filesystem::path NewBenchFolder(const std::string& prefix) {
  std::error_code error;
  const std::filesystem::path tmp = std::filesystem::temp_directory_path(error);
  if (error) return {};
  std::string name = (tmp / (prefix + "XXXXXX")).string();
  return mkdtemp(name.data()) != nullptr ? std::filesystem::path(name) : std::filesystem::path();
}

// Removes the folder and what it holds; quiet when it is already gone.
inline void RemoveBenchFolder(const std::filesystem::path& folder) {
  std::error_code ignored;
  if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
}

// A new folder for as long as the object lives.
class TBenchFolder {
 public:
  explicit TBenchFolder(const std::string& prefix) : path_(NewBenchFolder(prefix)) {}
  ~TBenchFolder() { RemoveBenchFolder(path_); }
  TBenchFolder(const TBenchFolder&) = delete;
  TBenchFolder& operator=(const TBenchFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  bool Made() const { return !path_.empty(); }

 private:
  std::filesystem::path path_;
};

}  // namespace qv::bench
