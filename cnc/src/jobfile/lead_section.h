#pragma once
// The leads of a job file's curves. The layout has no field for them, so
// they travel in a section of their own between the last block record and
// the end mark, where every reader of the layout stops reading: a file
// with leads reads there exactly as it would without them. Only a drawing
// that holds leads (or a cutting path of its own, such as an overcut)
// writes the section. A section whose structure is damaged is dropped
// whole: the drawing opens without any lead.
//
//   "LEAD"          4 bytes
//   int32           bytes that follow (the count and the entries)
//   int32           entry count
//   per entry       int32 index of the curve among the curve records of the
//                   layer sections, in file order; then three point lists,
//                   each an int32 count and that many points (x, y, z as
//                   doubles): the lead-in, the lead-out and the combined
//                   cutting path
//
// A record of fixed size follows the section, right before the end mark,
// and says where the section begins (lead_place.h): a drawing's own bytes
// (a point, a pixel) can spell the section's mark and a length, so a reader
// that searched for the section could take them for it.
//
//   "LPOS"          4 bytes
//   uint64          bytes of the lead section, from its mark up to this
//                   record; 0 when the drawing has no leads
//   uint32          CRC-32 of the twelve bytes before it
//
// The section's place is counted back from the record, not from the file's
// start: bytes lost or put in before the leads cost what they touch, and
// the leads are still found.
// Every file this program saves carries the record, leads or none, so a
// reader finds the section's place before it reads the layer sections and
// the block list, and bounds them by it: damage in one cannot read over the
// other. Files of earlier builds carry none; their section is searched for,
// and only a mark whose section holds one entry or more, whole, and ends
// where the end mark begins is taken (the writers of those builds wrote no
// section without entries). A record whose check fails, or which the rest
// of the file does not read whole with, is one place among those tried.
//
// A lead point is a place the head is sent to: one that is not a number,
// or lies further from its curve than any table reaches, is damage, and
// costs that curve its leads (the other curves keep theirs). A save leaves
// out, and tells of, the leads its reader would refuse. The entry of a
// curve record the reader left out (a point of its contour not a number)
// goes with its curve, unlooked at. A writer writes one entry a curve: a
// curve named by more than one is damage too, and takes none of them.
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "geomkit/values/vectors.h"
#include "jobfile/job_bytes.h"

class Dw_Geom;
class Gk_Pt_Set;

namespace jobfile {

inline constexpr char kLeadMark[4] = {'L', 'E', 'A', 'D'};
// The bytes of an entry's index and three point counts, and of a point.
inline constexpr std::int64_t kLeadEntryHeadBytes = 16;
inline constexpr std::int64_t kLeadPointBytes = 24;

// A curve record's place among the curve records, and its curve.
using LeadedCurve = std::pair<std::int32_t, Dw_Geom*>;

// How far out the leads of one curve may lie: on each axis, no further out
// than any table reaches, or no further than that from the curve's contour
// (a drawing imported at the wrong scale lies beyond any table, and its
// leads with it; the job is refused at the table, not the file).
class LeadReach {
 public:
  explicit LeadReach(const Gk_Pt_Set& contour);
  // Whether every coordinate of the point is a number within the reach.
  bool Holds(const Gk_Pt& p) const;

 private:
  std::array<double, 3> low_{}, high_{};
};

// One entry of the section as read, checked, before its curve takes it;
// without a curve when its record was left out, or when a point of its
// own lies beyond the curve's LeadReach.
struct LeadEntry {
  Dw_Geom* curve = nullptr;
  std::vector<Gk_Pt> lead_in, lead_out, path;
};

// Whether the curve has anything the section keeps: a lead, or a cutting
// path that is not its contour.
bool HasLeadPath(Dw_Geom& curve);

// Whether a reader takes the curve's leads and cutting path: every point
// within its LeadReach, or a contour the reader leaves out.
bool LeadsReadBack(Dw_Geom& curve);

// Writes the section for these curves; nothing when there are none.
void WriteLeadSection(JobOutput& out, const std::vector<LeadedCurve>& curves);

}  // namespace jobfile
