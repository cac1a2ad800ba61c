/*
 * Rebuilds a closed polyline with a row of notches cut along it from a picked point. PickedSegment
 * finds where the row starts, and NotchWalk steps over the vertices to find where each tooth or
 * gap of a given length ends as a straight chord. The Add functions append the points of a gap or
 * of a rectangular, triangular or chamfered tooth and move the position P and vertex index k on.
 * BuildNotchedOutline lays out the row from the size digits and splices it into the contour,
 * allowing one pass over the contour's start.
 */
#include "view/notches/notch_outline.h"

#include <algorithm>
#include <cmath>

#include "pathprep/geometry/contour_winding.h"

namespace {

// A pick counts as on a segment when it is within this distance of the segment's ends or line.
constexpr double kNotchPickReach = 0.2;
constexpr double kNotchFlatDirection = 0.01;  // a chord shorter than this both ways points along +x
// The share of the smaller of height and width that is cut off each top corner of a chamfered
// tooth.
constexpr double kNotchChamferShare = 0.35;

// Where a tooth or gap of length L from P ends, and the direction it runs in.
struct NotchChord {
  Gk_Pt end;
  double theta = 0.0;
};

double NotchDistance(const Gk_Pt& a, const Gk_Pt& b) {
  return std::hypot(a.x() - b.x(), a.y() - b.y());
}

Gk_Pt NotchOffset(const Gk_Pt& p, double length, double angle) {
  return Gk_Pt(p.x() + length * std::cos(angle), p.y() + length * std::sin(angle), 0.0);
}

// The first vertex from `from` on (below `below`) at least L from P.
int NotchFarVertex(const std::vector<Gk_Pt>& contour, const Gk_Pt& P, double L, int from,
                   int below) {
  // Returns -1 when every vertex in the range lies within L of P.
  for (int j = from; j < below; ++j)
    if (NotchDistance(contour[static_cast<std::size_t>(j)], P) >= L) return j;
  return -1;
}

// Finds the end of a tooth or gap of length L and moves k on; past the last vertex
// the search goes on from vertex 1 (vertex 0 repeats the last) up to where
// the walk started.
bool NotchWalk(const std::vector<Gk_Pt>& contour, const Gk_Pt& P, int& k, double L, int& wraps,
               NotchChord& chord) {
  const int n = static_cast<int>(contour.size());
  // A tooth or gap without length has no direction (and would divide by 0).
  if (!(L > 0.0) || !std::isfinite(L)) return false;
  // A negative k is clamped so that the search starts at vertex 0.
  int j = NotchFarVertex(contour, P, L, std::max(k, 0), n);
  if (j < 0) {
    // With k below 2 the range from vertex 1 up to k is empty, so the walk fails.
    if (k < 2) return false;
    j = NotchFarVertex(contour, P, L, 1, k);
    if (j < 0) return false;
    // Each restart from the beginning counts as one pass over the contour's start, and the caller
    // limits these.
    ++wraps;
  }
  k = j;
  const Gk_Pt& v = contour[static_cast<std::size_t>(j)];
  const double dx = v.x() - P.x();
  const double dy = v.y() - P.y();
  const double d = std::hypot(dx, dy);
  // The chord points at the far vertex but is cut to exactly L. Example: P (0,0), v (3,4) and L
  // 2.5 give d 5 and an end at (1.5,2).
  chord.end = Gk_Pt(P.x() + dx * L / d, P.y() + dy * L / d, 0.0);
  chord.theta = std::fabs(dx) < kNotchFlatDirection && std::fabs(dy) < kNotchFlatDirection
                    ? 0.0
                    : std::atan2(dy, dx);
  return true;
}

// side picks which of the chord's two normals the tooth rises on; BuildNotchedOutline derives it
// from the winding and the inward setting.
double NotchNormalAngle(double theta, bool side) {
  return side ? theta - kNotchQuarterTurn : theta + kNotchQuarterTurn;
}

}  // namespace

