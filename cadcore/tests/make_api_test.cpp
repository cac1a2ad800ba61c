// Detached entities made or refilled by the make functions, and the list
// helpers beside them.
#include "cadcore/api/make_entities.h"

#include <gtest/gtest.h>

#include <memory>
#include <numbers>
#include <string>

#include "cadcore/curves/bspline.h"
#include "cadcore/curves/circle.h"
#include "cadcore/curves/ellipse.h"
#include "cadcore/curves/line.h"
#include "cadcore/curves/lines.h"
#include "cadcore/curves/point_entity.h"
#include "cadcore/curves/solid.h"
#include "cadcore/entities/group.h"
#include "cadcore/entities/image.h"
#include "curve_support.h"
#include "geomkit/planar/edge.h"
#include "test_support.h"

namespace {

// Half-circle arcs are checked against this value as their end angle, in radians.
constexpr double kMakePi = std::numbers::pi;

// The fixture supplies the context; the first test checks that its entity list stays empty after a
// make call, so made entities are detached.
class DwMakeApi : public ContextTest {};

TEST_F(DwMakeApi, LinesAreMadeOrRefilled) {
  Dw_Line* line = nullptr;
  api_dw_make_line(line, Gk_Pt(1, 1, 0), Gk_Pt(1, 1, 0));
  ASSERT_NE(line, nullptr);  // a zero-length line, no error
  // The caller owns what a make function allocates, so each made entity is handed to a unique_ptr
  // here.
  std::unique_ptr<Dw_Line> owned(line);
  api_dw_make_line(line, Gk_Pt(0, 0, 0), Gk_Pt(2, 0, 0));
  EXPECT_EQ(line, owned.get());
  EXPECT_EQ(line->end().x(), 2.0);
  EXPECT_TRUE(entities().is_empty());

  Dw_Lines* lines = nullptr;
  Gk_Pt_List empty;
  // An empty list and a null array with a count both fail, and neither allocates, so the pointer
  // is still null afterwards.
  EXPECT_FALSE(api_dw_make_lines(lines, empty));
  EXPECT_FALSE(api_dw_make_lines(lines, nullptr, 3));
  EXPECT_EQ(lines, nullptr);
  Gk_Pt_List square = pt_list(kSquare);
  ASSERT_TRUE(api_dw_make_lines(lines, square));
  std::unique_ptr<Dw_Lines> owned_lines(lines);
  EXPECT_EQ(xy(lines->segment_set()), kSquare);

  // Refilled with a lead-in: contour and path are the new points, the lead
  // stays stored until the path is rebuilt.
  ASSERT_TRUE(lines->SetStartAndEndEdge(pt_list({{-2, 0}, {0, 0}}), Gk_Pt_List()));
  // The triangle repeats its first point to close, which makes 4 points; the const_cast is needed
  // only because the array overload takes a non-const pointer.
  std::vector<Gk_Pt> const tri = pts({{0, 0}, {5, 0}, {0, 5}, {0, 0}});
  ASSERT_TRUE(api_dw_make_lines(lines, const_cast<Gk_Pt*>(tri.data()), 4));
  EXPECT_EQ(xy(lines->segment_set()), (XYs{{0, 0}, {5, 0}, {0, 5}, {0, 0}}));
  // Right after the refill the path is just the new points, even though a lead-in is still stored.
  EXPECT_EQ(xy(lines->edge_New()), (XYs{{0, 0}, {5, 0}, {0, 5}, {0, 0}}));
  EXPECT_EQ(lines->start_edge().count(), 2);
  // Rebuilding puts the stored lead-in in front of the path, so its first point becomes the
  // lead-in's start at x = -2.
  EXPECT_TRUE(lines->UpEdgeNew());
  EXPECT_EQ(lines->edge_New()[0].x(), -2.0);

  Dw_Solid* solid = nullptr;
  // A solid refuses an empty list in the same way that lines do.
  EXPECT_FALSE(api_dw_make_solid(solid, empty));
  ASSERT_TRUE(api_dw_make_solid(solid, square));
  std::unique_ptr<Dw_Solid> owned_solid(solid);
  EXPECT_EQ(solid->count(), 5);
}

TEST_F(DwMakeApi, CirclesKeepNegativeRadiiAndRefuseTinyOnes) {
  Dw_Circle* circle = nullptr;
  // A radius of 1e-7 is too small and is refused, while -5 is accepted and stored with its sign.
  // The check therefore looks at the size, not the sign.
  EXPECT_FALSE(api_dw_make_circle(circle, Gk_Pt(), 1e-7));
  EXPECT_EQ(circle, nullptr);
  ASSERT_TRUE(api_dw_make_circle(circle, Gk_Pt(1, 1, 0), -5));
  std::unique_ptr<Dw_Circle> owned(circle);
  EXPECT_EQ(circle->radius(), -5.0);
  // A failed refill leaves the existing circle as it was, which keeps radius -5.
  EXPECT_FALSE(api_dw_make_circle(circle, Gk_Pt(), -1e-7));
  EXPECT_EQ(circle->radius(), -5.0);

  // Three collinear points have no circle through them, so this call fails and the circle is not
  // changed.
  EXPECT_FALSE(api_dw_make_circle_3pt(circle, Gk_Pt(0, 0, 0), Gk_Pt(1, 0, 0), Gk_Pt(2, 0, 0)));
  // These three points lie on the unit circle about the origin, so the refill gives centre (0,0)
  // and radius 1 in the same object.
  ASSERT_TRUE(api_dw_make_circle_3pt(circle, Gk_Pt(1, 0, 0), Gk_Pt(0, 1, 0), Gk_Pt(-1, 0, 0)));
  EXPECT_EQ(circle, owned.get());
  expect_near_xy(circle->center(), 0, 0);
  EXPECT_NEAR(circle->radius(), 1.0, 1e-12);
}

TEST_F(DwMakeApi, SplinesAreMadeOnceFromFitPoints) {
  Gk_Pt_List empty;
  Dw_Bspline* spline = nullptr;
  EXPECT_FALSE(api_dw_make_spline(spline, empty));
  EXPECT_EQ(spline, nullptr);
  Gk_Pt_List fit;
  fit.add_tail(Gk_Pt(0, 0, 0));
  fit.add_tail(Gk_Pt(5, 5, 0));
  fit.add_tail(Gk_Pt(10, 0, 0));
  ASSERT_TRUE(api_dw_make_spline(spline, fit));
  std::unique_ptr<Dw_Bspline> owned(spline);
  // Degree 3 and a fit tolerance of 0 are the values the maker sets; the three fit points are kept
  // in order.
  EXPECT_EQ(spline->degree(), 3);
  EXPECT_EQ(spline->fittol(), 0.0);
  ASSERT_EQ(spline->fitpts().count(), 3);
  EXPECT_EQ(spline->fitpts()[1].x(), 5.0);
  // A spline that exists keeps its points.
  fit.add_tail(Gk_Pt(20, 0, 0));
  // Called with a spline that already exists, the maker still reports success but adds no fit
  // points, so the count stays at 3.
  EXPECT_TRUE(api_dw_make_spline(spline, fit));
  EXPECT_EQ(spline, owned.get());
  EXPECT_EQ(spline->fitpts().count(), 3);
}

TEST_F(DwMakeApi, ArcsThroughThreePointsRunCounterClockwise) {
  struct Case {
    Gk_Pt s, m, e;
  } const cases[] = {
      {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}},
      {{-1, 0, 0}, {0, 1, 0}, {1, 0, 0}},  // bends clockwise: the ends change places
  };
  // Both point orders give start angle 0 and end angle pi. A bend that runs clockwise is stored
  // counter-clockwise by swapping its ends.
  for (auto const& c : cases) {
    Dw_Arc* arc = nullptr;
    api_dw_make_arc_sme(arc, c.s, c.m, c.e);
    ASSERT_NE(arc, nullptr);
    std::unique_ptr<Dw_Arc> owned(arc);
    expect_near_xy(arc->center(), 0, 0);
    EXPECT_NEAR(arc->radius(), 1.0, 1e-12);
    EXPECT_NEAR(arc->start_angle(), 0.0, 1e-12);
    EXPECT_NEAR(arc->end_angle(), kMakePi, 1e-12);

    Dw_Arc* same = nullptr;
    // The sem variant takes the middle point last; the angles must come out exactly equal to the
    // sme result.
    api_dw_make_arc_sem(same, c.s, c.e, c.m);
    std::unique_ptr<Dw_Arc> owned_same(same);
    EXPECT_EQ(same->start_angle(), arc->start_angle());
    EXPECT_EQ(same->end_angle(), arc->end_angle());
  }
  Dw_Arc* none = nullptr;
  // Collinear points give no arc, and the pointer stays null.
  api_dw_make_arc_sme(none, Gk_Pt(0, 0, 0), Gk_Pt(1, 1, 0), Gk_Pt(2, 2, 0));
  EXPECT_EQ(none, nullptr);

