#pragma once
// The reading of a job file's layer sections and block list that the rest
// of the file agrees with. A section's count can be too high: its reading
// then runs on over the next section or the block list, reads their bytes
// as entities or fails on them. So each place where a section may end (the
// end its count gives, and every entity before it) is a place the next
// section, or the block list, may begin, and the reading kept is the first
// one (the counts as they stand first, then each count lowered, the last
// sections' first) that reads every section, the block list and the leads
// without damage and ends exactly where the file's end says. When none
// does, the counts stand: their reading with the leads at the place their
// block list reads up to (or, when it reads to none, at the likeliest
// place after where they end) is kept, with its damage told, or the file
// is refused with the first fault they meet.
//
// Every try is read for real into the staging state and taken back when
// given up, so that a try decodes what the reading it stands for decodes.
// The block list after the sections is read once for all the places of
// the leads: a reading within a place is whole only where this one ends
// there without damage, and is then the same reading. A place already
// tried from is not tried again, and no try begins once the open's work
// has passed its allowance (JobReader::Read); the stop question is asked
// before each.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "jobfile/job_reader.h"

namespace jobfile {

class BodySearch {
 public:
  // The sections of `sections` from `body_at`, read within `limit`, and the
  // block list and the leads after them at each of `places`.
  BodySearch(JobReader& reader, std::vector<JobReader::Section>& sections,
             const std::vector<std::optional<LeadPlace>>& places, std::uint64_t body_at,
             std::uint64_t limit);

  using Outcome = BodyOutcome;
  // Tries the readings in turn. `search` false reads the counts as they
  // stand only, and keeps their best reading. With `stated_free` the
  // counts as they stand are read even past the open's allowance (the
  // first search: a reading to keep).
  Outcome Run(bool search, bool stated_free = false);
  // After a search without a whole reading: the place of the leads the
  // counts as they stand read the block list up to, the first such; else,
  // when their block list reads to none, the first place at or after
  // where they end; none when the search never read them that far.
  std::optional<std::optional<LeadPlace>> best_place() const;

 private:
  // A place where a section may end: after `reads` entity records.
  struct End {
    std::uint64_t at = 0;
    JobReader::Mark mark;
    std::int32_t reads = 0;
    bool body_ends = false;  // no section and no block list follow the body
  };
  // One section read from one place, and which of its ends is being tried.
  struct Frame {
    std::size_t section = 0;
    JobReader::Mark start;
    long colour_before = 0;
    std::uint64_t count_at = 0;
    std::int32_t count = 0;
    std::vector<End> ends;
    std::size_t stated = kNone;  // the end its count (or the format) gives
    std::size_t next = 0;        // ends[next - 1] is tried next
    std::size_t chosen = kNone;
    bool under_stated = true;  // every section before it at the end its count gives
  };
  static constexpr std::size_t kNone = ~std::size_t{0};

  // Reads section `s` from `at` onto the stack; false when stopped.
  bool Open(std::size_t s, std::uint64_t at);
  void Pop();
  // The reading of the stack's ends, the block list and the leads after
  // `at`, at each place the leads may lie; true when one is whole (staged)
  // or, not searching, when the first is read.
  bool TryTails(std::uint64_t at);
  // The counts as they stand, with the leads at the first place at or
  // after `at`: staged, whole or not.
  bool ReadTail(std::uint64_t at);
  // The leads at places_[i] after a block list read whole up to them;
  // true when whole (staged). `reaches` says whether the reading ends
  // where the file's end says (a place with a value always does).
  bool TryLeads(std::size_t i, std::uint64_t blocks_end, bool& reaches);
  // Whether the ends chosen are those the counts give.
  bool Stated() const;
  void NoteFault();
  // The sections whose count the staged reading lowered, told.
  void TellCounts();
  // Whether the open's work has passed its allowance, for a step of the
  // counts as they stand (`stated`) or of another reading.
  bool Spent(bool stated) const;

  JobReader& r_;
  std::vector<JobReader::Section>& sections_;
  const std::vector<std::optional<LeadPlace>>& places_;
  std::uint64_t body_at_;
  std::uint64_t limit_;
  bool search_ = true;
  bool stated_free_ = false;
  bool whole_ = false;  // the staged reading has no damage
  std::vector<Frame> frames_;
  std::set<std::pair<std::size_t, std::uint64_t>> opened_;
  std::set<std::uint64_t> tails_;
  // The places with a value by where they begin (then by their order),
  // the place without one, and where the block list's reading ends at
  // the latest: the last place's begin, or the file's end.
  std::vector<std::pair<std::uint64_t, std::size_t>> by_begin_;
  std::optional<std::size_t> nowhere_;
  std::uint64_t tail_limit_ = 0;
  std::optional<ReportDetail> first_fault_;
  std::int64_t first_fault_at_ = -1;
  // For the counts as they stand: the first place (of places_) their
  // block list reads whole up to, and the first at or after where they end.
  std::optional<std::size_t> best_place_;
  std::optional<std::size_t> fallback_;
};

}  // namespace jobfile
