/*
 * Finds the file for a font name taken from drawing data, first in the fonts folder and then in
 * the support folder. The name must be a bare file name. Each folder is tried with the exact name,
 * then by comparing every entry with same_name. Filesystem errors go into an error_code, so a
 * missing or unreadable folder gives an empty path and never throws.
 */
#include "font_files.h"

#include <system_error>

#include "cadcore/text/system_resource.h"
#include "kernel/names.h"

bool is_plain_file_name(std::string_view name) {
  // Dot names and separators would lead out of the folder. A NUL would cut the name short once it
  // is passed on as a C string.
  if (name.empty() || name == "." || name == "..") return false;
  return name.find_first_of("/\\") == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

std::filesystem::path find_file_nocase(std::filesystem::path const& folder, std::string_view name) {
  if (folder.empty() || !is_plain_file_name(name)) return {};
  std::string wanted(name);
  std::error_code ec;
  std::filesystem::path exact = folder / wanted;
  if (std::filesystem::is_regular_file(exact, ec)) return exact;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    std::string candidate = it->path().filename().string();
    if (same_name(candidate.c_str(), wanted.c_str()) && it->is_regular_file(ec)) return it->path();
  }
  return {};
}

std::filesystem::path find_font_file(std::string_view name) {
  std::filesystem::path found = find_file_nocase(g_system_resource.fonts_dir(), name);
  if (found.empty()) found = find_file_nocase(g_system_resource.support_dir(), name);
  return found;
}
