#include "cnc/base/abort_flag.h"
#include "dxf/dxf_curve_points.h"

#include <algorithm>
#include <cmath>

#include "cadcore/curves/bspline.h"
#include "cadcore/curves/line.h"
#include "cadcore/curves/polyline.h"
#include "cnc/base/bspline_sample.h"
#include "cnc/base/import_budget.h"
#include "geomkit/curves/spline_generation.h"

namespace {

// Points are copied in runs of this many between two polls of the abort
// flag.
constexpr std::size_t kPollEvery = 4096;
// The four-point road's most samples per group, and its samples per unit of
// control polygon length.
constexpr int kMostGroupSamples = 200;
constexpr double kSamplesPerUnit = 5.0;


// Appends p (in the plane, z 0) unless it coincides with the last point.
void AppendFlat(std::vector<Gk_Pt>& out, const Gk_Pt& p) {
  const Gk_Pt flat(p.x(), p.y(), 0.0);
  if (!out.empty() && same_point(out.back(), flat, resabs)) return;
  out.push_back(flat);
}

// The same, keeping z.
void AppendKeep(std::vector<Gk_Pt>& out, const Gk_Pt& p) {
  if (!out.empty() && same_point(out.back(), p, resabs)) return;
  out.push_back(p);
}

bool CopyRun(const Gk_Pt* pts, int n, bool& abort, std::vector<Gk_Pt>& out) {
  out.reserve(out.size() + static_cast<std::size_t>(std::max(n, 0)));
  for (int i = 0; i < n; ++i) {
    if (static_cast<std::size_t>(i) % kPollEvery == 0 && AbortRequested(abort)) return false;
    AppendFlat(out, pts[i]);
  }
  return true;
}

// The same over points already in `out`, in place.
bool FlattenInPlace(std::vector<Gk_Pt>& out, bool& abort) {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (i % kPollEvery == 0 && AbortRequested(abort)) return false;
    const Gk_Pt flat(out[i].x(), out[i].y(), 0.0);
    if (kept > 0 && same_point(out[kept - 1], flat, resabs)) continue;
    out[kept++] = flat;
  }
  out.resize(kept);
  return true;
}

// The kernel's tessellation, made straight into `out` (empty on entry).
bool Contour(Dw_Geom& g, bool& abort, std::vector<Gk_Pt>& out) {
  g.contour_points(out);
  return FlattenInPlace(out, abort);
}

// The kernel's flattening of a bulged polyline, point by point as it is
// made: a file of 11 bytes a vertex could otherwise ask for gigabytes
// before anything counted them.
bool BulgedPoints(const Dw_Polyline& p, bool& abort, std::size_t most, std::vector<Gk_Pt>& out) {
  out.reserve(std::min(p.flat_count(), SaturatingAdd(most, 1)));
  bool stopped = false;
  std::size_t taken = 0;
  p.for_each_flat([&](const Dw_Pline_Pos& q) {
    if (taken++ % kPollEvery == 0 && AbortRequested(abort)) {
      stopped = true;
      return false;
    }
    AppendFlat(out, q.pt);
    // One point past `most` is enough for the caller to refuse the curve.
    return out.size() <= most;
  });
  return !stopped;
}

bool PolylinePoints(Dw_Polyline& p, bool& abort, std::size_t most, std::vector<Gk_Pt>& out) {
  const Dw_Pline_Pos* v = p.pline_pos();
  const auto n = static_cast<int>(p.count());
  const bool bulged = std::any_of(v, v + n, [](const Dw_Pline_Pos& q) { return q.bulge != 0.0; });
  // The kernel turns bulges into arc points; a single vertex keeps the
  // contour it was built with.
  if (bulged) return n < 2 ? Contour(p, abort, out) : BulgedPoints(p, abort, most, out);
  // Room for all at once: the points are handed over as they are made.
  out.reserve(static_cast<std::size_t>(n) + 1);
  for (int i = 0; i < n; ++i) {
    if (static_cast<std::size_t>(i) % kPollEvery == 0 && AbortRequested(abort)) return false;
    AppendFlat(out, v[i].pt);
  }
  if (p.closed() && n > 0) AppendFlat(out, v[0].pt);
  return true;
}

// One group of up to four control points sampled as a curve of its own.
void SampleGroup(const std::vector<Gk_Pt>& group, int degree, std::vector<Gk_Pt>& out) {
  const int n = static_cast<int>(group.size());
  if (n == 2) {
    AppendKeep(out, group[0]);
    AppendKeep(out, group[1]);
    return;
  }
  double length = 0.0;
  for (int i = 1; i < n; ++i) {
    length += std::hypot(group[i].x() - group[i - 1].x(), group[i].y() - group[i - 1].y());
  }
  const double m = std::trunc(kSamplesPerUnit * length);
  const int samples = m < 2.0 * n ? 2 * n : static_cast<int>(std::min<double>(m, kMostGroupSamples));
  // The order a group of n points can carry: 2 .. n.
  const int order = std::clamp(n > 3 ? degree + 1 : degree, 2, n);
  std::vector<dpoint2D> control(static_cast<std::size_t>(n) + 1);
  for (int i = 0; i < n; ++i) control[static_cast<std::size_t>(i) + 1] = {group[i].x(), group[i].y()};
  std::vector<dpoint2D> sampled(static_cast<std::size_t>(samples) + 1, dpoint2D{0.0, 0.0});
  bspline_sample(n, order, samples, control, sampled);
  for (int s = 1; s <= samples; ++s)
    AppendFlat(out, Gk_Pt(sampled[static_cast<std::size_t>(s)].x, sampled[static_cast<std::size_t>(s)].y, 0.0));
}

