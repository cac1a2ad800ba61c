#pragma once
// The order in which a pen goes round the outline pixels of an ellipse:
// by their angle about the centre, from the start angle on in the drawing
// direction, pixels of one angle (on the axes of thin or flat ellipses) in
// the order of the rows, top to bottom and left to right. A dash pattern is
// counted along it and a wide pen's path follows it.
//
// Each pixel's place is worked out from the sizes of the rows alone, so it
// does not depend on which of the ring's pixels a clip leaves, and drawing
// part of a ring costs the same for a ring of any size: the places of a
// run of pixels on one row take a row or two, the start and the end of an
// arc a search over the rows (their logarithm, a row or two each step),
// and so does the pixel at a given place.
//
// A quarter of the ring between the centre row and the centre column is a
// chain of rows in which each row holds its outermost pixel and those up to
// the next row's outermost one; where the ring runs flatter than a
// diagonal a row's pixels count by its width, where it runs steeper one
// per row, so the pixels of many rows are counted at once.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "base/function_ref.h"
#include "platform/base/win_types.h"
#include "raster.h"

namespace platform::detail {

// Where an arc starts and how far it goes: `start` in radians,
// counter-clockwise on screen from the positive x axis, then `sweep` round
// in the drawing direction; the whole ring unless `partial`.
struct ArcSweep {
  double start = 0, sweep = 0;
  bool partial = false, clockwise = false;

  // How far round from the start a pixel at `angle` (atan2 about the
  // centre) lies, in [0, 2 pi].
  double Offset(double angle) const;
  // Whether the pen draws a ring pixel at `angle`.
  bool Within(double angle) const { return !partial || Offset(angle) <= sweep + 1e-12; }
};

// Within two pixels both ways: neighbours along a ring's pixels.
inline bool NearOnRing(POINT a, POINT b) {
  return std::abs(std::int64_t{a.x} - b.x) <= 2 && std::abs(std::int64_t{a.y} - b.y) <= 2;
}

class RingOrder {
 public:
  // The ring in `box` (normalised, non-empty), drawn over `arc`.
  RingOrder(const RECT& box, const ArcSweep& arc);

  // Pixels the pen draws: the whole ring's, or the arc's.
  std::int64_t size() const { return drawn_; }
  // fn(x, place) for the outline pixels [x0, x1) of row y (which lie on
  // the outline): where each comes from the start, below the whole ring's
  // pixel count.
  void ForEachPlace(int y, int x0, int x1, FunctionRef<void(int, std::int64_t)> fn) const;
  // The outline pixel at `place`, below the whole ring's pixel count.
  POINT PixelAt(std::int64_t place) const;
  // The places, ascending and below size(), where a run of pixels each
  // within two of the one before begins; the first is 0.
  const std::vector<std::int64_t>& RunStarts() const { return run_starts_; }

 private:
  // One quarter: the pixels right (or left) of the centre column on the
  // rows above the centre row, counted from the centre row outwards; the
  // quarters below are the same rows mirrored.
  struct Chain {
    bool right = true;
    std::int64_t first = 0, last = -1;    // its rows
    std::int64_t steep = 0;               // rows from here on hold one pixel each
    std::int64_t reach_before_steep = 0;  // of the row before the steep ones
    std::int64_t total = 0;
  };
  enum Group {
    kLowerLeft,
    kDownAxis,
    kLowerRight,
    kZeroAxis,
    kUpperRight,
    kUpAxis,
    kUpperLeft,
    kHalfTurnAxis,
    kGroups
  };

  // How far row u reaches past the centre column on the chain's side, in pixels.
  std::int64_t Reach(const Chain& c, std::int64_t u) const;
  void Build(Chain& c, std::int64_t top) const;
  // Pixels of the chain on rows u + 1 .. last (`reach` row u's), and on row u.
  std::int64_t Below(const Chain& c, std::int64_t u, std::int64_t reach) const;
  std::int64_t RowPixels(const Chain& c, std::int64_t u) const;
  // Index from the centre row outwards of the chain's pixel on row u, and back.
  std::int64_t ChainIndex(const Chain& c, std::int64_t u, std::int64_t reach) const;
  void ChainAt(const Chain& c, std::int64_t index, std::int64_t& u, std::int64_t& reach) const;
  const Chain& ChainOf(Group g) const {
    return g == kLowerRight || g == kUpperRight ? right_ : left_;
  }
  POINT ChainPixel(Group g, std::int64_t u, std::int64_t reach) const;
  // Whether the pen walks the chain of group g from the centre row outwards.
  bool Outwards(Group g) const;
  // Where in group g's chain, in the drawing direction, `holds` first
  // holds; it must, for the group's last pixel.
  std::int64_t ChainFirst(Group g, FunctionRef<bool(POINT)> holds) const;
  std::int64_t CentreRowCount(std::int64_t from, std::int64_t to) const;
  std::int64_t CentreRowAt(std::int64_t from, std::int64_t n) const;
  std::int64_t GroupSize(int g) const { return group_start_[g + 1] - group_start_[g]; }
  // Index in the order of rising angle, with its group and which way it
  // goes along the row.
  std::int64_t AscendingIndex(std::int64_t x, std::int64_t y, Group& group, int& step) const;
  POINT AscendingAt(std::int64_t index) const;
  Group GroupOf(std::int64_t ascending) const;
  // Index in the drawing direction, from the angle -pi (counter-clockwise)
  // or pi (clockwise), and back.
  std::int64_t DirectedIndex(std::int64_t x, std::int64_t y, int& step) const;
  std::int64_t DirectedBegin(int g) const;
  POINT DirectedAt(std::int64_t index) const;
  // The first directed index whose pixel `holds`, `holds` being false and
  // then true along the drawing direction; the whole ring's pixel count
  // when none.
  std::int64_t DirectedFirst(FunctionRef<bool(POINT)> holds) const;
  // The angle of pixel p about the centre, as ArcSweep takes it.
  double AngleOf(POINT p) const;
  void FindStart();
  void FindEnd();
  void FindRuns();

  EllipseRows rows_;
  ArcSweep arc_;
  std::int64_t twice_cx_, twice_cy_;  // in whole numbers
  std::int64_t floor_cx_, ceil_cx_;
  std::int64_t upper_last_;  // the last row above the centre
  Chain right_, left_;
  std::int64_t axis_first_ = 0, axis_last_ = -1;  // rows of the centre column above the centre
  EllipseRows::Row centre_row_{1, 0, 1, 0};
  std::int64_t group_start_[kGroups + 1] = {};
  std::int64_t total_ = 0, drawn_ = 0;
  std::int64_t first_ = 0;  // directed index of the start
  std::vector<std::int64_t> run_starts_;
};

}  // namespace platform::detail
