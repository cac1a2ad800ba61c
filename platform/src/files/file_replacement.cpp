#include "platform/files/file_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace platform {
namespace {

// Makes a rename in `file`'s folder durable: until the folder itself reaches
// the disk, a power cut can bring the old name back. A file system that
// cannot sync folders (EINVAL) has nothing to lose here.
bool SyncFolderOf(const std::string& file) {
  const std::string folder = std::filesystem::path(file).parent_path().string();
  int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = fsync(fd) == 0 || errno == EINVAL;
  close(fd);
  return ok;
}

}  // namespace

FileReplacement::FileReplacement(const std::string& path) : target_(path) {
  if (char* real = realpath(path.c_str(), nullptr)) {
    target_ = real;
    std::free(real);
  }
  struct stat old {};
  const bool existed = stat(target_.c_str(), &old) == 0;
  // The rename would put the new file in place of one made read-only as
  // well: that file is refused as writing into it would be.
  if (existed && faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0) {
    error_ = std::string("cannot write ") + target_ + ": " + std::strerror(errno);
    return;
  }

  static std::atomic<unsigned> serial{0};
  for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
    temp_ = target_ + ".tmp" + std::to_string(getpid()) + "_" + std::to_string(serial++);
    fd_ = open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ < 0 && errno != EEXIST) break;
  }
  if (fd_ < 0) {
    error_ = std::string("cannot create a file beside ") + target_ + ": " + std::strerror(errno);
    temp_.clear();
    return;
  }
  if (existed) {
    // Best effort: a file we may rewrite but not chown keeps our owner.
    (void)fchown(fd_, old.st_uid, old.st_gid);
    (void)fchmod(fd_, old.st_mode & 07777);
  }
}

FileReplacement::~FileReplacement() {
  if (fd_ >= 0) close(fd_);
  if (!temp_.empty()) unlink(temp_.c_str());
}

bool FileReplacement::Fail(const char* what) {
  if (error_.empty()) error_ = std::string(what) + " " + target_ + ": " + std::strerror(errno);
  return false;
}

bool FileReplacement::Write(const void* data, std::size_t size) {
  if (!ok()) return false;
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = write(fd_, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return Fail("cannot write");
    }
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool FileReplacement::Commit() {
  if (!ok()) return false;
  if (fdatasync(fd_) != 0) return Fail("cannot sync");
  const int fd = fd_;
  fd_ = -1;
  if (close(fd) != 0) return Fail("cannot close");
  if (rename(temp_.c_str(), target_.c_str()) != 0) return Fail("cannot rename onto");
  temp_.clear();
  if (!SyncFolderOf(target_)) return Fail("cannot sync the folder of");
  return true;
}

bool ReplaceFileWith(const std::string& path, std::string_view bytes) {
  FileReplacement file(path);
  return file.Write(bytes) && file.Commit();
}

}  // namespace platform
