#include "machine/jobfile/job_file_check.h"

#include <cstring>
#include <limits>

#include "jobstream/jobfile/job_file.h"

namespace {

std::int64_t Word32(std::span<const std::uint8_t> b, std::size_t at) {
  std::int32_t v = 0;
  std::memcpy(&v, b.data() + at, sizeof v);
  return v;
}

std::int64_t Word16(std::span<const std::uint8_t> b, std::size_t at) {
  std::uint16_t v = 0;
  std::memcpy(&v, b.data() + at, sizeof v);
  return v;
}

}  // namespace

bool JobFileIsWhole(std::span<const std::uint8_t> bytes) {
  constexpr std::size_t kThumbHead = 6;
  const std::size_t size = bytes.size();
  if (size < JobFileHeader::kThumbnailOffset + kThumbHead) return false;
  if (size > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) return false;
  if (bytes[0] != 0x28 || bytes[1] != 0x10) return false;
  const std::int64_t info_size = Word32(bytes, 2);
  const std::int64_t info_offset = Word32(bytes, 6);
  const std::int64_t thumb_size = Word32(bytes, 10);
  const std::int64_t thumb_offset = Word32(bytes, 14);
  const std::int64_t stream_size = Word32(bytes, 18);
  const std::int64_t stream_offset = Word32(bytes, 22);
  if (info_size != 260 || info_offset != JobFileHeader::kInfoOffset) return false;
  if (thumb_offset != JobFileHeader::kThumbnailOffset) return false;
  if (thumb_size < static_cast<std::int64_t>(kThumbHead) || stream_size < 0) return false;
  if (stream_offset != thumb_offset + thumb_size) return false;
  if (stream_offset + stream_size != static_cast<std::int64_t>(size)) return false;
  const std::int64_t width = Word16(bytes, 288);
  const std::int64_t height = Word16(bytes, 290);
  return width * height / 8 + static_cast<std::int64_t>(kThumbHead) == thumb_size;
}

std::string JobNameFromFile(const std::filesystem::path& file) {
  return file.filename().stem().string();
}
