#pragma once
// The leads of a job file's curves. The layout has no field for them, so
// they travel in a section of their own between the last block record and
// the end mark, where every reader of the layout stops reading: a file
// with leads reads there exactly as it would without them. Only a drawing
// that holds leads (or a cutting path of its own, such as an overcut)
// writes the section, so other drawings save the same bytes as ever. A
// damaged section is dropped whole: the drawing opens without any lead.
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
// The section ends where the end mark begins, so a reader finds it from the
// file's end before it reads the block list, and the block list ends where
// the section begins: damage in one cannot read over the other.
//
// A lead point is a place the head is sent to: a section holding one that
// is not a number, or lies further out than any table, is damaged. The
// entry of a curve record the reader left out (a point of its contour not
// a number) goes with its curve, unlooked at.
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "geomkit/values/vectors.h"
#include "jobfile/job_bytes.h"
#include "jobfile/table_reach.h"

class Dw_Geom;

namespace jobfile {

inline constexpr char kLeadMark[4] = {'L', 'E', 'A', 'D'};

// A curve record's place among the curve records, and its curve.
using LeadedCurve = std::pair<std::int32_t, Dw_Geom*>;

// Whether every coordinate of the point is a number no further out than
// any table reaches.
bool LeadPointOnSomeTable(const Gk_Pt& p);

// Whether the curve has anything the section keeps: a lead, or a cutting
// path that is not its contour.
bool HasLeadPath(Dw_Geom& curve);

// Writes the section for these curves; nothing when there are none.
void WriteLeadSection(JobOutput& out, const std::vector<LeadedCurve>& curves);

// Where the section of the file `in` reads begins: the last mark at or
// after `from` whose length ends the section where the end mark begins (at
// most three bytes before the file's end). None when no mark does.
std::optional<std::uint64_t> FindLeadSection(const JobInput& in, std::uint64_t from);

}  // namespace jobfile
