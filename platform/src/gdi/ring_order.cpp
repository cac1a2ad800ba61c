#include "ring_order.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace platform::detail {
namespace {

constexpr std::int64_t kNone = std::numeric_limits<std::int64_t>::min() / 4;

std::int64_t FloorHalf(std::int64_t v) {
  return v >= 0 ? v / 2 : -((-v + 1) / 2);
}

// Pixels of one angle (the axes and the centre row) keep the order of the
// rows whichever way the pen goes.
bool OneAngle(int group) {
  return group % 2 == 1;
}

}  // namespace

double ArcSweep::Offset(double angle) const {
  constexpr double kTurn = 2 * std::numbers::pi;
  double offset = std::fmod(clockwise ? start - angle : angle - start, kTurn);
  if (offset < 0) offset += kTurn;
  return offset;
}

RingOrder::RingOrder(const RECT& box, const ArcSweep& arc)
    : rows_(box), arc_(arc) {
  twice_cx_ = std::int64_t{box.left} + box.right - 1;
  twice_cy_ = std::int64_t{box.top} + box.bottom - 1;
  floor_cx_ = FloorHalf(twice_cx_);
  ceil_cx_ = -FloorHalf(-twice_cx_);
  upper_last_ = FloorHalf(twice_cy_ - 1);
  right_.right = true;
  left_.right = false;
  const bool upper = upper_last_ >= box.top;
  if (upper) {
    Build(right_, box.top);
    Build(left_, box.top);
  }
  const bool axis_column = twice_cx_ % 2 == 0 && upper;
  if (axis_column) {
    // The centre column is on the outline on the top row and wherever a
    // row reaches no further than it.
    axis_first_ = box.top;
    axis_last_ =
        right_.total == 0 ? upper_last_ : std::max<std::int64_t>(box.top, right_.first - 1);
  }
  const std::int64_t axis = axis_column ? axis_last_ - axis_first_ + 1 : 0;
  std::int64_t zero = 0, half_turn = 0;
  if (twice_cy_ % 2 == 0) {
    centre_row_ = rows_.Outline(twice_cy_ / 2);
    zero = CentreRowCount(ceil_cx_, centre_row_.hi);
    half_turn = CentreRowCount(centre_row_.lo, ceil_cx_ - 1);
  }
  const std::int64_t sizes[kGroups] = {left_.total,  axis, right_.total, zero,
                                       right_.total, axis, left_.total,  half_turn};
  for (int g = 0; g < kGroups; ++g) group_start_[g + 1] = group_start_[g] + sizes[g];
  total_ = group_start_[kGroups];
  if (total_ == 0) return;
  FindStart();
  FindEnd();
  FindRuns();
}

std::int64_t RingOrder::Reach(const Chain& c, std::int64_t u) const {
  std::int64_t lo, hi;
  rows_.Inside(u, lo, hi);
  if (lo > hi) return 0;
  return std::max<std::int64_t>(0, c.right ? hi - floor_cx_ : ceil_cx_ - lo);
}

void RingOrder::Build(Chain& c, std::int64_t top) const {
  // Rows reach further towards the centre row.
  c.first = FirstTrue(top, upper_last_ + 1, [&](std::int64_t u) { return Reach(c, u) >= 1; });
  if (c.first > upper_last_) return;
  c.last = upper_last_;
  // Below the first row a row holds its outermost pixel and those beyond
  // the reach of the row above: max(1, its reach less the row above's).
  // That difference shrinks row by row towards the centre row (the half
  // width is concave); the steep rows, from where the half width grows by
  // less than a pixel a row, hold one pixel each, the flat ones their
  // difference, which adds up to the difference of their ends.
  auto grows = [&](std::int64_t v) { return Reach(c, v) - Reach(c, v - 1); };
  std::int64_t steep = FirstTrue(c.first + 1, c.last + 1, [&](std::int64_t v) {
    return rows_.HalfWidth(v) - rows_.HalfWidth(v - 1) < 1;
  });
  // Rounding may leave a row of either kind on the wrong side.
  while (steep > c.first + 1 && grows(steep - 1) == 0) --steep;
  while (steep <= c.last && grows(steep) >= 2) ++steep;
  c.steep = steep;
  c.reach_before_steep = Reach(c, steep - 1);
  const std::int64_t first_reach = Reach(c, c.first);
  c.total = first_reach + Below(c, c.first, first_reach);
}

