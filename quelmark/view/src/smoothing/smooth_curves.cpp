/*
 * Turns a line or polyline entity into a smoothed polyline, or into a circle drawn about its
 * extents, for the smoothing preview. MakeSmoothedCurve takes the contour of a Dw_Geom;
 * SmoothContour thins its vertices with ThinnedContour, and SmoothPoints cuts the result into runs
 * at sharp vertices. SmoothRun resamples each long run with ResampledRun and samples a B-spline
 * through the resampled points with CBSplineSampler. SmoothPreviewSeam then smooths across the
 * start of a closed outline, and the points are fitted back to the source's extents.
 * MakeRestoredCircle instead averages the points' distance from the extents' centre to get a
 * radius, and MadePreviewLines builds the resulting Dw_Lines outside undo recording.
 */
#include "view/smoothing/smooth_curves.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "cadcore/api/make_entities.h"
#include "cadcore/curves/geom.h"
#include "cadcore/curves/lines.h"
#include "cadcore/kernel/drawable.h"
#include "cadcore/undo/undo_redo.h"
#include "cnc/cleanup/extents_fit.h"
#include "geomkit/planar/planar_algorithms.h"
#include "view/smoothing/bspline_sampler.h"

namespace {

constexpr double kPreviewSmallestSmoothed = 0.5;  // width + height below this: no result
constexpr double kPreviewDropFactor = 0.3;        // a lone short segment under 0.3 a goes
// Two edges at a vertex whose slopes differ by no more than this count as one straight line, so
// ThinnedContour drops the vertex.
constexpr double kPreviewSameSlope = 0.001;
constexpr double kPreviewKeptStep = 0.3;   // a vertex this far from the last kept one stays
constexpr double kPreviewSharpLow = 30.0;  // a vertex angle strictly between these stays
constexpr double kPreviewSharpHigh = 150.0;
// The circle rule keeps the rounded constants it was tuned with.
constexpr double kCirclePointsPerRadius = 6.28 * 10.0;
constexpr double kCircleTurn = 2.0 * 3.14;
// In the circle rule, a point that lies closer than this to the last kept point on both axes
// counts as a repeat and is skipped.
constexpr double kRepeatedVertex = 1e-6;
constexpr int kPreviewFirstCopiedSlot = 6;  // array group, row, column
constexpr int kPreviewLastCopiedSlot = 8;

// Planar distance; z is ignored.
double PreviewDistance(const Gk_Pt& a, const Gk_Pt& b) {
  return std::hypot(a.x() - b.x(), a.y() - b.y());
}

// Equality within the kernel tolerance resabs; a run whose first and last points pass this test is
// treated as closed.
bool SamePreviewPoint(const Gk_Pt& a, const Gk_Pt& b) {
  return same_point(a, b, resabs);
}

bool FinitePreviewPoint(const Gk_Pt& p) {
  return std::isfinite(p.x()) && std::isfinite(p.y());
}

std::vector<Gk_Pt> PreviewListPoints(const Gk_Pt_List& list) {
  std::vector<Gk_Pt> pts;
  pts.reserve(static_cast<std::size_t>(list.count()));
  for (Gk_Pt_Node* n = list.head(); n != nullptr; n = n->next()) pts.push_back(n->point());
  return pts;
}

void AppendPreviewRun(const std::vector<Gk_Pt>& run, Gk_Pt_List& out) {
  for (const Gk_Pt& p : run) out.add_compare_last(p);
}

// Points every s along the run where it strays farther than s, points
// farther than tau from the last one taken, and the run's last point.
std::vector<Gk_Pt> ResampledRun(const std::vector<Gk_Pt>& p, double s, double tau) {
  // e is the last point taken, and each distance is measured from e rather than from the previous
  // input point.
  std::vector<Gk_Pt> r{p.front()};
  Gk_Pt e = p.front();
  for (std::size_t i = 1; i < p.size(); ++i) {
    const double d = PreviewDistance(p[i], e);
    if (d > s) {
      auto k = static_cast<long>(d / s);
      // Avoids a final step shorter than s / 2 before p[i]: with s = 1, d = 2.7 keeps k = 2
      // (remainder 0.7), but d = 2.3 leaves a remainder of 0.3, so k drops to 1.
      if (d - static_cast<double>(k) * s < s / 2) --k;
      // The steps start at the previous input point. Each step moves e by the fraction s / d of
      // its remaining way to p[i], and d stays the distance measured from the last taken point.
      e = p[i - 1];
      for (long j = 0; j < k; ++j) {
        e = Gk_Pt(e.x() + s * (p[i].x() - e.x()) / d, e.y() + s * (p[i].y() - e.y()) / d, 0.0);
        r.push_back(e);
      }
      e = p[i];
      r.push_back(e);
    } else if (d > tau) {
      e = p[i];
      r.push_back(e);
    }
  }
  // The run always ends on its own last point, unless the last point taken already matches it.
  if (!SamePreviewPoint(e, p.back())) r.push_back(p.back());
  return r;
}

// The vertices that carry the shape: repeated and collinear ones go, and
// so do short steps, unless the vertex is a clear corner.
std::vector<Gk_Pt> ThinnedContour(const Gk_Pt* p, int n, double axis_step) {
  // The caller guarantees n >= 2. The first and last points are always kept, and last is the most
  // recent kept vertex, so slopes and steps are measured from it.
  std::vector<Gk_Pt> kept{p[0]};
  Gk_Pt last = p[0];
  for (int i = 1; i <= n - 2; ++i) {
    const Gk_Pt& c = p[i];
    const Gk_Pt& q = p[i + 1];
    const double dx1 = c.x() - last.x();
    const double dx2 = q.x() - c.x();
    bool keep = false;
    // A vertical edge has no slope. When both edges are vertical the vertex is collinear and
    // dropped; when only one is, the vertex stays only if it lies more than axis_step from last on
    // either axis.
    if (dx1 == 0.0 || dx2 == 0.0) {
      if (dx1 != 0.0 || dx2 != 0.0)
        keep = std::fabs(last.x() - c.x()) > axis_step || std::fabs(last.y() - c.y()) > axis_step;
    } else {
      const double s1 = (c.y() - last.y()) / dx1;
      const double s2 = (q.y() - c.y()) / dx2;
      // The negated <= also sends a NaN slope difference into the corner test.
      if (!(std::fabs(s1 - s2) <= kPreviewSameSlope)) {
        // A vertex stays if it is more than 0.3 from last on either axis, or if its angle is a
        // clear corner strictly between 30 and 150 degrees.
        const double angle = VertexAngle(last, c, q);
        keep = std::fabs(last.x() - c.x()) > kPreviewKeptStep ||
               std::fabs(last.y() - c.y()) > kPreviewKeptStep ||
               (kPreviewSharpLow < angle && angle < kPreviewSharpHigh);
      }
    }
    if (keep) {
      kept.push_back(c);
      last = c;
    }
  }
  kept.push_back(p[n - 1]);
  return kept;
}

// A closed outline ends with two copies of its first point; the two points
// on either side of the seam are smoothed once more and replace its ends.
void SmoothPreviewSeam(std::vector<Gk_Pt>& out, double a) {
  // The five points run from out[2] back through the start out[0] to out[k-4], so the seam lies in
  // the middle of a single run.
  const std::size_t k = out.size();
  if (k <= 5 || !SamePreviewPoint(out.front(), out.back())) return;
  Gk_Pt_List five;
  for (const Gk_Pt& p : {out[2], out[1], out[0], out[k - 3], out[k - 4]}) five.add_tail(p);
  Gk_Pt_List seam_list;
  SmoothPoints(five, seam_list, a);
  const std::vector<Gk_Pt> seam = PreviewListPoints(seam_list);
  // If the seam smoothing gives too few points, out is left as it was.
  if (seam.size() < 5) return;
  std::vector<Gk_Pt> joined(out.begin() + 2, out.end() - 3);
  // SmoothPoints ends on its input's last point, out[k-4], which joined already ends on, so that
  // point is skipped. The rest is appended backwards and ends near out[2], where joined begins,
  // which closes the outline again.
  for (std::size_t i = seam.size() - 1; i-- > 0;) joined.push_back(seam[i]);
  out = std::move(joined);
}

// Only Dw_Geom entities have a contour; any other entity gives null.
const Gk_Pt_Set* PreviewContour(Dw_Drawable& e) {
  auto* curve = dynamic_cast<Dw_Geom*>(&e);
  return curve != nullptr ? &curve->segment_set() : nullptr;
}

Dw_Lines* MadePreviewLines(const std::vector<Gk_Pt>& pts, Dw_Drawable& source, bool copy_cell) {
  // Gives null for fewer than two points or for any non-finite coordinate, so no empty or broken
  // entity is built.
  if (pts.size() < 2 || !std::all_of(pts.begin(), pts.end(), FinitePreviewPoint)) return nullptr;
  // The preview's entities belong to the dialog, never to an undo step.
  Dw_Record_Pause pause;
  Dw_Lines* made = nullptr;
  // The API takes a non-const point array.
  api_dw_make_lines(made, const_cast<Gk_Pt*>(pts.data()), static_cast<int>(pts.size()));
  made->general().color(source.general().color());
  made->SetColor(source.GetColor(), true);
  // Copies slots 6 to 8 from the source only when asked, and never beyond m_iUserCount.
  if (copy_cell && made->user_data() != nullptr)
    for (int i = kPreviewFirstCopiedSlot; i <= kPreviewLastCopiedSlot && i < m_iUserCount; ++i)
      made->user_data()[i] = source.user_value(i);
  // Built for drawing only after its colour and slots are set.
  made->build_draw();
  return made;
}

}  // namespace

