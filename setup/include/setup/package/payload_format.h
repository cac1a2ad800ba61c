#pragma once
// The package behind the installer's own program image:
//
//   program image | seal block | directory (304 x N) | data | trailer (16)
//
// All integers are little-endian u32. The trailer's dirDistance counts from
// the end of the file back to the first directory entry; the seal block
// (package_seal.h) lies just before the directory, outside that distance.
// An entry's data is the installed file byte for byte; entries whose hasData
// is 0 take no bytes of the data area.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace setup {

inline constexpr std::size_t kTrailerSize = 16;
inline constexpr std::size_t kEntrySize = 304;
// Data is read and written in pieces of this size at most.
inline constexpr std::size_t kCopyChunk = 1024;
// The most entries a package may hold; more is taken for a damaged file.
inline constexpr std::uint32_t kMaxEntries = 100000;

struct PayloadTrailer {
  std::uint32_t dirDistance = 0;
  std::uint32_t entryCount = 0;
  std::uint32_t restartAfterInstall = 0;
  std::uint32_t updatePackage = 0;
};

struct PayloadEntry {
  std::uint32_t runAfterCopy = 0;
  std::uint32_t hasData = 0;
  std::uint32_t dataSize = 0;
  // Text fields as stored: NUL-terminated, unused bytes zero. relativePath
  // and targetFolder hold GBK (code page 936) bytes.
  std::array<char, 4> shortcutKind{};
  std::array<char, 32> compatLayer{};
  std::array<char, 128> relativePath{};
  std::array<char, 128> targetFolder{};
};

// Field offsets of an entry.
inline constexpr std::size_t kShortcutKindAt = 12;
inline constexpr std::size_t kCompatLayerAt = 16;
inline constexpr std::size_t kRelativePathAt = 48;
inline constexpr std::size_t kTargetFolderAt = 176;
static_assert(kTargetFolderAt + 128 == kEntrySize);

std::array<std::uint8_t, kTrailerSize> EncodeTrailer(const PayloadTrailer& trailer);
PayloadTrailer DecodeTrailer(std::span<const std::uint8_t, kTrailerSize> bytes);
std::array<std::uint8_t, kEntrySize> EncodeEntry(const PayloadEntry& entry);
PayloadEntry DecodeEntry(std::span<const std::uint8_t, kEntrySize> bytes);

// The text of a field up to its first NUL (all of it when there is none).
template <std::size_t N>
std::string FieldText(const std::array<char, N>& field) {
  std::size_t n = 0;
  while (n < N && field[n] != '\0') ++n;
  return std::string(field.data(), n);
}
template <std::size_t N>
bool FieldTerminated(const std::array<char, N>& field) {
  for (char c : field)
    if (c == '\0') return true;
  return false;
}
// Stores `text` and zeroes the rest; false (field untouched) when it does not
// fit with its terminating NUL.
template <std::size_t N>
bool SetFieldText(std::array<char, N>& field, std::string_view text) {
  if (text.size() >= N) return false;
  field.fill('\0');
  for (std::size_t i = 0; i < text.size(); ++i) field[i] = text[i];
  return true;
}

// The relative path of an entry in UTF-8 (decoded from code page 936).
std::string RelativePathUtf8(const PayloadEntry& entry);

}  // namespace setup
