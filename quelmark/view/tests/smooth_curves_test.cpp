// The smoothing of the preview dialog, without the dialog: the B-spline
// sampler, the vertex angle, where runs break at corners, the closing seam,
// the size kept, the circles, and seeded random contours that must never
// give a coordinate that is not a number.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "cadcore/curves/lines.h"
#include "cadcore/kernel/object.h"
#include "geomkit/values/vectors.h"
#include "platform/base/scoped_value.h"
#include "thinned_tip_shapes.h"
#include "view/smoothing/bspline_sampler.h"
#include "view/smoothing/smooth_curves.h"

namespace {

std::vector<Gk_Pt> ListOf(const Gk_Pt_List& l) {
  std::vector<Gk_Pt> out;
  for (Gk_Pt_Node* n = l.head(); n != nullptr; n = n->next()) out.push_back(n->point());
  return out;
}

Gk_Pt_List ListFrom(const std::vector<Gk_Pt>& pts) {
  Gk_Pt_List l;
  for (const Gk_Pt& p : pts) l.add_tail(p);
  return l;
}

bool Holds(const std::vector<Gk_Pt>& pts, const Gk_Pt& p) {
  for (const Gk_Pt& q : pts)
    if (std::fabs(q.x() - p.x()) < 1e-9 && std::fabs(q.y() - p.y()) < 1e-9) return true;
  return false;
}

// Points every `step` along the straight run from a to b (both included).
void AddRun(std::vector<Gk_Pt>& pts, Gk_Pt a, Gk_Pt b, int steps) {
  for (int i = pts.empty() ? 0 : 1; i <= steps; ++i) {
    const double t = static_cast<double>(i) / steps;
    pts.emplace_back(a.x() + t * (b.x() - a.x()), a.y() + t * (b.y() - a.y()), 0.0);
  }
}

TEST(BSplineSampler, KnotsAreOpenAndUniformAndTheBasisSumsToOne) {
  CBSplineSampler sampler;
  int x[9] = {};
  sampler.BSplineKnots(5, 3, x);
  EXPECT_EQ(std::vector<int>(x + 1, x + 9), (std::vector<int>{0, 0, 0, 1, 2, 3, 3, 3}));
  for (double t : {0.0, 0.4, 1.0, 2.5, 2.999999, 3.0}) {
    double N[9] = {};
    sampler.BSplineBasis(3, t, 5, x, N);
    double sum = 0.0;
    for (int i = 1; i <= 5; ++i) sum += N[i];
    EXPECT_NEAR(sum, 1.0, 1e-12) << "t " << t;
  }
  double N[9] = {};
  sampler.BSplineBasis(3, 3.0, 5, x, N);
  EXPECT_EQ(N[5], 1.0) << "the last function at the last knot";

  const SamplePoint b[6] = {{}, {0, 0}, {1, 2}, {3, 3}, {4, 1}, {6, 0}};
  SamplePoint p[12] = {};
  sampler.BSplineSample(5, 3, 11, b, p);
  EXPECT_DOUBLE_EQ(p[1].x, 0.0);
  EXPECT_DOUBLE_EQ(p[11].x, 6.0);
  EXPECT_DOUBLE_EQ(p[11].y, 0.0);
  // The windowed sum gives what the full basis gives.
  for (int j = 1; j <= 11; ++j) {
    double full[9] = {};
    const double t = (j - 1) * 3.0 / 10.0;
    sampler.BSplineBasis(3, t, 5, x, full);
    double fx = 0.0;
    for (int i = 1; i <= 5; ++i) fx += full[i] * b[i].x;
    EXPECT_NEAR(p[j].x, fx, 1e-12) << "sample " << j;
  }
}

TEST(BSplineSampler, ImpossibleRequestsSampleNothing) {
  CBSplineSampler sampler;
  const SamplePoint b[4] = {{}, {0, 0}, {1, 1}, {2, 0}};
  for (auto [n, k, s] : {std::tuple{3, 4, 5}, {3, 3, 1}, {3, 1, 5}}) {
    SamplePoint p[6] = {};
    sampler.BSplineSample(n, k, s, b, p);
    for (const SamplePoint& q : p) EXPECT_TRUE(q.x == 0.0 && q.y == 0.0);
  }
}

TEST(SmoothPreview, VertexAngleIsOneEightyForStraightAndZeroForReversal) {
  struct Case {
    Gk_Pt a, b, c;
    double angle;
  };
  const Case cases[] = {
      {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, 180.0}, {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}, 0.0},
      {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, 90.0},  {{0, 0, 0}, {1, 0, 0}, {1, -1, 0}, 90.0},
      {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, 135.0}, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 45.0},
  };
  for (const Case& c : cases) EXPECT_NEAR(VertexAngle(c.a, c.b, c.c), c.angle, 1e-9);
}

