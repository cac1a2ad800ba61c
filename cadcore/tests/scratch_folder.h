#pragma once
// A folder of one test's own under the system's temporary folder: made
// unique by mkdtemp, so that suites running side by side (and two runs of
// one suite) never share files, and removed with the object.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

class Dw_Scratch_Folder {
 public:
  explicit Dw_Scratch_Folder(std::string const& stem) {
    std::string pattern = (std::filesystem::temp_directory_path() / (stem + "_XXXXXX")).string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    EXPECT_FALSE(path_.empty()) << "no scratch folder for " << stem;
  }
  ~Dw_Scratch_Folder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  Dw_Scratch_Folder(Dw_Scratch_Folder const&) = delete;
  Dw_Scratch_Folder& operator=(Dw_Scratch_Folder const&) = delete;

  std::filesystem::path const& path() const { return path_; }
  std::filesystem::path operator/(std::filesystem::path const& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};
