#pragma once
// A file written beside its target and put in its place only when every
// byte reached the disk: a writer that fails half-way (a full disk, a
// vanished folder) leaves the old file as it was and no partial one. The
// temporary file lives in the target's folder, so the final rename never
// crosses file systems.
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

class ReplacingFile {
 public:
  ReplacingFile() = default;
  // Removes the temporary file unless Commit succeeded.
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // Creates the temporary file for `target`; false with error() set.
  bool Open(const std::filesystem::path& target);
  // Buffered; a failed write is remembered and reported by Commit.
  void Write(std::string_view bytes);
  // Flushes, syncs and closes the temporary file, then renames it onto the
  // target (taking the target's permissions when it existed). False, with
  // error() set and the target untouched, when any step failed.
  bool Commit();

  const std::string& error() const { return error_; }

 private:
  void Fail(const std::string& what);

  std::filesystem::path target_;
  std::filesystem::path temporary_;
  std::FILE* file_ = nullptr;
  bool failed_ = false;
  bool committed_ = false;
  std::string error_;
};
