/*
 * Updates an installation in place from a payload package. RunUpdate finds the install folder
 * through the uninstall key and looks up each entry's file by name anywhere under that folder. It
 * writes every new file under a temporary name beside its target, and only when all are written
 * renames them into place in entry order. The uninstall list is carried into the uninstaller's
 * replacement, the replaced files join the installed-file record, and programs marked to run are
 * started.
 */
#include "setup/install/update_procedure.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <set>
#include <utility>

#include "setup/files/folder_routines.h"
#include "setup/files/install_records.h"
#include "setup/files/installed_files.h"
#include "setup/files/program_runner.h"
#include "setup/files/uninstall_list.h"
#include "setup/install/install_worker.h"
#include "setup/package/file_io.h"
#include "setup/package/payload_paths.h"
#include "setup/texts/setup_log.h"
#include "setup/texts/setup_texts.h"

namespace setup {
namespace {

// Searches depth-first in FolderEntries order, and the first regular file with the exact name
// wins. Links are neither followed nor matched, folders that cannot be opened are skipped, and
// folders beyond 64 levels are not entered.
std::string Search(int dir, const std::string& path, const std::string& name, int depth) {
  for (const std::string& entry : FolderEntries(dir)) {
    struct stat st {};
    if (fstatat(dir, entry.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    const std::string child = path + "/" + entry;
    std::string found;
    if (S_ISDIR(st.st_mode) && depth < 64) {
      const int sub = openat(dir, entry.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (sub < 0) continue;
      found = Search(sub, child, name, depth + 1);
      close(sub);
    } else if (S_ISREG(st.st_mode) && name == entry) {
      found = child;
    }
    if (!found.empty()) return found;
  }
  return {};
}

// A temporary file that has been fully written, and the path it will be renamed to.
struct PendingFile {
  std::string temp;
  std::string target;
};

// Removes only the temporary files; the targets are left untouched.
void DropPending(const std::vector<PendingFile>& pending) {
  for (const PendingFile& p : pending) unlink(p.temp.c_str());
}

// Copies the entry's data into a new file beside `target` (renamed into its
// place once every file has arrived); the new file's path, or empty on a
// failure.
std::string CopyUpdateEntry(const SetupPackage& package, std::size_t index, const std::string& target) {
  const std::size_t slash = target.find_last_of('/');
  // The temporary file sits in the target's own folder, so "/opt/app/bin/tool" gives
  // "/opt/app/bin/.tool.update-XXXXXX" and the later rename replaces the target in one step.
  std::string temp = target.substr(0, slash + 1) + "." + target.substr(slash + 1) + ".update-XXXXXX";
  // mkostemp creates the file with mode 0600, and SetInstalledMode then gives it the installed
  // permissions.
  const int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return {};
  std::uint32_t done = 0;
  bool ok = package.CopyEntryData(index, fd, &done);
  ok = SetInstalledMode(fd) && ok;
  ok = close(fd) == 0 && ok;
  if (!ok) {
    unlink(temp.c_str());
    return {};
  }
  return temp;
}

bool CarryListOver(const std::string& installed, const std::string& replacement) {
  const std::optional<UninstallList> list = ReadUninstallListFile(installed);
  // An unreadable or empty list leaves nothing to carry over, which counts as success.
  if (!list || list->paths.empty()) return true;
  return WriteUninstallList(replacement, list->paths) == ListWrite::kWritten;
}

}  // namespace

std::string FindInstalledFile(const std::string& folder, const std::string& name) {
  if (folder.empty() || name.empty()) return {};
  std::string base = folder;
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  const int dir = open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return {};
  std::string found = Search(dir, base, name, 0);
  close(dir);
  return found;
}

UpdateOutcome RunUpdate(const SetupPackage& package, const std::string& soft_type, UpdateRecord* out) {
  UpdateRecord local;
  UpdateRecord& record = out ? *out : local;
  // Here the key suffix is the software type itself.
  const auto key = UninstallKeyPath(SetupText(116), soft_type);
  if (!key || !std::filesystem::is_regular_file(*key)) return UpdateOutcome::kNotFound;
  std::string install = ReadKeyValue(*key, kInstallPathValue).value_or("");
  struct stat st {};
  // The recorded folder must be absolute and an existing folder; stat follows links.
  if (install.empty() || install.front() != '/' || stat(install.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    return UpdateOutcome::kFailed;
  if (install.back() != '/') install += '/';
  record.install_path = install;

  // The installed uninstaller carries the uninstall list; its replacement
  // takes the list along, or the installation could not be removed later.
  const std::string uninstaller = ReadKeyValue(*key, kUninstValue).value_or("");
  std::vector<PendingFile> pending;
  for (std::size_t i = 0; i < package.Entries().size(); ++i) {
    const PayloadEntry& e = package.Entries()[i];
    if (e.hasData == 0) continue;
    const std::string name = LastPathPart(RelativePathUtf8(e));
    // Only the last part of the entry's path is used: an entry "bin/tool" replaces the first
    // "tool" found under the install folder, or creates install + "tool" when none exists.
    std::string target = FindInstalledFile(install, name);
    if (target.empty()) target = install + name;
    // Files that IsKeptFile matches are never overwritten by an update.
    if (IsKeptFile(target)) {
      SetupLog("kept as it is: " + target);
      continue;
    }
    const std::string temp = CopyUpdateEntry(package, i, target);
    // The uninstaller's replacement must receive the list before it can become pending.
    if (!temp.empty() && target == uninstaller && !CarryListOver(target, temp)) {
      unlink(temp.c_str());
      DropPending(pending);
      return UpdateOutcome::kFailed;
    }
    if (temp.empty()) {
      // Any failure before the renames removes every temporary file, leaving the installation as
      // it was.
      DropPending(pending);
      return UpdateOutcome::kFailed;
    }
    pending.push_back({temp, target});
    if (e.runAfterCopy != 0) record.run_list.push_back(target);
    if (!FieldText(e.compatLayer).empty())
      SetupLog("left out: the compatibility layer of " + target + " (no counterpart here)");
  }
  for (std::size_t i = 0; i < pending.size(); ++i) {
    // A failed rename leaves the files renamed so far replaced and drops the temporary files from
    // this one onwards.
    if (rename(pending[i].temp.c_str(), pending[i].target.c_str()) != 0) {
      DropPending(std::vector<PendingFile>(pending.begin() + static_cast<long>(i), pending.end()));
      return UpdateOutcome::kFailed;
    }
    record.replaced.push_back(pending[i].target);
  }
  // The uninstaller removes only recorded files: what the update wrote joins
  // the record, also where the installation had none yet.
  std::set<std::string> written;
  // Only replaced targets are recorded, as paths relative to the install folder.
  for (const std::string& target : record.replaced)
    if (std::string below = PathBelow(target, install); !below.empty()) written.insert(std::move(below));
  // A record that cannot be written is only logged, and the update still counts as done.
  if (!AddInstalledFiles(install, written)) SetupLog("the record of installed files cannot be written in " + install);
  for (const std::string& program : record.run_list)
    if (IsInsideFolder(program, install)) CurrentProgramRunner().Run(program, true);
  return UpdateOutcome::kUpdated;
}

}  // namespace setup
