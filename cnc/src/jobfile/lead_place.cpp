#include "jobfile/lead_place.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <span>

#include "jobfile/lead_section.h"

namespace jobfile {
namespace {

constexpr std::uint64_t kHead = sizeof kLeadMark + 4;  // the mark and the length
constexpr auto kEntryHead = static_cast<std::uint64_t>(kLeadEntryHeadBytes);
constexpr auto kPoint = static_cast<std::uint64_t>(kLeadPointBytes);

std::uint32_t PlaceCheck(std::span<const std::uint8_t> bytes) {
  const uLong crc = crc32(0L, Z_NULL, 0);
  return static_cast<std::uint32_t>(
      crc32(crc, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

// Whether the bytes from `at` to `end` hold a whole section as this
// program's writers have always written it: the mark, a length that ends it
// at `end`, one entry or more, and entries that add up to the length.
// `budget` counts the fields looked at, over every mark tried, so that
// bytes spelling many marks cost no more than a file's worth of fields.
bool WholeSectionAt(const JobInput& in, std::uint64_t at, std::uint64_t end,
                    std::uint64_t& budget) {
  std::uint64_t p = at + kHead;
  auto field = [&](std::uint64_t& v) {
    std::array<std::uint8_t, 4> b{};
    if (budget == 0 || end - p < b.size() || !in.ReadAt(p, b)) return false;
    --budget;
    v = GetU32(b.data());
    p += b.size();
    return v <= 0x7FFFFFFFu;  // no count or index below zero
  };
  std::uint64_t count = 0;
  if (!field(count) || count == 0 || count > (end - p) / kEntryHead) return false;
  for (std::uint64_t i = 0; i < count; ++i) {
    std::uint64_t v = 0;
    if (!field(v)) return false;  // the curve record's index
    for (int list = 0; list < 3; ++list) {
      if (!field(v) || v > (end - p) / kPoint) return false;
      p += v * kPoint;
    }
  }
  return p == end;
}

// Every mark at or after `from` whose section is whole and ends at `end`,
// the last first.
void SearchLeadSections(const JobInput& in, std::uint64_t from, std::uint64_t end,
                        std::vector<LeadPlace>& found) {
  if (end < from + kHead + 4) return;
  std::uint64_t budget = in.file_size() / 4 + 64;
  // Places a section of at least its entry count may begin, from the last.
  std::uint64_t stop = end - kHead - 4 + 1;
  std::vector<std::uint8_t> chunk;
  while (stop > from && budget > 0) {
    const std::uint64_t first =
        stop - std::min<std::uint64_t>(stop - from, std::uint64_t{64} << 10);
    chunk.resize(static_cast<std::size_t>(stop - first + kHead - 1));
    if (!in.ReadAt(first, chunk)) return;
    for (std::uint64_t at = stop; at-- > first;) {
      const std::uint8_t* p = chunk.data() + (at - first);
      if (std::memcmp(p, kLeadMark, sizeof kLeadMark) != 0) continue;
      const std::uint64_t length = GetU32(p + sizeof kLeadMark);
      if (at + kHead + length == end && WholeSectionAt(in, at, end, budget))
        found.push_back({at, end});
    }
    stop = first;
  }
}

}  // namespace

void WriteLeadPlace(JobOutput& out, std::uint64_t section_at) {
  std::array<std::uint8_t, kLeadPlaceBytes> record{};
  std::memcpy(record.data(), kLeadPlaceMark, sizeof kLeadPlaceMark);
  PutU64(record.data() + 4, out.offset() - section_at);
  PutU32(record.data() + 12, PlaceCheck(std::span(record.data(), 12)));
  out.Bytes(record.data(), record.size());
}

std::optional<LeadPlace> PlaceFromRecord(const JobInput& in, std::uint64_t from) {
  const std::uint64_t size = in.file_size();
  if (size < from + kLeadPlaceBytes + kEndMarkBytes) return std::nullopt;
  const std::uint64_t at = size - kEndMarkBytes - kLeadPlaceBytes;
  std::array<std::uint8_t, kLeadPlaceBytes> record{};
  if (!in.ReadAt(at, record) ||
      std::memcmp(record.data(), kLeadPlaceMark, sizeof kLeadPlaceMark) != 0 ||
      GetU32(record.data() + 12) != PlaceCheck(std::span(record.data(), 12)))
    return std::nullopt;
  const std::uint64_t bytes = GetU64(record.data() + 4);
  if (bytes > at - from) return std::nullopt;
  return LeadPlace{at - bytes, at};
}

std::vector<std::optional<LeadPlace>> LeadPlaces(const JobInput& in, std::uint64_t from,
                                                 std::optional<LeadPlace> recorded) {
  std::vector<std::optional<LeadPlace>> places;
  auto add = [&](const LeadPlace& p) {
    if (std::find(places.begin(), places.end(), std::optional(p)) == places.end())
      places.emplace_back(p);
  };
  if (recorded.has_value()) add(*recorded);
  const std::uint64_t size = in.file_size();
  if (size < from + kEndMarkBytes) {
    if (!recorded.has_value()) places.emplace_back(std::nullopt);
    return places;
  }
  // Where a record stands, whether or not its check holds: files saved now.
  std::optional<std::uint64_t> spot;
  if (size >= from + kLeadPlaceBytes + kEndMarkBytes) {
    std::array<std::uint8_t, sizeof kLeadPlaceMark> mark{};
    const std::uint64_t at = size - kEndMarkBytes - kLeadPlaceBytes;
    if (in.ReadAt(at, mark) && std::memcmp(mark.data(), kLeadPlaceMark, mark.size()) == 0)
      spot = at;
  }
  std::vector<LeadPlace> found;
  if (spot.has_value()) SearchLeadSections(in, from, *spot, found);
  SearchLeadSections(in, from, size - kEndMarkBytes, found);
  for (const LeadPlace& p : found) add(p);
  if (spot.has_value()) add(LeadPlace{*spot, *spot});
  if (!recorded.has_value()) places.emplace_back(std::nullopt);
  return places;
}

}  // namespace jobfile
