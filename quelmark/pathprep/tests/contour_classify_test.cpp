// Outer contour or hole: the parity written into slot 9 against an
// independent geometry library, and when a classification is redone.
#include <gtest/gtest.h>

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>

#include "order_fixture.h"

namespace {

namespace bg = boost::geometry;
using BPoint = bg::model::d2::point_xy<double>;
using BPolygon = bg::model::polygon<BPoint, true, true>;

// Builds a Boost polygon from the ring's points; bg::correct closes it and turns it to the
// clockwise order the polygon type declares, so bg::within answers the same whichever way the ring
// was drawn.
BPolygon to_polygon(Ring const& r) {
  BPolygon poly;
  for (Gk_Pt const& p : r) bg::append(poly.outer(), BPoint(p.x(), p.y()));
  bg::correct(poly);
  return poly;
}

// The order reads its drawing, its layer uses and the reclassify flag from `src`, which each test
// fills before calling ClassifyContours.
class ClassifyTest : public NestTest {
 protected:
  ClassifyTest() { order.SetSource(&src); }
  FakeOrderSource src;
  Parts parts;
  CPathOrder order;
};

TEST_F(ClassifyTest, NestedSquaresAndCircleAlternateOuterAndHole) {
  src.use_vector(2, 2);
  src.use_vector(3, 1);  // engraving: not classified
  Dw_Lines* outer = parts.square(0, 0, 100, 2);
  Dw_Lines* inner = parts.square(20, 20, 60, 2);
  Dw_Lines* circle = parts.contour(polygon_ring(50, 50, 10, 64), 2);
  Dw_Lines* engraved = parts.square(30, 30, 5, 3);
  engraved->user_data()[9] = 7;
  // The drawing lists the contours out of nesting order: the circle inside `inner` comes first and
  // `outer` last.
  src.drawing = {circle, inner, engraved, outer};
  ASSERT_TRUE(order.ClassifyContours());
  EXPECT_EQ(outer->user_data()[9], 0);
  EXPECT_EQ(inner->user_data()[9], 1);
  EXPECT_EQ(circle->user_data()[9], 0);
  EXPECT_EQ(engraved->user_data()[9], 7);
  EXPECT_FALSE(src.reclassify);

  // Valid and asked again: nothing is redone until an edit sets the flag or
  // the layer-by-layer option changes.
  inner->user_data()[9] = 5;
  // The hand-set 5 survives this call, which shows a valid classification is not computed again.
  ASSERT_TRUE(order.ClassifyContours());
  EXPECT_EQ(inner->user_data()[9], 5);
  src.global.Lay = false;
  ASSERT_TRUE(order.ClassifyContours());
  EXPECT_EQ(inner->user_data()[9], 1);
  EXPECT_EQ(engraved->user_data()[9], 0) << "without layers every contour is one set: an island";
  inner->user_data()[9] = 5;
  src.reclassify = true;
  ASSERT_TRUE(order.ClassifyContours());
  EXPECT_EQ(inner->user_data()[9], 1);
}

TEST_F(ClassifyTest, NoUsedLayersIsNoClassification) {
  src.drawing = {parts.square(0, 0, 10, 2)};
  EXPECT_FALSE(order.ClassifyContours());
}

TEST_F(ClassifyTest, RandomNestedSetsMatchAnIndependentContainmentCount) {
  for (unsigned seed : {3u, 17u, 101u, 2024u}) {
    SCOPED_TRACE(seed);
    NestedSet const set = random_nested_set(seed, 12, 3);
    FakeOrderSource s;
    s.use_vector(2, 2);
    Parts p;
    std::vector<Dw_Lines*> contours;
    for (Ring const& r : set.rings) contours.push_back(p.contour(r, 2));
    // The drawing lists the rings in reverse, so containment cannot follow from the order of the
    // list.
    s.drawing.assign(contours.rbegin(), contours.rend());
    CPathOrder o(&s);
    ASSERT_TRUE(o.ClassifyContours());
    std::vector<BPolygon> polys;
    for (Ring const& r : set.rings) polys.push_back(to_polygon(r));
    for (size_t i = 0; i < set.rings.size(); ++i) {
      int around = 0;
      for (size_t k = 0; k < set.rings.size(); ++k) {
        if (k == i) continue;
        // Ring k counts as around ring i only when every vertex of i lies within k; bg::within is
        // false for a point on k's boundary.
        bool all = true;
        for (Gk_Pt const& v : set.rings[i])
          all = all && bg::within(BPoint(v.x(), v.y()), polys[k]);
        around += all ? 1 : 0;
      }
      // With three levels, a ring held by two others expects 0 and one held by one other expects
      // 1.
      EXPECT_EQ(contours[i]->user_data()[9], around % 2) << "ring " << i;
    }
  }
}

}  // namespace
