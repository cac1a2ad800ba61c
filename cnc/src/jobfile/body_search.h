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
// does, the counts stand: their reading at the likeliest place of the
// leads they read to the end of the block list with is kept, with its
// damage told, or the file is refused with the first fault they meet.
//
// Every try is read for real into the staging state and taken back when
// given up, so that a try decodes what the reading it stands for decodes;
// the bytes the tries read together are bounded by a few times the file's
// size, and a place already tried from is not tried again.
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

  enum class Outcome {
    kWhole,    // staged: a reading without damage (counts too high told)
    kInPart,   // staged: the counts as they stand, with the damage told
    kRefused,  // nothing staged; the reader's error is the first fault
    kStopped,  // the stop question ended it; what was read stays staged
  };
  // Tries the readings in turn. `search` false reads the counts as they
  // stand only, and keeps their best reading.
  Outcome Run(bool search);
  // After a search without a whole reading: the first place of the leads
  // with which the counts as they stand read to the block list's end; none
  // when they never do.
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
  };
  static constexpr std::size_t kNone = ~std::size_t{0};

  // Reads section `s` from `at` onto the stack; false when stopped.
  bool Open(std::size_t s, std::uint64_t at);
  void Pop();
  // The reading of the stack's ends, the block list and the leads after
  // `at`, at each place the leads may lie; true when one is whole (staged).
  bool TryTails(std::uint64_t at);
  bool Stated() const;
  void NoteFault();
  // The sections whose count the staged reading lowered, told.
  void TellCounts();
  bool OverBudget() const;

  JobReader& r_;
  std::vector<JobReader::Section>& sections_;
  const std::vector<std::optional<LeadPlace>>& places_;
  std::uint64_t body_at_;
  std::uint64_t limit_;
  bool search_ = true;
  bool whole_ = false;  // the staged reading has no damage
  std::vector<Frame> frames_;
  std::set<std::pair<std::size_t, std::uint64_t>> opened_;
  std::set<std::uint64_t> tails_;
  std::uint64_t read_ = 0;  // bytes the tries read
  std::optional<ReportDetail> first_fault_;
  std::int64_t first_fault_at_ = -1;
  // The first place (of places_) the counts as they stand read to the end
  // of the block list with.
  std::optional<std::size_t> best_place_;
};

}  // namespace jobfile