// Returns 180 minus the turn folded into 0..180 degrees. A turn of 0 gives 180 (straight on), a
// turn of 90 gives 90, and a turn of 270 folds to 90 and also gives 90.
double VertexAngle(Gk_Pt a, Gk_Pt b, Gk_Pt c) {
  double turn = angle_between(b - a, c - b, Gk_Uvec(0.0, 0.0, 1.0)) * 180.0 / std::numbers::pi;
  if (turn > 180.0) turn = 360.0 - turn;
  return 180.0 - turn;
}

int SmoothRun(const std::vector<Gk_Pt>& p, Gk_Pt_List& out, double a) {
  const std::size_t n = p.size();
  // Appends nothing for four or fewer points; SmoothPoints only calls this with more. The result
  // is always 1.
  if (n <= 4) return 1;
  double length = 0.0;
  for (std::size_t i = 1; i < n; ++i) length += PreviewDistance(p[i], p[i - 1]);
  // Without length there is nothing to resample (every step would be 0).
  if (!(length > 0.0) || !std::isfinite(length)) {
    AppendPreviewRun(p, out);
    return 1;
  }
  const bool closed = SamePreviewPoint(p.front(), p.back());
  // s is the mean step length. tau, the smaller of s / 2 and a, is the distance past which
  // ResampledRun keeps a point even within one step.
  double s = length / static_cast<double>(n);
  if (s < 0.5 && length / s <= 5.0) s = 0.2 * length;
  const double tau = s / 2 < a ? s / 2 : a;
  const std::vector<Gk_Pt> r = ResampledRun(p, s, tau);
  const auto c = static_cast<long>(r.size());
  // Sample count: length 20 with s = 2 gives 20 / max(0.4, 0.2) = 50 samples.
  auto w = static_cast<long>(length / std::max(0.2 * s, 0.2));
  double local_a = a;
  // With fewer samples than control points, w becomes c + 1 and a is raised. The integer division
  // makes (c + 1) / c equal to 1 for c >= 2, so the factor is 3; it is 6 when c is 1.
  if (w < c) {
    w = c + 1;
    local_a *= static_cast<double>(((c + 1) / c) * 3);
  }
  // Spline order from a: a = 0.1 gives 3 and a = 0.5 gives 7. An order of 3 or less, or one above
  // the control point count, becomes 3.
  auto k = static_cast<long>(10.0 * local_a + 2.1);
  if (k <= 3 || k > c) k = 3;
  // A curve needs two control points, an order no larger than their count
  // and two samples.
  if (c < 2) {
    AppendPreviewRun(r, out);
    if (closed) out.add_compare_last(p.front());
    return 1;
  }
  // With c = 2, the order 3 set above drops to 2.
  k = std::min(k, c);
  w = std::max(w, 2L);
  // Both arrays are 1-based for BSplineSample, so b[0] and samples[0] stay unused. BSplineSample
  // adds into its output, so samples is made fresh for each run.
  std::vector<SamplePoint> b(static_cast<std::size_t>(c) + 1);
  for (long i = 0; i < c; ++i)
    b[static_cast<std::size_t>(i) + 1] = {r[static_cast<std::size_t>(i)].x(),
                                          r[static_cast<std::size_t>(i)].y()};
  std::vector<SamplePoint> samples(static_cast<std::size_t>(w) + 1);
  CBSplineSampler().BSplineSample(static_cast<int>(c), static_cast<int>(k), static_cast<int>(w),
                                  b.data(), samples.data());
  for (long j = 1; j <= w; ++j) {
    const SamplePoint& q = samples[static_cast<std::size_t>(j)];
    out.add_compare_last(Gk_Pt(q.x, q.y, 0.0));
  }
  // A closed run gets its start repeated at the end.
  if (closed) out.add_compare_last(p.front());
  return 1;
}

