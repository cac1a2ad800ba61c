/*
 * Finds the user's folders by the XDG base-directory rules. An environment variable counts only
 * when it holds an absolute path. Otherwise the folder falls back to a place under the home
 * folder, which comes from HOME or from the password entry of the effective user. Every lookup
 * gives nullopt when no home can be found.
 */
#include "setup/files/user_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace setup {
namespace {

namespace fs = std::filesystem;

std::optional<fs::path> AbsoluteEnv(const char* name) {
  const char* value = std::getenv(name);
  if (value != nullptr && value[0] == '/') return fs::path(value);
  return std::nullopt;
}

// The value of `key` in a user-dirs file: "$HOME/..." or an absolute path.
std::optional<fs::path> UserDir(const fs::path& file, const std::string& key, const fs::path& home) {
  // The first line with the key and a usable value wins, with surrounding quotes removed.
  // XDG_DESKTOP_DIR="$HOME/Desk" gives home + "/Desk". Values that are neither absolute nor
  // "$HOME"-based are skipped and the search goes on.
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(key + "=", 0) != 0) continue;
    std::string value = line.substr(key.size() + 1);
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
      value = value.substr(1, value.size() - 2);
    if (value.rfind("$HOME", 0) == 0) return fs::path(home.string() + value.substr(5));
    if (!value.empty() && value.front() == '/') return fs::path(value);
  }
  return std::nullopt;
}

}  // namespace

std::optional<fs::path> HomeFolder() {
  if (auto home = AbsoluteEnv("HOME")) return home;
  if (const passwd* pw = getpwuid(geteuid()); pw != nullptr && pw->pw_dir && pw->pw_dir[0] == '/')
    return fs::path(pw->pw_dir);
  return std::nullopt;
}

std::optional<fs::path> ConfigHome() {
  if (auto config = AbsoluteEnv("XDG_CONFIG_HOME")) return config;
  if (auto home = HomeFolder()) return *home / ".config";
  return std::nullopt;
}

std::optional<fs::path> DataHome() {
  if (auto data = AbsoluteEnv("XDG_DATA_HOME")) return data;
  if (auto home = HomeFolder()) return *home / ".local" / "share";
  return std::nullopt;
}

std::optional<fs::path> ProgramsMenuFolder() {
  if (auto data = DataHome()) return *data / "applications";
  return std::nullopt;
}

// The desktop comes from user-dirs.dirs in the config home, or else it is ~/Desktop.
std::optional<fs::path> DesktopFolder() {
  const std::optional<fs::path> home = HomeFolder();
  if (!home) return std::nullopt;
  if (auto config = ConfigHome())
    if (auto dir = UserDir(*config / "user-dirs.dirs", "XDG_DESKTOP_DIR", *home)) return dir;
  return *home / "Desktop";
}

std::optional<fs::path> SuiteConfigFolder() {
  if (auto config = ConfigHome()) return *config / "quelmark";
  return std::nullopt;
}

// Root installs into /opt and other users into ~/.local/opt. Without a home folder the result is
// an empty string.
std::string DefaultInstallBase() {
  if (geteuid() == 0) return "/opt";
  const std::optional<fs::path> home = HomeFolder();
  return home ? home->string() + "/.local/opt" : std::string();
}

}  // namespace setup