// A polyline along x that turns at (8, 0) so that the vertex there has the
// given vertex angle, with points every unit on both legs.
std::vector<Gk_Pt> Bent(double vertex_angle) {
  std::vector<Gk_Pt> pts;
  AddRun(pts, {0, 0, 0}, {8, 0, 0}, 8);
  const double turn = (180.0 - vertex_angle) * std::numbers::pi / 180.0;
  AddRun(pts, {8, 0, 0}, {8 + 8 * std::cos(turn), 8 * std::sin(turn), 0}, 8);
  return pts;
}

TEST(SmoothPreview, ACornerStaysSharpBelowTheLimitOfTheCoefficient) {
  struct Case {
    double vertex_angle, a;
    bool sharp;
  };
  // The limit is 125 - 40 a.
  const Case cases[] = {{90, 0.8, true}, {90, 0.9, false}, {100, 0.1, true}, {100, 1.0, false}};
  for (const Case& c : cases) {
    Gk_Pt_List out;
    EXPECT_TRUE(SmoothPoints(ListFrom(Bent(c.vertex_angle)), out, c.a));
    EXPECT_EQ(Holds(ListOf(out), {8, 0, 0}), c.sharp)
        << "vertex angle " << c.vertex_angle << " at " << c.a;
    EXPECT_NEAR(out.head()->point().x(), 0.0, 1e-12);
  }
}

// A jagged closed outline around a circle of radius 20.
std::vector<Gk_Pt> JaggedRing(int n, std::mt19937& random, double jag) {
  std::uniform_real_distribution<double> noise(-jag, jag);
  std::vector<Gk_Pt> pts;
  for (int i = 0; i < n; ++i) {
    const double t = 2 * std::numbers::pi * i / n;
    pts.emplace_back(20 * std::cos(t) + noise(random), 20 * std::sin(t) + noise(random), 0.0);
  }
  pts.push_back(pts.front());
  return pts;
}

// The sum of the turns at the vertices, in degrees.
double Turning(const std::vector<Gk_Pt>& pts) {
  double sum = 0.0;
  for (std::size_t i = 1; i + 1 < pts.size(); ++i)
    if (!same_point(pts[i - 1], pts[i], resabs) && !same_point(pts[i], pts[i + 1], resabs))
      sum += 180.0 - VertexAngle(pts[i - 1], pts[i], pts[i + 1]);
  return sum;
}

TEST(SmoothPreview, AClosedContourEndsAtItsStartAndKeepsItsExtents) {
  std::mt19937 random(7);
  const std::vector<Gk_Pt> ring = JaggedRing(400, random, 0.05);
  const Gk_Rect extents(ring.data(), static_cast<int>(ring.size()));
  std::vector<Gk_Pt> out;
  ASSERT_TRUE(SmoothContour(ring.data(), static_cast<int>(ring.size()), extents, 0.5, out));
  ASSERT_GT(out.size(), 5u);
  EXPECT_TRUE(same_point(out.front(), out.back(), resabs));
  const Gk_Rect made(out.data(), static_cast<int>(out.size()));
  EXPECT_NEAR(made.width(), extents.width(), 1e-9);
  EXPECT_NEAR(made.heigh(), extents.heigh(), 1e-9);
  // Smoother means far less turning back and forth along the way.
  EXPECT_LT(Turning(out), Turning(ring) / 2) << Turning(out) << " of " << Turning(ring);
}

