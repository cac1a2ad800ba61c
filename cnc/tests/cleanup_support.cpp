/*
 * Helpers the clean-up tests share. They build polylines the pool owns and pass a vector of
 * entities to the module's CloseAll, Clearselect or Smooth as a list. The pool then adopts
 * whatever the module put in the added and removed lists, so it is freed with the fixture, and the
 * lists come back as vectors. contour_points and same_points let tests compare vertices exactly or
 * within a tolerance, describe prints them on failure, and render_contours draws entities into a
 * PNG for a person to inspect.
 */
#include "cleanup_support.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "cadcore/curves/geom.h"
#include "platform/files/files.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/scoped_gdi.h"
#include "platform/gdi/surface_dump.h"

// Anything that is not a Dw_Geom yields an empty vector, so callers comparing or drawing it see no
// points rather than failing.
Pts contour_points(Dw_Drawable* e) {
  auto* g = dynamic_cast<Dw_Geom*>(e);
  if (g == nullptr) return {};
  const Gk_Pt_Set& s = g->segment_set();
  return Pts(s.points(), s.points() + s.count());
}

std::vector<Dw_Drawable*> list_entities(const Gk_Void_List& list) {
  std::vector<Dw_Drawable*> out;
  for (Gk_Void_Node* n = list.head(); n != nullptr; n = n->next())
    out.push_back(static_cast<Dw_Drawable*>(n->entity()));
  return out;
}

std::string describe(const Pts& pts) {
  std::string s;
  for (const Gk_Pt& p : pts) {
    char buf[96];
    // Each point prints with nine significant digits; a trailing z marks a point off the z = 0
    // plane.
    std::snprintf(buf, sizeof buf, "(%.9g %.9g%s) ", p.x(), p.y(), p.z() != 0.0 ? " z" : "");
    s += buf;
  }
  // An empty run prints as (none), so a failure message never shows a blank where the points
  // belong.
  return s.empty() ? "(none)" : s;
}

::testing::AssertionResult same_points(const Pts& got, const Pts& want, double tol) {
  // Lengths must match first; the loop stops at the first vertex off by more than tol in any
  // coordinate, and tol 0 demands exact equality.
  bool same = got.size() == want.size();
  for (std::size_t i = 0; same && i < got.size(); ++i) {
    same = std::fabs(got[i].x() - want[i].x()) <= tol && std::fabs(got[i].y() - want[i].y()) <= tol &&
           std::fabs(got[i].z() - want[i].z()) <= tol;
  }
  if (same) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got " << describe(got) << "\n want " << describe(want);
}

// The pool adopts the new polyline, so it is freed with the test and already counts as owned when
// an operation later lists it as removed.
Dw_Lines* EntityPool::polyline(const Pts& points, int colour, long display_colour) {
  auto* l = new Dw_Lines();
  l->init(static_cast<int>(points.size()), points.data());
  l->SetColor(colour, false);
  l->general().color(display_colour);
  l->build_draw();
  return adopt(l);
}

void EntityPool::adopt_made(const Gk_Void_List& added, const Gk_Void_List& removed) {
  for (const Gk_Void_List* list : {&added, &removed}) {
    for (Dw_Drawable* e : list_entities(*list)) {
      // inputs_ holds every entity the pool owns, inputs and adopted results alike; skipping known
      // ones keeps a removed input, or an entity listed in both lists, from being owned and
      // deleted twice.
      if (inputs_.count(e) != 0) continue;
      inputs_.insert(e);  // owned from now on; never adopted twice
      owned_.emplace_back(e);
    }
  }
}

Outcome CleanupTest::close(const std::vector<Dw_Drawable*>& input, bool close_open) {
  Gk_Void_List in, added, removed;
  for (Dw_Drawable* e : input) in.add(e);
  module.CloseAll(in, added, removed, close_open);
  // Adopting right after the call makes the pool the owner of everything the module made, before
  // any assertion can stop the test.
  pool.adopt_made(added, removed);
  return Outcome{list_entities(added), list_entities(removed), 0};
}