  // A set arc: sme leaves it, make_arc refills everything but its end points.
  Dw_Arc* arc = nullptr;
  api_dw_make_arc(arc, Gk_Pt(), 1, 0, kMakePi / 2);
  std::unique_ptr<Dw_Arc> owned(arc);
  // Given an arc that is already set, sme leaves it alone, so the radius stays 1 and not 5.
  api_dw_make_arc_sme(arc, Gk_Pt(5, 0, 0), Gk_Pt(0, 5, 0), Gk_Pt(-5, 0, 0));
  EXPECT_EQ(arc->radius(), 1.0);
  Gk_Pt const end_before = arc->end();
  // This refills centre, radius and angles, but the stored end point only moves at build_draw.
  // From centre (1,1) with radius 2 at angle 1.5 pi, the new end is (1, -1).
  api_dw_make_arc(arc, Gk_Pt(1, 1, 0), 2, kMakePi, 1.5 * kMakePi);
  EXPECT_EQ(arc->radius(), 2.0);
  EXPECT_EQ(arc->end().x(), end_before.x());
  arc->build_draw();
  expect_near_xy(arc->end(), 1, -1);
  api_dw_make_arc_cse(arc, Gk_Pt(), Gk_Pt(0, 3, 0), Gk_Pt(-3, 0, 0), 0.0);  // r 0: nothing
  EXPECT_EQ(arc->radius(), 2.0);
  // With centre at the origin and radius 3, start (0,3) lies at angle pi/2 and end (-3,0) lies at
  // angle pi.
  api_dw_make_arc_cse(arc, Gk_Pt(), Gk_Pt(0, 3, 0), Gk_Pt(-3, 0, 0), 3.0);
  EXPECT_NEAR(arc->start_angle(), kMakePi / 2, 1e-12);
  EXPECT_NEAR(arc->end_angle(), kMakePi, 1e-12);
}