// A spline without knots: its control points in consecutive groups of four,
// each sampled as a curve of its own, joined by straight segments.
bool FourPointRoad(Dw_Bspline& s, bool& abort, std::vector<Gk_Pt>& out) {
  const Gk_Pt_Set& p = s.ctlpts();
  const int k = p.count();
  if (k == 0) return false;
  const bool closed = same_point(p[0], p[k - 1], resabs);
  for (int start = 0; start < k; start += 4) {
    if (AbortRequested(abort)) return false;
    std::vector<Gk_Pt> group;
    Gk_Pt previous(1e6, 1e6, 1e6);
    for (int i = start; i <= std::min(start + 3, k - 1); ++i) {
      if (same_point(p[i], previous, resabs)) continue;
      group.push_back(p[i]);
      previous = p[i];
    }
    if (group.size() == 1) {
      AppendFlat(out, group[0]);
    } else {
      SampleGroup(group, s.degree(), out);
    }
  }
  if (closed) AppendKeep(out, p[0]);
  return true;
}

// Takes a tessellation's points as they come, in the plane and without
// repeats, polling the flag and stopping one point past `most`.
class FlatSink : public CPointSink {
 public:
  FlatSink(bool& abort, std::size_t most, std::vector<Gk_Pt>& out)
      : abort_(abort), most_(most), out_(out) {}
  int has_points() const override { return out_.empty() ? 0 : 1; }
  int add_point(const CPoint3& p, double) override {
    if (taken_++ % kPollEvery == 0 && AbortRequested(abort_)) {
      stopped_ = true;
      return kCurveBadArgument;
    }
    AppendFlat(out_, Gk_Pt(p.x, p.y, p.z));
    return out_.size() <= most_ ? kCurveOk : kCurveBadArgument;
  }
  bool stopped() const { return stopped_; }

 private:
  bool& abort_;
  std::size_t most_;
  std::vector<Gk_Pt>& out_;
  std::size_t taken_ = 0;
  bool stopped_ = false;
};

// A spline of more fit points than one curve takes, which the kernel could
// not fit: its fit made in pieces that run on into each other, as the
// kernel fits them, point by point (see BulgedPoints). False for an abort.
bool FitInPieces(Dw_Bspline& s, bool& abort, std::size_t most, std::vector<Gk_Pt>& out) {
  const Gk_Pt_Set& fit = s.fitpts();
  std::vector<double> rows;
  rows.reserve(3 * static_cast<std::size_t>(fit.count()));
  for (int i = 0; i < fit.count(); ++i)
    rows.insert(rows.end(), {fit[i].x(), fit[i].y(), fit[i].z()});
  const double start[3] = {s.starttangent().x(), s.starttangent().y(), 0.0};
  const double end[3] = {s.endtangent().x(), s.endtangent().y(), 0.0};
  FlatSink sink(abort, most, out);
  const int status = gr_splinegen_in_pieces(
      fit.count(), reinterpret_cast<const double(*)[3]>(rows.data()), Dw_Bspline::kFitTolerance,
      start, end, Dw_Bspline::kFitPrecision, sink);
  // A fit that failed makes nothing; one stopped past `most` keeps what it
  // made, for the caller to refuse.
  if (status != kCurveOk && out.size() <= most) out.clear();
  return !sink.stopped();
}

bool SplinePoints(Dw_Bspline& s, bool& abort, std::size_t most, std::vector<Gk_Pt>& out) {
  if (s.built() != 0) {
    if (!CopyRun(s.segment_set().points(), s.segment_set().count(), abort, out)) return false;
  } else if (s.ctlpts().count() == 0 && s.fitpts().count() > kMostFitPoints) {
    if (!FitInPieces(s, abort, most, out)) return false;
  } else if (!FourPointRoad(s, abort, out)) {
    return false;
  }
  return out.size() >= 2;
}

}  // namespace

bool IsDxfCurve(int object_id) {
  switch (object_id) {
    case Dw_Object::kArc:
    case Dw_Object::kCircle:
    case Dw_Object::kEllipse:
    case Dw_Object::kEllipseArc:
    case Dw_Object::kPolygon:
    case Dw_Object::kPolyline:
    case Dw_Object::kBspline:
    case Dw_Object::kLine:
      return true;
    default:
      return false;
  }
}

bool DxfCurvePoints(Dw_Drawable& curve, bool& abort, std::vector<Gk_Pt>& out, std::size_t most) {
  out.clear();
  bool ok = false;
  switch (curve.object_id()) {
    case Dw_Object::kLine: {
      auto& line = static_cast<Dw_Line&>(curve);
      // A line of no length is one point, like any other degenerate curve.
      out = {line.start()};
      AppendKeep(out, line.end());
      ok = !AbortRequested(abort);
      break;
    }
    case Dw_Object::kPolyline:
      ok = PolylinePoints(static_cast<Dw_Polyline&>(curve), abort, most, out);
      break;
    case Dw_Object::kBspline:
      ok = SplinePoints(static_cast<Dw_Bspline&>(curve), abort, most, out);
      break;
    case Dw_Object::kArc:
    case Dw_Object::kCircle:
    case Dw_Object::kEllipse:
    case Dw_Object::kEllipseArc:
    case Dw_Object::kPolygon:
      ok = Contour(static_cast<Dw_Geom&>(curve), abort, out);
      break;
    default:
      break;
  }
  if (!ok || out.empty()) out.clear();
  return !out.empty();
}
