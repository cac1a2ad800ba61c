/*
 * Writes through a temporary in the target's folder that replaces the target only on Commit. The
 * temporary takes the target's permissions, or 0644. Commit flushes, syncs, closes and renames it.
 * After the first failure the later steps skip, and the destructor deletes an uncommitted
 * temporary.
 */
#include "cnc/base/replacing_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

// New files get these permissions (less the process's mask, which the
// system applies to files it creates but not to mkstemp's).
constexpr mode_t kNewFileMode = 0644;

}  // namespace

ReplacingFile::~ReplacingFile() {
  if (file_ != nullptr) std::fclose(file_);
  if (!committed_ && !temporary_.empty()) ::unlink(temporary_.c_str());
}

void ReplacingFile::Fail(const std::string& what) {
  // Only the first failure's text is kept, with errno's message at that moment.
  if (!failed_) error_ = what + ": " + std::strerror(errno);
  failed_ = true;
}

bool ReplacingFile::Open(const std::filesystem::path& target) {
  target_ = target;
  const std::filesystem::path folder =
      target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
  // A hidden name beside the target keeps the rename within one file system: "out/job.dat" gives
  // "out/.job.dat.XXXXXX".
  std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = ::mkstemp(name.data());
  if (fd < 0) {
    Fail("cannot create a file in " + folder.string());
    return false;
  }
  temporary_ = name.data();
  struct stat st {};
  const mode_t mode = ::stat(target.c_str(), &st) == 0 ? (st.st_mode & 07777) : kNewFileMode;
  ::fchmod(fd, mode);
  file_ = ::fdopen(fd, "wb");
  if (file_ == nullptr) {
    ::close(fd);
    Fail("cannot write " + temporary_.string());
    return false;
  }
  return true;
}

void ReplacingFile::Write(std::string_view bytes) {
  if (failed_ || file_ == nullptr || bytes.empty()) return;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size())
    Fail("cannot write " + target_.string());
}

bool ReplacingFile::Commit() {
  if (file_ == nullptr) return false;
  if (!failed_ && std::fflush(file_) != 0) Fail("cannot write " + target_.string());
  if (!failed_ && ::fsync(::fileno(file_)) != 0) Fail("cannot write " + target_.string());
  // The stream is closed even after a failure, so the destructor only has the temporary left to
  // delete.
  const int closed = std::fclose(file_);
  file_ = nullptr;
  if (!failed_ && closed != 0) Fail("cannot write " + target_.string());
  if (!failed_ && ::rename(temporary_.c_str(), target_.c_str()) != 0)
    Fail("cannot replace " + target_.string());
  if (failed_) return false;
  committed_ = true;
  return true;
}
