/*
 * Finds the folders of the program and of its loaded shared libraries, and builds paths under
 * them. ProgramFolder prefers a folder set by SetProgramFolderOverride, then the executable's
 * folder, then the working directory. ModuleFolder and LoadedModuleFolder fall back to
 * ProgramFolder when they cannot find a library.
 */
#include "platform/files/files.h"

#include <dlfcn.h>
#include <link.h>
#include <strings.h>
#include <unistd.h>

#include <system_error>

namespace platform {
namespace {

// `name` is `wanted` or `wanted` followed by a version (".2", ".2.1"), case
// ignored.
bool SameModuleName(std::string_view name, std::string_view wanted) {
  // Example: wanted "libfoo.so" accepts "LIBFOO.so.2.1", whose rest ".2.1" is consumed as ".2" and
  // then ".1"; "libfoo.so." and "libfoo.so.x" fail, because every dot must be followed by at least
  // one digit.
  if (name.size() < wanted.size() || strncasecmp(name.data(), wanted.data(), wanted.size()) != 0)
    return false;
  std::string_view version = name.substr(wanted.size());
  while (!version.empty()) {
    std::size_t digits = 1;
    while (digits < version.size() && version[digits] >= '0' && version[digits] <= '9') ++digits;
    if (version[0] != '.' || digits == 1) return false;
    version.remove_prefix(digits);
  }
  return true;
}

std::filesystem::path& ProgramFolderOverride() {
  static std::filesystem::path folder;
  return folder;
}

// The executable's folder, read once: it cannot change while the program runs,
// and the program asks for it for every icon and file it finds. Empty when
// the link cannot be read.
const std::filesystem::path& ExecutableFolder() {
  static const std::filesystem::path folder = [] {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : exe.parent_path();
  }();
  return folder;
}

}  // namespace

std::filesystem::path ProgramFolder() {
  if (!ProgramFolderOverride().empty()) return ProgramFolderOverride();
  if (!ExecutableFolder().empty()) return ExecutableFolder();
  std::error_code ec;
  // With an error code, current_path returns an empty path when it fails.
  return std::filesystem::current_path(ec);
}

void SetProgramFolderOverride(const std::filesystem::path& folder) {
  ProgramFolderOverride() = folder;
}

std::filesystem::path ModuleFolder(const void* address_in_module) {
  Dl_info info{};
  // dladdr names the file of the object holding the address; making it canonical lets a symlinked
  // library report its real folder.
  if (address_in_module != nullptr && dladdr(address_in_module, &info) != 0 &&
      info.dli_fname != nullptr && info.dli_fname[0] != '\0') {
    std::error_code ec;
    auto file = std::filesystem::canonical(info.dli_fname, ec);
    if (!ec) return file.parent_path();
  }
  return ProgramFolder();
}

std::filesystem::path LoadedModuleFolder(std::string_view file_name) {
  struct Search {
    std::string wanted;
    std::filesystem::path found;
  } search{std::string(file_name), {}};
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) -> int {
        auto* s = static_cast<Search*>(data);
        // Entries with no name are skipped. Returning 1 stops the walk at the first match, and a
        // path that cannot be made canonical is used as listed.
        if (info->dlpi_name == nullptr || info->dlpi_name[0] == '\0') return 0;
        const std::filesystem::path file(info->dlpi_name);
        if (!SameModuleName(file.filename().native(), s->wanted)) return 0;
        std::error_code ec;
        auto real = std::filesystem::canonical(file, ec);
        s->found = (ec ? file : real).parent_path();
        return 1;
      },
      &search);
  return search.found.empty() ? ProgramFolder() : search.found;
}

std::string WithTrailingSeparator(const std::filesystem::path& folder) {
  std::string text = folder.string();
  // An empty path becomes "/", and "/opt/app" becomes "/opt/app/".
  if (text.empty() || text.back() != '/') text.push_back('/');
  return text;
}

std::filesystem::path JoinPath(const std::filesystem::path& base, std::string_view relative) {
  std::filesystem::path result = base;
  size_t start = 0;
  // Splits on both slash kinds and drops empty pieces: base /opt with a\b//c gives /opt/a/b/c, and
  // a leading slash never makes the result absolute.
  while (start <= relative.size()) {
    size_t end = relative.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = relative.size();
    if (end > start) result /= std::string(relative.substr(start, end - start));
    start = end + 1;
  }
  return result;
}

}  // namespace platform
