#pragma once
// Program and module folders, and joining of Windows-style relative names.
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// Folder of the running executable. Tests may point it elsewhere with
// SetProgramFolderOverride (an empty path restores the real one).
std::filesystem::path ProgramFolder();
void SetProgramFolderOverride(const std::filesystem::path& folder);

// Folder of the executable or shared library that holds `address_in_module`
// (pass the address of any function of the asking module).
std::filesystem::path ModuleFolder(const void* address_in_module);

// Folder of the loaded shared library whose file name is `file_name` or a
// versioned form of it (case ignored: "libcnc.so" finds libcnc.so.2 too); the
// program folder when no such library is loaded.
std::filesystem::path LoadedModuleFolder(std::string_view file_name);

// The same folders as text with a trailing '/', the form the suite's code
// concatenates file names onto.
std::string WithTrailingSeparator(const std::filesystem::path& folder);

// Appends a relative name that may use '\' or '/' as separators (names arrive
// from settings and files written on Windows). Empty parts are skipped.
std::filesystem::path JoinPath(const std::filesystem::path& base, std::string_view relative);

}  // namespace platform
