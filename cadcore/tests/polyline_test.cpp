// The bulge polyline: arc flattening, bands of width with mitred joints, its
// keys and copies.
#include "cadcore/curves/polyline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <locale>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>

#include "cadcore/display/draw_nodes.h"
#include "curve_support.h"

namespace {

using std::numbers::pi;

// One vertex: its point, the bulge of the segment it starts, and the start and end widths. Omitted
// fields are 0.
struct PlineV {
  double x, y, bulge = 0, sw = 0, ew = 0;
};

// Creates a polyline sized for vs.size() vertices and fills each slot, z = 0.
std::unique_ptr<Dw_Polyline> make_pline(std::vector<PlineV> const& vs, bool closed = false) {
  std::unique_ptr<Dw_Polyline> p(api_dw_create_polyline(static_cast<int>(vs.size())));
  for (size_t i = 0; i < vs.size(); ++i)
    p->pline_pos()[i] = {Gk_Pt(vs[i].x, vs[i].y, 0), vs[i].bulge, vs[i].sw, vs[i].ew};
  p->closed(closed);
  return p;
}

double polar_of(Gk_Pt const& p, double cx, double cy) {
  return std::atan2(p.y() - cy, p.x() - cx);
}

// Counter-clockwise turn from a to b in [0, 2π).
double ccw_turn(double a, double b) {
  // fmod keeps the sign of b - a, so a negative result is lifted by 2π. For example, a = 3 and b =
  // -3 give fmod(-6, 2π) = -6, then ≈ 0.283.
  double d = std::fmod(b - a, 2 * pi);
  return d < 0 ? d + 2 * pi : d;
}

TEST(DwPolyline, ArcsMatchTheReferenceTable) {
  std::ifstream in(std::string(QUELMARK_TEST_DATA) + "/bulge_arcs.txt");
  ASSERT_TRUE(in) << "missing table";
  std::string line;
  int rows = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream row(line);
    // The classic locale makes the decimal point parse the same whatever the global locale is.
    row.imbue(std::locale::classic());
    double x0, y0, x1, y1, b, cx, cy, r, a0, a1;
    // Each row holds both ends, the bulge, then the expected centre, radius, start angle and end
    // angle.
    ASSERT_TRUE(row >> x0 >> y0 >> x1 >> y1 >> b >> cx >> cy >> r >> a0 >> a1) << line;
    SCOPED_TRACE(line);
    ++rows;
    auto p = make_pline({{x0, y0, b}, {x1, y1}});
    p->build_draw();
    Gk_Pt_Set const& c = p->segment_set();
    ASSERT_GE(c.count(), 4);
    // The tolerance grows with the radius, 1e-9·(1 + r), so large arcs are judged relatively.
    expect_near_xy(c[0], x0, y0, 1e-9 * (1 + r));
    expect_near_xy(c[c.count() - 2], x1, y1, 1e-9 * (1 + r));  // arc end
    expect_near_xy(c[c.count() - 1], x1, y1, 0.0);             // then the vertex itself
    double const sweep = ccw_turn(a0, a1);
    for (int i = 0; i + 1 < c.count(); ++i) {
      // Every point except the final vertex copy lies on the circle within the sweep from a0. The
      // 2π - 1e-9 bound lets a point rounded just before a0 pass.
      EXPECT_NEAR(std::hypot(c[i].x() - cx, c[i].y() - cy), r, 1e-9 * (1 + r)) << i;
      double const along = ccw_turn(a0, polar_of(c[i], cx, cy));
      EXPECT_TRUE(along <= sweep + 1e-9 || along >= 2 * pi - 1e-9)
          << "point " << i << " off the arc";
    }
    // Points run from the first vertex to the second: counter-clockwise for
    // a positive bulge, clockwise for a negative one.
    double const turn = ccw_turn(polar_of(c[0], cx, cy), polar_of(c[1], cx, cy));
    // Compares two booleans: whether the first step turns less than half a turn counter-clockwise,
    // and whether the bulge is positive.
    EXPECT_EQ(turn<pi, b> 0);
  }
  // The reference table holds exactly 55 rows.
  EXPECT_EQ(rows, 55);
}

