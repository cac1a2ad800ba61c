/*
 * Wraps POSIX descriptor I/O in loops that retry after EINTR and carry on after short transfers,
 * so callers get one success flag. ReadAt reads at an absolute offset without moving the file
 * position. WriteAll and CopyAll write at the current position. ReplaceFileWith writes a sibling
 * temp file and renames it over the target, and FolderEntries lists a directory held open by
 * descriptor.
 */
#include "setup/package/file_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include <cerrno>
#include <cstring>

namespace setup {

bool ReadAt(int fd, void* buffer, std::size_t size, std::uint64_t offset) {
  auto* out = static_cast<char*>(buffer);
  while (size > 0) {
    const ssize_t got = pread(fd, out, size, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    // A zero return means end of file before size bytes were read, so a short file fails instead
    // of looping forever.
    if (got <= 0) return false;
    out += got;
    size -= static_cast<std::size_t>(got);
    offset += static_cast<std::uint64_t>(got);
  }
  return true;
}

bool WriteAll(int fd, const void* data, std::size_t size) {
  const auto* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t put = write(fd, p, size);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    p += put;
    size -= static_cast<std::size_t>(put);
  }
  return true;
}

bool ReplaceFileWith(const std::string& path, std::string_view bytes, mode_t mode) {
  std::string temp = path + ".XXXXXX";
  const int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, bytes.data(), bytes.size());
  // Each step runs even after an earlier failure, so the descriptor is closed in every case while
  // ok keeps any failure.
  ok = fchmod(fd, mode) == 0 && ok;
  ok = close(fd) == 0 && ok;
  ok = ok && std::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) unlink(temp.c_str());
  return ok;
}

bool CopyAll(int in, int out) {
  std::vector<char> buffer(1 << 16);
  for (;;) {
    const ssize_t got = read(in, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got == 0) return true;
    if (got < 0 || !WriteAll(out, buffer.data(), static_cast<std::size_t>(got))) return false;
  }
}

std::vector<std::string> FolderEntries(int dir) {
  std::vector<std::string> names;
  // Works on a duplicate because closedir closes the descriptor it is given, which leaves dir open
  // for the caller.
  DIR* listing = fdopendir(dup(dir));
  if (listing == nullptr) return names;
  rewinddir(listing);  // the copy shares its position with `dir`
  while (dirent* e = readdir(listing))
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.emplace_back(e->d_name);
  closedir(listing);
  return names;
}

}  // namespace setup
