#pragma once
// The installer program: its resources, language and wizard.
#include <filesystem>

namespace setup {

// Runs the installer whose package is in `setup_file` (the running program
// opens /proc/self/exe), with `setup_folder` the folder it was started from;
// answers the program's exit code (0, or -1 when it could not go on).
int RunInstaller(const std::filesystem::path& setup_file, const std::filesystem::path& setup_folder);

}  // namespace setup
