#include "jobfile/lead_place.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <set>
#include <span>
#include <utility>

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

// Every mark at or after `from` whose section is whole and ends at one of
// `ends`, by the end it ends at and, for each, the first mark first: a
// section holding another (its last path's points spelling one) is the
// likelier. The bytes are looked at once for all the ends; false when
// `stop` ended the search.
bool SearchLeadSections(const JobInput& in, std::uint64_t from,
                        const std::vector<std::uint64_t>& ends, const std::function<bool()>& stop,
                        std::vector<std::vector<LeadPlace>>& found) {
  found.assign(ends.size(), {});
  const std::uint64_t last = *std::max_element(ends.begin(), ends.end());
  if (last < from + kHead + 4) return true;
  std::uint64_t budget = in.file_size() / 4 + 64;
  // Places a section of at least its entry count may begin, from the last.
  std::uint64_t stop_at = last - kHead - 4 + 1;
  std::vector<std::uint8_t> chunk;
  bool first_chunk = true;
  while (stop_at > from && budget > 0) {
    // A file of one chunk asks nothing more than it did.
    if (!std::exchange(first_chunk, false) && stop()) return false;
    const std::uint64_t first =
        stop_at - std::min<std::uint64_t>(stop_at - from, std::uint64_t{64} << 10);
    chunk.resize(static_cast<std::size_t>(stop_at - first + kHead - 1));
    if (!in.ReadAt(first, chunk)) break;
    for (std::uint64_t at = stop_at; at-- > first;) {
      const std::uint8_t* p = chunk.data() + (at - first);
      if (std::memcmp(p, kLeadMark, sizeof kLeadMark) != 0) continue;
      const std::uint64_t end = at + kHead + GetU32(p + sizeof kLeadMark);
      for (std::size_t e = 0; e < ends.size(); ++e)
        if (end == ends[e] && WholeSectionAt(in, at, end, budget)) found[e].push_back({at, end});
    }
    stop_at = first;
  }
  for (std::vector<LeadPlace>& f : found) std::reverse(f.begin(), f.end());
  return true;
}

}  // namespace

void WriteLeadPlace(JobOutput& out, std::uint64_t section_at) {
  std::array<std::uint8_t, kLeadPlaceBytes> record{};
  std::memcpy(record.data(), kLeadPlaceMark, sizeof kLeadPlaceMark);
  PutU64(record.data() + 4, out.offset() - section_at);
  PutU32(record.data() + 12, PlaceCheck(std::span(record.data(), 12)));
  out.Bytes(record.data(), record.size());
}

namespace {

// The place the record before the end mark gives, when its mark stands
// and the place lies between `from` and the record; with `checked`, only
// when its check holds too.
std::optional<LeadPlace> RecordedPlace(const JobInput& in, std::uint64_t from, bool checked) {
  const std::uint64_t size = in.file_size();
  if (size < from + kLeadPlaceBytes + kEndMarkBytes) return std::nullopt;
  const std::uint64_t at = size - kEndMarkBytes - kLeadPlaceBytes;
  std::array<std::uint8_t, kLeadPlaceBytes> record{};
  if (!in.ReadAt(at, record) ||
      std::memcmp(record.data(), kLeadPlaceMark, sizeof kLeadPlaceMark) != 0 ||
      (checked && GetU32(record.data() + 12) != PlaceCheck(std::span(record.data(), 12))))
    return std::nullopt;
  const std::uint64_t bytes = GetU64(record.data() + 4);
  if (bytes > at - from) return std::nullopt;
  return LeadPlace{at - bytes, at};
}

}  // namespace

std::optional<LeadPlace> PlaceFromRecord(const JobInput& in, std::uint64_t from) {
  return RecordedPlace(in, from, true);
}

std::vector<std::optional<LeadPlace>> LeadPlaces(const JobInput& in, std::uint64_t from,
                                                 std::optional<LeadPlace> recorded,
                                                 const std::function<bool()>& stop) {
  std::vector<std::optional<LeadPlace>> places;
  std::set<std::pair<std::uint64_t, std::uint64_t>> added;
  auto add = [&](const LeadPlace& p) {
    if (added.emplace(p.begin, p.end).second) places.emplace_back(p);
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
  std::vector<std::uint64_t> ends;
  if (spot.has_value()) ends.push_back(*spot);
  ends.push_back(size - kEndMarkBytes);
  std::vector<std::vector<LeadPlace>> found;
  if (!SearchLeadSections(in, from, ends, stop, found)) return places;
  if (spot.has_value()) found.push_back({LeadPlace{*spot, *spot}});
  // A record whose check fails still says which of the places its writer
  // meant, unless what it says was damaged too.
  if (const std::optional<LeadPlace> said = RecordedPlace(in, from, false); said.has_value()) {
    for (const std::vector<LeadPlace>& f : found)
      if (std::find(f.begin(), f.end(), *said) != f.end()) add(*said);
  }
  for (const std::vector<LeadPlace>& f : found)
    for (const LeadPlace& p : f) add(p);
  if (!recorded.has_value()) places.emplace_back(std::nullopt);
  return places;
}

}  // namespace jobfile
