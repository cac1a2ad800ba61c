// GGO_NATIVE outlines turned into cubic Bezier control polygons. The buffer
// comes from outside the kernel: every header and record is read by copying
// its bytes, after checking that they lie inside the buffer and its polygon.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "cadcore/text/ttf_outline.h"
#include "fixed_point.h"
#include "geomkit/lists/point_list.h"
#include "geomkit/lists/void_list.h"

namespace {

// Each record starts with a 2-byte wType, then a 2-byte cpfx, which curve_count reads at offset 2.
constexpr std::size_t kRecordHead = 4;  // wType, cpfx
constexpr std::size_t kPointSize = sizeof(POINTFX);

POINT rounded(POINTFX const& p) {
  return POINT{fixed_to_int(p.x), fixed_to_int(p.y)};
}

// Halfway between two fixed points, truncated.
POINTFX midpoint(POINTFX const& a, POINTFX const& b) {
  // The sum is taken in 64 bits so that two large 32-bit values cannot overflow before the
  // halving.
  return POINTFX{fixed_from_bits((std::int64_t{fixed_bits(a.x)} + fixed_bits(b.x)) / 2),
                 fixed_from_bits((std::int64_t{fixed_bits(a.y)} + fixed_bits(b.y)) / 2)};
}

// Point i of a record, copied out of the buffer.
POINTFX curve_point(TTPOLYCURVE const* curve, int i) {
  POINTFX p;
  // Copying bytes puts no alignment demand on where a record sits in the buffer.
  std::memcpy(&p, reinterpret_cast<unsigned char const*>(curve) + kRecordHead + kPointSize * i,
              sizeof p);
  return p;
}

int curve_count(TTPOLYCURVE const* curve) {
  WORD n = 0;
  std::memcpy(&n, reinterpret_cast<unsigned char const*>(curve) + 2, sizeof n);
  return n;
}

// One record, checked against the end of its polygon.
struct Curve_Record {
  WORD type = 0;
  int count = 0;
  TTPOLYCURVE const* curve = nullptr;
  std::size_t bytes = 0;
};

bool read_record(unsigned char const* at, std::size_t left, Curve_Record& r) {
  if (left < kRecordHead) return false;
  r.curve = reinterpret_cast<TTPOLYCURVE const*>(at);
  std::memcpy(&r.type, at, sizeof r.type);
  r.count = curve_count(r.curve);
  // Example: a count of 3 needs 4 + 3 * 8 = 28 bytes. A record that would run past left ends the
  // walk.
  r.bytes = kRecordHead + kPointSize * static_cast<std::size_t>(r.count);
  return r.bytes <= left;
}

// The polygon's records as walk_glyph_outline hands them out.
void walk_records(unsigned char const* polygon, std::size_t size,
                  std::function<void(WORD, std::span<POINTFX const>)> const& record) {
  // for_each_polygon has already checked that size is at least the header size. Each step adds at
  // most left, so at never exceeds size.
  std::size_t at = sizeof(TTPOLYGONHEADER);
  Curve_Record r;
  std::vector<POINTFX> points;
  while (read_record(polygon + at, size - at, r)) {
    points.resize(static_cast<std::size_t>(r.count));
    for (int i = 0; i < r.count; ++i) points[static_cast<std::size_t>(i)] = curve_point(r.curve, i);
    // points is reused, so the span is valid only during the call.
    record(r.type, points);
    at += r.bytes;
  }
}

// The contour of one polygon: its start point, then the records' cubics.
Dw_TTF_Outline::Contour polygon_contour(unsigned char const* polygon, std::size_t size,
                                        POINTFX const& start) {
  Dw_TTF_Outline::Contour c{rounded(start)};
  POINTFX last = start;
  std::size_t at = sizeof(TTPOLYGONHEADER);
  Curve_Record r;
  while (read_record(polygon + at, size - at, r)) {
    std::size_t const before = c.size();
    // Room for three output points per input point, the most either converter writes.
    c.resize(before + 3 * static_cast<std::size_t>(r.count));
    int written = 0;
    if (r.type == TT_PRIM_LINE)
      written = AppendPolyLineToBezier(c.data() + before, last, r.curve);
    else if (r.type == TT_PRIM_QSPLINE)
      written = AppendQuadBSplineToBezier(c.data() + before, last, r.curve);
    c.resize(before + static_cast<std::size_t>(written));
    // The record's last point is where the next record starts.
    if (r.count > 0) last = curve_point(r.curve, r.count - 1);
    at += r.bytes;
  }
  POINT const& first = c.front();
  // A contour that does not end on its start gets a straight closing cubic of three points; the
  // start point alone keeps front valid.
  if (c.back().x != first.x || c.back().y != first.y) {
    std::size_t const n = c.size();
    c.resize(n + 3);
    CloseContour(c.data(), static_cast<int>(n));
  }
  // y is negated here, and ttfrender_to_ptsets negates it again.
  for (POINT& p : c) p.y = -p.y;
  return c;
}

// Each polygon of the buffer that its header admits: f(polygon bytes, its
// size, its start).
template <class F>
void for_each_polygon(TTPOLYGONHEADER const* data, unsigned long size, F f) {
  auto const* bytes = reinterpret_cast<unsigned char const*>(data);
  std::size_t at = 0;
  while (data != nullptr && size - at >= sizeof(TTPOLYGONHEADER)) {
    TTPOLYGONHEADER header;
    std::memcpy(&header, bytes + at, sizeof header);
    // Requiring cb to be at least the header size guarantees progress, so a zero cb cannot loop
    // forever. A cb past the buffer end stops the walk.
    if (header.dwType != TT_POLYGON_TYPE || header.cb < sizeof header || header.cb > size - at)
      break;
    f(bytes + at, std::size_t{header.cb}, header.pfxStart);
    at += header.cb;
  }
}

}  // namespace

