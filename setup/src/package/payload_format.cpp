/*
 * Converts package trailers and directory entries to and from their byte layout. Every number is a
 * 32-bit little-endian value, and every text field is copied byte for byte over its full fixed
 * width, so decoding an encoded entry gives back the same fields. RelativePathUtf8 turns the
 * stored path, kept in code page 936, into UTF-8.
 */
#include "setup/package/payload_format.h"

#include "platform/text/text_codec.h"

namespace setup {
namespace {

// Lowest byte first: 0x01020304 becomes the bytes 04 03 02 01.
void PutU32(std::uint8_t* at, std::uint32_t v) {
  at[0] = static_cast<std::uint8_t>(v);
  at[1] = static_cast<std::uint8_t>(v >> 8);
  at[2] = static_cast<std::uint8_t>(v >> 16);
  at[3] = static_cast<std::uint8_t>(v >> 24);
}

std::uint32_t GetU32(const std::uint8_t* at) {
  return static_cast<std::uint32_t>(at[0]) | (static_cast<std::uint32_t>(at[1]) << 8) |
         (static_cast<std::uint32_t>(at[2]) << 16) | (static_cast<std::uint32_t>(at[3]) << 24);
}

template <std::size_t N>
void PutText(std::uint8_t* at, const std::array<char, N>& field) {
  // All N bytes are copied, including any after the text's terminating NUL; whether a terminator
  // exists is checked by the reader.
  for (std::size_t i = 0; i < N; ++i) at[i] = static_cast<std::uint8_t>(field[i]);
}

template <std::size_t N>
void GetText(const std::uint8_t* at, std::array<char, N>& field) {
  for (std::size_t i = 0; i < N; ++i) field[i] = static_cast<char>(at[i]);
}

}  // namespace

std::array<std::uint8_t, kTrailerSize> EncodeTrailer(const PayloadTrailer& trailer) {
  std::array<std::uint8_t, kTrailerSize> bytes{};
  // Trailer layout: directory distance at byte 0, entry count at 4, restart flag at 8, update flag
  // at 12.
  PutU32(bytes.data() + 0, trailer.dirDistance);
  PutU32(bytes.data() + 4, trailer.entryCount);
  PutU32(bytes.data() + 8, trailer.restartAfterInstall);
  PutU32(bytes.data() + 12, trailer.updatePackage);
  return bytes;
}

PayloadTrailer DecodeTrailer(std::span<const std::uint8_t, kTrailerSize> bytes) {
  PayloadTrailer trailer;
  trailer.dirDistance = GetU32(bytes.data() + 0);
  trailer.entryCount = GetU32(bytes.data() + 4);
  trailer.restartAfterInstall = GetU32(bytes.data() + 8);
  trailer.updatePackage = GetU32(bytes.data() + 12);
  return trailer;
}

std::array<std::uint8_t, kEntrySize> EncodeEntry(const PayloadEntry& entry) {
  std::array<std::uint8_t, kEntrySize> bytes{};
  // The three numbers take bytes 0 to 11, and each text field sits at its own offset constant.
  PutU32(bytes.data() + 0, entry.runAfterCopy);
  PutU32(bytes.data() + 4, entry.hasData);
  PutU32(bytes.data() + 8, entry.dataSize);
  PutText(bytes.data() + kShortcutKindAt, entry.shortcutKind);
  PutText(bytes.data() + kCompatLayerAt, entry.compatLayer);
  PutText(bytes.data() + kRelativePathAt, entry.relativePath);
  PutText(bytes.data() + kTargetFolderAt, entry.targetFolder);
  return bytes;
}

PayloadEntry DecodeEntry(std::span<const std::uint8_t, kEntrySize> bytes) {
  PayloadEntry entry;
  entry.runAfterCopy = GetU32(bytes.data() + 0);
  entry.hasData = GetU32(bytes.data() + 4);
  entry.dataSize = GetU32(bytes.data() + 8);
  GetText(bytes.data() + kShortcutKindAt, entry.shortcutKind);
  GetText(bytes.data() + kCompatLayerAt, entry.compatLayer);
  GetText(bytes.data() + kRelativePathAt, entry.relativePath);
  GetText(bytes.data() + kTargetFolderAt, entry.targetFolder);
  return entry;
}

std::string RelativePathUtf8(const PayloadEntry& entry) {
  return platform::Utf8FromCodePage(FieldText(entry.relativePath), 936);
}

}  // namespace setup
