// Line and figure calls: in a path bracket they add figures, otherwise they
// rasterise through a Painter.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <utility>

#include "clip_region.h"
#include "device_context.h"
#include "gdi_objects.h"
#include "painter.h"
#include "raster.h"

using namespace platform::detail;

namespace {

// Turns the points into x, y, x, y for the call log: (1,2),(3,4) gives 1, 2, 3, 4.
std::vector<long> Flatten(std::span<const POINT> points) {
  std::vector<long> args;
  args.reserve(points.size() * 2);
  for (const POINT& p : points) {
    args.push_back(p.x);
    args.push_back(p.y);
  }
  return args;
}

// Only an open bracket collects figures; after EndPath the calls draw again.
bool InOpenPath(const HDC__& dc) {
  return dc.path_state == HDC__::PathState::kOpen;
}

// The points are copied into the path, with the closed flag kept for stroking.
void AddFigure(HDC__& dc, std::span<const POINT> points, bool closed) {
  dc.path.push_back({std::vector<POINT>(points.begin(), points.end()), closed});
}

// Swaps reversed corners: (10, 5, 2, 8) gives {2, 5, 10, 8}.
RECT Ordered(int left, int top, int right, int bottom) {
  return RECT{std::min(left, right), std::min(top, bottom), std::max(left, right),
              std::max(top, bottom)};
}

// Gathers each horizontal run of fill inside clip; the winding rule is used only when the DC's
// fill mode is WINDING.
std::vector<Span> SpansOf(const HDC__& dc, std::span<const std::vector<POINT>> figures,
                          const RECT& clip) {
  std::vector<Span> spans;
  PolygonSpans(
      figures, clip,
      [&](int y, int x0, int x1) {
        spans.push_back({y, x0, x1});
      },
      dc.poly_fill_mode == WINDING);
  return spans;
}

// Whether a box is left undrawn: it holds no pixel, or its sides lie more
// than an int apart (a metafile may place a figure anywhere), a size the
// figures' arithmetic does not hold. The sizes are taken in 64 bits.
bool NoArea(const RECT& r) {
  // {0, 0, 5, 5} draws; {3, 0, 3, 5} has width 0; a left of -2e9 with a right of 2e9 is 4e9 wide,
  // above INT_MAX, and is skipped too.
  const std::int64_t w = std::int64_t{r.right} - r.left, h = std::int64_t{r.bottom} - r.top;
  return w < 1 || h < 1 || w > INT_MAX || h > INT_MAX;
}

// The y difference is flipped because screen y grows downwards, so counter-clockwise on screen is
// positive: a point straight above the centre gives pi/2.
double RadialAngle(const RECT& box, int x, int y) {
  const EllipseGeometry e = EllipseOf(box);
  return std::atan2(e.cy - y, x - e.cx);
}

}  // namespace

BOOL MoveToEx(HDC dc, int x, int y, POINT* previous) {
  HDC__* d = FindDC(dc);
  if (d == nullptr) return FALSE;
  if (previous != nullptr) *previous = d->position;
  d->position = POINT{x, y};
  // In a path each MoveToEx starts a new one-point open figure that following LineTo calls extend.
  if (InOpenPath(*d)) d->path.push_back({{d->position}, false});
  Record(*d, "MoveToEx", {x, y});
  return TRUE;
}

BOOL LineTo(HDC dc, int x, int y) {
  HDC__* d = FindDC(dc);
  if (d == nullptr) return FALSE;
  const POINT from = d->position, to{x, y};
  Record(*d, "LineTo", {x, y});
  d->position = to;
  if (InOpenPath(*d)) {
    // A line that does not continue the last figure starts a new one.
    const bool continues = !d->path.empty() && !d->path.back().closed &&
                           d->path.back().points.back().x == from.x &&
                           d->path.back().points.back().y == from.y;
    // MoveToEx(0,0), LineTo(5,0), LineTo(5,5) build one figure (0,0), (5,0), (5,5); otherwise the
    // start point seeds a new figure.
    if (!continues) d->path.push_back({{from}, false});
    d->path.back().points.push_back(to);
    return TRUE;
  }
  Painter painter(*d);
  // When the quick line is drawn nothing is committed; otherwise the general stroke is built and
  // committed.
  if (painter.DrawPlainLine(from, to)) return TRUE;
  painter.StrokeLine(from, to);
  painter.Commit();
  return TRUE;
}

