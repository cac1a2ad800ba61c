// Choosing a section's entities, the inside test that keeps holes with
// their parts, and the feed to the next section.
#include <algorithm>
#include <cmath>
#include <vector>

#include "cadcore/curves/geom.h"
#include "cadcore/kernel/object_list.h"
#include "geomkit/lists/rect.h"
#include "geomkit/values/transform.h"
#include "jobstream/context/job_context.h"
#include "jobstream/emission/job_emission.h"
#include "jobstream/section/work_sections.h"

namespace {

struct Box {
  double lx = 0.0;
  double ly = 0.0;
  double hx = 0.0;
  double hy = 0.0;
  bool Contains(const Box& b) const { return b.lx >= lx && b.hx <= hx && b.ly >= ly && b.hy <= hy; }
};

Box SectionBoxOf(Dw_Drawable& e) {
  const Gk_Rect& r = e.rect();
  return {std::min(r.lt().x(), r.rb().x()), std::min(r.lt().y(), r.rb().y()),
          std::max(r.lt().x(), r.rb().x()), std::max(r.lt().y(), r.rb().y())};
}

bool NearSame(const Gk_Pt& a, const Gk_Pt& b) {
  return std::fabs(a.x() - b.x()) < resabs && std::fabs(a.y() - b.y()) < resabs;
}

// Whether p lies on segment a–b within resabs.
bool OnSegment(const Gk_Pt& p, const Gk_Pt& a, const Gk_Pt& b) {
  const double dx = b.x() - a.x();
  const double dy = b.y() - a.y();
  const double len2 = dx * dx + dy * dy;
  double t = len2 > 0.0 ? ((p.x() - a.x()) * dx + (p.y() - a.y()) * dy) / len2 : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  return NearSame(p, Gk_Pt(a.x() + t * dx, a.y() + t * dy, 0.0));
}

std::vector<Gk_Pt> PathOf(Dw_Drawable& e) {
  std::vector<Gk_Pt> out;
  if (auto* g = dynamic_cast<Dw_Geom*>(&e)) {
    const Gk_Pt_Set& path = g->edge_New();
    for (int i = 0; i < path.count(); ++i) out.push_back(path[i]);
  }
  return out;
}

// Shrinks a side by 1 mm at each end; one of 2 mm or less becomes its middle.
void Shrink(double& lo, double& hi) {
  if (hi - lo <= 2.0) {
    lo = hi = (lo + hi) / 2.0;
  } else {
    lo += 1.0;
    hi -= 1.0;
  }
}

// Whether some waiting part holds the entity: a hole waits for its part.
bool HeldByWaiting(Dw_Drawable& e, const std::vector<Dw_Drawable*>& waiting) {
  Box test = SectionBoxOf(e);
  const std::vector<Gk_Pt> path = PathOf(e);
  Gk_Pt p = path.empty() ? Gk_Pt((test.lx + test.hx) / 2, (test.ly + test.hy) / 2, 0.0) : path[0];
  if (test.hx - test.lx < 5.0 && test.hy - test.ly < 5.0) {
    // A small part is tested by its centre, which its outline cannot touch.
    p = Gk_Pt((test.lx + test.hx) / 2, (test.ly + test.hy) / 2, 0.0);
    Shrink(test.lx, test.hx);
    Shrink(test.ly, test.hy);
  }
  for (Dw_Drawable* w : waiting) {
    if (!SectionBoxOf(*w).Contains(test)) continue;
    const std::vector<Gk_Pt> contour = PathOf(*w);
    if (PointInContour(p, contour.data(), static_cast<int>(contour.size()))) return true;
  }
  return false;
}

bool AnyRemaining(const JobContext& ctx) {
  if (ctx.drawing == nullptr) return false;
  for (Dw_Object* o = ctx.drawing->get_head(); o != nullptr; o = o->next()) {
    auto* e = dynamic_cast<Dw_Drawable*>(o);
    if (e != nullptr && SectionMark(*e) == -1) return true;
  }
  return false;
}

}  // namespace

