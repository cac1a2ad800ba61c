// What a replayed job is compared with: the distance of a point to a
// cutting path, and the path the builder's planner preprocessed for one
// entity, recomputed by a planner of the test's own set up and looked
// ahead the way the builder does.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "cadcore/curves/geom.h"
#include "geomkit/lists/point_set.h"
#include "jobstream/context/job_context.h"
#include "speedplan/planner/speedplan.h"

namespace jobtest {

inline double ToSegment(const Gk_Pt& p, const Gk_Pt& a, const Gk_Pt& b) {
  const double dx = b.x() - a.x(), dy = b.y() - a.y();
  const double len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((p.x() - a.x()) * dx + (p.y() - a.y()) * dy) / len2 : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x() - a.x() - t * dx, p.y() - a.y() - t * dy);
}

inline double ToPolyline(const Gk_Pt& p, const Gk_Pt_Set& path) {
  double best = std::numeric_limits<double>::max();
  for (int i = 0; i + 1 < path.count(); ++i) best = std::min(best, ToSegment(p, path[i], path[i + 1]));
  if (path.count() == 1) best = (p - path[0]).len();
  return best;
}

inline double ToPolyline(const Gk_Pt& p, const std::vector<Gk_Pt>& path) {
  double best = std::numeric_limits<double>::max();
  for (std::size_t i = 0; i + 1 < path.size(); ++i)
    best = std::min(best, ToSegment(p, path[i], path[i + 1]));
  if (path.size() == 1) best = (p - path[0]).len();
  return best;
}

// The planner's preprocessed path for `e` as the builder of `ctx` plans it:
// the layer's speeds, and the next entity of the order looked ahead when it
// joins on the same layer without a closing delay.
inline std::vector<MyPoint> PlannerPath(const JobContext& ctx, Dw_Geom* e) {
  const JobSettings& s = ctx.settings;
  const LayerInfo& r = *ctx.VectorLayer(e->GetColor());
  CSpeedplan p;
  p.SetMessageSink([](const std::string&) {});
  p.SetAnalyParameter(s.min_len, s.cure, s.error_len);
  const double v = r.WORKSPEED;
  p.SetMotionParameter(std::min(s.start_vel, v), v, v, std::min(s.x_data, v), std::min(s.y_data, v),
                       r.WORKACC, s.none_vel, s.none_acc, s.start_acc, s.none_jerk);
  Dw_Drawable* next = nullptr;
  const std::vector<Dw_Drawable*>& order = *ctx.ordered;
  const auto at = static_cast<std::size_t>(std::find(order.begin(), order.end(), e) - order.begin());
  if (r.CloseDelay < 0.001 && at + 1 < order.size() && order[at + 1]->GetColor() == e->GetColor())
    next = order[at + 1];
  std::vector<MyPoint> out;
  if (s.new_protocol)
    p.GetPreLinesVel_newone_p_s(e, next, out, r.LEN, s.arc_table(), s.vel_type);
  else
    p.GetPreLinesVel_one_p(e, next, out, s.arc_table(), s.vel_type);
  return out;
}

// The largest per-axis distance from a point of the preprocessed path (up
// to where the cut ends) to the nearest point of the run, both seen from
// their own starts.
inline double WorstPlannedPointMiss(const std::vector<MyPoint>& planned,
                                    const std::vector<Gk_Pt>& run) {
  if (planned.empty() || run.empty()) return std::numeric_limits<double>::max();
  const Gk_Vec shift = run.front() - Gk_Pt(planned[0].x, planned[0].y, 0);
  double worst = 0.0;
  for (const MyPoint& m : planned) {
    const Gk_Pt p = Gk_Pt(m.x, m.y, 0) + shift;
    double best = std::numeric_limits<double>::max();
    for (const Gk_Pt& q : run)
      best = std::min(best, std::max(std::fabs(q.x() - p.x()), std::fabs(q.y() - p.y())));
    worst = std::max(worst, best);
    if (m.bCut == 0) break;  // the cut ends here
  }
  return worst;
}

}  // namespace jobtest
