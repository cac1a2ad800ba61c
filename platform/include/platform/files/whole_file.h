#pragma once
// Files read and written whole: read into memory at once, or replaced at once
// so that nobody ever sees half of a new file.
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// The whole file into `bytes`. False (and `bytes` empty) when it cannot be
// opened or read, or is not a regular file.
bool ReadWholeFile(const std::filesystem::path& file, std::string& bytes);

// Writes `bytes` to a new file in the same folder and renames it over the old
// one, so that a crash, a power cut or a full disk leaves either the old file
// or the new one whole, never a cut one. The new file keeps the old one's
// permissions and owner; a symbolic link stays a link and the file it names is
// replaced. False, with the old file untouched, when any step fails.
bool ReplaceFile(const std::string& path, std::string_view bytes);

}  // namespace platform
