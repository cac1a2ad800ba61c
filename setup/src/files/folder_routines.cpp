/*
 * Makes and deletes folder trees, copies files by way of a temporary name, and tests path
 * containment. DeleteFolderTree empties a tree through descriptors without following links. It
 * always spares the running program's own file and every folder above it. That path comes from
 * OwnModulePath, which SetOwnModulePath can override under a mutex.
 */
#include "setup/files/folder_routines.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <vector>

#include "setup/package/file_io.h"

namespace setup {
namespace {

namespace fs = std::filesystem;

// EmptyFolder enters no folder at or beyond this depth, and such folders are left as they are.
constexpr int kDeepestTree = 256;

std::mutex g_own_mutex;
std::string g_own_override;

std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// True only when `own` lies strictly below `folder` at a name boundary: "/a/b/c" is below "/a/b",
// "/a/bc" is not, and equal paths give false. "/" holds every other absolute path.
bool Contains(const std::string& own, const std::string& folder) {
  return own.size() > folder.size() && own.compare(0, folder.size(), folder) == 0 &&
         (folder == "/" || own[folder.size()] == '/');
}

// Empties the open folder `dir` (path `path`), depth first.
void EmptyFolder(int dir, const std::string& path, const std::string& own, int depth) {
  for (const std::string& name : FolderEntries(dir)) {
    // Under the root the child is "/name", not "//name".
    const std::string child = (path == "/" ? path : path + "/") + name;
    struct stat st {};
    if (fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      if (depth >= kDeepestTree) continue;
      const int sub = openat(dir, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (sub < 0) continue;
      EmptyFolder(sub, child, own, depth + 1);
      close(sub);
      // A folder on the way to the program's own file is kept. Any other folder goes only if
      // emptying succeeded, since removing a non-empty folder fails.
      if (!Contains(own, child)) unlinkat(dir, name.c_str(), AT_REMOVEDIR);
      continue;
    }
    const FileAttributes a = AttributesOf(st);
    // Files owned by another user and the program's own file are kept.
    if (a.ExactlySystem() || child == own) continue;
    // A read-only file is given owner write permission before it is unlinked. Links are skipped
    // here because fchmodat with flag 0 would change their target.
    if (a.ExactlyReadOnly() && !S_ISLNK(st.st_mode))
      fchmodat(dir, name.c_str(), (st.st_mode & 07777) | S_IWUSR, 0);
    unlinkat(dir, name.c_str(), 0);
  }
}

}  // namespace

FileAttributes AttributesOf(const struct stat& st) {
  FileAttributes a;
  // A link never counts as read-only. A file counts as system when its owner is not the effective
  // user.
  a.read_only = !S_ISLNK(st.st_mode) && (st.st_mode & S_IWUSR) == 0;
  a.system = st.st_uid != geteuid();
  return a;
}

// A set override wins. Otherwise /proc/self/exe is read, keeping one byte of the buffer free. A
// failed or empty read gives nullopt.
std::optional<std::string> OwnModulePath() {
  {
    std::lock_guard lock(g_own_mutex);
    if (!g_own_override.empty()) return g_own_override;
  }
  std::array<char, 4096> buffer{};
  const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (n <= 0) return std::nullopt;
  return std::string(buffer.data(), static_cast<std::size_t>(n));
}

void SetOwnModulePath(const std::string& path) {
  std::lock_guard lock(g_own_mutex);
  g_own_override = path;
}

// Parent folders are made first, by recursion, and their results are ignored. The folder's own
// mkdir tolerates EEXIST, and a final stat must show a folder, so an existing file in its place
// gives false. New folders are asked for mode 0755.
bool CreateFolderTree(const std::string& path) {
  if (path.empty()) return false;
  const std::string folder = WithoutTrailingSlash(path);
  struct stat st {};
  if (stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  const std::size_t slash = folder.find_last_of('/');
  if (slash != std::string::npos && slash > 0) CreateFolderTree(folder.substr(0, slash));
  if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) return false;
  return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// An empty path, or one that does not exist, counts as done. Only an unknown own path gives false.
// A link in the folder's place is removed as a link, and a folder holding the program's own file
// stays.
bool DeleteFolderTree(const std::string& given) {
  if (given.empty()) return true;
  const std::optional<std::string> own = OwnModulePath();
  if (!own) return false;
  const std::string folder = WithoutTrailingSlash(given);
  struct stat st {};
  if (lstat(folder.c_str(), &st) != 0) return true;
  if (S_ISLNK(st.st_mode)) {  // a link in the folder's place goes as a link
    unlink(folder.c_str());
    return true;
  }
  const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dir < 0) return true;
  EmptyFolder(dir, folder, *own, 0);
  close(dir);
  if (!Contains(*own, folder)) rmdir(folder.c_str());
  return true;
}

// Copies files whose names end in ".upd", in any case, from `source` into `target`, making
// `target` when it is missing. Folders are skipped, and stat follows links. Returns the names
// copied.
std::vector<std::string> CopyUpdateFiles(const std::string& source, const std::string& target) {
  std::vector<std::string> copied;
  struct stat st {};
  if (stat(target.c_str(), &st) != 0) mkdir(target.c_str(), 0755);
  DIR* listing = opendir(source.c_str());
  if (listing == nullptr) return copied;
  while (dirent* e = readdir(listing)) {
    const std::size_t n = std::strlen(e->d_name);
    if (n < 4 || strcasecmp(e->d_name + n - 4, ".upd") != 0) continue;
    const fs::path from = fs::path(source) / e->d_name;
    if (stat(from.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
    if (CopyFileReplacing(from, fs::path(target) / e->d_name)) copied.emplace_back(e->d_name);
  }
  closedir(listing);
  return copied;
}

// Copies a regular file into "<to>.XXXXXX" and renames that over `to`, so `to` is left as it was
// whenever an earlier step fails. The source's permission bits are carried over, and the temporary
// file is removed on failure.
bool CopyFileReplacing(const fs::path& from, const fs::path& to) {
  const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  struct stat st {};
  std::string temp = to.string() + ".XXXXXX";
  const int out = fstat(in, &st) == 0 && S_ISREG(st.st_mode) ? mkostemp(temp.data(), O_CLOEXEC) : -1;
  bool ok = out >= 0 && CopyAll(in, out);
  close(in);
  if (out >= 0) {
    ok = fchmod(out, st.st_mode & 0777) == 0 && ok;
    ok = close(out) == 0 && ok;
    ok = ok && rename(temp.c_str(), to.c_str()) == 0;
    if (!ok) unlink(temp.c_str());
  }
  return ok;
}

// Gives mode 0755 to an ELF file or a "#!" script, judged by the first four bytes, and 0644 to
// everything else.
bool SetInstalledMode(int fd) {
  char head[4] = {};
  const ssize_t n = pread(fd, head, sizeof head, 0);
  const bool program = (n >= 4 && std::memcmp(head, "\x7F" "ELF", 4) == 0) ||
                       (n >= 2 && head[0] == '#' && head[1] == '!');
  return fchmod(fd, program ? 0755 : 0644) == 0;
}

// Both paths are resolved through links first. False when either cannot be resolved or `path` is
// no regular file.
bool IsInsideFolder(const std::string& path, const std::string& folder) {
  std::error_code ec;
  const fs::path real = fs::canonical(path, ec);
  if (ec || !fs::is_regular_file(real, ec)) return false;
  const fs::path base = fs::canonical(folder, ec);
  if (ec) return false;
  return Contains(real.string(), WithoutTrailingSlash(base.string()));
}

}  // namespace setup
