/*
 * Removes an installation named by its uninstall key and uninstall list, and can delete the
 * running uninstaller afterwards. RunUninstall reads the install folder and main program from the
 * key, refuses an install folder that is a link, and ends a running main program. It then deletes
 * the key and classifies each listed path with KindOf, removing only what the installer made.
 * EndMainProgram finds the process through /proc, and SelfDelete is a separate call for the
 * uninstaller's own file.
 */
#include "setup/install/uninstall_procedure.h"

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "platform/resources/dialog_template.h"
#include "setup/files/desktop_entries.h"
#include "setup/files/folder_routines.h"
#include "setup/files/install_records.h"
#include "setup/files/installed_files.h"
#include "setup/files/user_folders.h"
#include "setup/texts/setup_log.h"
#include "setup/texts/setup_resources.h"

namespace setup {
namespace {

namespace fs = std::filesystem;

// Strips trailing '/' characters but keeps a lone "/".
std::string WithoutSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// The program file a process runs. A file replaced since it started (an
// update renames the new one into its place) is still the one at that path:
// the kernel's " (deleted)" mark is dropped.
std::string ExeOf(const std::string& pid) {
  std::array<char, 4096> buffer{};
  const std::string link = "/proc/" + pid + "/exe";
  const ssize_t n = readlink(link.c_str(), buffer.data(), buffer.size() - 1);
  // readlink does not terminate the text, so its returned length is used; a failed read gives an
  // empty path that matches no program.
  std::string exe = n > 0 ? std::string(buffer.data(), static_cast<std::size_t>(n)) : std::string();
  static constexpr std::string_view kReplaced = " (deleted)";
  // Example: "/opt/app/tool (deleted)" becomes "/opt/app/tool".
  if (exe.size() > kReplaced.size() && exe.ends_with(kReplaced)) exe.resize(exe.size() - kReplaced.size());
  return exe;
}

enum class RecordKind { kInstallFolder, kMenuFolder, kDesktopEntry, kForeign };

// What a record names, judged by what the installer made, never by its shape.
RecordKind KindOf(const std::string& path, const std::string& install, const std::string& suffix) {
  const std::string shape = "/Quelmark/" + suffix + "/";
  // The path must equal the recorded folder and end in the suite and type folders with something
  // before them, so a key naming "/" is never treated as an install folder.
  if (path == install && install.size() > shape.size() &&
      install.compare(install.size() - shape.size(), shape.size(), shape) == 0)
    return RecordKind::kInstallFolder;
  if (const auto menu = ProgramsMenuFolder();
      menu && path == (*menu / "Quelmark" / suffix).string())
    return RecordKind::kMenuFolder;
  const auto desktop = DesktopFolder();
  const fs::path p(path);
  if (desktop && p.parent_path() == *desktop && p.extension() == ".desktop") {
    struct stat st {};
    // A desktop entry that is already gone still counts, so it is treated as removed rather than
    // refused.
    if (lstat(path.c_str(), &st) != 0 && errno == ENOENT) return RecordKind::kDesktopEntry;
    // An existing entry must be a regular file whose install marker names this installation.
    if (S_ISREG(st.st_mode) && DesktopEntryValue(path, kInstallMarkerKey) == WithoutSlash(install))
      return RecordKind::kDesktopEntry;
  }
  return RecordKind::kForeign;
}

// The recorded install folder is itself a link (a link above it is the way
// to the folder, and harmless).
bool IsLink(const std::string& install) {
  if (install.empty()) return false;
  struct stat st {};
  return lstat(WithoutSlash(install).c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

void ForgetAppPath(const std::string& install) {
  const auto record = AppPathsRecord();
  // The record is removed only while it still points at this installation.
  if (record && ReadAppPath(*record) == WithoutSlash(install)) unlink(record->c_str());
}

}  // namespace

void EndMainProgram(const std::string& program, std::string* message) {
  DIR* proc = opendir("/proc");
  if (proc == nullptr) {
    *message = "error188";
    return;
  }
  const std::string self = std::to_string(getpid());
  while (dirent* e = readdir(proc)) {
    const std::string pid = e->d_name;
    // Only all-digit names are processes, and the uninstaller's own process is skipped.
    if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos || pid == self)
      continue;
    if (ExeOf(pid) != program) continue;
    // Only the first matching process is signalled, and a failed kill is reported through message.
    if (kill(static_cast<pid_t>(std::atol(pid.c_str())), SIGTERM) != 0) *message = "error212";
    break;
  }
  closedir(proc);
}

UninstallOutcome RunUninstall(const UninstallList& list, UninstallUi& ui) {
  const auto key =
      UninstallKeyPath(platform::FindResourceString(105).value_or(""), list.key_suffix);
  // Without its key the installation is not touched at all.
  if (!key || !fs::is_regular_file(*key)) return UninstallOutcome::kNoKey;
  const std::string program = ReadKeyValue(*key, kUserExeValue).value_or("");
  const std::string install = ReadKeyValue(*key, kInstallPathValue).value_or("");
  // Checked before anything changes, so a refusal leaves the key and the files in place.
  if (IsLink(install)) {
    SetupLog("refused: the install folder is a link: " + install);
    ui.FolderIsLink(install);
    return UninstallOutcome::kFolderIsLink;
  }
  if (!program.empty()) {
    std::string message;
    EndMainProgram(program, &message);
    if (!message.empty()) ui.Message(message);
  }
  // The key is deleted before any file; if that fails, nothing else is removed.
  if (unlink(key->c_str()) != 0) {
    ui.Message("error218");
    return UninstallOutcome::kKeyNotDeleted;
  }
  ForgetAppPath(install);
  const int n = static_cast<int>(list.paths.size());
  // Example: 4 paths give a step of 25, and with no paths the step is 0.
  ui.SetRange(100, n > 0 ? 100 / n : 0);
  ui.Status(UninstallPhase::kReady);
  const std::string refused = UninstallerMessage(104);
  for (const std::string& path : list.paths) {
    ui.Status(UninstallPhase::kRemoving);
    ui.StepProgress();
    switch (KindOf(path, install, list.key_suffix)) {
      case RecordKind::kInstallFolder: {
        const std::optional<std::string> own = OwnModulePath();
        if (!own) {
          ui.Message("error89");
          return UninstallOutcome::kNoOwnPath;
        }
        // RemoveInstalledFiles receives the running uninstaller's path, and a true result is
        // reported as the folder being kept.
        if (RemoveInstalledFiles(path, *own)) ui.FolderKept(path);
        break;
      }
      case RecordKind::kMenuFolder:
        if (!DeleteFolderTree(path)) {
          ui.Message("error89");
          return UninstallOutcome::kNoOwnPath;
        }
        break;
      case RecordKind::kDesktopEntry:
        // An entry that is already gone is not an error.
        if (unlink(path.c_str()) != 0 && errno != ENOENT) ui.Message(refused + ":" + path);
        break;
      // Foreign paths are left in place and named in a message.
      case RecordKind::kForeign:
        SetupLog("refused (not made by the installer): " + path);
        ui.Message(refused + ":" + path);
        break;
    }
  }
  ui.Status(UninstallPhase::kDone);
  ui.SetProgress(100);
  ui.Done();
  return UninstallOutcome::kRemoved;
}

std::string SelfDelete() {
  const std::optional<std::string> own = OwnModulePath();
  if (!own) return "error88";
  if (unlink(own->c_str()) != 0) return "error105";
  const std::size_t slash = own->find_last_of('/');
  // rmdir removes the folder only when it is empty, and its result is ignored; a file directly
  // under the root leaves the root alone.
  if (slash != std::string::npos && slash > 0) rmdir(own->substr(0, slash).c_str());
  return {};
}

}  // namespace setup
