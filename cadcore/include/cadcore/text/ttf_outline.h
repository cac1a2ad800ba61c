#pragma once
// TrueType glyph outlines as the system hands them (GGO_NATIVE records in
// 16.16 fixed point): the fixed-point helpers, the flattening of one run for
// the GDI text converter, and the outline of cubic Bezier control points that
// the glyph cache turns into strokes.
#include <functional>
#include <span>
#include <vector>

#include "geomkit/values/vectors.h"
#include "platform/base/win_types.h"
#include "platform/gdi/glyph_outline.h"

class Gk_Pt_List;
class Gk_Void_List;

// value × 65,536 truncated toward zero, as a FIXED.
FIXED FloatToFixed(double value);
// The 32-bit value ÷ 65,536.
double mapFXY(FIXED f);
// The integer part, plus one when the fraction is one half or more.
LONG fixed_to_int(FIXED f);

// Flattening of one run of a glyph outline; every point leaves glyph space
// as (ox + x, oy − y). A straight run: its count points (none for a count of
// 0 or less); the int and point arguments are not used.
void GetTTPrimLine(int, Gk_Pt, double ox, double oy, POINTFX const* pts, int count,
                   Gk_Pt_List* out);
// A quadratic run from its start (previous_end when `first` is not 0, else
// contour_start) through the count points, as a quadratic B-spline sampled
// at N points: 2(count + 1) at least, 5 per unit of control-polygon length,
// 200 at most. Samples 2..N are appended (the start is in the list already).
void GetTTPrimQSPLine(int first, Gk_Pt previous_end, double ox, double oy, POINTFX const* pts,
                      int count, Gk_Pt_List* out, Gk_Pt contour_start);

// Walks a GGO_NATIVE buffer of `size` bytes: `polygon` with the start of
// each polygon, then `record` with the type and the points (copied out of
// the buffer) of each of its records. Reading stops at a header of another
// type or one whose cb does not fit the buffer; a record whose points run
// past its polygon ends that polygon's records.
void walk_glyph_outline(
    TTPOLYGONHEADER const* data, unsigned long size,
    std::function<void(POINTFX const& start)> const& polygon,
    std::function<void(WORD type, std::span<POINTFX const> points)> const& record);

// The contours of one glyph, each the control points of consecutive cubic
// Bezier segments (the start point, then three points per segment), in
// integer glyph units with y pointing down.
class Dw_TTF_Outline {
 public:
  using Contour = std::vector<POINT>;

  // Appends one contour per polygon of a GGO_NATIVE buffer of `size` bytes.
  // Reading stops at a header of another type or one whose cb does not fit
  // the buffer; a record whose points run past its polygon ends that
  // polygon's records. Answers 1.
  int Create(TTPOLYGONHEADER const* data, unsigned long size);
  int GetContourCount() const { return static_cast<int>(contours_.size()); }
  // Null outside 0..count − 1.
  Contour* GetContour(int i);
  void Destroy() { contours_.clear(); }

 private:
  std::vector<Contour> contours_;
};

// The outline of a character in the font selected into the DC (identity
// transform); null when the system has none. The caller deletes it. The
// text form reads a two-byte text as a double-byte character (first byte ×
// 256 + second byte), any other text as its first byte.
Dw_TTF_Outline* CreateOutline(HDC dc, long code);
Dw_TTF_Outline* CreateOutline(HDC dc, char const* ch);
// One new Gk_Pt_List per contour with y pointing up (the caller owns them);
// extent = (largest x, largest y), each at least 0. Nothing for null.
void ttfrender_to_ptsets(HDC dc, Dw_TTF_Outline* outline, Gk_Void_List& out, Gk_Pt& extent);

// Bezier helpers on rounded points; each answers how many points it wrote.
// A straight segment as a cubic: start, end, start, end.
int MakeBezierFromLine(POINT* pts, POINT start, POINT end);
// The quadratic a, b, c as a cubic: a, a + 2(b − a)/3, b + (c − b)/3, c.
int MakeBezierFromQBSpline(POINT* pts, POINTFX const* p);
// The last three points of the straight cubic to each point of the run.
int AppendPolyLineToBezier(POINT* pts, POINTFX start, TTPOLYCURVE const* curve);
// The last three points of the cubic of each piece of a quadratic run, the
// pieces ending halfway between its control points and at its last point.
int AppendQuadBSplineToBezier(POINT* pts, POINTFX start, TTPOLYCURVE const* curve);
// The straight cubic from pts[n − 1] back to pts[0] (its last three points).
int CloseContour(POINT* pts, int n);
