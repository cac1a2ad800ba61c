#pragma once
// The uninstall list that the installer appends to the installed
// uninstaller's own file and the uninstaller reads back from itself:
//
//   program image | N records of 260 bytes | u32 N (little-endian)
//
// A record is a full path, NUL-terminated, the rest zero; at most 259 bytes.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace setup {

inline constexpr std::size_t kUninstallRecordSize = 260;
inline constexpr std::uint32_t kMaxUninstallRecords = 1000;

enum class ListWrite {
  kWritten,
  kEmpty,        // nothing to write
  kCannotOpen,   // text 1056
  kNoEnd,        // text 1058
  kIncomplete,   // text 1057: a path too long, or the write fell short
};

// Appends the records and the count in one write; a write that falls short
// is cut back off, so the file never holds records without their count.
ListWrite WriteUninstallList(const std::filesystem::path& uninstaller,
                             const std::vector<std::string>& paths);
// The language text that reports `result`, 0 for none.
unsigned ListWriteText(ListWrite result);

struct UninstallList {
  std::vector<std::string> paths;
  std::string key_suffix;  // the last record's last path part
};

// Reads the list from the end of the open file; nullopt (nothing read) when
// the count is above 1000, the records would reach before the file's start,
// a read fails or a record has no end.
std::optional<UninstallList> ReadUninstallList(int fd);
std::optional<UninstallList> ReadUninstallListFile(const std::filesystem::path& file);

// The text after the last '/', one trailing '/' being dropped first.
std::string KeySuffixOf(std::string path);

}  // namespace setup
