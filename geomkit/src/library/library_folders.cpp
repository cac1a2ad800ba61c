// Installation folders. The suite installs every file beside the import/export
// library `cnc`, so its folder is the system folder; a process that has not
// loaded it (tests, tools) uses the program folder instead.
#include <cstring>
#include <string>

#include "geomkit/library/library_utils.h"
#include "platform/files/files.h"
#include "platform/files/font_files.h"

namespace {

std::string system_folder() {
  return platform::WithTrailingSeparator(platform::LoadedModuleFolder("libcnc.so"));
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