BOOL Polyline(HDC dc, const POINT* points, int count) {
  HDC__* d = FindDC(dc);
  if (d == nullptr || points == nullptr || count < 2) return FALSE;
  const std::span<const POINT> pts(points, static_cast<std::size_t>(count));
  // The argument list is only built when a log will take it.
  if (d->log != nullptr) Record(*d, "Polyline", Flatten(pts));
  if (InOpenPath(*d)) {
    AddFigure(*d, pts, false);
    return TRUE;
  }
  Painter painter(*d);
  if (painter.DrawPlainPolyline(pts)) return TRUE;
  painter.StrokePolyline(pts, false);
  painter.Commit();
  return TRUE;
}

BOOL Polygon(HDC dc, const POINT* points, int count) {
  HDC__* d = FindDC(dc);
  if (d == nullptr || points == nullptr || count < 2) return FALSE;
  const std::span<const POINT> pts(points, static_cast<std::size_t>(count));
  Record(*d, "Polygon", Flatten(pts));
  if (InOpenPath(*d)) {
    AddFigure(*d, pts, true);
    return TRUE;
  }
  Painter painter(*d);
  // The outline and the fill spans are committed together in one Commit.
  if (!painter.draws()) return TRUE;
  painter.StrokePolyline(pts, true);
  const std::vector<POINT> figure(pts.begin(), pts.end());
  painter.Commit(SpansOf(*d, std::span(&figure, 1), painter.clip()));
  return TRUE;
}

BOOL PolyBezier(HDC dc, const POINT* points, DWORD count) {
  HDC__* d = FindDC(dc);
  // One start point plus three per curve: 4, 7 and 10 points are accepted, 5 is not.
  if (d == nullptr || points == nullptr || count < 4 || (count - 1) % 3 != 0) return FALSE;
  const std::span<const POINT> controls(points, count);
  Record(*d, "PolyBezier", Flatten(controls));
  // Curves are flattened before either branch, so a path holds only line points.
  const std::vector<POINT> flat = FlattenBeziers(controls);
  if (InOpenPath(*d)) {
    AddFigure(*d, flat, false);
    return TRUE;
  }
  Painter painter(*d);
  painter.StrokePolyline(flat, false);
  painter.Commit();
  return TRUE;
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
  HDC__* d = FindDC(dc);
  if (d == nullptr) return FALSE;
  Record(*d, "Rectangle", {left, top, right, bottom});
  const RECT r = Ordered(left, top, right, bottom);
  // A box with no area draws nothing and adds no figure, yet succeeds.
  if (NoArea(r)) return TRUE;
  // The outline runs on the last column and row inside the box.
  const POINT corners[4] = {
      {r.left, r.top}, {r.right - 1, r.top}, {r.right - 1, r.bottom - 1}, {r.left, r.bottom - 1}};
  if (InOpenPath(*d)) {
    AddFigure(*d, corners, true);
    return TRUE;
  }
  Painter painter(*d);
  if (!painter.draws()) return TRUE;
  painter.StrokePolyline(corners, true);
  // Without a pen the fill is a pixel smaller on the right and bottom, as on Windows.
  const RECT inside = painter.has_pen() ? RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}
                                        : RECT{r.left, r.top, r.right - 1, r.bottom - 1};
  // For {0, 0, 10, 5} with a pen the fill covers rows 1 to 3, columns 1 to 8; without one, rows 0
  // to 3, columns 0 to 8.
  std::vector<Span> spans;
  for (int y = inside.top; y < inside.bottom; ++y) spans.push_back({y, inside.left, inside.right});
  painter.Commit(spans);
  return TRUE;
}

BOOL Ellipse(HDC dc, int left, int top, int right, int bottom) {
  HDC__* d = FindDC(dc);
  if (d == nullptr) return FALSE;
  Record(*d, "Ellipse", {left, top, right, bottom});
  if (InOpenPath(*d)) return FALSE;  // curves in paths are not needed by the suite
  const RECT box = Ordered(left, top, right, bottom);
  if (NoArea(box)) return TRUE;
  Painter painter(*d);
  if (!painter.draws()) return TRUE;
  painter.StrokeRing(box, ArcSweep{});
  std::vector<Span> spans;
  auto keep = [&](int y, int x0, int x1) { spans.push_back({y, x0, x1}); };
  // EllipseSpans reports outline runs to its first callback and inside runs to the second; with a
  // pen the outline runs are dropped, leaving the pen's stroke there.
  if (painter.has_pen()) {
    EllipseSpans(
        box, painter.clip(), [](int, int, int) {}, keep);
  } else {
    EllipseSpans(box, painter.clip(), keep, keep);  // no pen: outline pixels are filled too
  }
  painter.Commit(spans);
  return TRUE;
}

