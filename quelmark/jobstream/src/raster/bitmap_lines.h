// Reading a picture's scan lines: where each line lies, which pixels it
// reads, the widening of black runs shorter than the laser's response, and
// the runs that are left.
#pragma once

#include <vector>

#include "cadcore/entities/image.h"

class JobContext;
struct LayerInfo;

namespace raster_detail {

// The coordinate of a scan point along its line, and its direction in the
// arrays: rows run left to right (+x), columns top to bottom (−y).
inline double Along(const _tagspt& p, bool rows) { return rows ? p.x : p.y; }
inline void SetAlong(_tagspt& p, bool rows, double v) { (rows ? p.x : p.y) = v; }

// Makes every black run (on 0) of the n points (the sentinel at n) that is
// shorter than `response` as long as the response, half at each end.
void WidenShortRuns(std::vector<_tagspt>& points, int n, bool rows, double response);

// The points where the laser state changes: black starts and run ends in
// turn, ending with a run end (the sentinel, made white, when the line is
// black to its end). Empty when the line has no black.
void CollectRuns(const std::vector<_tagspt>& points, int n, std::vector<_tagspt>& runs);

// Walks a picture's scan lines in scan order and hands out those that hold
// black, as runs.
class BitmapLineReader {
 public:
  BitmapLineReader(const JobContext& ctx, Dw_Image* image, const LayerInfo& record, int direction);

  bool rows() const { return rows_; }
  // The next line with black; false once the lines are used up.
  bool Next(std::vector<_tagspt>& runs);

 private:
  bool Read(int k);

  Dw_Image* image_;
  bool rows_;
  bool from_far_edge_;  // codes 1 and 3 start at the top or the right edge
  int lines_ = 0;       // pixel rows (rows) or columns (columns)
  int n_ = 0;           // pixels per line
  int count_ = 0;       // scan lines
  int k_ = 0;
  double pitch_ = 0.0;
  double step_ = 0.0;
  double response_ = 0.0;
  double edge_ = 0.0;  // the starting edge: bottom, top, left or right
  std::vector<_tagspt> points_;
};

}  // namespace raster_detail
