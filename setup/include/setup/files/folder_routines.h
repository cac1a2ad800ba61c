#pragma once
// Folder and file routines shared by the installer and the uninstaller.
//
// File attributes, as the routines judge them on this system: a file is
// "read-only" when its owner has no write permission, and a "system" file
// when it does not belong to the user running the program. "Exactly
// read-only" is read-only and not system, "exactly system" the reverse; a
// file that is both counts as neither.
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace setup {

struct FileAttributes {
  bool read_only = false;
  bool system = false;
  bool ExactlyReadOnly() const { return read_only && !system; }
  bool ExactlySystem() const { return system && !read_only; }
};
FileAttributes AttributesOf(const struct stat& st);

// The running program's own file; tests and the uninstaller name another
// (empty restores /proc/self/exe). Nullopt when it cannot be learnt.
std::optional<std::string> OwnModulePath();
void SetOwnModulePath(const std::string& path);

// Makes `path` and every missing folder above it (an empty path does
// nothing); true when it is a folder afterwards.
bool CreateFolderTree(const std::string& path);

// Deletes the folder's files and sub-folders, then the folder, never
// following a symbolic link (links are removed as links). Exactly system
// files stay; exactly read-only ones are made writable first. The running
// program's own file stays, and so do the folders that hold it. Failures
// are silent. False, with nothing touched, when the own file is unknown.
bool DeleteFolderTree(const std::string& folder);

// Copies the source folder's "*.upd" files into the target folder, making
// the target (one level) when it is missing. Failures are silent; the names
// of the files copied.
std::vector<std::string> CopyUpdateFiles(const std::string& source, const std::string& target);

// Copies `from` over `to` through a temporary file beside it, so a file
// that shares its data with another name (a hard link) is replaced, never
// written through. False when it cannot.
bool CopyFileReplacing(const std::filesystem::path& from, const std::filesystem::path& to);

// Files arrive without permissions: programs and scripts (an ELF image or a
// "#!" line) become executable (0755), everything else 0644.
bool SetInstalledMode(int fd);

// True when `path` resolves to a regular file inside `folder` (both
// resolved through links).
bool IsInsideFolder(const std::string& path, const std::string& folder);

}  // namespace setup
