#pragma once
// The record of the files (and the folders it made empty) an installation put
// into its folder, kept in the install folder itself, one path below the
// folder per line ('/'-separated).
// The installer writes it, an update adds what it writes, and the
// uninstaller removes what it names (and the few files the suite writes into
// its own folder), so files a person keeps in the install folder, such as
// job files saved there, survive the removal.
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace setup {

inline constexpr const char* kInstalledFilesName = "installed-files.lst";

// The paths of a record's text; lines that name nothing below the folder
// are left out.
std::set<std::string> ParseInstalledFiles(std::string_view text);
// The recorded paths; nullopt when the folder has no record.
std::optional<std::set<std::string>> ReadInstalledFiles(const std::string& folder);
// Replaces the record in `folder` (written beside it, then renamed into
// place, so a record shared with another name is never written through).
bool WriteInstalledFiles(const std::string& folder, const std::set<std::string>& paths);
// Adds `paths` to the record that `folder` holds (or starts one).
bool AddInstalledFiles(const std::string& folder, const std::set<std::string>& paths);

// `path` below `folder`, '/'-separated; empty when it is not below it.
std::string PathBelow(const std::string& path, const std::string& folder);
// A path below a folder that names nothing outside it: relative, no empty,
// "." or ".." part.
bool IsPathBelow(const std::string& relative);

// What the suite writes into its own folder while it runs: its settings,
// its language choice and its diagnostic log.
const std::set<std::string>& SuiteWrittenFiles();

// Removes from `folder` the recorded files, the suite's own files and the
// record, never following a link and never removing `keep` (the running
// uninstaller), then the folders below `folder` that this left empty. True
// when `folder` still holds something besides `keep`: files of the person's
// own, or an installation without a record, whose files are all kept. A
// `folder` that is itself a link is refused: nothing is removed, and it counts
// as kept.
bool RemoveInstalledFiles(const std::string& folder, const std::string& keep);

}  // namespace setup
