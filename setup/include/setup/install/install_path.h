#pragma once
// The install folder as the welcome page takes it: an absolute path that
// always ends in "Quelmark/<machine type>/".
#include <string>

namespace setup {

// 0 when `path` may be an install folder, else the first rule it breaks:
//   1  empty
//   2  not absolute (does not start with '/')
//   0  the root folder alone
//   3  after the root: starts with a blank or '/', or ends with a blank
//   4  a "." or ".." part, or a control character
//   5  a '/' that is not the last character has a '/' or a blank beside it
//   6  the last '/' has a '/' or a blank before it
// A dot inside a name is allowed.
int ValidateInstallPath(const std::string& path);

// A typed or browsed folder made into an install folder: '/' appended when
// missing; then "<softype>/" after a trailing "Quelmark/", or
// "Quelmark/<softype>/" unless it already ends so.
std::string NormaliseInstallPath(std::string path, const std::string& soft_type);
// The default: `base` (language text 1069, else the default base), then
// "/Quelmark/<softype>/".
std::string DefaultInstallPath(std::string base, const std::string& soft_type);
// The install folder's last folder name, the machine type it was made for.
std::string InstallSuffix(const std::string& install_path);

}  // namespace setup
