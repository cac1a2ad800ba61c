/*
 * Finds the files kept beside the program: the program folder itself, Config.ini, a restore of
 * Config.ini from Config.bak, a company settings file named by a language text, and a per-user
 * profile under the user's configuration folder.
 */
#include "shell/state/program_folder.h"

#include <cstdlib>

#include "platform/files/file_replacement.h"
#include "platform/files/files.h"
#include "platform/files/whole_file.h"

std::string GetExeDir() {
  std::string folder = platform::ProgramFolder().string();
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

std::filesystem::path ConfigIniPath() {
  return std::filesystem::path(GetExeDir()) / "Config.ini";
}

bool StartFromFactorySettings() {
  const std::filesystem::path config = ConfigIniPath();
  std::error_code ec;
  // symlink_status counts even a dangling link as present, so any existing Config.ini blocks the
  // restore.
  if (std::filesystem::exists(std::filesystem::symlink_status(config, ec))) return false;
  std::string factory;
  // Without a readable Config.bak there is nothing to restore.
  if (!platform::ReadWholeFile(config.parent_path() / "Config.bak", factory)) return false;
  return platform::ReplaceFileWith(config.string(), factory);
}

std::filesystem::path CompanyFilePath(const std::string& name) {
  // Both separators count: the text comes from a language file.
  const std::size_t cut = name.find_last_of("/\\");
  // Only the last path part is kept: "a/b\c" gives "c".
  const std::string base = cut == std::string::npos ? name : name.substr(cut + 1);
  // Names that would point at the folder itself or its parent give an empty path.
  if (base.empty() || base == "." || base == "..") return {};
  return std::filesystem::path(GetExeDir()) / (base + ".ini");
}

std::filesystem::path UserProfilePath() {
  std::filesystem::path base;
  // XDG_CONFIG_HOME counts only when it holds an absolute path.
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/') {
    base = config;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    base = std::filesystem::path(home) / ".config";
  } else {
    // With neither variable set, the profile goes under the temporary folder.
    base = std::filesystem::temp_directory_path();
  }
  return base / "quelmark" / "profile.ini";
}