std::int64_t RingOrder::Below(const Chain& c, std::int64_t u, std::int64_t reach) const {
  std::int64_t n = 0;
  if (u < c.steep - 1) n += c.reach_before_steep - reach;
  const std::int64_t steep_from = std::max(u + 1, c.steep);
  if (steep_from <= c.last) n += c.last - steep_from + 1;
  return n;
}

std::int64_t RingOrder::RowPixels(const Chain& c, std::int64_t u) const {
  const std::int64_t reach = Reach(c, u);
  return u == c.first ? reach : std::max<std::int64_t>(1, reach - Reach(c, u - 1));
}

std::int64_t RingOrder::ChainIndex(const Chain& c, std::int64_t u, std::int64_t reach) const {
  const std::int64_t row_reach = Reach(c, u);
  return Below(c, u, row_reach) + row_reach - reach;
}

void RingOrder::ChainAt(const Chain& c, std::int64_t index, std::int64_t& u,
                        std::int64_t& reach) const {
  if (index <= c.last - c.steep) {  // a steep row, one pixel each from the last
    u = c.last - index;
    reach = Reach(c, u);
    return;
  }
  if (index == c.total - 1) {  // the innermost pixel of the first row
    u = c.first, reach = 1;
    return;
  }
  u = FirstTrue(c.first, c.steep,
                [&](std::int64_t v) { return Below(c, v, Reach(c, v)) <= index; });
  const std::int64_t row_reach = Reach(c, u);
  reach = row_reach - (index - Below(c, u, row_reach));
}

POINT RingOrder::ChainPixel(Group g, std::int64_t u, std::int64_t reach) const {
  const std::int64_t x =
      g == kLowerRight || g == kUpperRight ? floor_cx_ + reach : ceil_cx_ - reach;
  const std::int64_t y = g == kLowerLeft || g == kLowerRight ? twice_cy_ - u : u;
  return POINT{static_cast<LONG>(x), static_cast<LONG>(y)};
}

bool RingOrder::Outwards(Group g) const {
  return (g == kLowerLeft || g == kUpperRight) != arc_.clockwise;
}

std::int64_t RingOrder::ChainFirst(Group g, FunctionRef<bool(POINT)> holds) const {
  const Chain& c = ChainOf(g);
  const bool outwards = Outwards(g);
  const std::int64_t rows = c.last - c.first + 1;
  // Rows in the drawing direction: outwards from the centre row's side,
  // each row's outermost pixel first; inwards the other way round. A row's
  // outermost pixel is known from its reach alone.
  auto row_at = [&](std::int64_t k) { return outwards ? c.last - k : c.first + k; };
  auto outermost_holds = [&](std::int64_t k) {
    const std::int64_t u = row_at(k);
    return holds(ChainPixel(g, u, Reach(c, u)));
  };
  const std::int64_t k = FirstTrue(0, rows, outermost_holds);
  // The pixels of row n, after its outermost one outwards, before it inwards.
  auto first_inner = [&](std::int64_t n, std::int64_t& u, std::int64_t& reach) {
    u = row_at(n);
    const std::int64_t outer = Reach(c, u), pixels = RowPixels(c, u);
    const std::int64_t i = FirstTrue(0, pixels - 1, [&](std::int64_t m) {
      return holds(ChainPixel(g, u, outwards ? outer - 1 - m : outer - pixels + 1 + m));
    });
    if (i > pixels - 2) return false;
    reach = outwards ? outer - 1 - i : outer - pixels + 1 + i;
    return true;
  };
  std::int64_t u = 0, reach = 0;
  if (outwards) {
    // On the row before the first whose outermost pixel holds, or that one.
    if (k == 0 || !first_inner(k - 1, u, reach))
      u = row_at(std::min(k, rows - 1)), reach = Reach(c, u);
  } else if (!first_inner(std::min(k, rows - 1), u, reach)) {
    u = row_at(std::min(k, rows - 1)), reach = Reach(c, u);
  }
  const std::int64_t index = ChainIndex(c, u, reach);
  return outwards ? index : c.total - 1 - index;
}

