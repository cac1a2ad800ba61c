/*
 * Finds, reads and writes the ini record that names the program folder. InstallRecordPath chooses
 * its place from absolute environment values or the password entry. ReadInstallRecord tells a
 * missing record from an unreadable one with its errno and from a found folder. WriteInstallRecord
 * creates the parent folders first.
 */
#include "addins/install_record.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <climits>
#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "platform/files/ini_file.h"

namespace addins {
namespace {

// A relative or unset value counts as unset, so a relative XDG_CONFIG_HOME falls back to HOME.
std::string AbsoluteVariable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] == '/' ? std::string(value) : std::string();
}

}  // namespace

std::string InstallRecordPath() {
  std::string config = AbsoluteVariable("XDG_CONFIG_HOME");
  if (config.empty()) {
    std::string home = AbsoluteVariable("HOME");
    if (home.empty())
      if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr && pw->pw_dir[0] == '/')
        home = pw->pw_dir;
    if (home.empty()) return {};
    config = home + "/.config";
  }
  return config + "/quelmark/install.ini";
}

InstallRecord ReadInstallRecord(const std::string& path) {
  InstallRecord record;
  if (path.empty()) return record;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // Only a missing file or a missing folder on the way means no record; any other error, such as
    // a link to itself, is kept as unreadable with its errno.
    if (errno != ENOENT && errno != ENOTDIR) {
      record.state = RecordState::kUnreadable;
      record.error = errno;
    }
    return record;
  }
  // The descriptor only probes that the file opens; IniFile opens the path itself.
  close(fd);
  IniFile ini(path.c_str());
  std::string buffer(PATH_MAX + 1, '\0');
  const int n = ini.ReadRaw("AppPaths", "Path", buffer.data(), static_cast<int>(buffer.size()));
  std::string folder = n > 0 ? buffer.substr(0, static_cast<std::size_t>(n)) : std::string();
  if (folder.empty()) {
    // The record is there but names no folder: as unreadable as a value the
    // system cannot read.
    record.state = RecordState::kUnreadable;
    record.error = ENOENT;
    return record;
  }
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  // Trailing slashes were trimmed, with a lone "/" kept, so "/opt/q/" and "/opt/q" read alike.
  record.state = RecordState::kFound;
  record.folder = folder;
  return record;
}

bool WriteInstallRecord(const std::string& path, const std::string& folder) {
  if (path.empty() || folder.empty()) return false;
  std::error_code ec;
  // Failures are held in ec, not thrown, and not checked; the result returned is the write's own.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  std::string value = folder;
  while (value.size() > 1 && value.back() == '/') value.pop_back();
  IniFile ini(path.c_str());
  return ini.WriteString("AppPaths", "Path", value.c_str()) != FALSE;
}

}  // namespace addins