BOOL Arc(HDC dc, int left, int top, int right, int bottom, int x1, int y1, int x2, int y2) {
  HDC__* d = FindDC(dc);
  if (d == nullptr) return FALSE;
  Record(*d, "Arc", {left, top, right, bottom, x1, y1, x2, y2});
  if (InOpenPath(*d)) return FALSE;
  const RECT box = Ordered(left, top, right, bottom);
  if (NoArea(box)) return TRUE;
  constexpr double kTurn = 2 * std::numbers::pi;
  const bool clockwise = d->arc_direction == AD_CLOCKWISE;
  const double start = RadialAngle(box, x1, y1), end = RadialAngle(box, x2, y2);
  // Counter-clockwise from pi/2 to 0: fmod(-pi/2) is -pi/2, which becomes 3pi/2, three quarters
  // round.
  double sweep = std::fmod(clockwise ? start - end : end - start, kTurn);
  if (sweep < 0) sweep += kTurn;
  // Only exactly equal angles count as the whole ellipse.
  const bool full = sweep == 0;  // equal radials: the whole ellipse
  Painter painter(*d);
  painter.StrokeRing(box, ArcSweep{start, full ? kTurn : sweep, !full, clockwise});
  painter.Commit();
  return TRUE;
}

BOOL Pie(HDC dc, int left, int top, int right, int bottom, int x1, int y1, int x2, int y2) {
  HDC__* d = FindDC(dc);
  if (d == nullptr) return FALSE;
  Record(*d, "Pie", {left, top, right, bottom, x1, y1, x2, y2});
  if (InOpenPath(*d)) return FALSE;
  const RECT box = Ordered(left, top, right, bottom);
  if (NoArea(box)) return TRUE;
  constexpr double kTurn = 2 * std::numbers::pi;
  const bool clockwise = d->arc_direction == AD_CLOCKWISE;
  const double start = RadialAngle(box, x1, y1), end = RadialAngle(box, x2, y2);
  double sweep = std::fmod(clockwise ? start - end : end - start, kTurn);
  if (sweep < 0) sweep += kTurn;
  const bool full = sweep == 0;
  // The full turn is set before the sweep is built, so the inside test below treats the whole
  // ellipse.
  if (full) sweep = kTurn;
  Painter painter(*d);
  if (!painter.draws()) return TRUE;
  const ArcSweep arc{start, sweep, !full, clockwise};
  painter.StrokeRing(box, arc);
  // The radials from the centre to where the arc starts and ends, each
  // end rounded from the box's corner: the same pixels wherever the
  // surface's origin lies, so that bands and scrolled views agree.
  const EllipseGeometry e = EllipseOf(box);
  const EllipseGeometry from_corner =
      EllipseOf(RECT{0, 0, box.right - box.left, box.bottom - box.top});
  // Rounds an offset from the box's corner: (2.5, 3.5) in a box at (10, 20) gives (13, 24).
  auto pixel = [&box](double x, double y) {
    return POINT{static_cast<LONG>(box.left + std::floor(x + 0.5)),
                 static_cast<LONG>(box.top + std::floor(y + 0.5))};
  };
  auto on_ring = [&](double angle) {
    return pixel(from_corner.cx + from_corner.ha * std::cos(angle),
                 from_corner.cy - from_corner.hb * std::sin(angle));
  };
  const POINT centre = pixel(from_corner.cx, from_corner.cy);
  // The two radials form one open line: end point, centre, start point. A full pie has none.
  if (!full) {
    const POINT figure[3] = {on_ring(clockwise ? start - sweep : start + sweep), centre,
                             on_ring(start)};
    painter.StrokePolyline(figure, false);
  }
  // The inside: pixels of the ellipse whose centre lies within the sweep.
  std::vector<Span> spans;
  auto keep = [&](int y, int x0, int x1_end) {
    // Runs one past x1_end so the last run is flushed; the run is cut into pieces whose pixel
    // centres fall in the sweep, and the centre pixel is always kept so the wedge's point is
    // filled.
    int run = -1;
    for (int x = x0; x <= x1_end; ++x) {
      bool in = x < x1_end;
      if (in && !full)
        in = arc.Within(std::atan2(e.cy - y, x - e.cx)) || (x == centre.x && y == centre.y);
      if (in && run < 0) run = x;
      if (!in && run >= 0) {
        spans.push_back({y, run, x});
        run = -1;
      }
    }
  };
  if (painter.has_pen()) {
    EllipseSpans(
        box, painter.clip(), [](int, int, int) {}, keep);
  } else {
    EllipseSpans(box, painter.clip(), keep, keep);
  }
  painter.Commit(spans);
  return TRUE;
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
  HDC__* d = FindDC(dc);
  if (d == nullptr) return CLR_INVALID;
  // Only the 24 colour bits are logged.
  Record(*d, "SetPixel", {x, y, static_cast<long>(color & 0xFFFFFF)});
  Surface* s = TargetSurface(*d);
  if (s == nullptr || x < 0 || y < 0 || x >= s->width() || y >= s->height()) return CLR_INVALID;
  // Returns the colour the surface can hold, after its format's conversion, whether or not the
  // clip lets the pixel be written.
  const std::uint32_t pixel = s->PixelFromColor(color);
  if (!ClipAllows(ClipOf(*d, *s), x, y)) return s->ColorFromPixel(pixel);
  s->Apply(x, y, pixel, R2_COPYPEN);
  return s->ColorFromPixel(pixel);
}

