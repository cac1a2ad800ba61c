/*
 * Checks and builds install folder paths. ValidateInstallPath gives a numbered verdict on a typed
 * path. NormaliseInstallPath and DefaultInstallPath make a path end in the suite folder, then the
 * software type folder, then a trailing '/'. InstallSuffix derives the uninstall key's suffix from
 * a path.
 */
#include "setup/install/install_path.h"

#include "setup/files/uninstall_list.h"
#include "setup/package/payload_paths.h"

namespace setup {
namespace {
bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}
bool Blank(char c) {
  return c == ' ';
}
}  // namespace

// 0 means acceptable. The other codes are: 1 empty, 2 not absolute, 3 a blank or second '/' after
// the root or a trailing blank, 4 a control character or a '.' or '..' part, 5 an inner '/'
// touching another '/' or a blank, 6 a final '/' after '/' or a blank. The checks run in that
// order, so the first broken rule decides.
int ValidateInstallPath(const std::string& path) {
  if (path.empty()) return 1;
  if (path.front() != '/') return 2;
  if (path.size() == 1) return 0;
  const std::string rest = path.substr(1);
  if (Blank(rest.front()) || rest.front() == '/' || Blank(rest.back())) return 3;
  for (char c : rest)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return 4;
  for (const std::string& part : PathParts(rest))
    if (part == "." || part == "..") return 4;
  const std::size_t last = path.size() - 1;
  // The loop stops before the last character, so path[i + 1] stays in range and a final '/' is
  // judged separately; "/opt//x" returns 5 at i = 4.
  for (std::size_t i = 1; i < last; ++i) {
    if (path[i] != '/') continue;
    if (path[i - 1] == '/' || Blank(path[i - 1]) || path[i + 1] == '/' || Blank(path[i + 1]))
      return 5;
  }
  if (path[last] == '/' && (path[last - 1] == '/' || Blank(path[last - 1]))) return 6;
  return 0;
}

// Example with type X: "/opt" gets the suite folder and "X/" appended, a path already ending in
// the suite folder gets only "X/", and one ending in both comes back unchanged apart from a
// trailing '/'.
std::string NormaliseInstallPath(std::string path, const std::string& soft_type) {
  if (path.empty() || path.back() != '/') path += '/';
  if (EndsWith(path, "Quelmark/")) {
    path += soft_type + "/";
  } else if (!EndsWith(path, "Quelmark/" + soft_type + "/")) {
    path += "Quelmark/" + soft_type + "/";
  }
  return path;
}

std::string DefaultInstallPath(std::string base, const std::string& soft_type) {
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base + "/Quelmark/" + soft_type + "/";
}

std::string InstallSuffix(const std::string& install_path) {
  return KeySuffixOf(install_path);
}

}  // namespace setup
