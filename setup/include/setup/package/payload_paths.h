#pragma once
// Relative paths as a package names them: parts separated by '\' (the
// package's own separator) or '/'. The program's files sit below the folder
// name "Quelmark_file" in the package and land directly in the install folder.
#include <string>
#include <string_view>
#include <vector>

namespace setup {

inline constexpr std::string_view kProgramFilesFolder = "Quelmark_file";

enum class PathFault {
  kNone,
  kEmpty,       // nothing, or nothing left once "Quelmark_file" is dropped
  kAbsolute,    // starts with a separator
  kDrive,       // starts with a drive letter ("C:")
  kEmptyPart,   // two separators in a row, or one at the end
  kDotPart,     // a "." or ".." part
};

std::vector<std::string> PathParts(std::string_view path);
PathFault CheckRelativePath(std::string_view path);
// The path below the install folder, joined with '/': the parts of a checked
// relative path without those named "Quelmark_file".
std::string InstallRelativePath(std::string_view path);
// The text after the last '\' or '/' (all of it when there is none).
std::string LastPathPart(std::string_view path);

}  // namespace setup
