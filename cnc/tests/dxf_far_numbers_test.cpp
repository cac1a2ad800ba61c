// Drawings far from the origin, or of huge sizes: a file's finite numbers
// import as the same curves near ones make, scaled, however far past
// 1.34e154 (where their squares pass the largest double) they lie, and a
// curve whose points pass the largest double itself is left out and told,
// never put into the drawing as NaN or infinite points.
#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "base/report_texts.h"
#include "cnc/module/detached_entities.h"
#include "dxf_support.h"

namespace {

// `v` as a DXF value that reads back to the same double.
std::string Exact(double v) {
  std::ostringstream out;
  out.precision(17);
  out << v;
  return out.str();
}

// The points without those that repeat the one before within `tolerance`
// (the import drops repeats within a fixed distance, which far points
// rounded apart pass).
std::vector<Gk_Pt> Distinct(const std::vector<Gk_Pt>& points, double tolerance) {
  std::vector<Gk_Pt> out;
  for (const Gk_Pt& p : points)
    if (out.empty() || std::hypot(p.x() - out.back().x(), p.y() - out.back().y()) > tolerance)
      out.push_back(p);
  return out;
}

bool AllFinite(const std::vector<Gk_Pt>& points) {
  for (const Gk_Pt& p : points)
    if (!std::isfinite(p.x()) || !std::isfinite(p.y()) || !std::isfinite(p.z())) return false;
  return true;
}

using DxfFarNumbersTest = DxfTest;

// The records' numbers times `s` (a length or a place; ratios, angles and
// bulges stay). Each curve is large enough near the origin to take its most
// points, so that it takes as many at any scale.
std::string Records(double s) {
  auto n = [s](double v) { return Exact(v * s); };
  return "0 CIRCLE|10 " + n(3) + "|20 " + n(-4) + "|40 " + n(100) +
         "|0 ARC|10 " + n(-5) + "|20 " + n(7) + "|40 " + n(100) + "|50 20|51 250" +
         "|0 ELLIPSE|10 " + n(30) + "|20 " + n(-20) + "|11 " + n(60) + "|21 " + n(80) +
         "|40 0.4|41 0.5|42 5" +
         "|0 LWPOLYLINE|90 3|10 0|20 0|42 0.7|10 " + n(100) + "|20 " + n(50) + "|42 -1.5|10 " +
         n(150) + "|20 0" + "|0 TEXT|10 " + n(10) + "|20 " + n(10) + "|40 " + n(40) + "|1 AB" +
         "|0 INSERT|2 R|10 " + n(-50) + "|20 " + n(60) + "|41 " + n(1) + "|42 " + n(2) +
         "|50 30";
}

// Every record's polyline at 1e160 and at 1e301 is the polyline the record
// makes near the origin, scaled: arcs, circles, ellipses, bulges, text
// heights and block scales (the lengths in them went infinite, and their
// directions zero: NaN points, or an arc or bulge flattened to its chord).
TEST_F(DxfFarNumbersTest, CurvesFarOutAreTheNearCurvesScaled) {
  const std::string block = "0 BLOCK|2 R|10 0|20 0|0 CIRCLE|10 0|20 0|40 80|0 ENDBLK";
  const std::vector<Dw_Drawable*> near_entities = Import(DxfFile(Records(1), "", block), true, true);
  ASSERT_EQ(module.m_report.outcome, ReadOutcome::kRead);
  std::vector<std::vector<Gk_Pt>> near;
  for (Dw_Drawable* e : near_entities) near.push_back(Distinct(Points(e), 1e-9));
  ASSERT_GT(near.size(), 6u);
  for (double scale : {0x1p530, 0x1p1000}) {
    SCOPED_TRACE(scale);
    ClearDrawing();
    const std::vector<Dw_Drawable*> far = Import(DxfFile(Records(scale), "", block), true, true);
    EXPECT_EQ(module.m_report.outcome, ReadOutcome::kRead);
    ASSERT_EQ(far.size(), near.size());
    for (std::size_t i = 0; i < far.size(); ++i) {
      const std::vector<Gk_Pt> f = Distinct(Points(far[i]), 1e-9 * scale);
      ASSERT_EQ(f.size(), near[i].size()) << i;
      for (std::size_t k = 0; k < f.size(); ++k) {
        ASSERT_NEAR(f[k].x() / scale, near[i][k].x(), 1e-9) << i << " " << k;
        ASSERT_NEAR(f[k].y() / scale, near[i][k].y(), 1e-9) << i << " " << k;
      }
    }
  }
}

// The short files of one fitted spline and one ellipse with a point at
// 1e160 import their curves: the spline through its fit points, the
// ellipse on its axes, every point a number.
TEST_F(DxfFarNumbersTest, TheSplineAndEllipseOfAFarPointImport) {
  const std::vector<Dw_Drawable*> spline =
      Import(DxfFile("0 SPLINE|8 0|74 3|11 0|21 0|11 1e160|21 0|11 2e160|21 1e159"));
  EXPECT_EQ(module.m_report.outcome, ReadOutcome::kRead);
  ASSERT_EQ(spline.size(), 1u);
  const std::vector<Gk_Pt> s = Points(spline[0]);
  ASSERT_GT(s.size(), 2u);
  EXPECT_TRUE(AllFinite(s));
  for (const Gk_Pt& fit : {Gk_Pt(0, 0, 0), Gk_Pt(1e160, 0, 0), Gk_Pt(2e160, 1e159, 0)}) {
    const bool passes = std::any_of(s.begin(), s.end(), [&fit](const Gk_Pt& p) {
      return Distance(p, fit) <= 1e-9 * 2e160;
    });
    EXPECT_TRUE(passes) << fit.x();
  }

  ClearDrawing();
  const std::vector<Dw_Drawable*> ellipse = Import(DxfFile("0 ELLIPSE|8 0|11 1e160|40 0.5"));
  EXPECT_EQ(module.m_report.outcome, ReadOutcome::kRead);
  ASSERT_EQ(ellipse.size(), 1u);
  const std::vector<Gk_Pt> e = Points(ellipse[0]);
  ASSERT_GT(e.size(), 100u);
  for (const Gk_Pt& p : e) {
    // On the ellipse of semi-axes 1e160 and 5e159 about the origin.
    const double u = p.x() / 1e160, v = p.y() / 5e159;
    ASSERT_NEAR(u * u + v * v, 1.0, 1e-9) << p.x() << " " << p.y();
  }
}

// What the file's numbers carry past the largest double is left out, and
// the person is told how many objects were; the rest is read and selected.
TEST_F(DxfFarNumbersTest, CurvesPastTheLargestNumberAreLeftOutAndTold) {
  const std::string block = "0 BLOCK|2 P|10 0|20 0|0 LINE|10 0|20 0|11 1e10|21 0|0 ENDBLK";
  const std::vector<Dw_Drawable*> added = Import(
      DxfFile("0 LINE|10 0|20 0|11 10|21 0"
              "|0 ELLIPSE|10 1e308|20 0|11 1e308|21 0|40 0.5"
              "|0 INSERT|2 P|10 0|20 0|41 1e300|42 1e300"
              "|0 CIRCLE|10 0|20 0|40 5",
              "", block),
      true, true);
  EXPECT_EQ(module.m_report.outcome, ReadOutcome::kDamaged);
  EXPECT_EQ(module.m_report.text_id, 0);
  EXPECT_EQ(module.m_report.detail_id, report_text::kObjectsOutOfRange);
  EXPECT_THAT(module.m_report.detail_args, ::testing::ElementsAre("2"));
  ASSERT_EQ(added.size(), 2u);
  EXPECT_EQ(op->selection().count(), 2);
  for (Dw_Drawable* e : added) EXPECT_TRUE(AllFinite(Points(e)));
  EXPECT_EQ(Points(added[0]).size(), 2u);    // the line
  EXPECT_GT(Points(added[1]).size(), 10u);  // the circle
}

// Where every reader hands its entities to the drawing: what is not finite
// is deleted, the rest goes in in order, and the report counts what went,
// unless it already says something else (which the person hears first) or
// that the read was stopped.
TEST_F(DxfFarNumbersTest, TheHandOverKeepsOutWhatIsNotFinite) {
  auto make = [](Gk_Pt a, Gk_Pt b) {
    auto* l = new Dw_Lines(2);
    l->points()[0] = a;
    l->points()[1] = b;
    l->build_draw();
    return l;
  };
  const double nan = std::nan("");
  struct Case {
    ReadReport before;
    ReadOutcome outcome;
    int detail;
  };
  ReadReport damaged = ReadReport::DamagedAtLine(7, "File data error: a group outside a section");
  damaged.Tell(32933, 35191);
  const Case cases[] = {
      {ReadReport::Read(), ReadOutcome::kDamaged, report_text::kObjectsOutOfRange},
      {damaged, ReadOutcome::kDamaged, 35191},
      {ReadReport::Aborted(), ReadOutcome::kAborted, 0},
  };
  for (const Case& c : cases) {
    ClearDrawing();
    Dw_Lines* sound = make({0, 0, 0}, {1, 1, 0});
    Dw_Lines* later = make({2, 0, 0}, {3, 1, 0});
    ReadReport report = c.before;
    {
      DetachedEntities made;
      made.Add(make({0, 0, 0}, {nan, 1, 0}));
      made.Add(sound);
      made.Add(new Dw_Point(Gk_Pt(HUGE_VAL, 0, 0)));
      made.Add(make({0, 0, -HUGE_VAL}, {1, 0, 0}));
      made.Add(later);
      made.Commit(*op, report);
    }
    std::vector<Dw_Object*> in;
    for (Dw_Object* o = op->drawing()->object_list().get_head(); o != nullptr; o = o->next())
      in.push_back(o);
    EXPECT_THAT(in, ::testing::ElementsAre(sound, later));
    EXPECT_EQ(op->selection().count(), 2);
    EXPECT_EQ(report.outcome, c.outcome);
    EXPECT_EQ(report.detail_id, c.detail);
    if (c.detail == report_text::kObjectsOutOfRange) {
      EXPECT_THAT(report.detail_args, ::testing::ElementsAre("3"));
    }
    if (c.outcome == ReadOutcome::kDamaged) {
      EXPECT_THAT(report.message, ::testing::HasSubstr("3 objects left out"));
    }
  }
}

}  // namespace
