// Trapezoidal preprocessing of an entity's cutting path.
#include <gtest/gtest.h>

#include <cmath>

#include "cadcore/curves/circle.h"
#include "plan_support.h"
#include "speedplan/planner/speedplan.h"

namespace {

using plantest::Polyline;
using plantest::Pts;

// Start 2, cruise 100, corner factors 5, acceleration 1000, travel 200 / 2000.
class TrapezoidPreprocess : public testing::Test {
 protected:
  TrapezoidPreprocess() : messages(planner) {
    planner.SetAnalyParameter(0.2, 15, 0.1);
    planner.SetMotionParameter(2, 100, 100, 5, 5, 1000, 200, 2000, 150, 40000);
  }
  long Run(Dw_Drawable* e, Dw_Drawable* next = nullptr, int mode = 1,
           std::vector<CirclePara> table = {}) {
    return planner.GetPreLinesVel_one_p(e, next, out, table, mode);
  }

  CSpeedplan planner;
  plantest::Messages messages;
  std::vector<MyPoint> out;
};

TEST_F(TrapezoidPreprocess, ClosedSquareGetsItsCornerSpeeds) {
  auto square = Polyline(plantest::Square(10));
  ASSERT_EQ(Run(square.get()), 1);
  ASSERT_EQ(out.size(), 5u);
  EXPECT_EQ(out[0].nPos, 1);
  EXPECT_EQ(out[0].nEnd, 0);
  EXPECT_EQ(out[0].dVel, 2);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(out[i].dVel, 5) << "X limit 5 · sqrt(1 / 1)";
    EXPECT_EQ(out[i].nPos, 2);
    EXPECT_EQ(out[i].bCut, 1);
    EXPECT_DOUBLE_EQ(out[i].dRadius, 7.3) << "7.07 raised to the next step";
    EXPECT_DOUBLE_EQ(out[i].dAngle, 90);
  }
  EXPECT_EQ(out[4].nPos, 0);
  EXPECT_EQ(out[4].nEnd, 1);
  EXPECT_EQ(out[4].bCut, 0);
  EXPECT_EQ(out[4].dVel, 2);
  for (const MyPoint& p : out) {
    EXPECT_EQ(p.dMaxVel, 100);
    EXPECT_EQ(p.dAcc, 1000);
  }
  // With a higher start speed the corner takes the start speed.
  planner.SetMotionParameter(8, 100, 100, 5, 5, 1000, 200, 2000, 0, 0);
  ASSERT_EQ(Run(square.get()), 1);
  EXPECT_EQ(out[2].dVel, 8);
}

TEST_F(TrapezoidPreprocess, ShortSegmentsUseTheAngleClass) {
  // 90 degrees between two 1.5 mm segments: Y factor / sqrt(cos 90° + 1).
  planner.SetMotionParameter(2, 100, 100, 5, 7, 1000, 200, 2000, 0, 0);
  auto corner = Polyline({{0, 0}, {1.5, 0}, {1.5, 1.5}});
  ASSERT_EQ(Run(corner.get()), 1);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[1].dVel, 7) << "7 before the final pass, which rounds up";
  // 60 degrees: 7 / sqrt(1.5) = 5.72, rounded up to 6.
  const double c = std::cos(M_PI / 3), s = std::sin(M_PI / 3);
  auto sharp = Polyline({{0, 0}, {1.5, 0}, {1.5 - 1.5 * c, 1.5 * s}});
  ASSERT_EQ(Run(sharp.get()), 1);
  EXPECT_EQ(out[1].dVel, 6);
}

TEST_F(TrapezoidPreprocess, ArcPointRadiusIsRaisedToItsStep) {
  const struct {
    double r, want;
  } cases[] = {{2.45, 2.6}, {2.25, 2.3}, {2.7, 3.0001}, {12.0, 12.3}};
  for (const auto& c : cases) {
    const double a = 0.5;  // equal chords on both sides
    auto arc = Polyline({{c.r * std::cos(-a), c.r * std::sin(-a)},
                         {c.r, 0},
                         {c.r * std::cos(a), c.r * std::sin(a)}});
    ASSERT_EQ(Run(arc.get()), 1);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_NEAR(out[1].dRadius, c.want, 1e-9) << c.r;
  }
}