COLORREF GetPixel(HDC dc, int x, int y) {
  HDC__* d = FindDC(dc);
  if (d == nullptr) return CLR_INVALID;
  const Surface* s = TargetSurface(*d);
  if (s == nullptr || x < 0 || y < 0 || x >= s->width() || y >= s->height()) return CLR_INVALID;
  // Reading ignores the clip region.
  return s->ColorFromPixel(s->Read(x, y));
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  HDC__* d = FindDC(dc);
  const BrushObject* b = FindBrush(brush);
  if (d == nullptr || rect == nullptr || b == nullptr) return 0;
  Record(*d, "FillRect", {rect->left, rect->top, rect->right, rect->bottom}, DescribeObject(brush));
  Surface* s = TargetSurface(*d);
  RECT r;
  // A null brush, no surface or a rectangle off the surface draws nothing and still returns 1;
  // IntersectRect clips the rectangle to the surface.
  if (s == nullptr || b->style == BS_NULL || !IntersectRect(*rect, s->bounds(), &r)) return 1;
  const std::uint32_t pixel = s->PixelFromColor(b->color);
  const std::uint32_t background = s->PixelFromColor(d->bk_color);
  const ClipMask* clip = ClipOf(*d, *s);
  // Solid brush and no clip: each row is one run.
  if (clip == nullptr && b->style == BS_SOLID) {
    for (int y = r.top; y < r.bottom; ++y) s->CopyPenRun(y, r.left, r.right, pixel);
    return 1;
  }
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) {
      if (!ClipAllows(clip, x, y)) continue;
      // Where the hatch is off, the background colour is written only in OPAQUE mode; TRANSPARENT
      // leaves the pixel.
      if (b->style == BS_SOLID || b->HatchOn(x, y))
        s->Apply(x, y, pixel, R2_COPYPEN);
      else if (d->bk_mode == OPAQUE)
        s->Apply(x, y, background, R2_COPYPEN);
    }
  }
  return 1;
}

BOOL BeginPath(HDC dc) {
  HDC__* d = FindDC(dc);
  if (d == nullptr) return FALSE;
  Record(*d, "BeginPath", {});
  // Any earlier path, open or closed, is dropped.
  d->path.clear();
  d->path_state = HDC__::PathState::kOpen;
  return TRUE;
}

BOOL EndPath(HDC dc) {
  HDC__* d = FindDC(dc);
  // EndPath only closes an open bracket.
  if (d == nullptr || d->path_state != HDC__::PathState::kOpen) return FALSE;
  d->path_state = HDC__::PathState::kClosed;
  Record(*d, "EndPath", {});
  return TRUE;
}

BOOL StrokeAndFillPath(HDC dc) {
  HDC__* d = FindDC(dc);
  if (d == nullptr || d->path_state != HDC__::PathState::kClosed) return FALSE;
  Record(*d, "StrokeAndFillPath", {});
  // The path is taken and the state reset before drawing, so it is consumed even when nothing
  // draws.
  std::vector<HDC__::Figure> figures = std::exchange(d->path, {});
  d->path_state = HDC__::PathState::kNone;
  Painter painter(*d);
  if (!painter.draws()) return TRUE;
  std::vector<std::vector<POINT>> outlines;
  for (const auto& f : figures) {
    // Each figure is stroked as its own figure.
    painter.NewFigure();
    // Filling closes every figure; an open figure is stroked closed as well.
    painter.StrokePolyline(f.points, true);
    outlines.push_back(f.points);
  }
  painter.Commit(SpansOf(*d, outlines, painter.clip()));
  return TRUE;
}
