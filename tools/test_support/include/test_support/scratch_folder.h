#pragma once
// A folder of a test's own for the files it writes: made fresh under the
// system's temporary folder with a name no other process and no earlier
// folder has (mkdtemp), and removed with everything in it when the object
// goes. Tests never write to a fixed name there, and never change the
// working directory to get a place to write.
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace test_support {

class ScratchFolder {
 public:
  // `prefix` names the folder for a person looking at leftovers.
  explicit ScratchFolder(const std::string& prefix = "quelmark") {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      std::perror(("cannot make a scratch folder " + pattern).c_str());
      std::abort();
    }
    path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace test_support