Outcome CleanupTest::clear(const std::vector<Dw_Drawable*>& input) {
  Gk_Void_List in, added, removed;
  for (Dw_Drawable* e : input) in.add(e);
  // Only Clearselect returns a count; close and smooth leave Outcome::count at 0.
  const long count = module.Clearselect(in, added, removed);
  pool.adopt_made(added, removed);
  return Outcome{list_entities(added), list_entities(removed), count};
}

Outcome CleanupTest::smooth(const std::vector<Dw_Drawable*>& input, double coefficient) {
  Gk_Void_List in, added, removed;
  for (Dw_Drawable* e : input) in.add(e);
  module.Smooth(in, added, removed, coefficient);
  pool.adopt_made(added, removed);
  return Outcome{list_entities(added), list_entities(removed), 0};
}

namespace {

void draw_contours(HDC dc, const std::vector<Dw_Drawable*>& entities, const Gk_Rect& box,
                   double scale, int width, int height, COLORREF colour) {
  const platform::ScopedPen pen(dc, PS_SOLID, 1, colour);
  // World points map to pixels around the box centre, with y flipped because pixel rows grow
  // downward: with width 640, scale 2 and x = cx + 10, the pixel x is 320 + 20 = 340.
  const double cx = (box.lt().x() + box.rb().x()) / 2;
  const double cy = (box.lt().y() + box.rb().y()) / 2;
  for (Dw_Drawable* e : entities) {
    std::vector<POINT> pts;
    for (const Gk_Pt& p : contour_points(e)) {
      pts.push_back(POINT{static_cast<LONG>(std::lround(width / 2.0 + (p.x() - cx) * scale)),
                          static_cast<LONG>(std::lround(height / 2.0 - (p.y() - cy) * scale))});
    }
    // A contour of one vertex or none draws nothing.
    if (pts.size() >= 2) Polyline(dc, pts.data(), static_cast<int>(pts.size()));
  }
}

}  // namespace

bool render_contours(const std::filesystem::path& name, const std::vector<Dw_Drawable*>& entities,
                     const std::vector<Dw_Drawable*>& extra, int width, int height) {
  bool have = false;
  Gk_Rect box;
  for (const auto* list : {&entities, &extra}) {
    for (Dw_Drawable* e : *list) {
      for (const Gk_Pt& p : contour_points(e)) {
        const Gk_Rect r(p, p);
        if (!have)
          box = r;
        else
          box.union_rect(r);
        have = true;
      }
    }
  }
  if (!have) return false;
  // The floor of 1e-9 keeps a single point or an axis-parallel line from dividing by zero; the
  // box's y span is taken as lt minus rb.
  const double w = std::max(box.rb().x() - box.lt().x(), 1e-9);
  const double h = std::max(box.lt().y() - box.rb().y(), 1e-9);
  // Ten pixels of margin on each side, and the smaller ratio keeps the aspect: a 100 x 50 box in
  // 640 x 480 gives min(620/100, 460/50) = 6.2.
  const double scale = std::min((width - 20) / w, (height - 20) / h);

  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  const RECT all{0, 0, width, height};
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  FillRect(dc, &all, white);
  DeleteObject(white);
  // The grey extras go down first so the blue entities are drawn over them.
  draw_contours(dc, extra, box, scale, width, height, RGB(200, 200, 200));
  draw_contours(dc, entities, box, scale, width, height, RGB(0, 0, 160));
  const std::filesystem::path folder = platform::ProgramFolder() / "screenshots";
  std::error_code ec;
  // A failure to create the folder is ignored here; only WritePng's answer reaches the caller.
  std::filesystem::create_directories(folder, ec);
  const bool written = platform::WritePng(folder / name, dc);
  // The original object is selected back before DeleteDC and DeleteObject, because GDI should not
  // delete a bitmap still selected into a device context.
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(bitmap);
  return written;
}