TEST(DwPolyline, HalfCirclesOfBulgeOne) {
  for (double b : {1.0, -1.0}) {
    SCOPED_TRACE(b);
    auto p = make_pline({{0, 0, b}, {10, 0}});
    p->build_draw();
    Gk_Pt_Set const& c = p->segment_set();
    ASSERT_EQ(c.count(), 101) << "100 arc points, then the second vertex again";
    expect_near_xy(c[99], 10, 0, 1e-9);
    expect_near_xy(c[100], 10, 0, 0.0);
    // Bulge 1 turns counter-clockwise: the half circle below the chord.
    Gk_Pt const& mid = c[50];
    // c[50] is the arc's middle point, 5 from the centre (5,0). For bulge 1 its y is below -4.9,
    // and for -1 above 4.9.
    EXPECT_NEAR(std::hypot(mid.x() - 5, mid.y()), 5, 1e-9);
    EXPECT_LT(b * mid.y(), -4.9);
  }
}

TEST(DwPolyline, ArcPointsByLength) {
  struct Case {
    double length;
    int points;
  };
  // Short arcs get a hundred points; then one per tenth, then one per half
  // unit from 30 on, capped at 100 and at 200 for the longest.
  std::vector<Case> const cases = {{0.15, 100}, {0.25, 3}, {2.0, 21},   {5.0, 40},
                                   {9.6, 49},   {12, 100}, {15.7, 100}, {25, 200}};
  for (Case const& c : cases) {
    SCOPED_TRACE(c.length);
    // A half circle of length L has radius L/π, so its chord is 2L/π.
    double const chord = 2 * c.length / pi;  // a half circle of that length
    auto p = make_pline({{0, 0, 1}, {chord, 0}});
    p->build_draw();
    // The set holds the arc points plus the repeated second vertex, hence the + 1.
    EXPECT_EQ(p->segment_set().count(), c.points + 1);
  }
}

TEST(DwPolyline, FlatteningOfOpenAndClosedPolylines) {
  // A closed polyline of straight segments ends by repeating its first vertex. edge_New gives the
  // same points.
  auto triangle = make_pline({{0, 0}, {10, 0}, {10, 10}}, true);
  triangle->build_draw();
  EXPECT_EQ(xy(triangle->segment_set()), (XYs{{0, 0}, {10, 0}, {10, 10}, {0, 0}}));
  EXPECT_EQ(xy(triangle->edge_New()), xy(triangle->segment_set()));

  auto open = make_pline({{0, 0}, {10, 0}, {10, 10, 1}});
  open->build_draw();
  EXPECT_EQ(xy(open->segment_set()), (XYs{{0, 0}, {10, 0}, {10, 10}}))
      << "an open polyline's last bulge has nothing to run to";

  // The first segment is straight, so its two vertices come first. The bulge-1 arc from (10,0)
  // then closes back to (0,0).
  auto closed = make_pline({{0, 0}, {10, 0, 1}}, true);
  closed->build_draw();
  Gk_Pt_Set const& c = closed->segment_set();
  ASSERT_EQ(c.count(), 101);
  EXPECT_EQ(xy(Gk_Pt_Set(2, c.points())), (XYs{{0, 0}, {10, 0}}));
  expect_near_xy(c[100], 0, 0, 1e-9);  // the closing arc back to vertex 0
  EXPECT_GT(c[50].y(), 4.9) << "counter-clockwise from (10,0) to (0,0) runs above";

  auto single = make_pline({{1, 1}});
  // The set is seeded with (7,7) to show that building one vertex leaves it as it was.
  single->segment_set().init(1, pts({{7, 7}}).data());
  single->build_draw();
  EXPECT_EQ(xy(single->segment_set()), (XYs{{7, 7}})) << "one vertex builds nothing";

  auto degenerate = make_pline({{3, 3, 1}, {3, 3}});
  degenerate->build_draw();
  EXPECT_EQ(xy(degenerate->segment_set()), (XYs{{3, 3}, {3, 3}})) << "no arc on a zero chord";
}

