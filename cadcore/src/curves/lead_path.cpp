// The combined cutting path: lead-in, the contour restarted where the lead
// meets it, lead-out. The contour is taken as closed (its last point repeats
// its first), so a walk that wraps around skips point 0.
#include <vector>

#include "cadcore/curves/geom.h"
#include "curves/curve_math.h"

namespace {

// Distance within which the lead point counts as touching the contour. A
// fixed drawing distance, deliberately not the point tolerance.
constexpr double kTouch = 0.1;

enum class Touch { kNone, kAtStart, kAtEnd, kOnSegment };

struct SegmentTouch {
  Touch kind = Touch::kNone;
  int segment = -1;
};

// The first contour segment, in contour order, that the lead point touches.
SegmentTouch find_touch(Gk_Pt const& t, Gk_Pt const* c, int count) {
  using curve_math::dist;
  for (int k = 0; k + 1 < count; ++k) {
    Gk_Pt const& a = c[k];
    Gk_Pt const& b = c[k + 1];
    if (!curve_math::in_grown_box(t, a, b, kTouch)) continue;
    if (dist(t, a) < kTouch) return {Touch::kAtStart, k};
    if (dist(t, b) < kTouch) return {Touch::kAtEnd, k};
    if (dist(t, curve_math::foot_on_line(t, a, a - b)) < kTouch) return {Touch::kOnSegment, k};
  }
  return {};
}

void append(std::vector<Gk_Pt>& out, Gk_Pt const* pts, int from, int to) {
  for (int i = from; i <= to; ++i) out.push_back(pts[i]);
}

}  // namespace

bool Dw_Geom::UpEdgeNew() {
  // Without leads the path is the contour, copied when a job reads it: a
  // large drawing's polylines, closed where they lie on import, each held
  // their points twice.
  if (path_made_when_read()) return true;
  return rebuild_path();
}

bool Dw_Geom::rebuild_path() {
  Gk_Pt_Set& edge_new = stored_path();
  edge_new.free();
  int const n = lead_in().count();
  int const m = lead_out().count();
  int const c = segment_set_.count();
  Gk_Pt const* const L = lead_in().points();
  Gk_Pt const* const O = lead_out().points();
  Gk_Pt const* const C = segment_set_.points();
  if (n == 0 && m == 0) {
    edge_new = segment_set_;
    return true;
  }
  Gk_Pt const t = n > 0 ? L[n - 1] : O[0];
  std::vector<Gk_Pt> path;
  path.reserve(static_cast<size_t>(n + m + c + 2));

  if (int const b = segment_set_.find_point(t); b >= 0) {
    if (c <= 2) return false;
    append(path, L, 0, n - 2);
    append(path, C, b, c - 1);
    append(path, C, 1, b);
    append(path, O, 1, m - 1);
  } else {
    SegmentTouch const hit = find_touch(t, C, c);
    if (hit.kind == Touch::kNone) return false;
    bool const on_segment = hit.kind == Touch::kOnSegment;
    int const s = hit.segment + (hit.kind == Touch::kAtEnd ? 2 : 1);
    if (n == 0) path.push_back(t);
    append(path, L, 0, n - 1);
    append(path, C, s, c - 1);
    append(path, C, 1, s - 1);
    if (on_segment && m == 0) path.push_back(t);
    append(path, O, on_segment ? 0 : 1, m - 1);
  }
  edge_new.init(static_cast<int>(path.size()), path.data());
  return true;
}
