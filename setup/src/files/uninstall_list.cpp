/*
 * Appends a list of paths to the end of the uninstaller's own file and reads it back from there.
 * The list is n records of kUninstallRecordSize bytes, each a NUL-padded path, then a 4-byte
 * little-endian count. Reading counts back from the file's end, so nothing before the list is
 * touched. ListWriteText maps a write result to a setup text number.
 */
#include "setup/files/uninstall_list.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "setup/package/file_io.h"
#include "setup/texts/setup_log.h"

namespace setup {
namespace {

void SetupLogCutFailed(const std::filesystem::path& file) {
  SetupLog("the uninstall list could not be cut back off " + file.string());
}

}  // namespace

// The whole list is built before the file is opened, so a path that does not fit leaves the file
// unchanged. A path must be shorter than one record, which leaves it at least one NUL, and must
// not hold a NUL itself.
ListWrite WriteUninstallList(const std::filesystem::path& uninstaller,
                             const std::vector<std::string>& paths) {
  if (paths.empty()) return ListWrite::kEmpty;
  // Three paths make three zero-filled records plus four count bytes.
  std::string block(kUninstallRecordSize * paths.size() + 4, '\0');
  for (std::size_t i = 0; i < paths.size(); ++i) {
    // A cut path could name something else: such a list is not written.
    if (paths[i].size() >= kUninstallRecordSize || paths[i].find('\0') != std::string::npos)
      return ListWrite::kIncomplete;
    std::memcpy(block.data() + i * kUninstallRecordSize, paths[i].data(), paths[i].size());
  }
  const auto n = static_cast<std::uint32_t>(paths.size());
  // The count is written low byte first, so 3 becomes 03 00 00 00.
  for (int b = 0; b < 4; ++b)
    block[block.size() - 4 + b] = static_cast<char>((n >> (8 * b)) & 0xFF);

  // With O_NOFOLLOW, a link in the uninstaller's place fails to open.
  const int fd = open(uninstaller.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return ListWrite::kCannotOpen;
  const off_t end = lseek(fd, 0, SEEK_END);
  if (end < 0) {
    close(fd);
    return ListWrite::kNoEnd;
  }
  ListWrite result = ListWrite::kWritten;
  // After a short write the file is cut back to its old end so no partial list remains. A failed
  // cut is only logged.
  if (!WriteAll(fd, block.data(), block.size())) {
    result = ListWrite::kIncomplete;
    if (ftruncate(fd, end) != 0) SetupLogCutFailed(uninstaller);
  }
  // A failed close also makes the list incomplete, and the file is cut back by its path.
  if (close(fd) != 0 && result == ListWrite::kWritten) {
    result = ListWrite::kIncomplete;
    if (truncate(uninstaller.c_str(), end) != 0) SetupLogCutFailed(uninstaller);
  }
  return result;
}

// Any other result, kWritten and kEmpty among them, gives 0.
unsigned ListWriteText(ListWrite result) {
  switch (result) {
    case ListWrite::kCannotOpen: return 1056;
    case ListWrite::kNoEnd: return 1058;
    case ListWrite::kIncomplete: return 1057;
    default: return 0;
  }
}

std::optional<UninstallList> ReadUninstallList(int fd) {
  struct stat st {};
  // A file too short to hold the count has no list.
  if (fd < 0 || fstat(fd, &st) != 0 || st.st_size < 4) return std::nullopt;
  unsigned char count[4];
  if (!ReadAt(fd, count, 4, st.st_size - 4)) return std::nullopt;
  const std::uint32_t n = count[0] | (count[1] << 8) | (count[2] << 16) |
                          (static_cast<std::uint32_t>(count[3]) << 24);
  // A count above kMaxUninstallRecords, or records that would not fit before the count, means no
  // list. This prevents huge reads from a bad count.
  if (n > kMaxUninstallRecords) return std::nullopt;
  const off_t records = static_cast<off_t>(kUninstallRecordSize) * n;
  if (records + 4 > st.st_size) return std::nullopt;
  UninstallList list;
  char record[kUninstallRecordSize];
  for (std::uint32_t i = 0; i < n; ++i) {
    // Record i starts at size − 4 − n·R + i·R, with R the record size. In a 1000-byte file with
    // two records, record 0 starts at 996 − 2R and record 1 at 996 − R.
    const off_t at = st.st_size - 4 - records + static_cast<off_t>(i * kUninstallRecordSize);
    if (!ReadAt(fd, record, sizeof record, at)) return std::nullopt;
    const void* end = std::memchr(record, '\0', sizeof record);
    // A record without a NUL is no path written by WriteUninstallList, and the whole list is
    // refused.
    if (end == nullptr) return std::nullopt;
    list.paths.emplace_back(record, static_cast<const char*>(end) - record);
  }
  // The key suffix is the final part of the last path.
  if (!list.paths.empty()) list.key_suffix = KeySuffixOf(list.paths.back());
  return list;
}

std::optional<UninstallList> ReadUninstallListFile(const std::filesystem::path& file) {
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::optional<UninstallList> list = ReadUninstallList(fd);
  close(fd);
  return list;
}

// Drops one trailing slash and returns the last part: "/opt/app/" gives "app", and a path without
// a slash comes back whole.
std::string KeySuffixOf(std::string path) {
  if (!path.empty() && path.back() == '/') path.pop_back();
  const std::size_t at = path.find_last_of('/');
  return at == std::string::npos ? path : path.substr(at + 1);
}

}  // namespace setup
