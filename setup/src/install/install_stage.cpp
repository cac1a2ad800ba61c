/*
 * Builds an installation beside the install folder and swaps it in. Prepare makes a hidden
 * temporary folder next to the target and fills it through Mirror with hard links, or copies, of
 * everything the target holds. Callers map final paths with PathFor and write through CreateFile,
 * which breaks any such link first. Commit exchanges the stage with the target and deletes the old
 * tree, while Discard or the destructor removes a stage that was never committed.
 */
#include "install_stage.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "setup/files/folder_routines.h"
#include "setup/package/file_io.h"
#include "setup/texts/setup_log.h"

namespace setup {
namespace {

// O_EXCL makes the copy fail rather than write into anything already at the name, and mode & 0777
// drops set-id and sticky bits from the copy.
bool CopyContent(int from_dir, const char* name, int to_dir, mode_t mode) {
  const int in = openat(from_dir, name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (in < 0) return false;
  const int out = openat(to_dir, name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode & 0777);
  bool ok = out >= 0 && CopyAll(in, out);
  close(in);
  if (out >= 0) ok = close(out) == 0 && ok;
  return ok;
}

// Fills `to` with what `from` holds: folders made, files linked (or copied),
// symbolic links made again as links.
bool Mirror(int from, int to, int depth) {
  for (const std::string& name : FolderEntries(from)) {
    const char* n = name.c_str();
    struct stat st {};
    if (fstatat(from, n, &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
    if (S_ISDIR(st.st_mode)) {
      // Folders deeper than 256 levels stop the mirror, and a failing mkdirat also covers a name
      // that is already present.
      if (depth > 256 || mkdirat(to, n, st.st_mode & 07777) != 0) return false;
      const int sub_from = openat(from, n, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      const int sub_to = openat(to, n, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      const bool ok = sub_from >= 0 && sub_to >= 0 && Mirror(sub_from, sub_to, depth + 1);
      if (sub_from >= 0) close(sub_from);
      if (sub_to >= 0) close(sub_to);
      if (!ok) return false;
    } else if (S_ISREG(st.st_mode)) {
      // A hard link shares the installed file's data; when linking fails, for instance across file
      // systems, the content is copied instead.
      if (linkat(from, n, to, n, 0) != 0 && !CopyContent(from, n, to, st.st_mode)) return false;
    } else if (S_ISLNK(st.st_mode)) {
      // The buffer is sized from the link's recorded length plus slack, and one byte is held back
      // for the terminating zero.
      std::vector<char> link(static_cast<std::size_t>(st.st_size) + 4096);
      const ssize_t len = readlinkat(from, n, link.data(), link.size() - 1);
      if (len < 0) return false;
      link[static_cast<std::size_t>(len)] = '\0';
      if (symlinkat(link.data(), to, n) != 0) return false;
    }
  }
  // Entries that are neither folders, regular files nor links, such as devices, sockets or pipes,
  // are passed over without error.
  return true;
}

}  // namespace

InstallStage::~InstallStage() {
  Discard();
}

bool InstallStage::Prepare(const std::string& target) {
  // Removes any stage left from an earlier Prepare before a new one is made.
  Discard();
  target_ = target;
  while (target_.size() > 1 && target_.back() == '/') target_.pop_back();
  const std::size_t slash = target_.find_last_of('/');
  // Rejects a relative path and the root itself; "/" keeps slash 0 with nothing after it.
  if (slash == std::string::npos || slash + 1 == target_.size()) return false;
  const std::string parent = slash == 0 ? "/" : target_.substr(0, slash);
  if (!CreateFolderTree(parent)) return false;
  // The stage is a hidden sibling in the same parent, so "/opt/app" gives
  // "/opt/.app.install-XXXXXX" and Commit's renames stay within one file system.
  std::string pattern = (parent == "/" ? "" : parent) + "/." + target_.substr(slash + 1) + ".install-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) return false;
  stage_ = pattern;
  struct stat st {};
  const bool existing = lstat(target_.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  // mkdtemp makes the folder 0700, so the stage takes the existing target's permission bits, or
  // 0755 for a new install.
  chmod(stage_.c_str(), existing ? (st.st_mode & 07777) : 0755);
  if (!existing) return true;
  const int from = open(target_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  const int to = open(stage_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  const bool ok = from >= 0 && to >= 0 && Mirror(from, to, 0);
  if (from >= 0) close(from);
  if (to >= 0) close(to);
  return ok;
}

std::string InstallStage::PathFor(const std::string& final_path) const {
  // A path that does not start with the target comes back unchanged; with target "/opt/app",
  // "/opt/app/bin/tool" maps to the stage path plus "/bin/tool".
  if (final_path.compare(0, target_.size(), target_) != 0) return final_path;
  return stage_ + final_path.substr(target_.size());
}

int InstallStage::CreateFile(const std::string& final_path) const {
  const std::string path = PathFor(final_path);
  // What the stage holds there may be a link to the installed file.
  if (unlink(path.c_str()) != 0 && errno != ENOENT) return -1;
  // O_EXCL with O_NOFOLLOW makes the open fail if anything, a link included, has reappeared at the
  // name since the unlink.
  return open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
}

bool InstallStage::Commit() {
  if (stage_.empty()) return false;
  struct stat st {};
  std::string replaced;  // where the replaced installation went
  // With no target yet, a plain rename moves the stage into place.
  if (lstat(target_.c_str(), &st) != 0) {
    if (rename(stage_.c_str(), target_.c_str()) != 0) return false;
  } else if (renameat2(AT_FDCWD, stage_.c_str(), AT_FDCWD, target_.c_str(), RENAME_EXCHANGE) == 0) {
    // After the exchange the old installation sits at the stage's path, so that path is what gets
    // deleted.
    replaced = stage_;
  } else {
    // File systems without an exchange: two renames, undone when the second fails.
    SetupLog(std::string("no exchanging rename here (") + std::strerror(errno) + "): two renames");
    replaced = stage_ + ".old";
    if (rename(target_.c_str(), replaced.c_str()) != 0) return false;
    if (rename(stage_.c_str(), target_.c_str()) != 0) {
      // Puts the old installation back under the target's name when the stage cannot take its
      // place.
      rename(replaced.c_str(), target_.c_str());
      return false;
    }
  }
  // committed_ and the cleared stage_ keep Discard and the destructor from deleting the tree that
  // is now installed.
  committed_ = true;
  stage_.clear();
  // The old tree is removed only after success, and the result of that deletion is not checked.
  if (!replaced.empty()) DeleteFolderTree(replaced);
  return true;
}

void InstallStage::Discard() {
  if (!stage_.empty() && !committed_) DeleteFolderTree(stage_);
  stage_.clear();
}

}  // namespace setup
