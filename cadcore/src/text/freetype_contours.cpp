#include "freetype_contours.h"

namespace {

Gk_Pt point_of(FT_Vector const& v) {
  return Gk_Pt(static_cast<double>(v.x), static_cast<double>(v.y), 0.0);
}

Gk_Pt halfway(Gk_Pt const& a, Gk_Pt const& b) {
  return Gk_Pt((a.x() + b.x()) / 2, (a.y() + b.y()) / 2, 0.0);
}

void add_quadratic(Gk_Pt const& s, Gk_Pt const& c, Gk_Pt const& e, int pieces,
                   std::vector<Gk_Pt>& run) {
  for (int j = 1; j <= pieces; ++j) {
    double const t = static_cast<double>(j) / pieces, u = 1 - t;
    run.emplace_back(u * u * s.x() + 2 * t * u * c.x() + t * t * e.x(),
                     u * u * s.y() + 2 * t * u * c.y() + t * t * e.y(), 0.0);
  }
}

void add_cubic(Gk_Pt const& s, Gk_Pt const& c1, Gk_Pt const& c2, Gk_Pt const& e, int pieces,
               std::vector<Gk_Pt>& run) {
  for (int j = 1; j <= pieces; ++j) {
    double const t = static_cast<double>(j) / pieces, u = 1 - t;
    double const a = u * u * u, b = 3 * t * u * u, c = 3 * t * t * u, d = t * t * t;
    run.emplace_back(a * s.x() + b * c1.x() + c * c2.x() + d * e.x(),
                     a * s.y() + b * c1.y() + c * c2.y() + d * e.y(), 0.0);
  }
}

// One contour: the stroke starts on the first point when it is on the curve,
// else on the last, else halfway between them; then every point in turn,
// its neighbours wrapping around, adds the piece it begins.
std::vector<Gk_Pt> contour_run(FT_Outline const& o, int first, int last, int pieces) {
  int const m = last - first + 1;
  auto at = [&](int k) { return first + ((k % m) + m) % m; };
  auto tag = [&](int k) { return FT_CURVE_TAG(o.tags[at(k)]); };
  auto pt = [&](int k) { return point_of(o.points[at(k)]); };
  std::vector<Gk_Pt> run;
  if (tag(0) == FT_CURVE_TAG_ON)
    run.push_back(pt(0));
  else if (tag(m - 1) == FT_CURVE_TAG_ON)
    run.push_back(pt(m - 1));
  else
    run.push_back(halfway(pt(m - 1), pt(0)));
  for (int k = 0; k < m; ++k) {
    Gk_Pt const p = pt(k);
    if (tag(k) == FT_CURVE_TAG_ON) {
      if (tag(k + 1) == FT_CURVE_TAG_ON) run.push_back(pt(k + 1));
      continue;
    }
    // A cubic segment is begun by its first control point, after a point on
    // the curve; its second control point adds nothing.
    if (tag(k) == FT_CURVE_TAG_CUBIC && tag(k + 1) == FT_CURVE_TAG_CUBIC &&
        tag(k - 1) != FT_CURVE_TAG_CUBIC) {
      add_cubic(pt(k - 1), p, pt(k + 1), pt(k + 2), pieces, run);
      continue;
    }
    if (tag(k) == FT_CURVE_TAG_CUBIC && tag(k - 1) == FT_CURVE_TAG_CUBIC) continue;
    Gk_Pt const s = tag(k - 1) == FT_CURVE_TAG_ON ? pt(k - 1) : halfway(pt(k - 1), p);
    Gk_Pt const e = tag(k + 1) == FT_CURVE_TAG_ON ? pt(k + 1) : halfway(p, pt(k + 1));
    add_quadratic(s, p, e, pieces, run);
  }
  return run;
}

}  // namespace

void outline_to_runs(FT_Outline const& o, int pieces, std::vector<std::vector<Gk_Pt>>& runs) {
  int first = 0;
  for (int c = 0; c < o.n_contours; ++c) {
    int const last = o.contours[c];
    if (last < first || last >= o.n_points) break;
    runs.push_back(contour_run(o, first, last, pieces));
    first = last + 1;
  }
}
