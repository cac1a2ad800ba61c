#pragma once
// The dot-matrix job, headless: a grid of laser dots with planned travel
// between them, written into a job stream, its job information and its
// thumbnail. The dialog (dot_matrix_dialog.h) only gathers the values,
// checks the name with the controller and sends the file.
#include <cstdint>
#include <string>
#include <vector>

#include "geomkit/values/vectors.h"

class JobContext;
struct JobThumbnail;
struct _WORK_INFO_V0;

struct DotGrid {
  int arrangement = 0;  // 0 every row left to right, 1 odd rows right to left
  int rows = 5;
  int columns = 5;
  double row_spacing = 30.0;     // mm
  double column_spacing = 30.0;  // mm
  std::int64_t laser_time = 100;  // ms per dot
  double power = 30.0;            // percent
  double speed = 300.0;           // travel speed, mm/s
  double acceleration = 1000.0;   // mm/s²
  double row_offset = 0.0;        // mm, shifts odd rows (positive) or even rows (negative)
  double column_offset = 0.0;     // mm, the same for columns in Y

  // The job extent (mm): the grid plus the size of its stagger.
  double Width() const;
  double Height() const;
};

// The language texts the checks answer with.
namespace dot_text {
inline constexpr int kOutsideTable = 32852;
inline constexpr int kBadInput = 32917;
}  // namespace dot_text

// The dots in the order they are fired: row by row from row 0, in each row
// column 0 first (mm).
std::vector<Gk_Pt> DotPositions(const DotGrid& grid);

// The grid's checks in the order a person meets them: counts and spacings,
// values the job language cannot carry, then the grid against the table.
// 0 when the grid is fine, else the text id to show.
int CheckDotGrid(const DotGrid& grid, double table_width, double table_height,
                 double start_speed);

// Empties the context's stream and writes the dot job into it: the head, a
// travel before every dot but the first, each dot, the end. Travels use the
// context's planner and its start speed (settings.start_vel). False when the
// stream refused a value.
bool BuildDotStream(JobContext& ctx, const DotGrid& grid);

// The travel from one dot to the next: a trapezoid from and to the start
// speed when the planner finds room to accelerate, else one move at the
// start speed.
void EmitDotTravel(JobContext& ctx, const Gk_Pt& from, const Gk_Pt& to, const DotGrid& grid);

// Writes the dot job's values into the job information record: its extent,
// speeds, one copy, an immediate start and return, and the dual-head
// distance (µm). Fields a drawing job sets for feeds, continuous cut, the
// count style and the second laser are cleared, so nothing of the last job
// carries over; the rest of the record is left as it is.
void FillDotJobInfo(_WORK_INFO_V0& info, const DotGrid& grid, double estimated_seconds,
                    std::int32_t head_distance_um);

// Draws the grid into a width × height 24-bit picture scaled into the
// record's job extent and packs it into `thumbnail` (kept between jobs and
// reallocated only when the size changes). The size follows the panel class
// as for drawing jobs. False when no picture could be made.
bool MakeDotThumbnail(const DotGrid& grid, const _WORK_INFO_V0& info, int resolution,
                      JobThumbnail& thumbnail);
