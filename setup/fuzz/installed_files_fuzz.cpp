// The uninstaller reads the record of installed files from the install
// folder: whatever it holds, only paths that stay below the folder come out.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "setup/files/installed_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const std::string& path : setup::ParseInstalledFiles(text)) {
    if (path.empty() || path.find('\n') != std::string::npos) __builtin_trap();
    std::string_view rest(path);
    while (true) {
      const std::size_t slash = rest.find('/');
      const std::string_view part = rest.substr(0, slash);
      if (part.empty() || part == "." || part == "..") __builtin_trap();
      if (slash == std::string_view::npos) break;
      rest.remove_prefix(slash + 1);
    }
  }
  return 0;
}