bool PointInContour(const Gk_Pt& p, const Gk_Pt* points, int count) {
  if (points == nullptr || count < 1) return false;
  double lx = points[0].x(), hx = lx, ly = points[0].y(), hy = ly;
  for (int i = 1; i < count; ++i) {
    lx = std::min(lx, points[i].x());
    hx = std::max(hx, points[i].x());
    ly = std::min(ly, points[i].y());
    hy = std::max(hy, points[i].y());
  }
  if (p.x() < lx || p.x() > hx || p.y() < ly || p.y() > hy) return false;
  // The ray runs to the nearer side of the box.
  const bool right = hx - p.x() < p.x() - lx;
  int crossings = 0;
  for (int i = 0; i < count; ++i) {
    const Gk_Pt& a = points[i];
    const Gk_Pt& b = points[i + 1 < count ? i + 1 : 0];
    if (OnSegment(p, a, b)) return true;  // on the contour
    // Each edge owns its lower end only, so a vertex the ray passes through
    // counts once and one it only touches counts twice or not at all.
    if ((a.y() > p.y()) == (b.y() > p.y())) continue;
    const double x = a.x() + (p.y() - a.y()) * (b.x() - a.x()) / (b.y() - a.y());
    if (right ? x > p.x() : x < p.x()) ++crossings;
  }
  return crossings % 2 != 0;
}

int CollectSection(JobContext& ctx, SectionState& st, std::vector<Dw_Drawable*>& section,
                   std::vector<Dw_Drawable*>& waiting) {
  section.clear();
  waiting.clear();
  const Box window{st.x0, st.y0, st.x1, st.y1};
  if (ctx.drawing != nullptr) {
    for (Dw_Object* o = ctx.drawing->get_head(); o != nullptr; o = o->next()) {
      auto* e = dynamic_cast<Dw_Drawable*>(o);
      if (e == nullptr || SectionMark(*e) != -1) continue;
      const Box b = SectionBoxOf(*e);
      if (window.Contains(b))
        section.push_back(e);
      else if (b.lx <= window.hx && b.hx >= window.lx && b.ly <= window.hy && b.hy >= window.ly)
        waiting.push_back(e);
    }
  }
  for (Dw_Drawable* e : section) {
    if (!waiting.empty() && HeldByWaiting(*e, waiting)) continue;
    SetSectionMark(*e, 1);
    st.output.push_back(e);
  }
  st.remaining = AnyRemaining(ctx);
  return 1;
}

bool FeedSection(JobContext& ctx, SectionState& st, std::vector<Dw_Drawable*>& waiting,
                 std::vector<Dw_Drawable*>& section) {
  if (!AnyRemaining(ctx)) {
    waiting.clear();
    section.clear();
  }
  const bool along_x = ctx.horizontal_feed;
  const bool y_dir = ctx.settings.y_dir;
  Gk_Vec t(0.0, 0.0, 0.0);
  if (!waiting.empty()) {
    Box b = SectionBoxOf(*waiting.front());
    for (Dw_Drawable* w : waiting) {
      const Box c = SectionBoxOf(*w);
      b = {std::min(b.lx, c.lx), std::min(b.ly, c.ly), std::max(b.hx, c.hx), std::max(b.hy, c.hy)};
    }
    if (along_x)
      t = Gk_Vec(st.x1 - 0.1 - b.hx, 0.0, 0.0);
    else
      t = Gk_Vec(0.0, y_dir ? st.y0 + 0.1 - b.ly : st.y1 - 0.1 - b.hy, 0.0);
  } else if (along_x) {
    t = Gk_Vec(st.x1 - 0.2, 0.0, 0.0);
  } else {
    t = Gk_Vec(0.0, y_dir ? 0.2 - st.y1 : st.y1 - 0.2, 0.0);
  }
  const double length = along_x ? t.x() : std::fabs(t.y());
  // A feed that leaves the waiting parts where they are would give the same
  // section again and again.
  if (!waiting.empty() && !(std::fabs(along_x ? t.x() : t.y()) > 1e-6)) {
    return ctx.Show(job_text::kJobDataError, "the feed does not move the waiting parts") != 0;
  }
  st.fed += length;
  EmitFeedMove(ctx, length);
  if (ctx.drawing != nullptr) {
    const Gk_Tran shift = translate_transf(t);
    for (Dw_Object* o = ctx.drawing->get_head(); o != nullptr; o = o->next()) {
      auto* e = dynamic_cast<Dw_Drawable*>(o);
      if (e != nullptr) e->translate(shift, 1);
    }
  }
  return true;
}
