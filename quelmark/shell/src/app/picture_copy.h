#pragma once
// The converted copy of a picture file the picture road reads: one file in
// a folder only this user can enter (mkdtemp makes it 0700), made in the
// system's temporary folder, removed with its content when the object
// goes, whatever happened meanwhile.
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

class PrivatePictureCopy {
 public:
  PrivatePictureCopy() {
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) return;
    std::string pattern = (base / "quelmark-picture-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) folder_ = pattern;
  }
  ~PrivatePictureCopy() {
    std::error_code ec;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
  }
  PrivatePictureCopy(const PrivatePictureCopy&) = delete;
  PrivatePictureCopy& operator=(const PrivatePictureCopy&) = delete;

  bool ok() const { return !folder_.empty(); }
  std::string File() const { return (folder_ / "picture.bmp").string(); }

 private:
  std::filesystem::path folder_;
};
