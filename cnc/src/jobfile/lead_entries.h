#pragma once
// The entries of a job file's lead section (lead_section.h) taken from the
// section's bytes and checked against the curves they name, in work that
// grows with the bytes and the curves named, never with their product:
// each curve's reach is made once, and a curve named by more than one
// entry (no writer writes two) takes none of them, since which one is its
// own nobody can tell.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "base/report_texts.h"
#include "jobfile/lead_section.h"

namespace jobfile {

// Curves whose entries were left out alone: how many, and where in the
// section's bytes the first of it lies.
struct CurvesLeftOut {
  std::int64_t count = 0;
  std::size_t first_at = 0;
};

struct LeadEntries {
  // In the section's order; without a curve where it takes no leads.
  std::vector<LeadEntry> entries;
  CurvesLeftOut far;      // a point of an entry beyond the curve's LeadReach
  CurvesLeftOut doubled;  // named by more than one entry
};

// Counts `work` done (in bytes) and asks whether to stop.
using WorkStep = std::function<bool(std::uint64_t work)>;

enum class EntriesEnd {
  kRead,
  kDamaged,  // the section's structure: `why`, at `where` in its bytes
  kStopped,  // `step` answered true between two entries
};

// The entries of the section's bytes after its length, each naming a
// curve record of `curves` that holds a polyline or was left out (null).
// The entry of a curve left out goes with it unlooked at; an entry with a
// point beyond its curve's LeadReach goes alone, as do the entries of a
// curve named twice: none costs another curve its leads. `step` is told of
// each entry and of each contour a reach is made of (its points as bytes).
EntriesEnd ReadLeadEntries(std::span<const std::uint8_t> bytes, const std::vector<Dw_Geom*>& curves,
                           const WorkStep& step, LeadEntries& out, ReportDetail& why,
                           std::size_t& where);

}  // namespace jobfile