Gk_Pt_Sets const& band_of(Dw_Polyline& p) {
  // If the node is not a Dw_Draw_Lines_Sets, the expectation fails and a static empty set is
  // returned, so callers never dereference null.
  auto* node = dynamic_cast<Dw_Draw_Lines_Sets*>(p.draw_node());
  EXPECT_NE(node, nullptr);
  static Gk_Pt_Sets const empty;
  return node != nullptr ? *node : empty;
}

XYs band_run(Gk_Pt_Sets const& s, int r) {
  XYs out;
  // vals()[r] is the number of points in run r.
  for (unsigned long i = 0; i < s.vals()[r]; ++i)
    out.emplace_back(s.get_point(r, static_cast<int>(i)).x(),
                     s.get_point(r, static_cast<int>(i)).y());
  return out;
}

TEST(DwPolyline, GlobalWidthMakesAFilledBandAroundTheCentreLine) {
  auto p = make_pline({{0, 0}, {10, 0}});
  // The global width is written into each vertex's start and end widths. A width of 2 puts the
  // band's edges one unit either side of the centre line, closed back to its first corner.
  p->global_width(2);
  p->build_draw();
  EXPECT_EQ(p->pline_pos()[0].start_width, 2);
  EXPECT_EQ(p->pline_pos()[1].end_width, 2);
  EXPECT_EQ(xy(p->segment_set()), (XYs{{0, 0}, {10, 0}}));
  Gk_Pt_Sets const& b = band_of(*p);
  EXPECT_TRUE(b.is_filled());
  ASSERT_EQ(b.ptset_count(), 1u);
  EXPECT_EQ(band_run(b, 0), (XYs{{0, -1}, {10, -1}, {10, 1}, {0, 1}, {0, -1}}));
  // The extents come from the centre line, so a band reaching y = 1 leaves lt().y() at 0.
  EXPECT_EQ(p->rect().lt().y(), 0) << "extents are the centre line's";

  // A vertex width of its own is kept; segments without width stay lines.
  auto mixed = make_pline({{0, 0, 0, 0, 4}, {10, 0}, {20, 0}});
  mixed->build_draw();
  Gk_Pt_Sets const& m = band_of(*mixed);
  ASSERT_EQ(m.ptset_count(), 2u);
  EXPECT_EQ(band_run(m, 0), (XYs{{0, 0}, {10, -2}, {10, 2}, {0, 0}, {0, 0}}));
  EXPECT_EQ(band_run(m, 1), (XYs{{10, 0}, {20, 0}}));

  auto thin = make_pline({{0, 0}, {10, 0}});
  thin->build_draw();
  EXPECT_EQ(thin->draw_node(), nullptr) << "no width, plain line type: no node";
}

TEST(DwPolyline, BandWidthRampsAlongAnArc) {
  // The arc is cut into 100 straight pieces, each with bulge 0. The width ramps by 2 / 100 = 0.02
  // per piece, from 0 to 2.
  auto p = make_pline({{0, 0, 1, 0, 2}, {10, 0}});
  std::vector<Dw_Pline_Pos> flat;
  p->convert_arc_2_lines(p->pline_pos()[0], p->pline_pos()[1], flat);
  ASSERT_EQ(flat.size(), 100u);
  EXPECT_EQ(flat[0].start_width, 0.0);
  EXPECT_DOUBLE_EQ(flat[0].end_width, 0.02);
  EXPECT_DOUBLE_EQ(flat[99].end_width, 2.0);
  EXPECT_EQ(flat[50].bulge, 0.0);
}

TEST(DwPolyline, MitredJoints) {
  // A 90-degree turn at (10,0) with width 2: both bands meet at the outer mitre (11,-1) and the
  // inner one (9,1).
  auto corner = make_pline({{0, 0, 0, 2, 2}, {10, 0, 0, 2, 2}, {10, 10}});
  corner->build_draw();
  Gk_Pt_Sets const& c = band_of(*corner);
  ASSERT_EQ(c.ptset_count(), 2u);
  // The outer corners of both bands meet at (11, -1), the inner ones at (9, 1).
  EXPECT_EQ(band_run(c, 0), (XYs{{0, -1}, {11, -1}, {9, 1}, {0, 1}, {0, -1}}));
  EXPECT_EQ(band_run(c, 1), (XYs{{11, -1}, {11, 10}, {9, 10}, {9, 1}, {11, -1}}));

  // Doubling straight back gives no mitre, so each band stays its own rectangle.
  auto back = make_pline({{0, 0, 0, 2, 2}, {10, 0, 0, 2, 2}, {0, 0}});
  back->build_draw();
  Gk_Pt_Sets const& b = band_of(*back);
  ASSERT_EQ(b.ptset_count(), 2u);
  EXPECT_EQ(band_run(b, 0), (XYs{{0, -1}, {10, -1}, {10, 1}, {0, 1}, {0, -1}})) << "left open";
  EXPECT_EQ(band_run(b, 1), (XYs{{10, 1}, {0, 1}, {0, -1}, {10, -1}, {10, 1}}));
}