TEST_F(DwMakeApi, ImagesTakeThePictureSizeOrStayEmpty) {
  std::string const png = std::string(QUELMARK_TEST_DATA) + "/pictures/base.png";
  Dw_Image* image = nullptr;
  // The entity's width and height become the decoded picture's pixel size, and its centre is the
  // point given. The format code is checked as 4 for this file.
  EXPECT_TRUE(api_dw_make_image(image, const_cast<char*>(png.c_str()), Gk_Pt(3, 4, 0)));
  std::unique_ptr<Dw_Image> owned(image);
  ASSERT_NE(image->image(), nullptr);
  EXPECT_EQ(image->width(), static_cast<double>(image->image()->GetWidth()));
  EXPECT_EQ(image->height(), static_cast<double>(image->image()->GetHeight()));
  EXPECT_EQ(image->center().x(), 3.0);
  EXPECT_EQ(image->image_format(), 4);

  Dw_Image* missing = nullptr;
  char name[] = "/nonexistent/none.png";
  // A file that cannot be read still gives an entity and reports success; only the picture is
  // null, and the centre is still set.
  EXPECT_TRUE(api_dw_make_image(missing, name, Gk_Pt(1, 1, 0)));
  std::unique_ptr<Dw_Image> owned_missing(missing);
  EXPECT_EQ(missing->image(), nullptr);
  EXPECT_EQ(missing->center().y(), 1.0);
  char metafile[] = "/nonexistent/drawing.WMF";
  EXPECT_TRUE(api_dw_make_image(missing, metafile, Gk_Pt()));
  EXPECT_EQ(missing->width(), 100.0);  // not decoded here: the size stays
}

TEST_F(DwMakeApi, TranslateListMovesPointsWithoutRebuilding) {
  Gk_Void_List none;
  // An empty list is refused, and nothing happens.
  EXPECT_FALSE(api_dw_translate_list(none, translate_transf(Gk_Vec(1, 0, 0))));
  Dw_Circle circle(Gk_Pt(), 1);
  circle.build_draw();
  // The count of drawn points is noted before moving, so the test can show that translating shifts
  // these points rather than rebuilding them.
  int const points = circle.segment_set().count();
  Gk_Void_List list;
  list.add(&circle);
  EXPECT_TRUE(api_dw_translate_list(list, translate_transf(Gk_Vec(10, 0, 0))));
  EXPECT_EQ(circle.center().x(), 10.0);
  EXPECT_EQ(circle.segment_set().count(), points);
  EXPECT_NEAR(circle.segment_set()[0].x(), 10.0, 1e-9);
  EXPECT_TRUE(api_dw_kill_object(&circle));
  EXPECT_TRUE(api_dw_kill_object_list(list));
}

TEST_F(DwMakeApi, CurvesBecomeSegmentsOwnedByTheCaller) {
  auto* circle = new Dw_Circle(Gk_Pt(), 2);
  circle->build_draw();
  auto* line = new Dw_Line(Gk_Pt(0, 0, 0), Gk_Pt(3, 0, 0));
  line->build_draw();
  auto* group = new Dw_Group(line);
  Dw_Point point(Gk_Pt(9, 9, 0));
  Gk_Void_List list;
  list.add(circle);
  list.add(group);
  list.add(&point);
  Gk_Void_List out;
  api_dw_geom_2_segments(list, out);
  // A circle drawn with n points gives n - 1 segments, and the group adds one segment for its
  // line. The point entity adds none.
  ASSERT_EQ(out.count(), circle->segment_set().count() - 1 + 1);
  auto* first = static_cast<Gk_Segment*>(out.first());
  auto* last = static_cast<Gk_Segment*>(out.last());
  EXPECT_EQ(first->parent(), circle);
  EXPECT_EQ(last->parent(), line);
  EXPECT_EQ(last->end().x(), 3.0);
  // The segments belong to the caller and are not part of the drawing, so each one is deleted
  // here.
  for (Gk_Void_Node* n = out.head(); n != nullptr; n = n->next())
    delete static_cast<Gk_Segment*>(n->entity());
  delete circle;
  delete group;  // and the line, its member outside the drawing
}

}  // namespace