int MakeBezierFromLine(POINT* pts, POINT start, POINT end) {
  // Callers keep only entries 1 to 3, because entry 0 is the previous point, which is already in
  // the output.
  pts[0] = start;
  pts[1] = end;
  pts[2] = start;
  pts[3] = end;
  return 4;
}

int MakeBezierFromQBSpline(POINT* pts, POINTFX const* p) {
  POINT const a = rounded(p[0]), b = rounded(p[1]), c = rounded(p[2]);
  pts[0] = a;
  // Degree elevation with truncating integer division: a (0,0), b (3,3), c (6,0) give control
  // points (2,2) and (4,2).
  pts[1] = POINT{a.x + 2 * (b.x - a.x) / 3, a.y + 2 * (b.y - a.y) / 3};
  pts[2] = POINT{b.x + (c.x - b.x) / 3, b.y + (c.y - b.y) / 3};
  pts[3] = c;
  return 4;
}

int AppendPolyLineToBezier(POINT* pts, POINTFX start, TTPOLYCURVE const* curve) {
  int const n = curve_count(curve);
  POINT previous = rounded(start);
  int written = 0;
  for (int i = 0; i < n; ++i) {
    POINT const c = rounded(curve_point(curve, i));
    POINT cubic[4];
    MakeBezierFromLine(cubic, previous, c);
    // Three points are written per input point.
    for (int k = 1; k < 4; ++k) pts[written++] = cubic[k];
    previous = c;
  }
  return written;
}

int AppendQuadBSplineToBezier(POINT* pts, POINTFX start, TTPOLYCURVE const* curve) {
  int const n = curve_count(curve);
  int written = 0;
  // Each point except the last is an off-curve control. Between two controls the piece ends at
  // their midpoint, and the last piece ends on the final point. Example with A, B, C: the pieces
  // are start to mid(A,B) with control A, then mid(A,B) to C with control B, which writes six
  // points. With one point nothing is written.
  for (int i = 0; i + 1 < n;) {
    POINTFX const control = curve_point(curve, i);
    POINTFX const next = curve_point(curve, i + 1);
    bool const last_piece = i + 1 == n - 1;
    POINTFX const end = last_piece ? next : midpoint(control, next);
    POINTFX const spline[3] = {start, control, end};
    POINT cubic[4];
    MakeBezierFromQBSpline(cubic, spline);
    for (int k = 1; k < 4; ++k) pts[written++] = cubic[k];
    start = end;
    i += last_piece ? 2 : 1;
  }
  return written;
}

