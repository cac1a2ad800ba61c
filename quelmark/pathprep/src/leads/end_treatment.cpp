// The overcut and the notch at the end of a cut, and the installing of the
// combined cutting path.
#include <vector>

#include "cadcore/curves/geom.h"
#include "geomkit/lists/point_list.h"
#include "geomkit/planar/planar_algorithms.h"
#include "lead_math.h"
#include "pathprep/leads/contour_leads.h"
#include "pathprep/leads/lead_settings.h"

using namespace lead_math;

namespace {

double PlanarSpan(const Gk_Pt& a, const Gk_Pt& b) {
  return PlanarLength(a - b);
}

// Whether the contour reaches the length: its walk from p[0] gets to d.
bool LongEnough(Gk_Pt const* p, int n, double d) {
  if (d == 0.0) return false;
  double sum = 0.0;
  for (int i = 1; i < n; ++i) {
    sum += PlanarSpan(p[i], p[i - 1]);
    if (sum > d) return true;
  }
  return sum >= d;
}

void AppendRun(Gk_Pt const* p, int from, int to, std::vector<Gk_Pt>& out) {
  for (int i = from; i <= to; ++i) out.push_back(p[i]);
}

// Where the cut stops and the contour direction there.
struct CutStop {
  Gk_Pt at;
  Gk_Vec dir;
};

// The point d past `start` (on segment k), going forwards, with the contour
// points cut on the way after going once round; false when it is not met.
bool FindOvercut(Gk_Pt const* p, int n, const Gk_Pt& start, int k, double d, CutStop& stop,
                 std::vector<Gk_Pt>& run) {
  Gk_Pt cur = start;
  double sum = 0.0;
  for (int i = k + 1; i < n; ++i) {
    sum += PlanarSpan(p[i], cur);
    if (sum > d) {
      stop = {p[i] + PlanarUnit(cur - p[i]) * (sum - d), p[i] - cur};
      AppendRun(p, k + 1, n - 1, run);
      AppendRun(p, 1, i - 1, run);
      return true;
    }
    cur = p[i];
  }
  for (int j = 1; j < n; ++j) {
    sum += PlanarSpan(p[j], p[j - 1]);
    if (sum > d) {
      stop = {p[j] + PlanarUnit(cur - p[j]) * (sum - d), p[j] - p[j - 1]};
      AppendRun(p, k + 1, n - 1, run);
      AppendRun(p, 1, k, run);
      AppendRun(p, k + 1, n - 1, run);
      AppendRun(p, 1, j - 1, run);
      return true;
    }
    cur = p[j];
  }
  return false;
}

// The point d before `start`, going backwards, with the contour points cut
// from `start` up to it; false when it is not met (a contour exactly d long
// notched at its first point).
bool FindNotch(Gk_Pt const* p, int n, const Gk_Pt& start, int k, double d, CutStop& stop,
               std::vector<Gk_Pt>& run) {
  Gk_Pt cur = start;
  double sum = 0.0;
  for (int i = k; i >= 0; --i) {
    sum += PlanarSpan(cur, p[i]);
    if (sum > d) {
      stop = {p[i] + PlanarUnit(cur - p[i]) * (sum - d), cur - p[i]};
      AppendRun(p, k + 1, n - 1, run);
      AppendRun(p, 1, i, run);
      return true;
    }
    cur = p[i];
  }
  for (int j = n - 1; j >= 1; --j) {
    sum += PlanarSpan(p[j], p[j - 1]);
    if (sum > d) {
      stop = {p[j - 1] + PlanarUnit(p[j] - p[j - 1]) * (sum - d), p[j] - p[j - 1]};
      AppendRun(p, k + 1, j - 1, run);
      return true;
    }
  }
  return false;
}

}  // namespace

bool PlaceEndTreatment(Dw_Geom* e, const Gk_Pt& start, int k, Gk_Tran& t, Gk_Pt_List& extra) {
  LeadSettings const& ls = g_leadSettings;
  Gk_Pt_Set const& pts = e->segment_set();
  int const n = pts.count();
  Gk_Pt const* p = pts.points();
  double const d = ls.endLength;
  if (n < 2 || k < 0 || k > n - 1 || !(d > 0.0) || !LongEnough(p, n, d)) return false;
  CutStop stop;
  std::vector<Gk_Pt> run;
  bool const found = ls.endMode == 1   ? FindOvercut(p, n, start, k, d, stop, run)
                     : ls.endMode == 2 ? FindNotch(p, n, start, k, d, stop, run)
                                       : false;
  if (!found) return false;

  // The contour direction just before the start, to turn into the one at the stop.
  Gk_Pt before = p[k];
  if (same_point(start, p[k], resabs)) before = p[(k == 0 ? n - 1 : k) - 1];
  Gk_Uvec const up(0.0, 0.0, 1.0);
  double const r = angle_between(start - before, stop.dir, up);
  Gk_Pt const stop_at = Flat(stop.at);
  t = translate_transf(Gk_Pt() - start) * rotate_transf(r, up) *
      translate_transf(stop_at - Gk_Pt());

  if (ls.inType == 0) extra.add_tail(start);
  for (Gk_Pt const& q : run) extra.add_tail(q);
  if (ls.outType == 0) extra.add_tail(start * t);
  return true;
}

void InstallLeadPath(Dw_Geom* e, bool end_treated, const Gk_Pt_List& extra,
                     const Gk_Pt_List& lead_in, const Gk_Pt_List& lead_out) {
  // An empty `extra` does not mean no end treatment: a notch that stops on
  // the lead point's own segment adds no contour point, and rebuilding from
  // the leads would cut the bridge it leaves.
  if (!end_treated) {
    e->UpEdgeNew();
    return;
  }
  std::vector<Gk_Pt> path;
  path.reserve(static_cast<size_t>(lead_in.count() + extra.count() + lead_out.count()));
  for (Gk_Pt_List const* list : {&lead_in, &extra, &lead_out})
    for (Gk_Pt_Node* node = list->head(); node != nullptr; node = node->next())
      path.push_back(node->point());
  // The path is set by hand here, so the entity is backed up first: an
  // end treatment without leads stores nothing else the undo would see.
  e->bakup();
  e->edge_New().init(static_cast<int>(path.size()), path.data());
}
