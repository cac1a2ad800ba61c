/*
 * Converts between the controller's raw file names and records and the values the program shows.
 * Names arrive as fixed 16-byte rows in the program's code page and leave as UTF-8. A
 * _WORK_INFO_V0 record keeps positions in µm and powers in tenths, as unsigned 32-bit values
 * inside signed fields, and these are scaled to and from mm and whole units.
 */
#include "machine/files/controller_files.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "motionlink/controller_records.h"
#include "platform/text/text_codec.h"

namespace {

constexpr double kUnsigned32 = 4294967295.0;

// A value that the unsigned 32-bit field holds after scaling, to the nearest
// unit: a shown 4.007 mm is 4006.9999999999995 µm in binary, and truncating it
// would move an untouched point by 1 µm on every Apply.
bool ScaledUnsigned(double value, double scale, std::int32_t& out) {
  const double v = std::round(value * scale);
  if (!(v >= 0.0 && v <= kUnsigned32)) return false;
  out = static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
  return true;
}

// Reads the signed field as unsigned, so a stored -1 shows as 4294967295.
double Unsigned(std::int32_t v) {
  return static_cast<double>(static_cast<std::uint32_t>(v));
}

}  // namespace

std::vector<std::string> ControllerFileNames(const unsigned char (*names)[16], long count,
                                             long capacity) {
  std::vector<std::string> out;
  if (names == nullptr) return out;
  // Example: a count of 5 with a capacity of 3 reads 3 rows, and a negative count reads none. The
  // first empty row ends the list.
  const long n = std::clamp(count, 0L, std::max(capacity, 0L));
  for (long i = 0; i < n; ++i) {
    const auto* field = reinterpret_cast<const char*>(names[i]);
    const std::size_t length = strnlen(field, kControllerNameBytes);
    if (length == 0) break;
    out.push_back(platform::Utf8FromCodePage(std::string_view(field, length),
                                             platform::ProgramCodePage()));
  }
  return out;
}

std::string ControllerFileName(const std::string& text, std::size_t limit) {
  // Cut on whole characters of the text, not on bytes.
  std::size_t end = 0;
  // Each pass takes one lead byte plus the continuation bytes (10xxxxxx) after it. So "éab" with a
  // limit of 2 keeps "éa", which is 3 bytes. A limit of 0 gives an empty name.
  for (std::size_t chars = 0; end < text.size() && chars < limit; ++chars) {
    ++end;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
  }
  // The link writes the name in the controller's code page itself.
  return text.substr(0, end);
}

FileInfoValues FileInfoFromRecord(const _WORK_INFO_V0& r) {
  FileInfoValues v;
  v.start_mode = r.startMode;
  // Example: 4007 µm becomes 4.007 mm, and a power field of 125 becomes 12.5.
  v.start_x = Unsigned(r.startXUm) * 0.001;
  v.start_y = Unsigned(r.startYUm) * 0.001;
  v.speed_ratio = r.speedRatio;
  v.power_mode = r.powerMode;
  v.max_power = Unsigned(r.maxPowerX10) / 10.0;
  v.min_power = Unsigned(r.minPowerX10) / 10.0;
  v.total_count = r.totalCount;
  v.done_count = r.doneCount;
  v.interval_time = r.intervalTime;
  v.stop_mode = r.stopMode;
  v.park_x = Unsigned(r.parkXUm) * 0.001;
  v.park_y = Unsigned(r.parkYUm) * 0.001;
  return v;
}

bool FileInfoToRecord(const FileInfoValues& v, _WORK_INFO_V0& record) {
  if (v.start_mode < 0 || v.start_mode > 3 || v.power_mode < 0 || v.power_mode > 1 ||
      v.stop_mode < 0 || v.stop_mode > 2)
    return false;
  // Work happens on a copy, so a refusal at any later step leaves record as it was.
  _WORK_INFO_V0 r = record;
  std::int32_t sx = 0, sy = 0, px = 0, py = 0;
  // Start and park points are scaled only in the modes that use them (start mode 3, stop mode 2);
  // otherwise they are stored as 0.
  if (v.start_mode == 3 && (!ScaledUnsigned(v.start_x, 1000.0, sx) || !ScaledUnsigned(v.start_y, 1000.0, sy)))
    return false;
  if (v.stop_mode == 2 && (!ScaledUnsigned(v.park_x, 1000.0, px) || !ScaledUnsigned(v.park_y, 1000.0, py)))
    return false;
  // Powers are scaled by 10 and rounded, so 12.34 stores 123. A NaN fails the range test.
  if (!ScaledUnsigned(v.max_power, 10.0, r.maxPowerX10) ||
      !ScaledUnsigned(v.min_power, 10.0, r.minPowerX10))
    return false;
  r.startMode = v.start_mode;
  r.startXUm = sx;
  r.startYUm = sy;
  r.speedRatio = v.speed_ratio;
  r.powerMode = v.power_mode;
  r.totalCount = v.total_count;
  r.doneCount = v.done_count;
  r.intervalTime = v.interval_time;
  r.stopMode = v.stop_mode;
  r.parkXUm = px;
  r.parkYUm = py;
  record = r;
  return true;
}