// Curves whose thinning drops a tip that turns straight back, or leaves
// them flat, are smoothed narrower than their source and off its centre:
// they stay within 0.3 a of the source's extents, and their wiggles are not
// stretched. Scaled about the source's centre, they were moved sideways by
// millimetres, or thrown out by the source's width over the rounding of
// their own. The ordinary ring beside them takes its source's extents.
TEST(SmoothPreview, ACurveWhoseTipIsThinnedAwayStaysWhereItsSourceLies) {
  std::mt19937 random(11);
  const std::vector<Gk_Pt> ring = JaggedRing(400, random, 0.05);
  const struct {
    const char* what;
    std::vector<Gk_Pt> points;
    bool ordinary;
  } cases[] = {
      {"hooked stroke", thinned_tip::hooked_stroke(), false},
      {"spiked stroke", thinned_tip::spiked_stroke(), false},
      {"zigzag hairline", thinned_tip::wiggled_hairline(), false},
      {"hairline outline", thinned_tip::hairline_outline(), false},
      {"jagged ring", ring, true},
  };
  for (const double a : {0.12, 0.5}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(a));
      const int n = static_cast<int>(c.points.size());
      const Gk_Rect source(c.points.data(), n);
      std::vector<Gk_Pt> out;
      ASSERT_TRUE(SmoothContour(c.points.data(), n, source, a, out));
      const double tol = c.ordinary ? 1e-9 : 0.3 * a;
      double outside = 0;
      for (const Gk_Pt& p : out) {
        outside = std::max({outside, std::min(source.lt().x(), source.rb().x()) - p.x(),
                            p.x() - std::max(source.lt().x(), source.rb().x()),
                            std::min(source.lt().y(), source.rb().y()) - p.y(),
                            p.y() - std::max(source.lt().y(), source.rb().y())});
        if (!std::isfinite(p.x()) || !std::isfinite(p.y())) outside = HUGE_VAL;
      }
      EXPECT_LE(outside, tol) << out.size() << " points";
      const Gk_Rect made(out.data(), static_cast<int>(out.size()));
      if (c.ordinary) {
        EXPECT_NEAR(made.lt().x(), source.lt().x(), 1e-9);
        EXPECT_NEAR(made.rb().y(), source.rb().y(), 1e-9);
      }
    }
  }
}

TEST(SmoothPreview, SmallOrShortContoursGiveNoResultAndFewPointsStayAsTheyAre) {
  const Gk_Pt tiny[] = {{0, 0, 0}, {0.2, 0, 0}, {0.2, 0.2, 0}};
  std::vector<Gk_Pt> out;
  EXPECT_FALSE(SmoothContour(tiny, 3, Gk_Rect(tiny, 3), 0.5, out)) << "width + height under 0.5";
  // A straight line of many points thins to its two ends.
  std::vector<Gk_Pt> straight;
  AddRun(straight, {0, 0, 0}, {0.1, 10, 0}, 50);
  ASSERT_TRUE(SmoothContour(straight.data(), 51, Gk_Rect(straight.data(), 51), 0.5, out));
  EXPECT_EQ(out.size(), 2u);
  // ... unless that segment is shorter than 0.3 a both ways.
  const Gk_Pt step[] = {{0, 0, 0}, {0.14, 0.14, 0}, {0.28, 0.28, 0}};
  EXPECT_FALSE(SmoothContour(step, 3, Gk_Rect(step, 3), 1.0, out));
  EXPECT_TRUE(SmoothContour(step, 3, Gk_Rect(step, 3), 0.5, out));
  // A triangle keeps its three corners.
  const Gk_Pt triangle[] = {{0, 0, 0}, {10, 0, 0}, {5, 8, 0}};
  ASSERT_TRUE(SmoothContour(triangle, 3, Gk_Rect(triangle, 3), 0.5, out));
  EXPECT_EQ(out.size(), 3u);
}

TEST(SmoothPreview, ASquareBecomesACircleOfItsMeanCornerDistance) {
  const Gk_Pt square[] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}};
  std::vector<Gk_Pt> out;
  ASSERT_TRUE(RestoredCircle(square, 5, Gk_Rect(square, 5), out));
  ASSERT_EQ(out.size(), 445u) << "trunc(7.0711 x 62.8) points and the first again";
  for (const Gk_Pt& p : out) EXPECT_NEAR(std::hypot(p.x() - 5, p.y() - 5), 7.0711, 1e-4);
  EXPECT_NEAR(out[0].x(), 5 + 7.0710678, 1e-6);
  EXPECT_TRUE(same_point(out.front(), out.back(), 0.0));
  // The last of 444 steps of 2 x 3.14 / 444 stops short of a full turn.
  const double last = std::atan2(out[443].y() - 5, out[443].x() - 5) + 2 * std::numbers::pi;
  EXPECT_NEAR(last, 443 * 2 * 3.14 / 444, 1e-9);

  // A contour of radius under 3 / 62.8 makes no circle.
  const Gk_Pt speck[] = {{0, 0, 0}, {0.05, 0, 0}, {0.05, 0.05, 0}, {0, 0, 0}};
  EXPECT_FALSE(RestoredCircle(speck, 4, Gk_Rect(speck, 4), out));
  const Gk_Pt dot[] = {{1, 1, 0}, {1, 1, 0}};
  EXPECT_FALSE(RestoredCircle(dot, 2, Gk_Rect(dot, 2), out));
}

