#pragma once
// The path-sort options: how the contours of a layer are put into cutting
// order. The record is passed and copied by value; the global options that
// the options pane edits and the settings file stores have the same layout.
//
// The program's global state holds one of these (loaded from the settings
// section "PATHSORTPARA"); the contour ordering reads the band fields.
#include <cstdint>

struct PathSortParam {
  bool Lay = true;           // sort layer by layer
  bool Nest = true;          // inside contours first
  bool StDir = false;        // choose each contour's cutting direction
  bool Start = false;        // choose each contour's start vertex
  bool Block = true;         // automatic band height
  double BlockH = 50.0;      // band height, mm
  int Dir = 0;               // 0 rows from the top, 1 rows from the bottom,
                             // 2 columns from the left, 3 columns from the right
  int iStartCorner = 2;      // start side of the bands when no start point is given
  int nBlock = 1;            // inside-out: 0 none, 1 part by part, 2 the whole layer
  int bUseStartPt = 0;       // 1: start at (dStartX, dStartY)
  double dStartX = 0.0;      // mm
  double dStartY = 0.0;      // mm
  bool bFromLastEnd = true;  // start where the previous layer ended
  bool bModel = false;       // die-cut path order
  int iVelType = 1;          // speed mode of the ordered paths
  int iObjStartPos = 0;      // where each object's cut starts
};

// Gap optimisation: a closed contour is entered at its vertex farthest from
// the head. One of the global path-sort options, read by the ordering
// directly; 0 until the options are loaded.
extern std::uint8_t Bjianxi;

// The band height as the ordering uses it: anything below 0.5 mm (zero,
// negative, not a number) becomes 1 mm, the value the options pane puts in
// its place.
double UsableBandHeight(double blockH);

// The band direction as the ordering uses it: 0..3 as they are, any other
// value sweeps columns from the right (3).
int UsableBandDirection(int dir);

// The largest band height the options take, mm.
inline constexpr double kMaxBandHeight = 10000.0;

// The band height as the options pane stores it: below 0.5 mm (zero,
// negative, not a number) it becomes 1 mm, above kMaxBandHeight it becomes
// kMaxBandHeight.
double ClampedBandHeight(double blockH);

// Brings options read from the settings file into the ranges the pane can
// show and the ordering can use: the band height as ClampedBandHeight, the
// direction to 0..3, the speed mode to 1..2, the object start point to 0..5
// and the inside-out mode to 0..2. A hand-edited file then can give neither
// a zero band height nor a direction that leaves contours unordered.
void ClampLoadedOptions(PathSortParam& p);
