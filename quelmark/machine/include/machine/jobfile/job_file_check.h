#pragma once
// A laser file from disk is sent to the controller unchanged, so it is
// looked at first: only bytes whose 26-byte head describes exactly these
// bytes are a job the controller can run.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

// Language text of a file that cannot be read or is not a whole job file.
inline constexpr int kJobFileOpenErrorText = 32893;

// True when `bytes` are one whole job file: the two marks, the record at 26
// of 260 bytes, the thumbnail block at 286 as long as its width and height
// say, the stream right after it and ending the file, all within a 32-bit
// length.
bool JobFileIsWhole(std::span<const std::uint8_t> bytes);

// The name a laser file is stored under: its file name less the last
// extension.
std::string JobNameFromFile(const std::filesystem::path& file);