// Outline pixels of the centre row in [from, to].
std::int64_t RingOrder::CentreRowCount(std::int64_t from, std::int64_t to) const {
  const EllipseRows::Row& r = centre_row_;
  from = std::max(from, r.lo);
  to = std::min(to, r.hi);
  if (from > to) return 0;
  std::int64_t n = to - from + 1;
  if (r.in_lo <= r.in_hi)
    n -= std::max<std::int64_t>(0, std::min(to, r.in_hi) - std::max(from, r.in_lo) + 1);
  return n;
}

// The outline pixel of the centre row n places right of the first at or
// after `from`.
std::int64_t RingOrder::CentreRowAt(std::int64_t from, std::int64_t n) const {
  const EllipseRows::Row& r = centre_row_;
  from = std::max(from, r.lo);
  if (r.in_lo > r.in_hi || from > r.in_hi) return from + n;
  const std::int64_t before = std::max<std::int64_t>(0, r.in_lo - from);
  return n < before ? from + n : std::max(from, r.in_hi + 1) + (n - before);
}

std::int64_t RingOrder::AscendingIndex(std::int64_t x, std::int64_t y, Group& group,
                                       int& step) const {
  const std::int64_t side = 2 * x - twice_cx_, height = 2 * y - twice_cy_;
  std::int64_t pos = 0;
  // Along a row the angle rises to the right below the centre and to the
  // left above it; on the centre row the pixels go left to right.
  step = height >= 0 ? 1 : -1;
  if (height > 0) {  // below the centre: the rows above mirrored
    const std::int64_t u = twice_cy_ - y;
    if (side < 0) {
      group = kLowerLeft;
      pos = ChainIndex(left_, u, ceil_cx_ - x);
    } else if (side == 0) {
      group = kDownAxis;
      pos = y - (twice_cy_ - axis_last_);
    } else {
      group = kLowerRight;
      pos = right_.total - 1 - ChainIndex(right_, u, x - floor_cx_);
    }
  } else if (height == 0) {
    group = side >= 0 ? kZeroAxis : kHalfTurnAxis;
    pos = CentreRowCount(side >= 0 ? ceil_cx_ : kNone, x - 1);
  } else if (side > 0) {
    group = kUpperRight;
    pos = ChainIndex(right_, y, x - floor_cx_);
  } else if (side == 0) {
    group = kUpAxis;
    pos = y - axis_first_;
  } else {
    group = kUpperLeft;
    pos = left_.total - 1 - ChainIndex(left_, y, ceil_cx_ - x);
  }
  return group_start_[group] + pos;
}

RingOrder::Group RingOrder::GroupOf(std::int64_t ascending) const {
  int g = 0;
  while (g + 1 < kGroups && ascending >= group_start_[g + 1]) ++g;
  return static_cast<Group>(g);
}

POINT RingOrder::AscendingAt(std::int64_t index) const {
  const Group group = GroupOf(index);
  const std::int64_t pos = index - group_start_[group];
  if (OneAngle(group)) {
    std::int64_t x = twice_cx_ / 2, y = twice_cy_ / 2;
    if (group == kDownAxis) y = twice_cy_ - axis_last_ + pos;
    if (group == kUpAxis) y = axis_first_ + pos;
    if (group == kZeroAxis) x = CentreRowAt(ceil_cx_, pos);
    if (group == kHalfTurnAxis) x = CentreRowAt(kNone, pos);
    return POINT{static_cast<LONG>(x), static_cast<LONG>(y)};
  }
  const Chain& c = ChainOf(group);
  const bool outwards = group == kLowerLeft || group == kUpperRight;
  std::int64_t u = 0, reach = 0;
  ChainAt(c, outwards ? pos : c.total - 1 - pos, u, reach);
  return ChainPixel(group, u, reach);
}

std::int64_t RingOrder::DirectedIndex(std::int64_t x, std::int64_t y, int& step) const {
  Group group;
  const std::int64_t a = AscendingIndex(x, y, group, step);
  if (!arc_.clockwise) return a;
  if (!OneAngle(group)) {
    step = -step;
    return total_ - 1 - a;
  }
  return DirectedBegin(group) + (a - group_start_[group]);
}

std::int64_t RingOrder::DirectedBegin(int g) const {
  return arc_.clockwise ? total_ - group_start_[g] - GroupSize(g) : group_start_[g];
}

