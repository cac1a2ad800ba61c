// The installer: one file that carries the suite behind its own program
// image, shown on the Qt window backend.
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform_qt/qt_backend.h"
#include "setup/wizard/installer_app.h"

int main(int argc, char** argv) {
  if (!platform::qt::Install(argc, argv)) {
    std::fprintf(stderr, "installer: no display to show the wizard on (set DISPLAY)\n");
    return -1;
  }
  platform::qt::UseQtMessageBoxes();
  // The package is read from the running file itself, wherever it was started from.
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return setup::RunInstaller("/proc/self/exe", ec ? std::filesystem::current_path() : self.parent_path());
}
