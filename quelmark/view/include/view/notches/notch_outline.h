#pragma once
// Size notches: teeth cut into the outline of a closed contour that spell a
// size 1..50 (a rectangle per ten, a chamfered tooth per five, a triangle
// per one, a chamfered tooth after a wider gap for a half size). The walk
// starts at the picked point and follows the contour's vertices; each tooth
// or gap is laid along the chord to the first vertex far enough away, and
// the vertices it passes are dropped.
#include <vector>

#include "geomkit/values/vectors.h"

struct NotchSettings {
  int size = 36;
  bool half = false;    // "半码"
  bool inward = false;  // "内向": the teeth on the other side
  double width = 2.5;
  double height = 2.5;
  double gap = 2.0;
  double half_gap = 5.0;
};

// The quarter turn of the tooth normals as it has always been stored, in
// single precision; the outlines made with it keep their coordinates.
inline constexpr double kNotchQuarterTurn = 1.5707963705062866;

// Each step lays its tooth or gap from P towards the vertices from k on, appends
// its points to out, and moves P to its end; `wraps` counts the
// times the walk went past the last vertex and on from the start. False
// when it does not fit. `side` true puts a tooth on the right of the
// walking direction.
bool AddContourGap(const std::vector<Gk_Pt>& contour, Gk_Pt& P, int& k, double length,
                   std::vector<Gk_Pt>& out, int& wraps);
bool AddRectTooth(const std::vector<Gk_Pt>& contour, Gk_Pt& P, int& k, double height, double width,
                  std::vector<Gk_Pt>& out, bool side, int& wraps);
bool AddTriangleTooth(const std::vector<Gk_Pt>& contour, Gk_Pt& P, int& k, double height,
                      double width, std::vector<Gk_Pt>& out, bool side, int& wraps);
bool AddChamferTooth(const std::vector<Gk_Pt>& contour, Gk_Pt& P, int& k, double height,
                     double width, std::vector<Gk_Pt>& out, bool side, int& wraps);

// The index of the first segment (p[i], p[i+1]) the pick lies on within 0.2,
// or -1.
int PickedSegment(const std::vector<Gk_Pt>& contour, const Gk_Pt& pick);

// The new vertex list of a closed contour (first vertex = last) with the
// teeth of `settings` from the picked point on. ok false, with an empty
// result, when the pick is on no segment or the teeth do not fit.
std::vector<Gk_Pt> BuildNotchedOutline(const std::vector<Gk_Pt>& contour, const Gk_Pt& pick,
                                       const NotchSettings& settings, bool& ok);
