// Tessellation of a spline through the geomkit generators.
#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

#include "cadcore/curves/bspline.h"
#include "curves/curve_math.h"
#include "geomkit/curves/spline_generation.h"

namespace {

// Generator precision of control points: the tessellation tolerance is
// 1 / (2 precision²).
constexpr double kControlPrecision = 10.0;

void set_from_array(Gk_Pt_Set& set, double const (*pts)[3], int n) {
  set.init(n);
  Gk_Pt* out = set.points();
  for (int i = 0; i < n; ++i) out[i] = Gk_Pt(pts[i][0], pts[i][1], pts[i][2]);
}

}  // namespace

bool Dw_Bspline::build_from_control() {
  int const n = ctlpts_.count();
  auto flat = std::make_unique<double[][3]>(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    flat[i][0] = ctlpts_[i].x();
    flat[i][1] = ctlpts_[i].y();
  }
  // The weights of a rational spline, else every weight 1 (the single
  // stored weight does not shape the curve).
  std::vector<double> weights(static_cast<size_t>(n), 1.0);
  if (weights_.size() == static_cast<size_t>(n)) weights = weights_;
  int const knots = static_cast<int>(std::min<unsigned long>(usable_knots(), INT_MAX));
  int count = 0;
  double(*out)[3] = nullptr;
  gr_splinegen1(degree_, spline_flag_, knots, knot_.get(), fittol_, n, flat.get(), weights.data(),
                fittol_, kControlPrecision, &count, &out);
  std::unique_ptr<double[][3]> const owned(out);
  if (count > 0 && out != nullptr) {
    set_from_array(segment_set(), out, count);
    return true;
  }
  // Refused (knots that do not fit, a degree out of range): the control
  // polygon stands in.
  set_from_array(segment_set(), flat.get(), n);
  return false;
}

bool Dw_Bspline::build_from_fit() {
  int const n = fitpts_.count();
  double const start[3] = {starttangent_.x(), starttangent_.y(), 0.0};
  double const end[3] = {endtangent_.x(), endtangent_.y(), 0.0};
  Generate_Spline fit(degree_, n, kFitTolerance, start, end, 0, kFitPrecision);
  if (fit.fpt() == nullptr) return false;
  for (int i = 0; i < n; ++i) {
    fit.fpt()[i][0] = fitpts_[i].x();
    fit.fpt()[i][1] = fitpts_[i].y();
    fit.fpt()[i][2] = fitpts_[i].z();
  }
  fit.generate();
  if (fit.m_poly_count <= 0 || fit.m_poly == nullptr) return false;
  set_from_array(segment_set(), fit.m_poly, fit.m_poly_count);
  return true;
}

void Dw_Bspline::build_draw() {
  if (ctlpts_.count() == 0 && fitpts_.count() == 0) return;
  if (ctlpts_.count() > 0) {
    built_ = build_from_control() ? 1 : 0;
  } else {
    // A fit that yields nothing is not built: the old contour stays, and
    // the spline is not taken for a finished curve.
    built_ = build_from_fit() ? 1 : 0;
    if (built_ == 0) return;
  }
  rect() = curve_math::box_of(segment_set());
  build_draw_node_with_ltype(segment_set());
}
