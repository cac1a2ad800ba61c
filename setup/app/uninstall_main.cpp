// The uninstaller: removes what the installer recorded in the list appended
// to this very file.
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform_qt/qt_backend.h"
#include "setup/uninstaller/uninstall_sheet.h"

int main(int argc, char** argv) {
  if (!platform::qt::Install(argc, argv)) {
    std::fprintf(stderr, "uninstall: no display to show the wizard on (set DISPLAY)\n");
    return -1;
  }
  platform::qt::UseQtMessageBoxes();
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) {
    std::fprintf(stderr, "uninstall: cannot find its own file\n");
    return -1;
  }
  return setup::RunUninstaller(self);
}