TEST(DwPolyline, ReflectionTurnsTheBulgesRound) {
  auto p = make_pline({{0, 0, 1}, {10, 0, -0.5}, {20, 0}});
  // The reflection flips the sign of each bulge, so the arcs keep their mirrored side.
  p->translate(reflect_transf(Gk_Vec(0, 1, 0)), 1);
  EXPECT_EQ(p->pline_pos()[0].bulge, -1);
  EXPECT_EQ(p->pline_pos()[1].bulge, 0.5);
  p->build_draw();
  EXPECT_GT(p->segment_set()[50].y(), 4.9) << "the arc stays on the mirrored side";
  // A plain move changes the points only: vertex 2 goes from (20,0) to (21,0).
  p->translate(translate_transf(Gk_Vec(1, 0, 0)), 1);
  EXPECT_EQ(p->pline_pos()[0].bulge, -1) << "a move keeps them";
  expect_near_xy(p->pline_pos()[2].pt, 21, 0, 0.0);
}

TEST(DwPolyline, Keys) {
  auto p = make_pline({{0, 0}, {3, 0}, {3, 4}}, true);
  p->global_width(0.5);
  p->build_draw();
  // Positive keys index vertices directly, while -1 and -2 give the first and last vertex. Index 3
  // and beyond are past the three vertices and return (0,0).
  expect_near_xy(p->get_point(1), 3, 0, 0.0);
  expect_near_xy(p->get_point(-1), 0, 0, 0.0);
  expect_near_xy(p->get_point(-2), 3, 4, 0.0);
  expect_near_xy(p->get_point(3), 0, 0, 0.0);  // past the last vertex
  expect_near_xy(p->get_point(1 << 30), 0, 0, 0.0);
  // -100 gives the perimeter 3 + 4 + 5 = 12, and -101 the area 3·4/2 = 6. -105 gives the global
  // width, and -204 the vertex count.
  EXPECT_DOUBLE_EQ(p->get_real(-100), 12.0) << "of the closed contour";
  EXPECT_DOUBLE_EQ(p->get_real(-101), 6.0);
  EXPECT_EQ(p->get_real(-105), 0.5);
  EXPECT_EQ(p->get_int(-204), 3);

  double const width = p->general().width();
  p->set_real(-105, 3);
  p->set_real(-124, width + 1);
  EXPECT_EQ(p->global_width(), 0.5) << "set_real changes nothing";
  EXPECT_EQ(p->general().width(), width);

  p->pline_pos()[1].pt.set_z(7);
  // set_point keeps the vertex's own z (7 here) and changes x and y only. Index 3 is ignored, and
  // the flattened set is not rebuilt.
  p->set_point(1, Gk_Pt(5, 5, 1));
  p->set_point(-1, Gk_Pt(-1, -1, 0));
  p->set_point(-2, Gk_Pt(9, 9, 0));
  p->set_point(3, Gk_Pt(8, 8, 0));  // no such vertex
  EXPECT_EQ(p->pline_pos()[1].pt.z(), 7) << "z is kept";
  expect_near_xy(p->pline_pos()[1].pt, 5, 5, 0.0);
  expect_near_xy(p->pline_pos()[0].pt, -1, -1, 0.0);
  expect_near_xy(p->pline_pos()[2].pt, 9, 9, 0.0);
  EXPECT_EQ(p->segment_set()[1].x(), 3) << "no rebuild";

  // A polyline without vertices answers zero for these keys and ignores set_point.
  Dw_Polyline none;
  EXPECT_EQ(none.get_real(-100), 0.0);
  expect_near_xy(none.get_point(-2), 0, 0, 0.0);
  none.set_point(-1, Gk_Pt(1, 1, 0));
}

