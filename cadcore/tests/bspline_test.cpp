// The spline entity: tessellation from control points (checked against an
// independent evaluation of the same curve) and from fit points, the fall
// backs when the generators refuse, keys, picks, copies, transforms and the
// cutting path of a closed spline.
#include "cadcore/curves/bspline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "curve_support.h"
#include "geomkit/surface/qdc.h"
#include "platform/gdi/recording_dc.h"

namespace {

using std::numbers::pi;

// ---- reference curve ---------------------------------------------------------

// A clamped B-spline as a drawing file gives it: m control points and
// m + degree + 1 knots.
struct SplineRef {
  int degree;
  std::vector<Gk_Pt> ctrl;
  std::vector<double> knots;
  mutable std::vector<Gk_Pt> samples_ = {};  // of distance(), made once

  // Cox–de Boor basis N_{i,p}(t); the end parameter belongs to the last span.
  double basis(int i, int p, double t) const {
    if (p == 0) {
      double const end = knots.back();
      if (t == end) return knots[i] < end && knots[i + 1] == end ? 1.0 : 0.0;
      return knots[i] <= t && t < knots[i + 1] ? 1.0 : 0.0;
    }
    double v = 0.0;
    if (double const d = knots[i + p] - knots[i]; d > 0.0)
      v += (t - knots[i]) / d * basis(i, p - 1, t);
    if (double const d = knots[i + p + 1] - knots[i + 1]; d > 0.0)
      v += (knots[i + p + 1] - t) / d * basis(i + 1, p - 1, t);
    return v;
  }
  Gk_Pt at(double t) const {
    double x = 0.0, y = 0.0;
    for (int i = 0; i < static_cast<int>(ctrl.size()); ++i) {
      double const b = basis(i, degree, t);
      x += b * ctrl[i].x();
      y += b * ctrl[i].y();
    }
    return {x, y, 0.0};
  }
  double t0() const { return knots[degree]; }
  double t1() const { return knots[knots.size() - degree - 1]; }