bool SmoothPoints(const Gk_Pt_List& in_list, Gk_Pt_List& out, double a) {
  const std::vector<Gk_Pt> in = PreviewListPoints(in_list);
  const std::size_t n = in.size();
  if (n == 0) return true;
  // The corner threshold drops as a grows: a = 0.1 gives 121 degrees and a = 1 gives 85. A vertex
  // with a smaller angle ends the run.
  const double corner = 125.0 - 40.0 * a;
  std::vector<Gk_Pt> run;
  auto end_run = [&] {
    // Runs of more than four points are smoothed; shorter ones are copied as they are.
    if (run.size() > 4)
      SmoothRun(run, out, a);
    else
      AppendPreviewRun(run, out);
    run.clear();
  };
  for (std::size_t i = 0; i < n; ++i) {
    run.push_back(in[i]);
    // The first point never ends a run unless it is the only point, and the last point always ends
    // one.
    if (i == 0 && n > 1) continue;
    // A corner vertex is the last point of the run it ends, and the next run starts at the
    // following point.
    if (i + 1 < n && VertexAngle(in[i - 1], in[i], in[i + 1]) >= corner) continue;
    end_run();
  }
  const bool had_points = !out.is_empty();
  const Gk_Pt before = had_points ? out.tail()->point() : Gk_Pt();
  // If the output already ends on the start point, a closed input gets a second copy of it, which
  // is the shape SmoothPreviewSeam looks for.
  if (SamePreviewPoint(in.front(), in.back())) out.add_tail(in.front());
  if (!had_points || !SamePreviewPoint(before, in.back())) out.add_tail(in.back());
  return true;
}