// A gap follows the chord, not the contour: its two points are P and the chord's end, and that end
// becomes the new P.
bool AddContourGap(const std::vector<Gk_Pt>& contour, Gk_Pt& P, int& k, double length,
                   std::vector<Gk_Pt>& out, int& wraps) {
  NotchChord c;
  if (!NotchWalk(contour, P, k, length, wraps, c)) return false;
  out.push_back(P);
  out.push_back(c.end);
  P = c.end;
  return true;
}

// Appends P, the two corners raised by height along the normal, and the chord end, four points
// that make a square-cornered tooth one width long.
bool AddRectTooth(const std::vector<Gk_Pt>& contour, Gk_Pt& P, int& k, double height, double width,
                  std::vector<Gk_Pt>& out, bool side, int& wraps) {
  NotchChord c;
  if (!NotchWalk(contour, P, k, width, wraps, c)) return false;
  const double nu = NotchNormalAngle(c.theta, side);
  out.insert(out.end(), {P, NotchOffset(P, height, nu), NotchOffset(c.end, height, nu), c.end});
  P = c.end;
  return true;
}

bool AddTriangleTooth(const std::vector<Gk_Pt>& contour, Gk_Pt& P, int& k, double height,
                      double width, std::vector<Gk_Pt>& out, bool side, int& wraps) {
  NotchChord c;
  if (!NotchWalk(contour, P, k, width, wraps, c)) return false;
  // phi is the angle of each slant side to the chord and slant is that side's length, so the apex
  // stands height above the chord's midpoint. Example: height 3 and width 8 give a slant of 5,
  // with the apex 4 along the chord and 3 out.
  const double phi = std::atan2(height, width / 2);
  const double slant = std::sqrt(height * height + width * width / 4);
  const Gk_Pt apex = NotchOffset(P, slant, side ? c.theta - phi : c.theta + phi);
  out.insert(out.end(), {P, apex, c.end});
  P = c.end;
  return true;
}

bool AddChamferTooth(const std::vector<Gk_Pt>& contour, Gk_Pt& P, int& k, double height,
                     double width, std::vector<Gk_Pt>& out, bool side, int& wraps) {
  NotchChord c;
  if (!NotchWalk(contour, P, k, width, wraps, c)) return false;
  const double nu = NotchNormalAngle(c.theta, side);
  // Example: height 2 and width 4 give r 0.7. The sides rise 1.3, then cuts of 0.7 times the
  // square root of 2 run at 45 degrees inward to a top at height 2, which is 2.6 wide.
  const double r = kNotchChamferShare * std::min(height, width);
  const double eighth = std::atan2(1.0, 1.0);
  const double a1 = side ? nu + eighth : nu - eighth;
  const double a2 = side ? nu - eighth : nu + eighth;
  const Gk_Pt q1 = NotchOffset(P, height - r, nu);
  const Gk_Pt q4 = NotchOffset(c.end, height - r, nu);
  const double cut = std::sqrt(2.0) * r;
  out.insert(out.end(), {P, q1, NotchOffset(q1, cut, a1), NotchOffset(q4, cut, a2), q4, c.end});
  P = c.end;
  return true;
}

// Returns the first segment whose box, grown by the reach, holds the pick and whose ends or
// perpendicular foot lie within reach, or -1 when there is none. A zero-length segment can match
// only through its ends.
int PickedSegment(const std::vector<Gk_Pt>& p, const Gk_Pt& pick) {
  for (std::size_t i = 0; i + 1 < p.size(); ++i) {
    const Gk_Pt& a = p[i];
    const Gk_Pt& b = p[i + 1];
    if (pick.x() < std::min(a.x(), b.x()) - kNotchPickReach ||
        pick.x() > std::max(a.x(), b.x()) + kNotchPickReach ||
        pick.y() < std::min(a.y(), b.y()) - kNotchPickReach ||
        pick.y() > std::max(a.y(), b.y()) + kNotchPickReach)
      continue;
    if (NotchDistance(pick, a) <= kNotchPickReach || NotchDistance(pick, b) <= kNotchPickReach)
      return static_cast<int>(i);
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    const double length2 = dx * dx + dy * dy;
    if (!(length2 > 0.0)) continue;
    // t is not clamped to 0..1; the grown box already keeps the pick beside the segment.
    const double t = ((pick.x() - a.x()) * dx + (pick.y() - a.y()) * dy) / length2;
    const Gk_Pt foot(a.x() + t * dx, a.y() + t * dy, 0.0);
    if (NotchDistance(pick, foot) <= kNotchPickReach) return static_cast<int>(i);
  }
  return -1;
}