TEST_F(TrapezoidPreprocess, ArcTableCapsShortArcs) {
  const std::vector<CirclePara> table = {{1, 10}, {3, 20}, {5, 30}};
  // A short arc of radius about 1.2 (raised to 1.3): the 3 mm entry, 20 mm/s,
  // and the point counts as an arc point because its segments are short.
  const double r = 1.2, a = 0.35;
  auto arc =
      Polyline({{r * std::cos(-a), r * std::sin(-a)}, {r, 0}, {r * std::cos(a), r * std::sin(a)}});
  planner.SetMotionParameter(2, 100, 100, 500, 500, 1000, 200, 2000, 0, 0);
  ASSERT_EQ(Run(arc.get(), nullptr, 1, table), 1);
  EXPECT_EQ(out[1].dVel, 20);
  EXPECT_EQ(out[1].nStyle, 4);
  ASSERT_EQ(Run(arc.get(), nullptr, 1, {}), 1);
  EXPECT_EQ(out[1].dVel, 20) << "without a table: 1.3 · 15 = 19.5, rounded up";
  EXPECT_EQ(out[1].nStyle, -1);
}

TEST_F(TrapezoidPreprocess, WholeCircleRunsAtOneArcSpeed) {
  auto circle = Polyline(plantest::Circle(0, 0, 10, 36));
  ASSERT_EQ(Run(circle.get()), 1) << "sqrt(10 · 1000) · 15 is well above the start speed";
  ASSERT_EQ(out.size(), 37u);
  for (std::size_t i = 1; i + 1 < out.size(); ++i) {
    EXPECT_EQ(out[i].dVel, 100) << i;
    EXPECT_EQ(out[i].nStyle, 4) << i;
  }
  EXPECT_TRUE(circle->IsClosed());

  // An arc speed within 0.5 of the start speed makes the list one-speed (2).
  planner.SetMotionParameter(5, 100, 100, 5, 5, 1000, 200, 2000, 0, 0);
  ASSERT_EQ(Run(circle.get(), nullptr, 1, {{30, 5.2}}), 2);
  EXPECT_EQ(out[10].dVel, 5);
}

TEST_F(TrapezoidPreprocess, TwoPointPathShorterThanTheStep) {
  auto tiny = Polyline({{0, 0}, {0.15, 0}});
  ASSERT_EQ(Run(tiny.get()), 3) << "configured step 0.2";
  EXPECT_EQ(Run(tiny.get()), 3) << "later entities compare with 0.2 as well";
  // A configured step below the length builds the first time only: the call
  // leaves 0.2 behind.
  planner.SetAnalyParameter(0.1, 15, 0.1);
  EXPECT_EQ(Run(tiny.get()), 1);
  EXPECT_EQ(planner.m_dMinLen, 0.2);
  EXPECT_EQ(Run(tiny.get()), 3);
}

TEST_F(TrapezoidPreprocess, OneSpeedCall) {
  planner.SetMotionParameter(200, 100, 100, 5, 5, 1000, 300, 2000, 0, 0);
  auto path = Polyline({{0, 0}, {10, 0}, {10, 10}, {20, 10}});
  auto next = Polyline({{100, 10}, {120, 10}});
  ASSERT_EQ(Run(path.get(), next.get()), 2);
  ASSERT_EQ(out.size(), 6u) << "four points, a braking point, the travel target";
  for (int i = 0; i < 4; ++i) EXPECT_EQ(out[i].dVel, 100);
  EXPECT_EQ(out[3].nEnd, 1);
  EXPECT_EQ(out[3].bCut, 0);
  // Travel from 100 to 100 over 80 mm with 2000 mm/s² towards 300 mm/s:
  // peak 300 is reachable, braking starts 20 mm before the target.
  EXPECT_EQ(out[4].bCut, 0);
  EXPECT_DOUBLE_EQ(out[4].dVel, 300);
  EXPECT_NEAR(out[4].x, 80, 1e-9);
  EXPECT_EQ(out[5].x, 100);
  EXPECT_EQ(out[5].nPos, 1);
  EXPECT_EQ(out[5].dMaxVel, 300);
  EXPECT_TRUE(messages.texts.empty());
}