TEST(DwPolyline, PickVertexThenContour) {
  auto p = make_pline({{0, 0, 1}, {10, 0}});
  p->build_draw();
  Gk_Pt_List unused;
  Gk_Pt hit;
  int code = 0, index = 0;
  // Within 0.2 of vertex (10,0), the pick snaps to the vertex with code 22. Near the arc's bottom
  // at (5,-5), it hits the contour with code 57. The chord's middle at (5,0) is far from both, so
  // it misses.
  EXPECT_TRUE(p->pick(Gk_Pt(9.9, 0.05, 0), unused, 0.2, hit, code, index));
  EXPECT_EQ(code, 22);
  expect_near_xy(hit, 10, 0, 0.0);
  EXPECT_TRUE(p->pick(Gk_Pt(5, -5.05, 0), unused, 0.2, hit, code, index));
  EXPECT_EQ(code, 57);
  EXPECT_NEAR(hit.y(), -5, 0.01);
  EXPECT_FALSE(p->pick(Gk_Pt(5, 0, 0), unused, 0.2, hit, code, index));
}

TEST(DwPolyline, CopiesAndGrowth) {
  auto p = make_pline({{0, 0, 0.5, 1, 2}, {10, 0}, {10, 10}}, true);
  p->global_width(0.25);
  p->fittype(3);
  Dw_Object* copy = nullptr;
  // With a null target, copy_to makes a new polyline, owned by the caller here, with its own
  // vertex array.
  ASSERT_TRUE(p->copy_to(copy));
  std::unique_ptr<Dw_Object> owned(copy);
  auto* c = static_cast<Dw_Polyline*>(copy);
  EXPECT_TRUE(c->closed());
  EXPECT_EQ(c->count(), 3u);
  EXPECT_EQ(c->fittype(), 3);
  EXPECT_EQ(c->global_width(), 0.25);
  EXPECT_EQ(c->pline_pos()[0].bulge, 0.5);
  EXPECT_EQ(c->pline_pos()[0].end_width, 2);
  EXPECT_NE(c->pline_pos(), p->pline_pos());

  // A smaller target grows to hold every vertex, a larger one loses its
  // extra ones; both take the flags.
  auto small = make_pline({{5, 5}});
  Dw_Object* t = small.get();
  ASSERT_TRUE(p->copy_to(t));
  ASSERT_EQ(small->count(), 3u);
  expect_near_xy(small->pline_pos()[2].pt, 10, 10, 0.0);
  EXPECT_TRUE(small->closed());
  EXPECT_EQ(small->fittype(), 3);
  auto large = make_pline({{1, 1}, {2, 2}, {3, 3}, {4, 4}});
  t = large.get();
  ASSERT_TRUE(p->copy_to(t));
  ASSERT_EQ(large->count(), 3u);
  expect_near_xy(large->pline_pos()[2].pt, 10, 10, 0.0);

  Dw_Polyline grown;
  // get_new_pline_pos appends a zeroed vertex and returns it. The first vertex's point survives
  // the second append.
  Dw_Pline_Pos& first = grown.get_new_pline_pos();
  first.pt = Gk_Pt(1, 2, 0);
  Dw_Pline_Pos& second = grown.get_new_pline_pos();
  EXPECT_EQ(grown.count(), 2u);
  EXPECT_EQ(second.bulge, 0.0);
  expect_near_xy(grown.pline_pos()[0].pt, 1, 2, 0.0);

  // is_have_width holds once any vertex width is non-zero.
  EXPECT_FALSE(make_pline({{0, 0}, {1, 0}})->is_have_width());
  EXPECT_TRUE(make_pline({{0, 0, 0, 0, 0.1}, {1, 0}})->is_have_width());
  // A polyline can be created with no vertices at all.
  std::unique_ptr<Dw_Polyline> empty(api_dw_create_polyline(0));
  EXPECT_EQ(empty->count(), 0u);
  EXPECT_EQ(empty->object_id(), Dw_Object::kPolyline);
}

}  // namespace