// ok stays false and the result is empty when the pick misses every segment, when a step cannot be
// placed, when the walk passes the start more than once, or when the row would overlap its own
// start.
std::vector<Gk_Pt> BuildNotchedOutline(const std::vector<Gk_Pt>& p, const Gk_Pt& pick,
                                       const NotchSettings& set, bool& ok) {
  ok = false;
  const int picked = PickedSegment(p, pick);
  if (picked < 0) return {};
  // The tooth side follows the winding and is flipped when inward is set, so teeth point the
  // chosen way on either winding.
  const bool side = IsCounterClockwise(p.data(), static_cast<int>(p.size())) != set.inward;
  // The walk starts from the pick itself, searching from the vertex after the picked segment's
  // first one.
  const int s = picked + 1;
  int k = s;
  Gk_Pt P = pick;
  int wraps = 0;
  std::vector<Gk_Pt> out;
  // Each step must fit, and the walk may pass the start of the list once.
  auto fits = [&](bool placed) { return placed && wraps <= 1; };
  // size is split into decimal digits. Example: 27 gives 2 rectangular teeth with a gap between
  // them, then a gap and a chamfered tooth for 5 of the 7, and a gap and a triangular tooth for
  // each of the last 2.
  const int tens = set.size / 10;
  for (int t = 1; t <= tens; ++t) {
    if (!fits(AddRectTooth(p, P, k, set.height, set.width, out, side, wraps))) return {};
    if (t < tens && !fits(AddContourGap(p, P, k, set.gap, out, wraps))) return {};
  }
  for (int units = set.size % 10; units > 0;) {
    if (!fits(AddContourGap(p, P, k, set.gap, out, wraps))) return {};
    const bool five = units >= 5;
    const bool placed = five ? AddChamferTooth(p, P, k, set.height, set.width, out, side, wraps)
                             : AddTriangleTooth(p, P, k, set.height, set.width, out, side, wraps);
    if (!fits(placed)) return {};
    units -= five ? 5 : 1;
  }
  // The half step adds one more gap of half_gap and one chamfered tooth.
  if (set.half && (!fits(AddContourGap(p, P, k, set.half_gap, out, wraps)) ||
                   !fits(AddChamferTooth(p, P, k, set.height, set.width, out, side, wraps))))
    return {};
  // After a wrap the teeth must end before the picked segment, or they
  // would overlap their own start.
  if (out.empty() || (wraps > 0 && k > s)) return {};
  std::vector<Gk_Pt> result;
  result.reserve(p.size() + out.size() + 1);
  // Without a wrap, the contour up to the picked segment's first vertex is kept, the notches
  // replace the stretch that was walked, and the rest of the contour follows from k.
  if (wraps == 0) {
    result.insert(result.end(), p.begin(), p.begin() + s);
    result.insert(result.end(), out.begin(), out.end());
    result.insert(result.end(), p.begin() + k, p.end());
  } else {
    // After a wrap the notches come first, the untouched vertices from k up to the picked segment
    // follow, and the first notch point closes the outline.
    result.insert(result.end(), out.begin(), out.end());
    result.insert(result.end(), p.begin() + k, p.begin() + s);
    result.push_back(out.front());
  }
  ok = true;
  return result;
}