TEST_F(TrapezoidPreprocess, NextEntityGivesTheJunctionAndTravelTarget) {
  auto path = Polyline({{0, 0}, {10, 0}, {20, 0}});
  auto next = Polyline({{20, 15}, {40, 15}});
  ASSERT_EQ(Run(path.get(), next.get()), 1);
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[2].nPos, 0);
  EXPECT_EQ(out[2].bCut, 0);
  EXPECT_EQ(out[2].dVel, 5) << "the 90-degree junction towards the next entity";
  EXPECT_EQ(out[3].x, 20);
  EXPECT_EQ(out[3].y, 15);
  EXPECT_EQ(out[3].nPos, 1);
  EXPECT_EQ(out[3].nEnd, 0);
  EXPECT_EQ(out[3].bCut, 1);
  EXPECT_EQ(out[3].dVel, 2);
  EXPECT_EQ(out[3].dMaxVel, 200);
  EXPECT_EQ(out[3].dAcc, 2000);

  // A next entity without a path is no next entity; nothing of it is read.
  const std::vector<MyPoint> alone = [&] {
    Run(path.get());
    return out;
  }();
  Dw_Lines empty;
  ASSERT_EQ(Run(path.get(), &empty), 1);
  ASSERT_EQ(out.size(), alone.size());
  EXPECT_EQ(out.back().dVel, 2);
  EXPECT_EQ(out.back().nEnd, 1);
}

TEST_F(TrapezoidPreprocess, LeadsGetArcSpeeds) {
  // A quarter-circle lead-in onto the square's first corner and a straight
  // lead-out of three points.
  Pts lead_in;
  for (int i = 0; i <= 6; ++i) {
    const double t = M_PI + M_PI / 2 * i / 6;  // from (-5, 5) round to (0, 0)
    lead_in.push_back({5 * std::cos(t), 5 + 5 * std::sin(t)});
  }
  lead_in.back() = {0, 0};
  auto square = Polyline(plantest::Square(20), lead_in, {{0, 0}, {-3, -3}, {-6, -6}});
  ASSERT_EQ(square->GetLineInfo(), 3);
  const int n = square->edge_New().count();
  ASSERT_EQ(Run(square.get()), 1);
  ASSERT_EQ(int(out.size()), n);
  EXPECT_EQ(out.front().nPos, 1);
  EXPECT_EQ(out.front().dVel, 2);
  for (int i = 1; i < 6; ++i) EXPECT_EQ(out[i].nStyle, 4) << i;
  const MyPoint& junction = out[6];
  EXPECT_EQ(junction.x, 0);
  EXPECT_EQ(junction.nPos, 2);
  EXPECT_EQ(junction.nEnd, -1);
  const MyPoint& last = out.back();
  EXPECT_EQ(last.nPos, 3);
  EXPECT_EQ(last.nEnd, 1);
  EXPECT_EQ(last.bCut, 0);
  EXPECT_EQ(last.dMaxVel, 200);
  EXPECT_EQ(last.dAcc, 2000);
  EXPECT_EQ(out[out.size() - 2].nStyle, 4);
}

// A star of `tips` points, closed; the inner corners at 0.4 of the outer radius.
Pts Star(double outer, int tips) {
  Pts out;
  for (int i = 0; i <= 2 * tips; ++i) {
    const double t = M_PI / 2 + M_PI * (i % (2 * tips)) / tips;
    const double r = i % 2 ? 0.4 * outer : outer;
    out.push_back({5 + r * std::cos(t), 5 + r * std::sin(t)});
  }
  return out;
}

double Length(const std::vector<dpoint2D>& p) {
  double sum = 0;
  for (std::size_t i = 1; i < p.size(); ++i)
    sum += std::hypot(p[i].x - p[i - 1].x, p[i].y - p[i - 1].y);
  return sum;
}