Dw_Lines* Polyline(const std::vector<Gk_Pt>& pts) {
  auto* l = new Dw_Lines(static_cast<int>(pts.size()));
  l->init(static_cast<int>(pts.size()), pts.data());
  l->build_draw();
  return l;
}

TEST(SmoothPreview, MadeCurvesTakeTheColoursAndOnlySmoothingTakesTheArrayCell) {
  platform::ScopedValue<int> slots(m_iUserCount, 13);
  std::mt19937 random(3);
  std::unique_ptr<Dw_Lines> source(Polyline(JaggedRing(200, random, 0.1)));
  source->SetColor(7, false);
  source->general().color(0x123456);
  for (int i = 0; i < 13; ++i) source->user_data()[i] = 100 + i;
  std::unique_ptr<Dw_Lines> smooth(MakeSmoothedCurve(*source, 0.3));
  std::unique_ptr<Dw_Lines> circle(MakeRestoredCircle(*source));
  ASSERT_TRUE(smooth && circle);
  for (Dw_Lines* made : {smooth.get(), circle.get()}) {
    EXPECT_EQ(made->GetColor(), 7);
    EXPECT_EQ(made->general().color(), 0x123456);
  }
  for (int i = 0; i < 13; ++i) {
    EXPECT_EQ(smooth->user_data()[i], i >= 6 && i <= 8 ? 100 + i : -1) << "slot " << i;
    EXPECT_EQ(circle->user_data()[i], -1) << "slot " << i;
  }
}

// Seeded random contours of every awkward sort: jagged, straight, with
// coincident points, tiny, huge; a failing case prints its seed.
TEST(SmoothPreview, RandomContoursNeverGiveCoordinatesThatAreNotNumbers) {
  for (unsigned seed = 1; seed <= 400; ++seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> kind(0, 4), count(2, 300);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const int n = count(random);
    const double scale = std::pow(10.0, unit(random) * 6 - 3);
    std::vector<Gk_Pt> pts;
    const int k = kind(random);
    for (int i = 0; i < n; ++i) {
      const double t = static_cast<double>(i) / n;
      switch (k) {
        case 0:
          pts.emplace_back(unit(random) * scale, unit(random) * scale, 0.0);
          break;
        case 1:
          pts.emplace_back(t * scale, 2 * t * scale, 0.0);
          break;
        case 2:
          pts.emplace_back(scale, scale, 0.0);
          break;
        case 3:
          pts.emplace_back(std::round(unit(random) * 3) * scale, std::floor(t * 4) * scale, 0.0);
          break;
        default:
          pts.emplace_back(std::cos(6.28 * t) * scale + unit(random) * scale * 0.01,
                           std::sin(6.28 * t) * scale, 0.0);
      }
    }
    if (unit(random) < 0.5) pts.push_back(pts.front());
    const Gk_Rect extents(pts.data(), static_cast<int>(pts.size()));
    for (double a : {0.01, 0.1, 0.5, 1.0}) {
      std::vector<Gk_Pt> out;
      SmoothContour(pts.data(), static_cast<int>(pts.size()), extents, a, out);
      for (const Gk_Pt& p : out)
        ASSERT_TRUE(std::isfinite(p.x()) && std::isfinite(p.y()))
            << "seed " << seed << " kind " << k << " a " << a;
    }
    std::vector<Gk_Pt> circle;
    RestoredCircle(pts.data(), static_cast<int>(pts.size()), extents, circle);
    for (const Gk_Pt& p : circle) ASSERT_TRUE(std::isfinite(p.x())) << "seed " << seed;
  }
}

TEST(SmoothPreview, ARunWithoutLengthIsKeptAsItIs) {
  const std::vector<Gk_Pt> same(6, Gk_Pt(3, 4, 0));
  Gk_Pt_List out;
  EXPECT_EQ(SmoothRun(same, out, 0.5), 1);
  ASSERT_EQ(out.count(), 1);
  EXPECT_TRUE(same_point(out.head()->point(), Gk_Pt(3, 4, 0), 0.0));
}

}  // namespace