bool SmoothContour(const Gk_Pt* points, int n, const Gk_Rect& extents, double a,
                   std::vector<Gk_Pt>& result) {
  result.clear();
  const double w = extents.width();
  const double h = extents.heigh();
  // Fails for no points, a single point, or extents whose width plus height is below 0.5 or is
  // NaN.
  if (points == nullptr || n < 2 || !(w + h >= kPreviewSmallestSmoothed)) return false;
  // The axis step scales with size: a = 0.1 and width plus height of 300 give 0.1.
  std::vector<Gk_Pt> kept = ThinnedContour(points, n, a * (w + h) / 300.0);
  const double drop = kPreviewDropFactor * a;
  // A contour thinned to two points that lie closer than 0.3 a on both axes gives no result, so
  // its source stays in the drawing.
  if (kept.size() == 2 && std::fabs(kept[1].x() - kept[0].x()) < drop &&
      std::fabs(kept[1].y() - kept[0].y()) < drop)
    return false;
  // Three or fewer kept points are returned unsmoothed.
  if (kept.size() <= 3) {
    result = std::move(kept);
    return true;
  }
  Gk_Pt_List kept_list;
  for (const Gk_Pt& p : kept) kept_list.add_tail(p);
  Gk_Pt_List out_list;
  SmoothPoints(kept_list, out_list, a);
  result = PreviewListPoints(out_list);
  SmoothPreviewSeam(result, a);
  cleanup::fit_to_extents(result, extents, drop);
  // The preview's smoothed curves lie in the drawing's plane.
  for (Gk_Pt& p : result) p.z() = 0.0;
  return true;
}