// The step of 0.2 must not cut the corners of contours whose sides are
// shorter: every vertex is burned and the burned length is the contour's.
TEST_F(TrapezoidPreprocess, SmallContoursKeepEveryVertex) {
  struct Shape {
    const char* name;
    std::unique_ptr<Dw_Geom> entity;
  };
  std::vector<Shape> shapes;
  // Eleven points, 1.789 mm round: the sides are 0.179 mm.
  shapes.push_back({"decagon 0.58 mm", Polyline(plantest::Circle(5, 5, 0.2895, 10))});
  for (const double d : {0.5, 0.8, 1.0, 2.0, 3.0}) {
    auto circle = std::make_unique<Dw_Circle>(Gk_Pt(5, 5, 0), d / 2);
    circle->build_draw();
    shapes.push_back({"circle", std::move(circle)});
  }
  for (const double d : {0.5, 1.0, 2.0, 3.0}) shapes.push_back({"star", Polyline(Star(d / 2, 5))});
  for (const int mode : {1, 2}) {
    for (const Shape& shape : shapes) {
      const Gk_Pt_Set& set = shape.entity->segment_set();
      Pts contour;
      for (int i = 0; i < set.count(); ++i) contour.push_back({set[i].x(), set[i].y()});
      SCOPED_TRACE(std::string(shape.name) + ", " + std::to_string(contour.size()) + " points, " +
                   std::to_string(Length(contour)) + " mm, mode " + std::to_string(mode));
      ASSERT_GE(Run(shape.entity.get(), nullptr, mode), 1);
      std::vector<MyPoint> planned;
      std::vector<Gk_Pt> a, b;
      ASSERT_EQ(planner.GetLinesVel_1(out, planned, a, b), 1);
      Pts burned;
      for (const MyPoint& p : planned) burned.push_back({p.x, p.y});
      std::size_t k = 0;
      for (const dpoint2D& p : burned)
        if (k < contour.size() && p.x == contour[k].x && p.y == contour[k].y) ++k;
      EXPECT_EQ(k, contour.size()) << "vertex " << k << " is not burned";
      EXPECT_NEAR(Length(burned), Length(contour), 1e-9);
    }
  }
}

// The corners are kept, not the points of fine runs: a fine arc is still
// thinned to about one point per step, a notch in a fine straight run keeps
// its tip and the points where it leaves the run, and every point skipped
// lies within 0.01 of the path that replaces it.
TEST_F(TrapezoidPreprocess, FineRunsAreStillMerged) {
  Pts arc;
  for (int i = 0; i <= 600; ++i) {
    const double t = M_PI / 2 * i / 600;  // 31.4 mm in steps of 0.052
    arc.push_back({20 * std::cos(t), 20 * std::sin(t)});
  }
  Pts notched;
  for (int i = 0; i <= 100; ++i) notched.push_back({i * 0.05, i == 50 ? 0.1 : 0.0});
  const struct {
    const Pts& points;
    std::size_t fewest, most;
  } cases[] = {{arc, 140, 165}, {notched, 24, 30}};
  for (const auto& c : cases) {
    auto entity = Polyline(c.points);
    ASSERT_EQ(Run(entity.get()), 1);
    EXPECT_GE(out.size(), c.fewest);
    EXPECT_LE(out.size(), c.most);
    for (const dpoint2D& q : c.points) {
      double nearest = 1e9;
      for (std::size_t i = 1; i < out.size(); ++i)
        nearest = std::min(nearest, plantest::SegmentDistance(plantest::Point(q.x, q.y, 0, 0, 0),
                                                              out[i - 1], out[i]));
      EXPECT_LE(nearest, 0.01 + 1e-12) << q.x << ", " << q.y;
    }
  }
  int corners = 0;
  for (const MyPoint& p : out) corners += p.x > 2.44 && p.x < 2.56;
  EXPECT_EQ(corners, 3) << "the notch's tip and its two feet";
}

TEST_F(TrapezoidPreprocess, Refusals) {
  auto path = Polyline({{0, 0}, {10, 0}});
  EXPECT_EQ(Run(path.get(), nullptr, 3), 0);
  EXPECT_EQ(Run(path.get(), nullptr, 0), 0);
  auto point = Polyline({{5, 5}});
  EXPECT_EQ(Run(point.get()), 0) << "fewer than two path points";
  out.assign(3, MyPoint{});
  EXPECT_EQ(Run(nullptr), 1);
  EXPECT_TRUE(out.empty()) << "no curve: an empty list";
  planner.m_bEnable = 0;
  EXPECT_EQ(Run(path.get()), 0);
}

}  // namespace
