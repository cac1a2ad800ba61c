#include "machine/jobfile/job_file_check.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "jobstream/jobfile/job_file.h"
#include "motionlink/controller_records.h"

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

_WORK_INFO_V0 JobFileRecord(std::span<const std::uint8_t> bytes) {
  return _WORK_INFO_V0::FromBytes(
      bytes.subspan(JobFileHeader::kInfoOffset).first<_WORK_INFO_V0::kSize>());
}

namespace {

constexpr std::int64_t kTravelSlackUm = 10;  // the download's own 0.01 mm

// A start and a length in micrometres along one axis; lengths are unsigned
// words, as the controller reads them.
struct Stretch {
  std::int64_t start = 0;
  std::int64_t length = 0;
};

bool StretchWithin(const Stretch& s, std::int64_t travel) {
  return s.start >= -kTravelSlackUm && s.start + s.length <= travel + kTravelSlackUm;
}

std::int64_t Length(std::int32_t word) {
  return static_cast<std::uint32_t>(word);
}

std::int64_t Magnitude(std::int32_t word) {
  return word < 0 ? -static_cast<std::int64_t>(word) : word;
}

// What the copies along one axis cover: `count` copies `pitch` apart, every
// other line moved by `stagger` when there is more than one line. The
// drawing holds them when it is at least as long as their spread, else it
// is the first copy and they reach a spread beyond it.
Stretch Copies(const Stretch& drawing, std::int32_t count, std::int32_t pitch, std::int32_t stagger,
               std::int32_t lines) {
  const std::int64_t n = count > 1 ? count : 1;
  const std::int64_t spread = (n - 1) * Magnitude(pitch) + (lines > 1 ? Magnitude(stagger) : 0);
  if (drawing.length >= spread) return drawing;
  return {drawing.start, spread + drawing.length};
}

bool AxisWithin(const Stretch& drawing, const Stretch& frame, const Stretch& copies,
                double travel_mm) {
  if (!(travel_mm > 0.0)) return false;
  const auto travel = static_cast<std::int64_t>(std::min(travel_mm, 2.0e9) * 1000.0);
  return StretchWithin(drawing, travel) && StretchWithin(frame, travel) &&
         StretchWithin(copies, travel);
}

}  // namespace

bool JobRecordWithinTravel(const _WORK_INFO_V0& r, double width, double height) {
  const Stretch drawing_x{r.drawingOriginXUm, Length(r.drawingWidthUm)};
  const Stretch drawing_y{r.drawingOriginYUm, Length(r.drawingHeightUm)};
  const Stretch frame_x{r.frameOriginXUm, Length(r.frameWidthUm)};
  const Stretch frame_y{r.frameOriginYUm, Length(r.frameHeightUm)};
  // A row stagger moves every other row along x, a column stagger every
  // other column along y.
  const Stretch copies_x =
      Copies(drawing_x, r.arrayColumns, r.columnPitchUm, r.rowStaggerUm, r.arrayRows);
  const Stretch copies_y =
      Copies(drawing_y, r.arrayRows, r.rowPitchUm, r.colStaggerUm, r.arrayColumns);
  return AxisWithin(drawing_x, frame_x, copies_x, width) &&
         AxisWithin(drawing_y, frame_y, copies_y, height);
}
