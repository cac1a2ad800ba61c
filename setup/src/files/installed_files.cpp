#include "setup/files/installed_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

#include "setup/package/file_io.h"

namespace setup {
namespace {

// The folder with exactly one '/' at its end.
std::string WithOneSlash(std::string folder) {
  while (!folder.empty() && folder.back() == '/') folder.pop_back();
  return folder + "/";
}

std::vector<std::string> Parts(const std::string& relative) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= relative.size()) {
    const std::size_t slash = std::min(relative.find('/', start), relative.size());
    parts.push_back(relative.substr(start, slash - start));
    start = slash + 1;
  }
  return parts;
}

// The folder of the first `count` parts below the open folder `base`,
// reached without following a link; -1 when there is none.
int OpenParts(int base, const std::vector<std::string>& parts, std::size_t count) {
  int fd = dup(base);
  for (std::size_t i = 0; fd >= 0 && i < count; ++i) {
    const int next = openat(fd, parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    close(fd);
    fd = next;
  }
  return fd;
}

struct FileId {
  dev_t dev = 0;
  ino_t ino = 0;
  bool known = false;
  bool Is(const struct stat& st) const { return known && st.st_dev == dev && st.st_ino == ino; }
};

void RemoveFile(int base, const std::string& relative, const FileId& keep) {
  const std::vector<std::string> parts = Parts(relative);
  const int dir = OpenParts(base, parts, parts.size() - 1);
  if (dir < 0) return;
  struct stat st {};
  const char* name = parts.back().c_str();
  if (fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(st.st_mode) && !keep.Is(st))
    unlinkat(dir, name, 0);
  close(dir);
}

// Removes the folder `relative` when it is empty (and is no link).
void RemoveEmptyFolder(int base, const std::string& relative) {
  const std::vector<std::string> parts = Parts(relative);
  const int dir = OpenParts(base, parts, parts.size() - 1);
  if (dir < 0) return;
  unlinkat(dir, parts.back().c_str(), AT_REMOVEDIR);
  close(dir);
}

bool HoldsMoreThan(int dir, const FileId& keep) {
  for (const std::string& name : FolderEntries(dir)) {
    struct stat st {};
    if (fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !keep.Is(st)) return true;
  }
  return false;
}

// The record in the open folder `dir`, read without following a link.
std::set<std::string> ReadRecordAt(int dir) {
  const int fd = openat(dir, kInstalledFilesName, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return {};
  std::string text;
  char buffer[4096];
  ssize_t n = 0;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
  close(fd);
  return n < 0 ? std::set<std::string>{} : ParseInstalledFiles(text);
}

}  // namespace

std::set<std::string> ParseInstalledFiles(std::string_view text) {
  std::set<std::string> paths;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    std::string line(text.substr(0, end));
    if (IsPathBelow(line)) paths.insert(std::move(line));
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return paths;
}

std::optional<std::set<std::string>> ReadInstalledFiles(const std::string& folder) {
  std::ifstream in(WithOneSlash(folder) + kInstalledFilesName, std::ios::binary);
  if (!in) return std::nullopt;
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return std::nullopt;
  return ParseInstalledFiles(text);
}

bool WriteInstalledFiles(const std::string& folder, const std::set<std::string>& paths) {
  std::string text;
  for (const std::string& p : paths)
    if (IsPathBelow(p)) text += p + "\n";
  return ReplaceFileWith(WithOneSlash(folder) + kInstalledFilesName, text, 0644);
}

bool AddInstalledFiles(const std::string& folder, const std::set<std::string>& paths) {
  std::set<std::string> all = ReadInstalledFiles(folder).value_or(std::set<std::string>{});
  all.insert(paths.begin(), paths.end());
  return WriteInstalledFiles(folder, all);
}

std::string PathBelow(const std::string& path, const std::string& folder) {
  const std::string base = WithOneSlash(folder);
  if (base.size() < 2 || path.size() <= base.size() || path.compare(0, base.size(), base) != 0)
    return {};
  const std::string relative = path.substr(base.size());
  return IsPathBelow(relative) ? relative : std::string();
}

bool IsPathBelow(const std::string& relative) {
  if (relative.empty() || relative.find('\n') != std::string::npos ||
      relative.find('\0') != std::string::npos)
    return false;
  for (const std::string& part : Parts(relative))
    if (part.empty() || part == "." || part == "..") return false;
  return true;
}

const std::set<std::string>& SuiteWrittenFiles() {
  static const std::set<std::string> files = {"Config.ini", "lng/lngChooseSave.ini", "zbq.log"};
  return files;
}

bool RemoveInstalledFiles(const std::string& folder, const std::string& keep) {
  // No trailing slash: with one, the kernel resolves a link named `folder`
  // before O_NOFOLLOW looks at it, and the removal would happen in its target.
  std::string path = folder;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  const int base = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (base < 0) {
    // An install folder that is a link (or anything but a folder) is left as
    // it is, and so is everything it points to.
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
  }
  FileId own;
  struct stat st {};
  if (!keep.empty() && lstat(keep.c_str(), &st) == 0) own = {st.st_dev, st.st_ino, true};

  std::set<std::string> files = ReadRecordAt(base);
  files.insert(SuiteWrittenFiles().begin(), SuiteWrittenFiles().end());
  files.insert(kInstalledFilesName);
  std::set<std::string> folders;
  for (const std::string& f : files) {
    RemoveFile(base, f, own);
    folders.insert(f);  // a recorded folder goes once it is empty
    for (std::size_t slash = f.find('/'); slash != std::string::npos; slash = f.find('/', slash + 1))
      folders.insert(f.substr(0, slash));
  }
  // Deepest first, so a folder emptied by its sub-folder's removal goes too.
  std::vector<std::string> order(folders.begin(), folders.end());
  std::sort(order.begin(), order.end(), [](const std::string& a, const std::string& b) {
    return std::count(a.begin(), a.end(), '/') > std::count(b.begin(), b.end(), '/');
  });
  for (const std::string& f : order) RemoveEmptyFolder(base, f);
  const bool kept = HoldsMoreThan(base, own);
  close(base);
  return kept;
}

}  // namespace setup
