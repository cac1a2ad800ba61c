// Continuous cutting section by section: parts split at the window's start
// edge, holes waiting for their parts, and the feed to the next section.
#include <gtest/gtest.h>

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>
#include <clocale>
#include <cmath>
#include <random>

#include "cadcore/curves/lines.h"
#include "cadcore/kernel/object.h"
#include "job_decoder.h"
#include "job_fixture.h"
#include "jobstream/section/work_sections.h"
#include "platform/base/scoped_value.h"

namespace {

using jobtest::Pts;

class Sections : public ::testing::Test {
 protected:
  Sections() {
    ctx.horizontal_feed = true;  // feed along x
    ctx.settings.table_width = 1000.0;
    ctx.settings.auto_break = false;
    ctx.settings.seam_radius = 0.0;
    st.x0 = 10.0;  // the split line lies at x 10.1
    st.y0 = 0.0;
    st.x1 = 100.0;
    st.y1 = 50.0;
  }

  std::vector<Dw_Drawable*> Entities() {
    std::vector<Dw_Drawable*> out;
    for (int i = 0; i < f.drawing.count(); ++i)
      out.push_back(static_cast<Dw_Drawable*>(f.drawing.get(i)));
    return out;
  }

  platform::ScopedValue<int> slots_{m_iUserCount, 13};
  jobtest::JobFixture f;
  JobContext& ctx = f.ctx;
  SectionState st;
};

Pts Closed(Pts p) {
  p.push_back(p.front());
  return p;
}

TEST_F(Sections, ARectangleCrossedTwiceGivesTwoPiecesAndTwoSeamCircles) {
  ctx.settings.seam_radius = 0.5;
  Dw_Lines* part = f.Polyline(jobtest::Rectangle(5, 10, 10, 10), 1);
  part->user_data()[6] = 2;
  part->user_data()[7] = 3;
  part->user_data()[8] = 1;
  ASSERT_TRUE(SplitAtWorkArea(ctx, st));
  std::vector<Dw_Drawable*> pieces;
  std::vector<Gk_Pt> circles;
  for (Dw_Drawable* e : Entities()) {
    ASSERT_NE(e, part);
    const Gk_Rect& r = e->rect();
    if (r.width() < 1.01) {
      circles.push_back(r.center());
      EXPECT_EQ(e->user_value(6), -1);
      EXPECT_EQ(e->user_value(7), -1);
    } else {
      pieces.push_back(e);
      EXPECT_EQ(e->user_value(6), 2);
      EXPECT_EQ(e->user_value(7), 3);
      EXPECT_EQ(e->user_value(8), 1);
    }
    EXPECT_EQ(SectionMark(*e), -1);
    EXPECT_EQ(e->GetColor(), 1);
    EXPECT_EQ(e->get_int(kKeyColour), 0xFF0000);  // layer 1 shows blue
  }
  ASSERT_EQ(pieces.size(), 2u);
  ASSERT_EQ(circles.size(), 2u);
  for (const Gk_Pt& c : circles) {
    EXPECT_NEAR(c.x(), 10.1, 0.01);
    EXPECT_TRUE(std::fabs(c.y() - 10) < 0.01 || std::fabs(c.y() - 20) < 0.01) << c.y();
  }
  EXPECT_GT(std::fabs(circles[0].y() - circles[1].y()), 5.0);
  // The pieces meet at the two crossings and cover the whole outline.
  double length = 0.0;
  for (Dw_Drawable* e : pieces) {
    const Gk_Pt_Set& p = static_cast<Dw_Geom*>(e)->segment_set();
    for (int i = 0; i + 1 < p.count(); ++i) length += (p[i + 1] - p[i]).len();
    for (const Gk_Pt& end : {p[0], p[p.count() - 1]}) {
      EXPECT_NEAR(end.x(), 10.1, 1e-9);
      EXPECT_TRUE(std::fabs(end.y() - 10) < 1e-9 || std::fabs(end.y() - 20) < 1e-9);
    }
  }
  EXPECT_NEAR(length, 40.0, 1e-9);
}

TEST_F(Sections, TouchingTheSplitLineCountsAlongXOnly) {
  struct Case {
    Gk_Pt a, b, c, d;
    bool meet;
  };
  const std::vector<Case> cases = {
      {{10.1, 0, 0}, {10.1, 50, 0}, {10.1, 5, 0}, {20, 8, 0}, true},    // touching along x
      {{0, 10.1, 0}, {100, 10.1, 0}, {5, 10.1, 0}, {8, 20, 0}, false},  // touching along y
      {{0, 10.1, 0}, {100, 10.1, 0}, {5, 10.0999999999, 0}, {8, 20, 0}, false},  // below 1e-9
      {{0, 10.1, 0}, {100, 10.1, 0}, {5, 10.09, 0}, {8, 20, 0}, true},
      {{10.1, 0, 0}, {10.1, 50, 0}, {10.11, 5, 0}, {20, 8, 0}, false},
  };
  const auto check = [&] {
    for (const Case& c : cases) EXPECT_EQ(BoxesMeet(c.a, c.b, c.c, c.d), c.meet) << c.c.y();
  };
  check();
  // The rounding does not depend on the decimal comma of the program's locale.
  const std::string before = std::setlocale(LC_NUMERIC, nullptr);
  if (std::setlocale(LC_NUMERIC, "de_DE.utf8") != nullptr) check();
  std::setlocale(LC_NUMERIC, before.c_str());
  // A part touching the line is split when the feed runs along x.
  f.Polyline(jobtest::Rectangle(10.1, 5, 10, 3), 0);
  SplitAtWorkArea(ctx, st);
  // Cut where its bottom and top sides leave the line: the three far sides
  // and the side on the line.
  ASSERT_EQ(f.drawing.count(), 2);
  for (Dw_Drawable* e : Entities()) EXPECT_EQ(SectionMark(*e), -1);
}

TEST_F(Sections, WithAutoBreakASmallPartWaitsWholeAndIsFedThrough) {
  ctx.settings.auto_break = true;
  Dw_Lines* part = f.Polyline(jobtest::Rectangle(5, 10, 10, 10), 0);
  SplitAtWorkArea(ctx, st);
  ASSERT_EQ(Entities(), std::vector<Dw_Drawable*>{part});
  std::vector<Dw_Drawable*> section, waiting;
  CollectSection(ctx, st, section, waiting);
  EXPECT_TRUE(section.empty());
  EXPECT_EQ(waiting, std::vector<Dw_Drawable*>{part});
  EXPECT_TRUE(st.remaining);
  ASSERT_TRUE(FeedSection(ctx, st, waiting, section));
  // Its right edge comes to the window's far side less 0.1.
  EXPECT_NEAR(part->rect().rb().x(), 99.9, 1e-9);
  EXPECT_NEAR(st.fed, 84.9, 1e-9);
  CollectSection(ctx, st, section, waiting);
  EXPECT_EQ(st.output, std::vector<Dw_Drawable*>{part});
  EXPECT_FALSE(st.remaining);
}

TEST_F(Sections, AHoleWaitsForItsPartAndASmallPartIsTestedByItsCentre) {
  ctx.settings.auto_break = true;
  // An L-shaped part across the window edge, a hole inside it that lies
  // inside the window, and a 4 × 4 part in the L's notch whose first point
  // lies on the L's edge (its centre does not).
  f.Polyline(Closed({{0, 0, 0}, {40, 0, 0}, {40, 10, 0}, {20, 10, 0}, {20, 30, 0}, {0, 30, 0}}), 0);
  Dw_Lines* hole = f.Polyline(jobtest::Rectangle(12, 2, 20, 5), 0);
  Dw_Lines* small = f.Polyline(jobtest::Rectangle(20, 12, 4, 4), 0);
  Dw_Lines* free = f.Polyline(jobtest::Rectangle(50, 20, 10, 10), 0);
  std::vector<Dw_Drawable*> section, waiting;
  CollectSection(ctx, st, section, waiting);
  EXPECT_EQ(section, (std::vector<Dw_Drawable*>{hole, small, free}));
  EXPECT_EQ(waiting.size(), 1u);
  EXPECT_EQ(st.output, (std::vector<Dw_Drawable*>{small, free}));
  EXPECT_EQ(SectionMark(*hole), -1);
  EXPECT_TRUE(st.remaining);
}

TEST_F(Sections, TheFeedWithNothingWaitingIsTheWindowLessTwoTenths) {
  Dw_Lines* part = f.Polyline(jobtest::Rectangle(20, 10, 10, 10), 0);
  std::vector<Dw_Drawable*> section, waiting;
  CollectSection(ctx, st, section, waiting);
  EXPECT_FALSE(st.remaining);
  ASSERT_TRUE(FeedSection(ctx, st, waiting, section));
  EXPECT_NEAR(st.fed, 99.8, 1e-9);
  EXPECT_NEAR(part->rect().lt().x(), 119.8, 1e-9);
  // The feed is in the stream: a Z move of 99.8 mm.
  std::int64_t z = 0;
  for (const jobtest::Op& o : jobtest::Ops(ctx.stream))
    if (o.op == 33 || o.op == 34) z += o.operands[0];
  EXPECT_EQ(z, 99800);
}

TEST_F(Sections, AFeedThatMovesNothingFailsInsteadOfLoopingForEver) {
  ctx.settings.auto_break = true;
  // A waiting part whose far edge already lies at the window's far side.
  f.Polyline(jobtest::Rectangle(5, 10, 94.9, 10), 0);
  std::vector<Dw_Drawable*> section, waiting;
  CollectSection(ctx, st, section, waiting);
  ASSERT_EQ(waiting.size(), 1u);
  EXPECT_FALSE(FeedSection(ctx, st, waiting, section));
  ASSERT_EQ(ctx.messages.size(), 1u);
  EXPECT_EQ(ctx.messages[0].text_id, job_text::kJobDataError);
  EXPECT_TRUE(ctx.stream.empty());
}

namespace bg = boost::geometry;
using BPoint = bg::model::d2::point_xy<double>;
using BPolygon = bg::model::polygon<BPoint, false, false>;  // any orientation, open

TEST(PointInContour, AgreesWithBoostGeometryOnRandomPolygons) {
  std::mt19937 rng(20261215);
  int compared = 0;
  for (int shape = 0; shape < 300; ++shape) {
    // Star-shaped, so simple; on a whole-number grid every third shape, so
    // that the test ray often runs through vertices.
    const bool grid = shape % 3 == 0;
    std::uniform_int_distribution<int> count(3, 12);
    std::uniform_real_distribution<double> radius(2.0, 10.0);
    const int n = count(rng);
    std::vector<double> angles;
    std::uniform_real_distribution<double> angle(0.0, 2 * M_PI);
    for (int i = 0; i < n; ++i) angles.push_back(angle(rng));
    std::sort(angles.begin(), angles.end());
    std::vector<Gk_Pt> pts;
    BPolygon poly;
    for (double a : angles) {
      double x = radius(rng) * std::cos(a);
      double y = radius(rng) * std::sin(a);
      if (grid) {
        x = std::round(x);
        y = std::round(y);
      }
      pts.emplace_back(x, y, 0.0);
      bg::append(poly.outer(), BPoint(x, y));
    }
    if (!bg::is_valid(poly)) continue;
    std::uniform_real_distribution<double> coord(-11.0, 11.0);
    for (int k = 0; k < 60; ++k) {
      double x = coord(rng);
      double y = coord(rng);
      if (grid) y = std::round(y);  // level with vertices
      const BPoint bp(x, y);
      if (bg::distance(bp, bg::exterior_ring(poly)) < 1e-6) continue;  // on the boundary
      const bool want = bg::within(bp, poly);
      EXPECT_EQ(PointInContour(Gk_Pt(x, y, 0), pts.data(), static_cast<int>(pts.size())), want)
          << "shape " << shape << " point (" << x << ", " << y << ")";
      ++compared;
    }
  }
  EXPECT_GT(compared, 10000);
}

TEST(PointInContour, APointOnTheContourIsInside) {
  const std::vector<Gk_Pt> square = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}};
  EXPECT_TRUE(PointInContour(Gk_Pt(4, 2, 0), square.data(), 4));
  EXPECT_TRUE(PointInContour(Gk_Pt(0, 4, 0), square.data(), 4));
  EXPECT_FALSE(PointInContour(Gk_Pt(4.001, 2, 0), square.data(), 4));
  EXPECT_FALSE(PointInContour(Gk_Pt(1, 1, 0), square.data(), 0));
}

}  // namespace
