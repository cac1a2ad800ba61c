#pragma once
// Replacing a file whole: the new content goes into a fresh file in the same
// folder, which one rename puts in the old one's place at the end, so that a
// crash, a power cut or a full disk leaves either the old file or the new
// one complete, never a cut one. The new file keeps the old one's
// permissions and owner; a symbolic link stays a link and the file it names
// is replaced. A file we may not write is refused, though the folder would
// let the rename replace it.
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

class FileReplacement {
 public:
  // Makes the new file beside `path`'s target; ok() says whether it could.
  explicit FileReplacement(const std::string& path);
  // Removes the new file unless Commit put it in place.
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // False once anything failed; the first failure's text is error().
  bool ok() const { return fd_ >= 0 && error_.empty(); }
  const std::string& error() const { return error_; }

  // Appends bytes; false (and nothing more is written) when the disk
  // refuses them.
  bool Write(const void* data, std::size_t size);
  bool Write(std::string_view bytes) { return Write(bytes.data(), bytes.size()); }
  // Syncs the new file, renames it over the target and syncs the folder;
  // false, with the old file in place, when any step fails.
  bool Commit();

 private:
  bool Fail(const char* what);

  std::string target_;
  std::string temp_;
  int fd_ = -1;
  std::string error_;
};

// The whole of `bytes` as the new content of `path`, through a replacement.
bool ReplaceFileWith(const std::string& path, std::string_view bytes);

}  // namespace platform