  // Distance from p to the curve and the parameter of the nearest point: the
  // nearest of a fixed sampling, then a ternary search about it.
  double distance(Gk_Pt const& p, double* param = nullptr) const {
    constexpr int kSamples = 1000;
    double const h = (t1() - t0()) / kSamples;
    if (samples_.empty())
      for (int k = 0; k <= kSamples; ++k) samples_.push_back(at(t0() + k * h));
    int best = 0;
    for (int k = 1; k <= kSamples; ++k)
      if ((p - samples_[k]).len() < (p - samples_[best]).len()) best = k;
    double lo = t0() + std::max(best - 1, 0) * h;
    double hi = t0() + std::min(best + 1, kSamples) * h;
    for (int it = 0; it < 60; ++it) {
      double const a = lo + (hi - lo) / 3, b = hi - (hi - lo) / 3;
      if ((p - at(a)).len() < (p - at(b)).len())
        hi = b;
      else
        lo = a;
    }
    if (param != nullptr) *param = (lo + hi) / 2;
    return (p - at((lo + hi) / 2)).len();
  }
};

std::unique_ptr<Dw_Bspline> spline_from(SplineRef const& r) {
  Gk_Pt_List ctrl;
  for (Gk_Pt const& p : r.ctrl) ctrl.add_tail(p);
  auto s = std::make_unique<Dw_Bspline>(ctrl, Gk_Pt_List());
  s->degree(static_cast<short>(r.degree));
  s->create_kont_array(r.knots.size());
  std::copy(r.knots.begin(), r.knots.end(), s->knot());
  return s;
}

std::unique_ptr<Dw_Bspline> fit_spline(XYs const& fit) {
  return std::make_unique<Dw_Bspline>(Gk_Pt_List(), pt_list(fit));
}

// Whether p is one of the vertices of s (within tol).
bool has_vertex(Gk_Pt_Set const& s, Gk_Pt const& p, double tol) {
  for (int i = 0; i < s.count(); ++i)
    if ((s[i] - p).len() <= tol) return true;
  return false;
}

struct NamedRef {
  std::string name;
  SplineRef ref;
};

std::vector<NamedRef> reference_splines() {
  return {
      {"cubic, uniform inner knots",
       {3,
        pts({{0, 0}, {10, 20}, {30, 25}, {40, 0}, {60, -10}, {70, 10}}),
        {0, 0, 0, 0, 1, 2, 3, 3, 3, 3}}},
      {"quadratic, uneven knots not from 0",
       {2, pts({{0, 0}, {5, 10}, {15, 12}, {20, 0}, {30, 4}}), {2, 2, 2, 2.5, 4, 5, 5, 5}}},
      {"degree 1", {1, pts({{0, 0}, {10, 0}, {10, 5}, {0, 8}}), {0, 0, 1, 2, 3, 3}}},
      {"closed cubic",
       {3,
        pts({{0, 0}, {20, -10}, {40, 10}, {30, 30}, {0, 30}, {-10, 10}, {0, 0}}),
        {0, 0, 0, 0, 1, 2, 3, 4, 4, 4, 4}}},
  };
}

// ---- building ------------------------------------------------------------------

TEST(DwBspline, ControlPointsTessellateOntoTheCurve) {
  for (NamedRef const& c : reference_splines()) {
    SCOPED_TRACE(c.name);
    auto s = spline_from(c.ref);
    s->build_draw();
    EXPECT_EQ(s->built(), 1);
    Gk_Pt_Set const& contour = s->segment_set();
    ASSERT_GT(contour.count(), static_cast<int>(c.ref.ctrl.size()));
    expect_near_xy(contour[0], c.ref.ctrl.front().x(), c.ref.ctrl.front().y(), 1e-9);
    Gk_Pt const last = contour[contour.count() - 1];
    expect_near_xy(last, c.ref.ctrl.back().x(), c.ref.ctrl.back().y(), 1e-9);
    // Every vertex is on the curve, in curve order, and no chord strays far.
    double previous = c.ref.t0();
    for (int i = 0; i < contour.count(); ++i) {
      double t = 0.0;
      ASSERT_LT(c.ref.distance(contour[i], &t), 1e-7) << "vertex " << i;
      // (The end of a closed curve is also its start; it comes twice.)
      if ((contour[i] - last).len() > 1e-6) {
        EXPECT_GE(t, previous - 1e-9) << "vertex " << i;
      }
      previous = t;
      if (i > 0) {
        Gk_Pt const mid = contour[i - 1] + (contour[i] - contour[i - 1]) / 2.0;
        EXPECT_LT(c.ref.distance(mid), 0.01) << "chord " << i;
      }
    }
    // The extents are the contour's box.
    double lo_x = contour[0].x(), hi_y = contour[0].y();
    for (int i = 0; i < contour.count(); ++i) {
      lo_x = std::min(lo_x, contour[i].x());
      hi_y = std::max(hi_y, contour[i].y());
    }
    EXPECT_EQ(std::min(s->rect().lt().x(), s->rect().rb().x()), lo_x);
    EXPECT_EQ(std::max(s->rect().lt().y(), s->rect().rb().y()), hi_y);
  }
}

TEST(DwBspline, StoredWeightAndZDoNotShapeTheCurve) {
  SplineRef const ref = reference_splines()[0].ref;
  auto plain = spline_from(ref);
  plain->build_draw();
  auto weighted = spline_from(ref);
  weighted->weight(0.25);
  weighted->ctlpts().points()[2].z() = 50.0;
  weighted->build_draw();
  ASSERT_EQ(weighted->built(), 1);
  EXPECT_EQ(xy(weighted->segment_set()), xy(plain->segment_set()));
  for (int i = 0; i < weighted->segment_set().count(); ++i)
    EXPECT_EQ(weighted->segment_set()[i].z(), 0.0) << "control points are flattened";
}

// The weights of a rational spline shape it and travel with copies: the
// quadratic of weights 1, √½, 1 is a quarter of the unit circle.
TEST(DwBspline, PerPointWeightsMakeARationalCurve) {
  SplineRef const quarter{2, {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {0, 0, 0, 1, 1, 1}};
  auto s = spline_from(quarter);
  s->weights() = {1.0, std::sqrt(0.5), 1.0};
  Dw_Object* copy = nullptr;
  ASSERT_TRUE(s->copy_to(copy));
  std::unique_ptr<Dw_Object> owned(copy);
  for (Dw_Bspline* spline : {s.get(), static_cast<Dw_Bspline*>(copy)}) {
    spline->build_draw();
    ASSERT_EQ(spline->built(), 1);
    Gk_Pt_Set const& c = spline->segment_set();
    ASSERT_GT(c.count(), 3);
    for (int i = 0; i < c.count(); ++i) EXPECT_NEAR(std::hypot(c[i].x(), c[i].y()), 1.0, 1e-6);
  }
  s->weights() = {1.0, 1.0};  // not one per control point: all 1
  s->build_draw();
  Gk_Pt_Set const& c = s->segment_set();
  EXPECT_GT(std::fabs(std::hypot(c[c.count() / 2].x(), c[c.count() / 2].y()) - 1.0), 0.05);
}

TEST(DwBspline, RefusedControlPointsFallBackToTheControlPolygon) {
  SplineRef const ref = reference_splines()[0].ref;
  XYs const polygon = {{0, 0}, {10, 20}, {30, 25}, {40, 0}, {60, -10}, {70, 10}};
  struct Case {
    std::string name;
    short degree;
    unsigned long knots;  // counted knots; the array holds all ten
  };
  for (Case const& c : std::vector<Case>{{"degree 10", 10, 10},
                                         {"degree 0", 0, 10},
                                         {"as many knots as points", 3, 6},
                                         {"no knots", 3, 0}}) {
    SCOPED_TRACE(c.name);
    auto s = spline_from(ref);
    s->degree(c.degree);
    s->knot_number(c.knots);
    s->build_draw();
    EXPECT_EQ(s->built(), 0);
    EXPECT_EQ(xy(s->segment_set()), polygon);
    EXPECT_EQ(xy(s->edge_New()), polygon) << "the job builders still get a path";
  }
  // A later build with usable knots makes the curve.
  auto s = spline_from(ref);
  s->degree(10);
  s->build_draw();
  s->degree(3);
  s->build_draw();
  EXPECT_EQ(s->built(), 1);
  EXPECT_GT(s->segment_set().count(), 6);
}

TEST(DwBspline, ACountBeyondTheKnotArrayReadsOnlyTheArray) {
  // Run under the address sanitizer: a count larger than the array must not
  // send the generator or a copy past its end.
  SplineRef const ref = reference_splines()[0].ref;
  auto s = spline_from(ref);
  s->knot_number(100000);
  s->build_draw();
  EXPECT_EQ(s->built(), 1) << "the ten real knots still describe the curve";
  Dw_Object* copy = nullptr;
  ASSERT_TRUE(s->copy_to(copy));
  std::unique_ptr<Dw_Object> owned(copy);
  auto* c = static_cast<Dw_Bspline*>(copy);
  EXPECT_EQ(c->knot_number(), 10u);
  EXPECT_EQ(c->knot()[9], 3.0);

  Dw_Bspline empty;
  empty.create_kont_array(0);
  EXPECT_EQ(empty.knot(), nullptr);
  EXPECT_EQ(empty.knot_number(), 0u);
  empty.create_kont_array(4);
  EXPECT_EQ(empty.knot_number(), 4u);
  EXPECT_EQ(empty.knot()[3], 0.0) << "a new array starts zeroed";
}

TEST(DwBspline, FitPointsLieOnTheContour) {
  XYs const fit = {{0, 0}, {10, 8}, {25, 5}, {30, -10}, {45, 0}};
  auto s = fit_spline(fit);
  s->build_draw();
  EXPECT_EQ(s->built(), 1);
  Gk_Pt_Set const& contour = s->segment_set();
  ASSERT_GT(contour.count(), 10);
  expect_near_xy(contour[0], 0, 0, 1e-9);
  expect_near_xy(contour[contour.count() - 1], 45, 0, 1e-9);
  for (Gk_Pt const& p : pts(fit)) EXPECT_TRUE(has_vertex(contour, p, 1e-9)) << p.x();

  // End tangents steer the ends: the first chord leaves along the start
  // tangent, the last arrives along the end tangent (the last chord of any
  // length: the generator hands out the end point twice).
  auto steered = fit_spline(fit);
  steered->starttangent(0, 1, 0);
  steered->endtangent(1, 0, 0);
  steered->build_draw();
  Gk_Pt_Set const& c = steered->segment_set();
  Gk_Uvec const first = normalise(c[1] - c[0]);
  int k = c.count() - 1;
  while (k > 1 && (c[k] - c[k - 1]).len() < 1e-6) --k;
  Gk_Uvec const last = normalise(c[k] - c[k - 1]);
  EXPECT_GT(first.y(), 0.95);
  EXPECT_GT(last.x(), 0.95);
  for (Gk_Pt const& p : pts(fit)) EXPECT_TRUE(has_vertex(c, p, 1e-9)) << p.x();
}

TEST(DwBspline, FitIgnoresTheStoredFitTolerance) {
  // Points a unit apart are all kept although the stored tolerance is 5; a
  // default-made spline (tolerance 0) fits the same way.
  XYs const fit = {{0, 0}, {1, 1}, {2, 0}, {3, 1}};
  auto wide = fit_spline(fit);
  wide->fittol(5.0);
  wide->build_draw();
  Dw_Bspline made;
  made.fitpts().init(pt_list(fit));
  EXPECT_EQ(made.fittol(), 0.0);
  made.build_draw();
  ASSERT_EQ(made.built(), 1);
  EXPECT_EQ(xy(made.segment_set()), xy(wide->segment_set()));
  for (Gk_Pt const& p : pts(fit)) EXPECT_TRUE(has_vertex(made.segment_set(), p, 1e-9));
}

TEST(DwBspline, AFailedFitIsNotBuiltAndKeepsItsContour) {
  // One fit point, or points that all fall within the fit tolerance of the
  // first, give no curve.
  for (XYs const& fit : {XYs{{5, 5}}, XYs{{5, 5}, {5, 5.000001}, {5.000002, 5}}}) {
    SCOPED_TRACE(fit.size());
    auto s = fit_spline(fit);
    s->build_draw();
    EXPECT_EQ(s->built(), 0);
    EXPECT_EQ(s->segment_set().count(), 0);
    EXPECT_EQ(s->edge_New().count(), 0);
    EXPECT_EQ(s->draw_node(), nullptr);
  }
  // A built spline whose fit collapses keeps its last good contour but is
  // no longer taken for built; fixing the points builds it again.
  auto s = fit_spline({{0, 0}, {10, 10}, {20, 0}});
  s->build_draw();
  ASSERT_EQ(s->built(), 1);
  XYs const good = xy(s->segment_set());
  s->set_point(1, Gk_Pt(0, 0, 0));
  s->set_point(2, Gk_Pt(0, 0, 0));
  s->build_draw();
  EXPECT_EQ(s->built(), 0);
  EXPECT_EQ(xy(s->segment_set()), good);
  s->set_point(1, Gk_Pt(10, 10, 0));
  s->set_point(2, Gk_Pt(20, 0, 0));
  s->build_draw();
  EXPECT_EQ(s->built(), 1);
}

TEST(DwBspline, ControlPointsWinOverFitPoints) {
  SplineRef const ref = reference_splines()[0].ref;
  auto both = spline_from(ref);
  both->fitpts().init(pt_list({{100, 100}, {110, 120}, {130, 100}}));
  both->build_draw();
  auto control = spline_from(ref);
  control->build_draw();
  EXPECT_EQ(xy(both->segment_set()), xy(control->segment_set()));

  Dw_Bspline nothing;
  nothing.segment_set().init(2, pts({{1, 1}, {2, 2}}).data());
  nothing.build_draw();
  EXPECT_EQ(nothing.segment_set().count(), 2) << "no points: nothing happens";
}

// ---- keys, picks, drawing --------------------------------------------------------

TEST(DwBspline, Keys) {
  auto s = fit_spline({{0, 0}, {4, 3}, {8, 0}});
  s->ctlpts().init(2, pts({{1, 1}, {2, 2}}).data());
  s->starttangent(3, 4, 0);
  s->endtangent(0, -2, 0);
  struct PointKey {
    int key;
    double x, y;
  };
  for (PointKey c : std::vector<PointKey>{{0, 0, 0},
                                          {2, 8, 0},
                                          {-15, 0.6, 0.8},
                                          {-16, 0, -1},
                                          {3, 0, 0},
                                          {1 << 30, 0, 0},
                                          {-1, 0, 0},
                                          {std::numeric_limits<int>::min(), 0, 0}}) {
    SCOPED_TRACE(c.key);
    expect_near_xy(s->get_point(c.key), c.x, c.y, 1e-12);
  }
  EXPECT_EQ(s->get_int(-209), 3);
  EXPECT_EQ(s->get_int(-210), 2);

  // Length and area are those of the contour polygon.
  s->segment_set().init(5, pts(kSquare).data());
  s->rect() = Gk_Rect(s->segment_set().points(), 5);
  EXPECT_DOUBLE_EQ(s->get_real(-100), 40.0);
  EXPECT_DOUBLE_EQ(s->get_real(-101), 100.0);
  expect_near_xy(s->get_point(-3), 5, 5);  // other keys fall to the base
  Dw_Bspline empty;
  EXPECT_EQ(empty.get_real(-100), 0.0);
  EXPECT_EQ(empty.get_real(-101), 0.0);
  for (int key : {0, 1, -15}) expect_near_xy(empty.get_point(key), 0, 0, 0.0);

  // Fit points are set in place, without rebuilding; other keys do nothing.
  s->set_point(1, Gk_Pt(5, 5, 1));
  s->set_point(3, Gk_Pt(9, 9, 9));
  s->set_point(-1, Gk_Pt(9, 9, 9));
  empty.set_point(0, Gk_Pt(9, 9, 9));
  EXPECT_EQ(xy(s->fitpts()), (XYs{{0, 0}, {5, 5}, {8, 0}}));
  EXPECT_EQ(s->fitpts()[1].z(), 1.0);
  EXPECT_EQ(xy(s->segment_set()), kSquare);
  EXPECT_EQ(empty.fitpts().count(), 0);
}

TEST(DwBspline, PickTakesTheFirstTestThatPasses) {
  auto s = fit_spline({{0, 0}, {10, 0}, {20, 0}});
  s->ctlpts().init(3, pts({{0, 0.5}, {10, 5}, {20, 5}}).data());
  s->segment_set().init(3, pts({{0, 0}, {10, 0}, {20, 10}}).data());
  struct Case {
    double x, y;
    int code;  // 0: no hit
    double hx, hy;
  };
  for (Case c :
       std::vector<Case>{{0.1, 0.3, 13, 0, 0},  // first fit point before the nearer control point
                         {10, 0.5, 22, 10, 0},  // inner fit point
                         {19.5, 0, 14, 20, 0},  // last fit point
                         {10, 4.5, 22, 10, 5},  // inner control point
                         {20, 5.6, 14, 20, 5},  // last control point
                         {5, 0.5, 55, 5, 0},    // on the contour
                         {15, 5.5, 55, 15.25, 5.25},
                         {25, 0, 0, 0, 0},  // beyond the end of the last segment
                         {5, 2, 0, 0, 0}}) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    Gk_Pt_List unused;
    Gk_Pt hit;
    int code = 0, index = 0;
    bool const found = s->pick(Gk_Pt(c.x, c.y, 0), unused, 1.0, hit, code, index);
    ASSERT_EQ(found, c.code != 0);
    if (!found) continue;
    EXPECT_EQ(code, c.code);
    expect_near_xy(hit, c.hx, c.hy, 1e-12);
  }

  // A single fit point is the first, not the last.
  auto one = fit_spline({{3, 3}});
  Gk_Pt_List unused;
  Gk_Pt hit;
  int code = 0, index = 0;
  ASSERT_TRUE(one->pick(Gk_Pt(3, 3.2, 0), unused, 0.5, hit, code, index));
  EXPECT_EQ(code, 13);
  // Without fit or control points nothing is picked, not even the contour.
  Dw_Bspline bare;
  bare.segment_set().init(2, pts({{0, 0}, {10, 0}}).data());
  EXPECT_FALSE(bare.pick(Gk_Pt(5, 0, 0), unused, 1.0, hit, code, index));
}

TEST(DwBspline, KeyPointsMarkTheFitPointsOnly) {
  auto s = fit_spline({{0, 0}, {5, 0}});
  s->ctlpts().init(3, pts({{1, 1}, {2, 2}, {3, 3}}).data());
  Gk_Qdc none;
  s->draw_key_point(nullptr, none, Gk_Tran());  // no canvas device: nothing, no crash
  Gk_Qdc qdc;
  ASSERT_NE(qdc.CreateCompatibleDC(nullptr, 40, 40, 32), nullptr);
  platform::GdiCallLog log;
  platform::SetCallLog(qdc.GetDC(), &log);
  s->draw_key_point(nullptr, qdc, translate_transf(Gk_Vec(10, 10, 0)));
  platform::SetCallLog(qdc.GetDC(), nullptr);
  Lines moves;
  for (std::string const& l : log.DrawingLines())
    if (l.rfind("MoveToEx", 0) == 0) moves.push_back(l);
  EXPECT_EQ(moves, (Lines{"MoveToEx(7,7)", "MoveToEx(12,7)"})) << "open squares of half-size 3";
}

TEST(DwBspline, PointsBetweenChordLengths) {
  auto s = fit_spline({{0, 0}, {1, 0}});
  s->segment_set().init(4, pts({{0, 0}, {3, 0}, {3, 4}, {0, 4}}).data());
  struct Case {
    double t1, t2;
    XYs want;
  };
  for (Case const& c : std::vector<Case>{{0, 10, {{3, 0}, {3, 4}, {0, 4}}},
                                         {3, 7, {{3, 0}, {3, 4}}},
                                         {3.5, 6.5, {}},
                                         {0, 0, {}},
                                         {8, 2, {}}}) {
    SCOPED_TRACE(testing::Message() << c.t1 << ".." << c.t2);
    Gk_Pt_List out;
    EXPECT_TRUE(s->get_ptlist_by_params(c.t1, c.t2, out));
    XYs got;
    for (Gk_Pt_Node const* n = out.head(); n != nullptr; n = n->next())
      got.emplace_back(n->point().x(), n->point().y());
    EXPECT_EQ(got, c.want);
  }
}

// ---- copies ---------------------------------------------------------------------

TEST(DwBspline, CopyTakesTheShapeToleranceFlagsAndWeight) {
  SplineRef const ref = reference_splines()[1].ref;
  auto s = spline_from(ref);
  s->fitpts().init(pt_list({{1, 2}, {3, 4}}));
  s->starttangent(1, 0, 0);
  s->endtangent(0, 1, 0);
  s->spline_flag(8);
  s->weight(0.5);
  s->build_draw();
  s->SetStartAndEndEdge(pt_list({{-5, 0}, {0, 0}}), Gk_Pt_List());
  EXPECT_EQ(s->fittol(), 0.00001);

  Dw_Object* copy = nullptr;
  ASSERT_TRUE(s->copy_to(copy));
  std::unique_ptr<Dw_Object> owned(copy);
  auto* c = static_cast<Dw_Bspline*>(copy);
  EXPECT_EQ(c->object_id(), Dw_Object::kBspline);
  EXPECT_EQ(c->degree(), 2);
  EXPECT_EQ(xy(c->ctlpts()), xy(s->ctlpts()));
  EXPECT_EQ(xy(c->fitpts()), (XYs{{1, 2}, {3, 4}}));
  expect_near_xy(c->get_point(-16), 0, 1, 0.0);
  ASSERT_EQ(c->knot_number(), 8u);
  EXPECT_NE(c->knot(), s->knot()) << "an array of its own";
  EXPECT_TRUE(std::equal(ref.knots.begin(), ref.knots.end(), c->knot()));
  EXPECT_EQ(c->built(), 1);
  EXPECT_EQ(c->GetLineInfo(), 1);
  EXPECT_EQ(c->fittol(), 0.00001);
  EXPECT_EQ(c->spline_flag(), 8);
  EXPECT_EQ(c->weight(), 0.5);
  // The copy builds the same curve, and lives on when the source goes.
  s.reset();
  c->build_draw();
  auto again = spline_from(ref);
  again->build_draw();
  EXPECT_EQ(xy(c->segment_set()), xy(again->segment_set()));

  // Onto an existing spline: a source without knots leaves it none.
  Dw_Bspline plain;
  plain.fitpts().init(pt_list({{0, 0}, {1, 1}}));
  Dw_Object* target = again.get();
  ASSERT_TRUE(plain.copy_to(target));
  EXPECT_EQ(again->knot(), nullptr);
  EXPECT_EQ(again->knot_number(), 0u);
  EXPECT_EQ(again->ctlpts().count(), 0);
  EXPECT_EQ(again->built(), 0);
  // Onto another kind of entity: refused.
  TestCurve other;
  Dw_Object* wrong = &other;
  EXPECT_FALSE(plain.copy_to(wrong));
  // Onto itself: nothing lost.
  Dw_Object* self = &plain;
  ASSERT_TRUE(plain.copy_to(self));
  EXPECT_EQ(xy(plain.fitpts()), (XYs{{0, 0}, {1, 1}}));
}

// ---- transforms -----------------------------------------------------------------

struct SplineMap {
  std::string name;
  Gk_Tran tran;
  bool similar;  // a rebuild keeps the point count
};

std::vector<SplineMap> spline_maps() {
  Gk_Tran const about = translate_transf(Gk_Vec(-5, -5, 0));
  Gk_Tran const back = translate_transf(Gk_Vec(5, 5, 0));
  return {
      {"move", translate_transf(Gk_Vec(20, -7, 0)), true},
      {"turn", about * rotate_transf(pi / 5, Gk_Vec(0, 0, 1)) * back, true},
      {"mirror x", reflect_transf(Gk_Vec(100, 0, 0)), true},
      {"mirror y about a point", about * reflect_transf(Gk_Vec(0, 100, 0)) * back, true},
      {"scale", scale_transf(2.5), false},
      {"size dialog scale", about * scale_transf(0.5, 0.5, 1.0) * back, false},
  };
}

TEST(DwBspline, ControlPointSplineFollowsEveryMap) {
  SplineRef const ref = reference_splines()[0].ref;
  for (SplineMap const& m : spline_maps()) {
    SCOPED_TRACE(m.name);
    auto s = spline_from(ref);
    s->build_draw();
    Gk_Pt_Set const before = s->segment_set();
    s->translate(m.tran, 1);
    ASSERT_EQ(s->segment_set().count(), before.count());
    for (int i = 0; i < before.count(); ++i) {
      Gk_Pt const want = before[i] * m.tran;
      expect_near_xy(s->segment_set()[i], want.x(), want.y(), 1e-9);
    }
    // The rebuild is the mapped curve.
    SplineRef mapped = ref;
    for (Gk_Pt& p : mapped.ctrl) p = p * m.tran;
    s->build_draw();
    Gk_Pt_Set const& after = s->segment_set();
    if (m.similar) {
      EXPECT_EQ(after.count(), before.count());
    }
    for (int i = 0; i < after.count(); ++i)
      ASSERT_LT(mapped.distance(after[i]), 1e-7) << "vertex " << i;
  }
}

TEST(DwBspline, FitSplineFollowsEveryMap) {
  XYs const fit = {{0, 0}, {10, 8}, {25, 5}, {30, -10}};
  for (SplineMap const& m : spline_maps()) {
    SCOPED_TRACE(m.name);
    auto s = fit_spline(fit);
    s->starttangent(0, 1, 0);
    s->endtangent(1, 1, 0);
    s->build_draw();
    ASSERT_TRUE(s->SetStartAndEndEdge(pt_list({{-3, -3}, {0, 0}}), Gk_Pt_List()));
    Gk_Pt_Set const contour = s->segment_set();
    Gk_Pt_Set const path = s->edge_New();
    s->translate(m.tran, 1);
    for (int i = 0; i < path.count(); ++i) {
      Gk_Pt const want = path[i] * m.tran;
      expect_near_xy(s->edge_New()[i], want.x(), want.y(), 1e-9);
    }
    Gk_Uvec const start = normalise(Gk_Vec(0, 1, 0) * m.tran);
    expect_near_xy(s->get_point(-15), start.x(), start.y(), 1e-12);
    // The rebuild passes through the mapped fit points and leaves along the
    // mapped tangent; a turn or mirror gives exactly the mapped contour.
    s->build_draw();
    Gk_Pt_Set const& after = s->segment_set();
    for (Gk_Pt const& p : pts(fit)) EXPECT_TRUE(has_vertex(after, p * m.tran, 1e-9));
    Gk_Uvec const leaving = normalise(after[1] - after[0]);
    EXPECT_GT(leaving % start, 0.95);
    if (!m.similar) continue;
    ASSERT_EQ(after.count(), contour.count());
    for (int i = 0; i < after.count(); ++i) {
      Gk_Pt const want = contour[i] * m.tran;
      expect_near_xy(after[i], want.x(), want.y(), 1e-9);
    }
    EXPECT_TRUE(s->UpEdgeNew()) << "the moved lead still meets the rebuilt contour";
  }
}

TEST(DwBspline, ModeZeroMovesTheDefinitionButNotTheContour) {
  auto s = fit_spline({{0, 0}, {10, 10}, {20, 0}});
  s->build_draw();
  XYs const contour = xy(s->segment_set());
  s->translate(translate_transf(Gk_Vec(5, 0, 0)), 0);
  EXPECT_EQ(xy(s->fitpts()), (XYs{{5, 0}, {15, 10}, {25, 0}}));
  EXPECT_EQ(xy(s->segment_set()), contour);
}

// ---- cutting path ---------------------------------------------------------------

TEST(DwBspline, ClosedSplineCutsFromItsLeadPoint) {
  SplineRef const ref = reference_splines()[3].ref;
  auto s = spline_from(ref);
  s->build_draw();
  Gk_Pt_Set const& c = s->segment_set();
  int const n = c.count();
  ASSERT_GT(n, 10);
  EXPECT_TRUE(s->SetClosed());

  // A lead-in onto a vertex: the loop restarts there and comes back to it.
  // The vertex starts the longest segment, so that the middle of that
  // segment below is not taken for one of its ends.
  int b = 1;
  for (int i = 1; i + 1 < n; ++i)
    if ((c[i + 1] - c[i]).len() > (c[b + 1] - c[b]).len()) b = i;
  ASSERT_GT((c[b + 1] - c[b]).len(), 0.5);
  Gk_Pt const touch = c[b];
  ASSERT_TRUE(s->SetStartAndEndEdge(
      [&] {
        Gk_Pt_List l;
        l.add_tail(touch + Gk_Vec(-4, -4, 0));
        l.add_tail(touch);
        return l;
      }(),
      Gk_Pt_List()));
  Gk_Pt_Set const& path = s->edge_New();
  ASSERT_EQ(path.count(), 1 + n);
  expect_near_xy(path[0], touch.x() - 4, touch.y() - 4, 0.0);
  for (int k = 0; k < n - 1; ++k) {
    Gk_Pt const want = c[(b + k) % (n - 1)];  // the last vertex closes onto the first
    expect_near_xy(path[1 + k], want.x(), want.y(), 1e-9);
  }
  expect_near_xy(path[n], touch.x(), touch.y(), 0.0);

  // A lead-out from the middle of a segment: the loop runs from there round
  // to the same point, then leaves.
  Gk_Pt const mid = c[b] + (c[b + 1] - c[b]) / 2.0;
  s->DeleteStartAndEndEdge(true, false);
  ASSERT_TRUE(s->SetStartAndEndEdge(Gk_Pt_List(), [&] {
    Gk_Pt_List l;
    l.add_tail(mid);
    l.add_tail(mid + Gk_Vec(3, 3, 0));
    return l;
  }()));
  Gk_Pt_Set const& out = s->edge_New();
  ASSERT_EQ(out.count(), n + 2);
  expect_near_xy(out[0], mid.x(), mid.y(), 0.0);
  expect_near_xy(out[1], c[b + 1].x(), c[b + 1].y(), 0.0);
  expect_near_xy(out[n], mid.x(), mid.y(), 0.0);
  expect_near_xy(out[n + 1], mid.x() + 3, mid.y() + 3, 0.0);
}

}  // namespace
