// Installation folders. The suite installs every file beside the import/export
// library `cnc`, so its folder is the system folder; a process that has not
// loaded it (tests, tools) uses the program folder instead.
#include <link.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include "geomkit/library_utils.h"
#include "platform/files.h"
#include "platform/font_files.h"

namespace {

constexpr std::string_view kSystemModule = "libcnc.so";

int find_system_module(struct dl_phdr_info* info, size_t, void* data) {
  if (info->dlpi_name == nullptr || info->dlpi_name[0] == '\0') return 0;
  std::filesystem::path file(info->dlpi_name);
  // libcnc.so, or a versioned libcnc.so.N
  const std::string name = file.filename().string();
  if (!name.starts_with(kSystemModule) ||
      (name.size() > kSystemModule.size() && name[kSystemModule.size()] != '.'))
    return 0;
  *static_cast<std::filesystem::path*>(data) = file;
  return 1;
}

std::string system_folder() {
  std::filesystem::path module;
  dl_iterate_phdr(find_system_module, &module);
  if (!module.empty()) {
    std::error_code ec;
    auto file = std::filesystem::canonical(module, ec);
    if (!ec) return platform::WithTrailingSeparator(file.parent_path());
  }
  return platform::WithTrailingSeparator(platform::ProgramFolder());
}

// Copies text into a GK_MAX_PATH buffer; refuses what does not fit.
bool put_path(char* out, const std::string& text) {
  if (out == nullptr) return false;
  if (text.size() >= static_cast<size_t>(GK_MAX_PATH)) {
    out[0] = '\0';
    return false;
  }
  std::memcpy(out, text.c_str(), text.size() + 1);
  return true;
}

}  // namespace

bool get_system_dir(char* out) {
  return put_path(out, system_folder());
}

bool get_support_dir(char* out) {
  return put_path(out, system_folder() + "support/");
}

bool get_fonts_dir(char* out) {
  return put_path(out, system_folder() + "fonts/");
}

bool get_default_ttf_fname(char* out) {
  // The font file that stands in for SimHei here; the Windows name in the
  // system's font folder when fontconfig knows no font at all.
  const platform::FontFile font = platform::FindFontFile("SimHei");
  return put_path(
      out, font.path.empty() ? std::string("/usr/share/fonts/SIMHEI.TTF") : font.path.string());
}
