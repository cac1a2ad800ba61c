#pragma once
// What the installer records about an installation for the update and the
// uninstaller (the uninstall key), and for programs that start the suite
// (the program folder record). Both are settings files in the user's
// settings home, below "quelmark":
//   uninstall-<softype>.ini  [Uninstall] DisableInstallpath, DisableUserExe,
//                            DisableUninst, DisableString
//   install.ini              [AppPaths] Path (the program folder, no '/' at
//                            the end)
#include <filesystem>
#include <optional>
#include <string>

namespace setup {

inline constexpr const char* kKeySection = "Uninstall";
inline constexpr const char* kInstallPathValue = "DisableInstallpath";
inline constexpr const char* kUserExeValue = "DisableUserExe";
inline constexpr const char* kUninstValue = "DisableUninst";
inline constexpr const char* kDisplayValue = "DisableString";
inline constexpr const char* kDisplayText = "Quelmark切割软件";

// The key file for `suffix`, named by the string-table text `fixed_part`
// ("uninstall-") and the suffix; nullopt when the suffix is not a valid
// machine-type word or there is no settings home.
std::optional<std::filesystem::path> UninstallKeyPath(const std::string& fixed_part,
                                                      const std::string& suffix);
// The program folder record.
std::optional<std::filesystem::path> AppPathsRecord();

// A value of the key, nullopt when the file or the value is missing.
std::optional<std::string> ReadKeyValue(const std::filesystem::path& key, const char* name);
bool WriteKeyValue(const std::filesystem::path& key, const char* name, const std::string& value);
bool WriteAppPath(const std::filesystem::path& record, const std::string& folder);
std::optional<std::string> ReadAppPath(const std::filesystem::path& record);

// The whole file (nullopt when it does not exist), and putting it back as it
// was (removing it when it did not exist).
std::optional<std::string> SnapshotFile(const std::filesystem::path& file);
bool RestoreFile(const std::filesystem::path& file, const std::optional<std::string>& bytes);

}  // namespace setup
