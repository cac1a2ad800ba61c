// The containment tree: the point test, containment of two contours,
// insertion level by level, parity by walking, and the candidate queries.
#include "pathprep/pathorder/contour_nest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "nest_support.h"

namespace {

TEST(PointInContour, BoundaryCountsAsInside) {
  Ring const sq = square_ring(0, 0, 10);
  struct Case {
    double x, y;
    bool inside;
  };
  for (Case c : std::vector<Case>{{5, 5, true},
                                  {-1, 5, false},
                                  {11, 5, false},
                                  {5, 10.5, false},
                                  {10, 5, true},    // on a vertical edge
                                  {0, 3, true},     // on the other one
                                  {5, 0, true},     // on a horizontal edge
                                  {5, 10, true},    // on the top edge
                                  {0, 0, true},     // a corner on a horizontal edge
                                  {10, 10, true}})  // the opposite corner
  {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    EXPECT_EQ(CContourNest::PointInContour(xy(c.x, c.y), sq.data(), 5), c.inside);
  }
  // A concave ring: the notch is outside, its walls are boundary.
  Ring const u = {xy(0, 0), xy(9, 0), xy(9, 9), xy(6, 9), xy(6, 3),
                  xy(3, 3), xy(3, 9), xy(0, 9), xy(0, 0)};
  EXPECT_FALSE(CContourNest::PointInContour(xy(4.5, 6), u.data(), 9));
  EXPECT_TRUE(CContourNest::PointInContour(xy(1.5, 6), u.data(), 9));
  EXPECT_TRUE(CContourNest::PointInContour(xy(6, 6), u.data(), 9));
  EXPECT_TRUE(CContourNest::PointInContour(xy(4.5, 3), u.data(), 9));
  EXPECT_FALSE(CContourNest::PointInContour(xy(1, 1), nullptr, 0));
}

TEST_F(NestTest, ContainsNeedsOneBoxInsideTheOther) {
  Sheet s;
  Dw_Lines* big = s.add(square_ring(0, 0, 10));
  Dw_Lines* small = s.add(square_ring(2, 2, 3));
  Dw_Lines* twin = s.add(square_ring(0, 0, 10));
  Dw_Lines* crossing = s.add(square_ring(8, 8, 5));  // boxes overlap, neither holds the other
  Dw_Lines* line_in = s.line(3, 3, 30, 3);           // starts inside, box sticks out
  Dw_Lines* line_in_box = s.line(3, 3, 6, 3);
  Dw_Lines* line_out = s.line(12, 3, 13, 3);
  // Boxes that stick out by less than 0.0001 mm count as held: the pretest
  // works in whole 0.0001 mm steps.
  Dw_Lines* nudged = s.add(square_ring(-0.00004, 0, 10));
  Dw_Lines* shifted = s.add(square_ring(-0.0002, 0, 10));

  EXPECT_EQ(CContourNest::Contains(big, small), 1);
  EXPECT_EQ(CContourNest::Contains(small, big), 2);
  EXPECT_EQ(CContourNest::Contains(big, twin), 2) << "equal boxes: the first point lies on it";
  EXPECT_EQ(CContourNest::Contains(big, crossing), 0);
  EXPECT_EQ(CContourNest::Contains(big, line_in), 0) << "the box test comes first";
  EXPECT_EQ(CContourNest::ContainsExact(big, line_in), 1);
  EXPECT_EQ(CContourNest::Contains(big, line_in_box), 1);
  EXPECT_EQ(CContourNest::Contains(line_in_box, big), 2);
  EXPECT_EQ(CContourNest::Contains(big, line_out), 0);
  EXPECT_EQ(CContourNest::Contains(line_in_box, s.line(4, 3, 5, 3)), 0) << "open lines never nest";
  EXPECT_EQ(CContourNest::Contains(big, nudged), 2);
  EXPECT_EQ(CContourNest::Contains(big, shifted), 0);
  EXPECT_EQ(CContourNest::ContainsExact(big, shifted), 2);
  EXPECT_EQ(CContourNest::Contains(big, nullptr), 0);
}

TEST_F(NestTest, ContainsSetsTheClosedFlags) {
  Sheet s;
  Dw_Lines* sq = s.add(square_ring(0, 0, 10));
  Dw_Lines* open = s.add({xy(1, 1), xy(2, 2), xy(3, 1)});
  sq->closed(0);
  open->closed(1);
  EXPECT_EQ(CContourNest::ContainsExact(sq, open), 1);
  EXPECT_TRUE(sq->IsClosed());
  EXPECT_FALSE(open->IsClosed());
}

// Tree invariants: the root is node 0 and alone with parent -2, every other
// node sits in exactly one child list, its parent's.
void expect_sound_tree(CContourNest& nest) {
  std::vector<int> holders(static_cast<size_t>(nest.node_count()), 0);
  for (int i = 0; i < nest.node_count(); ++i) {
    ContourNode const& n = *nest.node(i);
    EXPECT_EQ(n.index, i);
    EXPECT_EQ(n.parent == -2, i == 0) << "node " << i;
    for (int c : n.children) {
      ++holders[static_cast<size_t>(c)];
      int const p = nest.node(c)->parent;
      EXPECT_TRUE(p == i || (i == 0 && p == -1)) << "node " << c << " listed under " << i;
    }
  }
  for (int i = 1; i < nest.node_count(); ++i) EXPECT_EQ(holders[static_cast<size_t>(i)], 1) << i;
}

TEST_F(NestTest, InsertPlacesContoursLevelByLevel) {
  Sheet s;
  // Two identical squares: the second goes inside the first.
  Dw_Lines* a = s.add(square_ring(0, 0, 10));
  Dw_Lines* b = s.add(square_ring(0, 0, 10));
  // Three circles, then a square drawn around them: the circles move under
  // it in the order they were found, the square takes their place.
  Dw_Lines* c1 = s.add(polygon_ring(25, 5, 2, 16));
  Dw_Lines* c2 = s.add(polygon_ring(35, 5, 2, 16));
  Dw_Lines* c3 = s.add(polygon_ring(45, 5, 2, 16));
  Dw_Lines* around = s.add(square_ring(20, -10, 30));
  // An open line starting inside a closed contour becomes its child.
  Dw_Lines* line = s.line(44, 5, 46, 5);
  NestWithFrame f;
  f.insert_all({a, b, c1, c2, c3, around, line});
  CContourNest& nest = f.nest;
  ASSERT_EQ(nest.node_count(), 8);
  EXPECT_EQ(nest.FindRoot(), nest.node(0));
  EXPECT_EQ(nest.node(0)->contour, &f.frame());
  EXPECT_EQ(nest.node(2)->parent, 1);
  EXPECT_EQ(nest.node(0)->children, (std::vector<int>{1, 6}));
  EXPECT_EQ(nest.node(6)->children, (std::vector<int>{3, 4, 5}));
  for (int i : {3, 4, 5}) EXPECT_EQ(nest.node(i)->parent, 6);
  EXPECT_EQ(nest.node(7)->parent, 5);
  expect_sound_tree(nest);

  // Without containment every contour hangs under the root.
  NestWithFrame flat;
  flat.insert_all({a, b, c1, around}, false);
  for (int i = 1; i < flat.nest.node_count(); ++i) {
    EXPECT_EQ(flat.nest.node(i)->parent, -1);
    EXPECT_EQ(flat.nest.node(i)->depth, 0);
  }
  EXPECT_EQ(flat.nest.node(0)->children, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(flat.nest.Insert(nullptr, true), -1);
}

// A contour that crosses another: it contains one child of the level and is
// contained by a later one. The child it contains stays where it was, in
// its parent's child list, so the part-by-part order still reaches it.
TEST_F(NestTest, CrossingContourLeavesNoNodeDetached) {
  Sheet s;
  Dw_Lines* outer = s.add(square_ring(-50, -50, 150));
  Dw_Lines* small = s.add(square_ring(1, 1, 2));
  // A block with a slot cut in from the left, round `small`.
  Dw_Lines* slotted = s.add({xy(-10, -20), xy(40, -20), xy(40, 20), xy(-10, 20), xy(-10, 3.5),
                             xy(3.5, 3.5), xy(3.5, 0.5), xy(-10, 0.5), xy(-10, -20)});
  // Around `small`, starting inside the block.
  Dw_Lines* cross = s.add({xy(5, 0), xy(5, 5), xy(0, 5), xy(0, 0), xy(5, 0)});
  std::vector<Dw_Lines*> const all{outer, small, slotted, cross};
  NestWithFrame f;
  f.insert_all(all);
  CContourNest& nest = f.nest;
  EXPECT_EQ(nest.node(4)->parent, 3) << "placed by its first point";
  EXPECT_EQ(nest.node(2)->parent, 1);
  EXPECT_EQ(nest.node(1)->children, (std::vector<int>{2, 3}));
  expect_sound_tree(nest);

  // Every ordering cuts all four, each once.
  for (int nblock : {0, 1, 2}) {
    NestWithFrame g;
    g.insert_all(all);
    PathSortParam o;
    o.nBlock = nblock;
    std::vector<Dw_Geom*> out = g.nest.Order(s.extents(), o);
    std::sort(out.begin(), out.end());
    std::vector<Dw_Geom*> want(all.begin(), all.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(out, want) << "nBlock " << nblock;
  }
}

TEST_F(NestTest, WalkWritesNestingParity) {
  Sheet s;
  Dw_Lines* outer = s.add(square_ring(0, 0, 100));
  Dw_Lines* inner = s.add(square_ring(10, 10, 50));
  Dw_Lines* island = s.add(polygon_ring(35, 35, 10, 24));
  Dw_Lines* other = s.add(square_ring(200, 0, 10));
  NestWithFrame f;
  f.insert_all({island, outer, other, inner});  // any order
  f.nest.Walk(f.nest.FindRoot());
  EXPECT_EQ(f.frame().user_data()[9], -1);
  EXPECT_EQ(outer->user_data()[9], 0);
  EXPECT_EQ(inner->user_data()[9], 1);
  EXPECT_EQ(island->user_data()[9], 0);
  EXPECT_EQ(other->user_data()[9], 0);
  EXPECT_EQ(f.nest.node(1)->depth, 2);  // the island
}

TEST_F(NestTest, CandidateQueries) {
  Sheet s;
  Dw_Lines* outer = s.add(square_ring(0, 0, 100));
  Dw_Lines* hole = s.add(square_ring(10, 10, 20));
  Dw_Lines* other = s.add(square_ring(200, 0, 10));
  Sheet::lead_in(other, 230, 5);
  NestWithFrame f;
  f.insert_all({outer, hole, other});
  CContourNest& n = f.nest;
  EXPECT_EQ(n.OpenNodes(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(n.ReadyNodes(), (std::vector<int>{2, 3}));
  EXPECT_EQ(n.TopLevelNodes(), (std::vector<int>{1, 3}));
  n.node(2)->visited = true;
  n.node(3)->taken = true;
  EXPECT_EQ(n.OpenNodes(), (std::vector<int>{1}));
  EXPECT_EQ(n.ReadyNodes(), (std::vector<int>{1}));
  EXPECT_EQ(n.TopLevelNodes(), (std::vector<int>{1, 3}));

  // The overall box includes the lead; a contour never measured uses its extents.
  Gk_Rect const r = n.CandidateExtents({1, 3});
  EXPECT_DOUBLE_EQ(r.lt().x(), 0.0);
  EXPECT_DOUBLE_EQ(r.rb().x(), 230.0);
  Dw_Lines bare;
  Ring const pts = square_ring(-5, -5, 1);
  bare.init(5, pts.data());
  bare.rect() = Gk_Rect(xy(-5, -5), xy(-4, -4));
  n.Insert(&bare, false);
  Gk_Rect const with_bare = n.CandidateExtents({4});
  EXPECT_DOUBLE_EQ(with_bare.lt().x(), -5.0);
  EXPECT_DOUBLE_EQ(with_bare.lt().y(), -4.0);

  n.Clear();
  EXPECT_EQ(n.node_count(), 0);
  EXPECT_EQ(n.FindRoot(), nullptr);
}

// Hundreds of random nested sets, inserted in random order: every contour's
// parity and parent match the nesting the set was built with, and the
// number of rings that an independent winding test finds around its first
// point. Levels with many children and rings of many points take the
// indexed paths.
TEST_F(NestTest, RandomNestedSetsMatchAnIndependentTest) {
  for (unsigned seed = 1; seed <= 300; ++seed) {
    NestedSet const set = random_nested_set(seed, 1 + static_cast<int>(seed % 40), 3);
    Sheet s;
    std::vector<Dw_Lines*> cs;
    for (Ring const& r : set.rings) cs.push_back(s.add(r));
    std::vector<int> order(cs.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    std::shuffle(order.begin(), order.end(), std::mt19937(seed));
    NestWithFrame f;
    std::vector<int> node_of(cs.size());
    for (int i : order)
      node_of[static_cast<size_t>(i)] = f.nest.Insert(cs[static_cast<size_t>(i)], true);
    f.nest.Walk(f.nest.FindRoot());

    for (size_t i = 0; i < cs.size(); ++i) {
      Gk_Pt const p = set.rings[i].front();
      int around = 0;
      for (size_t j = 0; j < cs.size(); ++j)
        if (j != i && cs[j]->rect().pt_in_rect(p, 0.0) && winding_inside(p, set.rings[j])) ++around;
      int const parent = set.parent[i];
      ContourNode const& n = *f.nest.node(node_of[i]);
      ASSERT_EQ(cs[i]->user_data()[9], around % 2) << "seed " << seed << " ring " << i;
      ASSERT_EQ(n.depth, around) << "seed " << seed << " ring " << i;
      ASSERT_EQ(n.parent, parent < 0 ? 0 : node_of[static_cast<size_t>(parent)])
          << "seed " << seed << " ring " << i;
    }
    expect_sound_tree(f.nest);
  }
}

}  // namespace
