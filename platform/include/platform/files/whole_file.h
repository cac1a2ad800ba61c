#pragma once
// Files read whole into memory (they are written whole through
// file_replacement.h).
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// The whole file into `bytes`. False (and `bytes` empty) when it cannot be
// opened or read, or is not a regular file.
bool ReadWholeFile(const std::filesystem::path& file, std::string& bytes);

}  // namespace platform
