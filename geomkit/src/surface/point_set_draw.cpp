// Point sets drawn through a device context or into the memory surface.
#include <vector>

#include "geomkit/lists/point_set.h"
#include "geomkit/surface/qdc.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/scoped_gdi.h"

namespace {

// Truncates toward zero through the cast.
POINT to_screen(const Gk_Pt& p, const Gk_Tran& t) {
  Gk_Pt q = p * t;
  return {static_cast<LONG>(q.x()), static_cast<LONG>(q.y())};
}

}  // namespace

// An empty set draws nothing; otherwise one GDI Polyline runs through every transformed point.
void Gk_Pt_Set::draw(HDC dc, const Gk_Tran& t) const {
  const int n = count();
  if (n == 0) return;
  std::vector<POINT> screen(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) screen[i] = to_screen(points_[i], t);
  ::Polyline(dc, screen.data(), n);
}

// Two points go to Line, which sets the first point's pixel and not the second's; both on one
// pixel draw nothing.
void Gk_Pt_Set::draw(Gk_Qdc& q, const Gk_Tran& t) const {
  const int n = count();
  if (n == 0) return;
  std::vector<POINT> screen(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) screen[i] = to_screen(points_[i], t);
  if (n == 2) {
    if (screen[0].x != screen[1].x || screen[0].y != screen[1].y)
      q.Line(screen[0].x, screen[0].y, screen[1].x, screen[1].y);
    return;
  }
  q.Polyline(screen.data(), n);
}

// Runs lie back to back in points_, counts_[r] long; start moves on before the empty-run test so
// later runs stay aligned. A single point becomes one pixel in the selected pen's colour. A run
// whose first and last pixels match is filled in color when filled_ is set.
void Gk_Pt_Sets::draw(HDC dc, Gk_Tran t, long color) const {
  unsigned long start = 0;
  for (unsigned long r = 0; r < run_count_; ++r) {
    const unsigned long n = counts_[r];
    const Gk_Pt* run = points_.get() + start;
    start += n;
    if (n == 0) continue;
    if (n == 1) {
      LOGPEN pen{};
      ::GetObjectA(::GetCurrentObject(dc, OBJ_PEN), sizeof(pen), &pen);
      const POINT p = to_screen(run[0], t);
      ::SetPixel(dc, p.x, p.y, pen.lopnColor);
      continue;
    }
    std::vector<POINT> screen(n);
    for (unsigned long i = 0; i < n; ++i) screen[i] = to_screen(run[i], t);
    const bool closed = screen.front().x == screen.back().x && screen.front().y == screen.back().y;
    if (filled_ && closed) {
      platform::ScopedBrush brush(dc, static_cast<COLORREF>(color));
      ::BeginPath(dc);
      ::Polyline(dc, screen.data(), static_cast<int>(n));
      ::EndPath(dc);
      ::StrokeAndFillPath(dc);
    } else {
      ::Polyline(dc, screen.data(), static_cast<int>(n));
    }
  }
}
