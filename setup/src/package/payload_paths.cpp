/*
 * Splits and checks entry paths, with either slash accepted as a separator.
 */
#include "setup/package/payload_paths.h"

namespace setup {
namespace {
bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}
}  // namespace

// Empty parts are kept so callers can see them: a//b gives a, an empty part and b, and a trailing
// slash gives a final empty part.
std::vector<std::string> PathParts(std::string_view path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || IsSeparator(path[i])) {
      parts.emplace_back(path.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

// Rejects absolute and drive-letter paths, empty parts and dot parts. A path made only of
// kProgramFilesFolder parts counts as empty.
PathFault CheckRelativePath(std::string_view path) {
  if (path.empty()) return PathFault::kEmpty;
  if (IsSeparator(path.front())) return PathFault::kAbsolute;
  const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  if (path.size() >= 2 && letter(path[0]) && path[1] == ':') return PathFault::kDrive;
  bool kept = false;
  for (const std::string& part : PathParts(path)) {
    if (part.empty()) return PathFault::kEmptyPart;
    if (part == "." || part == "..") return PathFault::kDotPart;
    if (part != kProgramFilesFolder) kept = true;
  }
  return kept ? PathFault::kNone : PathFault::kEmpty;
}

// Drops kProgramFilesFolder parts wherever they appear and joins the rest with /, so
// kProgramFilesFolder\bin\a.exe becomes bin/a.exe.
std::string InstallRelativePath(std::string_view path) {
  std::string out;
  for (const std::string& part : PathParts(path)) {
    if (part.empty() || part == kProgramFilesFolder) continue;
    if (!out.empty()) out += '/';
    out += part;
  }
  return out;
}

std::string LastPathPart(std::string_view path) {
  const std::size_t at = path.find_last_of("\\/");
  return std::string(at == std::string_view::npos ? path : path.substr(at + 1));
}

}  // namespace setup