// Needs n of at least 1 and room for three more points; it returns the count added.
int CloseContour(POINT* pts, int n) {
  POINT cubic[4];
  MakeBezierFromLine(cubic, pts[n - 1], pts[0]);
  for (int k = 1; k < 4; ++k) pts[n + k - 1] = cubic[k];
  return 3;
}

int Dw_TTF_Outline::Create(TTPOLYGONHEADER const* data, unsigned long size) {
  for_each_polygon(data, size, [&](unsigned char const* polygon, std::size_t cb, POINTFX start) {
    // Contours already present are kept; each admitted polygon adds one. The result is always 1.
    contours_.push_back(polygon_contour(polygon, cb, start));
  });
  return 1;
}

void walk_glyph_outline(
    TTPOLYGONHEADER const* data, unsigned long size,
    std::function<void(POINTFX const& start)> const& polygon,
    std::function<void(WORD type, std::span<POINTFX const> points)> const& record) {
  for_each_polygon(data, size, [&](unsigned char const* bytes, std::size_t cb, POINTFX start) {
    // The order is polygon(start) first, then each of that polygon's records.
    polygon(start);
    walk_records(bytes, cb, record);
  });
}

Dw_TTF_Outline::Contour* Dw_TTF_Outline::GetContour(int i) {
  if (i < 0 || i >= GetContourCount()) return nullptr;
  return &contours_[static_cast<std::size_t>(i)];
}

Dw_TTF_Outline* CreateOutline(HDC dc, long code) {
  MAT2 const identity{FloatToFixed(1.0), FloatToFixed(0.0), FloatToFixed(0.0), FloatToFixed(1.0)};
  GLYPHMETRICS metrics{};
  auto const ch = static_cast<UINT>(code);
  DWORD const size = GetGlyphOutlineA(dc, ch, GGO_NATIVE, &metrics, 0, nullptr, &identity);
  if (size == GDI_ERROR) return nullptr;
  // TTPOLYGONHEADER holds 32-bit fields: the buffer is made of them.
  std::vector<std::uint32_t> buffer((size + 3) / 4 + 1);
  if (size > 0 &&
      GetGlyphOutlineA(dc, ch, GGO_NATIVE, &metrics, size, buffer.data(), &identity) == GDI_ERROR)
    return nullptr;
  auto outline = std::make_unique<Dw_TTF_Outline>();
  outline->Create(reinterpret_cast<TTPOLYGONHEADER const*>(buffer.data()), size);
  // The caller owns the result; create_ttf_char holds it in a unique_ptr.
  return outline.release();
}

Dw_TTF_Outline* CreateOutline(HDC dc, char const* ch) {
  if (ch == nullptr) return nullptr;
  auto const* b = reinterpret_cast<unsigned char const*>(ch);
  // A two-byte string forms a double-byte code with its first byte high: bytes 0xB0 and 0xA1 give
  // 45217. Any other length uses only the first byte, and an empty string gives 0.
  long const code = std::strlen(ch) == 2 ? b[0] * 256L + b[1] : b[0];
  return CreateOutline(dc, code);
}

void ttfrender_to_ptsets(HDC, Dw_TTF_Outline* outline, Gk_Void_List& out, Gk_Pt& extent) {
  if (outline == nullptr) return;
  double max_x = 0.0, max_y = 0.0;
  for (int i = 0; i < outline->GetContourCount(); ++i) {
    auto* stroke = new Gk_Pt_List;
    for (POINT const& p : *outline->GetContour(i)) {
      // Negating y undoes the flip made in polygon_contour.
      double const x = p.x, y = -static_cast<double>(p.y);
      stroke->add_tail(Gk_Pt(x, y, 0.0));
      max_x = std::max(max_x, x);
      max_y = std::max(max_y, y);
    }
    out.add(stroke);
  }
  // Because both maxima start at 0, the extent is never negative, even for an outline without
  // points.
  extent = Gk_Pt(max_x, max_y, 0.0);
}