POINT RingOrder::DirectedAt(std::int64_t index) const {
  if (!arc_.clockwise) return AscendingAt(index);
  const std::int64_t mirrored = total_ - 1 - index;
  const Group group = GroupOf(mirrored);
  if (!OneAngle(group)) return AscendingAt(mirrored);
  return AscendingAt(group_start_[group] + (index - DirectedBegin(group)));
}

std::int64_t RingOrder::DirectedFirst(FunctionRef<bool(POINT)> holds) const {
  for (int k = 0; k < kGroups; ++k) {
    const int g = arc_.clockwise ? kGroups - 1 - k : k;
    const std::int64_t size = GroupSize(g), begin = DirectedBegin(g);
    if (size == 0 || !holds(DirectedAt(begin + size - 1))) continue;
    // Pixels of one angle are alike.
    return OneAngle(g) ? begin : begin + ChainFirst(static_cast<Group>(g), holds);
  }
  return total_;
}

double RingOrder::AngleOf(POINT p) const {
  const EllipseGeometry& g = rows_.geometry();
  return std::atan2(g.cy - p.y, p.x - g.cx);
}

void RingOrder::FindStart() {
  // In the drawing direction the angles run from -pi up (or pi down); the
  // pen starts at the first pixel at or past the start angle, and comes to
  // those before it last.
  first_ = DirectedFirst([&](POINT p) {
             const double angle = AngleOf(p);
             return arc_.clockwise ? angle <= arc_.start : angle >= arc_.start;
           }) %
           total_;
}

void RingOrder::FindEnd() {
  drawn_ = total_;
  if (!arc_.partial) return;
  // The places from the start are the directed indices from first_ on,
  // then those before it; the first pixel past the arc's end is among the
  // one or the other.
  auto at_or_after_start = [&](POINT p) {
    int step;
    return DirectedIndex(p.x, p.y, step) >= first_;
  };
  const std::int64_t late =
      DirectedFirst([&](POINT p) { return at_or_after_start(p) && !arc_.Within(AngleOf(p)); });
  if (late < total_) {
    drawn_ = late - first_;
    return;
  }
  const std::int64_t early =
      DirectedFirst([&](POINT p) { return at_or_after_start(p) || !arc_.Within(AngleOf(p)); });
  drawn_ = std::min(total_, early + total_ - first_);
}

void RingOrder::ForEachPlace(int y, int x0, int x1, FunctionRef<void(int, std::int64_t)> fn) const {
  if (total_ == 0) return;
  // Left of the centre column, on it and right of it, the pixels of one
  // row come one after another (or one before another) in one group.
  const std::int64_t bounds[4] = {x0, std::clamp<std::int64_t>(ceil_cx_, x0, x1),
                                  std::clamp<std::int64_t>(floor_cx_ + 1, x0, x1), x1};
  for (int part = 0; part < 3; ++part) {
    const std::int64_t a = bounds[part], b = bounds[part + 1];
    if (a >= b) continue;
    int step = 1;
    // Taken round into the whole ring's places whatever the index, so that a row
    // rounding left out of its quarter still gets a place.
    std::int64_t place = (DirectedIndex(a, y, step) - first_) % total_;
    if (place < 0) place += total_;
    for (std::int64_t x = a; x < b; ++x) {
      fn(static_cast<int>(x), place);
      place += step;
      if (place == total_) place = 0;
      if (place < 0) place = total_ - 1;
    }
  }
}

POINT RingOrder::PixelAt(std::int64_t place) const {
  return DirectedAt((place + first_) % total_);
}

void RingOrder::FindRuns() {
  // Within a quarter, an axis or the centre row each pixel neighbours the
  // one before; where they meet it may not (the axis of a narrow end, the
  // centre row of a flat ellipse), and the pen starts a new run there.
  run_starts_.push_back(0);
  for (int g = 0; g < kGroups && total_ > 1; ++g) {
    if (GroupSize(g) == 0) continue;
    const std::int64_t begin = DirectedBegin(g);
    if (NearOnRing(DirectedAt((begin + total_ - 1) % total_), DirectedAt(begin))) continue;
    const std::int64_t place = (begin - first_ + total_) % total_;
    if (place > 0 && place < drawn_) run_starts_.push_back(place);
  }
  std::sort(run_starts_.begin(), run_starts_.end());
  run_starts_.erase(std::unique(run_starts_.begin(), run_starts_.end()), run_starts_.end());
}

}  // namespace platform::detail