bool RestoredCircle(const Gk_Pt* points, int n, const Gk_Rect& extents,
                    std::vector<Gk_Pt>& result) {
  result.clear();
  std::vector<Gk_Pt> kept;
  for (int i = 0; i < n; ++i) {
    if (!kept.empty() && std::fabs(points[i].x() - kept.back().x()) < kRepeatedVertex &&
        std::fabs(points[i].y() - kept.back().y()) < kRepeatedVertex)
      continue;
    kept.push_back(points[i]);
  }
  if (kept.empty()) return false;
  // The centre is the centre of the extents, not the mean of the points.
  const Gk_Pt centre = extents.center();
  double radius = 0.0;
  for (const Gk_Pt& p : kept) radius += PreviewDistance(p, centre);
  radius /= static_cast<double>(kept.size());
  // A radius of 1 gives 62 points, while a radius of 0.04 gives 2.5 and fails below.
  const double count = radius * kCirclePointsPerRadius;
  // Fewer than 3 points make no circle (and a radius that is not a number
  // none at all).
  if (!(count >= 3.0) || !std::isfinite(count)) return false;
  const auto m = static_cast<long>(count);
  result.reserve(static_cast<std::size_t>(m) + 1);
  for (long i = 0; i < m; ++i) {
    const double angle = static_cast<double>(i) * kCircleTurn / static_cast<double>(m);
    result.emplace_back(centre.x() + radius * std::cos(angle),
                        centre.y() + radius * std::sin(angle), 0.0);
  }
  // The circle is closed by repeating its first point.
  result.push_back(result.front());
  return true;
}

// Only single lines and polylines are smoothed or restored.
bool IsSmoothedKind(const Dw_Drawable& e) {
  return e.object_id() == Dw_Object::kLine || e.object_id() == Dw_Object::kLines;
}

Dw_Lines* MakeSmoothedCurve(Dw_Drawable& source, double a) {
  // The caller takes ownership of the returned entity. Null means the source is left unchanged.
  const Gk_Pt_Set* contour = IsSmoothedKind(source) ? PreviewContour(source) : nullptr;
  if (contour == nullptr) return nullptr;
  std::vector<Gk_Pt> pts;
  if (!SmoothContour(contour->points(), contour->count(), source.rect(), a, pts)) return nullptr;
  return MadePreviewLines(pts, source, true);
}

Dw_Lines* MakeRestoredCircle(Dw_Drawable& source) {
  const Gk_Pt_Set* contour = IsSmoothedKind(source) ? PreviewContour(source) : nullptr;
  if (contour == nullptr) return nullptr;
  std::vector<Gk_Pt> pts;
  if (!RestoredCircle(contour->points(), contour->count(), source.rect(), pts)) return nullptr;
  return MadePreviewLines(pts, source, false);
}
