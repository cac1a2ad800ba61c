#pragma once
// A drawing file mapped read-only into memory, so that a reader walks its
// bytes where they lie instead of copying them. Pages already read can be
// handed back to the system as the reader goes, which keeps a large file
// from staying in memory while the drawing it made is being built.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

class MappedFile {
 public:
  MappedFile() = default;
  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  // Maps a regular file (an empty one maps to no bytes). False, with the
  // reason in error(), when it cannot be opened, is not a regular file or
  // cannot be mapped; an earlier mapping is dropped first either way.
  bool Open(const std::filesystem::path& path);
  void Close();

  std::string_view bytes() const { return {data_, size_}; }
  const std::string& error() const { return error_; }

  // The pages wholly before `offset` are not needed any more; reading them
  // again still works (they come back from the file).
  void Release(std::size_t offset);

 private:
  const char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t released_ = 0;
  std::string error_;
};
