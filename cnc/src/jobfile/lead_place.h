#pragma once
// Where a job file's lead section lies (see lead_section.h for the section
// and the record of its place). A record whose check holds is the first
// word, not the last: a record can lie as well as fail, and bytes a drawing
// holds can spell a section. Every place there is evidence for is tried by
// the reader, which keeps the one the rest of the file reads whole with.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "jobfile/job_bytes.h"

namespace jobfile {

inline constexpr char kLeadPlaceMark[4] = {'L', 'P', 'O', 'S'};
inline constexpr std::uint64_t kLeadPlaceBytes = 16;
inline constexpr std::uint64_t kEndMarkBytes = 3;

// Where a file's lead section lies: from `begin` (where the block list
// ends) to `end`; begin == end when the file has none.
struct LeadPlace {
  std::uint64_t begin = 0;
  std::uint64_t end = 0;
  bool operator==(const LeadPlace&) const = default;
};

// The record of where the section written from `section_at` begins,
// written after the section, or where it would be.
void WriteLeadPlace(JobOutput& out, std::uint64_t section_at);

// The place the file's record gives, when its check holds and the place
// lies between `from` and the record.
std::optional<LeadPlace> PlaceFromRecord(const JobInput& in, std::uint64_t from);

// The places the lead section of the file `in` reads may lie at, at or
// after `from`, the likeliest first: `recorded` (PlaceFromRecord) when
// given, else the one of those below that a record whose check fails
// gives; every mark whose section holds one entry or more, whole, and ends
// where the record's bytes begin, or the end mark (the first mark first:
// of sections one inside another, the outermost); where the record's mark
// stands, its place with no leads; and, without a record whose check
// holds, no place at all (nullopt): a file of an earlier build without
// leads. The search looks at each byte once, and at a file's worth of
// fields at most; `stop` is asked between its chunks, and a true answer
// ends the search with the places found so far.
std::vector<std::optional<LeadPlace>> LeadPlaces(const JobInput& in, std::uint64_t from,
                                                 std::optional<LeadPlace> recorded,
                                                 const std::function<bool()>& stop);

}  // namespace jobfile
