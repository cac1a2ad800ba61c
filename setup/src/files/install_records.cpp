/*
 * Finds, reads and writes the installer's ini records in the suite configuration folder: one
 * uninstall key file per product and install.ini with the application path. SnapshotFile and
 * RestoreFile save a file's bytes, or the fact that it was absent, and put them back.
 */
#include "setup/files/install_records.h"

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "platform/files/ini_file.h"
#include "setup/files/user_folders.h"
#include "setup/texts/setup_texts.h"

namespace setup {

namespace fs = std::filesystem;

// The key file is "<fixed_part><suffix>.ini" in the suite folder. An invalid suffix, or an empty
// fixed part or one holding '/', gives nullopt, so the name stays one part.
std::optional<fs::path> UninstallKeyPath(const std::string& fixed_part, const std::string& suffix) {
  if (!IsValidSoftType(suffix) || fixed_part.empty() || fixed_part.find('/') != std::string::npos)
    return std::nullopt;
  const std::optional<fs::path> folder = SuiteConfigFolder();
  if (!folder) return std::nullopt;
  return *folder / (fixed_part + suffix + ".ini");
}

std::optional<fs::path> AppPathsRecord() {
  const std::optional<fs::path> folder = SuiteConfigFolder();
  if (!folder) return std::nullopt;
  return *folder / "install.ini";
}

// A missing file and an empty or absent value both give nullopt. The value is read into a
// 4096-byte buffer.
std::optional<std::string> ReadKeyValue(const fs::path& key, const char* name) {
  std::error_code ec;
  if (!fs::is_regular_file(key, ec)) return std::nullopt;
  IniFile ini(key.c_str());
  char buffer[4096];
  const int n = ini.ReadRaw(kKeySection, name, buffer, sizeof buffer);
  if (n <= 0) return std::nullopt;
  return std::string(buffer, static_cast<std::size_t>(n));
}

bool WriteKeyValue(const fs::path& key, const char* name, const std::string& value) {
  IniFile ini(key.c_str());
  return ini.WriteString(kKeySection, name, value.c_str()) != FALSE;
}

bool WriteAppPath(const fs::path& record, const std::string& folder) {
  std::string value = folder;
  while (value.size() > 1 && value.back() == '/') value.pop_back();
  IniFile ini(record.c_str());
  return ini.WriteString("AppPaths", "Path", value.c_str()) != FALSE;
}

std::optional<std::string> ReadAppPath(const fs::path& record) {
  std::error_code ec;
  if (!fs::is_regular_file(record, ec)) return std::nullopt;
  IniFile ini(record.c_str());
  char buffer[4096];
  const int n = ini.ReadRaw("AppPaths", "Path", buffer, sizeof buffer);
  if (n <= 0) return std::nullopt;
  return std::string(buffer, static_cast<std::size_t>(n));
}

std::optional<std::string> SnapshotFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool RestoreFile(const fs::path& file, const std::optional<std::string>& bytes) {
  if (!bytes) {
    std::error_code ec;
    fs::remove(file, ec);
    return !ec;
  }
  const fs::path temp = file.string() + ".restore";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
    if (!out) return false;
  }
  return ::rename(temp.c_str(), file.c_str()) == 0;
}

}  // namespace setup
