/*
 * Exercises Gk_Loop, a ring of doubly linked Gk_Loop_Node points, through editing, copying,
 * measuring, containment and intersection tests, offsetting and drawing. expect_ring follows the
 * next links, checks that each next's prev points back, and requires the walk to reach the head
 * again after the expected number of nodes. str turns points into text so that mismatches print
 * coordinates. make_loop builds a loop from a vector. kUnit is a counter-clockwise unit square
 * with no repeated closing point.
 */
#include "geomkit/planar/loop.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "geom_expect.h"
#include "geomkit/lists/point_list.h"
#include "geomkit/lists/void_list.h"
#include "geomkit/values/transform.h"
#include "platform/gdi/recording_dc.h"

namespace {

using ::testing::ElementsAre;

using gktest::points_of;

// The ring must hold together both ways round.
void expect_ring(const Gk_Loop& loop, size_t nodes) {
  // An empty loop must have a null head.
  const Gk_Loop_Node* head = loop.head();
  if (nodes == 0) {
    EXPECT_EQ(head, nullptr);
    return;
  }
  ASSERT_NE(head, nullptr);
  const Gk_Loop_Node* n = head;
  // A ring with more or fewer nodes than expected will not be back at the head after this many
  // steps.
  for (size_t i = 0; i < nodes; ++i) {
    ASSERT_EQ(n->next()->prev(), n);
    n = n->next();
  }
  EXPECT_EQ(n, head);
}

std::string str(const std::vector<Gk_Pt>& pts) {
  std::string s;
  for (const Gk_Pt& p : pts) {
    s += "(" + std::to_string(p.x()) + "," + std::to_string(p.y()) + ")";
  }
  return s;
}

Gk_Loop make_loop(const std::vector<Gk_Pt>& pts) {
  return Gk_Loop(pts.data(), static_cast<int>(pts.size()));
}

const std::vector<Gk_Pt> kUnit = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

// The second point lies 0.0000005 from the last one added and is dropped as a repeat. The final
// (0,0) repeats the first point, not the last, so it is kept, leaving four nodes.
TEST(GkLoopRing, AddDropsRepeatsOfTheLastPointOnly) {
  Gk_Loop loop;
  for (const Gk_Pt& p :
       {Gk_Pt(0, 0, 0), Gk_Pt(0, 0.0000005, 0), Gk_Pt(1, 0, 0), Gk_Pt(1, 1, 0), Gk_Pt(0, 0, 0)}) {
    loop.add(p);
  }
  EXPECT_EQ(loop.count(), 4);
  expect_ring(loop, 4);
  EXPECT_EQ(str(points_of(loop)), str({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}}));
  EXPECT_TRUE(loop.closed());
  loop.add(static_cast<Gk_Loop_Node*>(nullptr));
  EXPECT_EQ(loop.count(), 4);
}

TEST(GkLoopRing, InsertKillAndFind) {
  Gk_Loop loop = make_loop(kUnit);
  auto* front = new Gk_Loop_Node(Gk_Pt(-1, -1, 0));
  // Inserting before the head makes the new node the head.
  loop.insert(front, loop.head());
  EXPECT_EQ(loop.head(), front);
  auto* mid = new Gk_Loop_Node(Gk_Pt(1, 0.5, 0));
  int index = 0;
  // find_point returns the node and its 0-based index; after the front insert, (1,1) is at index
  // 3. Inserting before it puts (1,0.5) between (1,0) and (1,1).
  loop.insert(mid, loop.find_point(Gk_Pt(1, 1, 0), index));
  EXPECT_EQ(index, 3);
  EXPECT_EQ(loop.count(), 6);
  expect_ring(loop, 6);
  EXPECT_EQ(str(points_of(loop)),
            str({{-1, -1, 0}, {0, 0, 0}, {1, 0, 0}, {1, 0.5, 0}, {1, 1, 0}, {0, 1, 0}}));

  // A null "before" on a non-empty loop appends rather than dropping the ring.
  loop.insert(new Gk_Loop_Node(Gk_Pt(-1, 1, 0)), nullptr);
  EXPECT_EQ(loop.count(), 7);
  expect_ring(loop, 7);
  EXPECT_EQ(points_of(loop).back().x(), -1);

  // A point that is not found gives null and index −1, but on an empty loop the index is 0.
  EXPECT_EQ(loop.find_point(Gk_Pt(7, 7, 0), index), nullptr);
  EXPECT_EQ(index, -1);
  Gk_Loop empty;
  EXPECT_EQ(empty.find_point(Gk_Pt(), index), nullptr);
  EXPECT_EQ(index, 0);
  empty.insert(new Gk_Loop_Node(Gk_Pt(2, 2, 0)), nullptr);
  EXPECT_EQ(empty.count(), 1);
  expect_ring(empty, 1);

  // kill_head deletes the head and makes the next node the head; a one-node loop becomes empty,
  // and an empty loop is left as it is.
  loop.kill_head();
  EXPECT_EQ(loop.count(), 6);
  expect_ring(loop, 6);
  EXPECT_EQ(loop.head()->point().x(), 0);
  empty.kill_head();
  EXPECT_TRUE(empty.is_empty());
  EXPECT_EQ(empty.count(), 0);
  empty.kill_head();  // nothing to do
  EXPECT_EQ(empty.count(), 0);
}

TEST(GkLoopRing, NodeInsertsKeepTheRingAndTheCount) {
  Gk_Loop loop = make_loop(kUnit);
  Gk_Loop_Node* second = loop.head()->next();
  // The count stays 4 while the ring holds six nodes, so expect_ring is given 6. A flag of 1 on
  // second's prev shows the node added by insert_before.
  second->insert_before(Gk_Pt(0.5, 0, 0), 1);
  second->insert_after(Gk_Pt(1, 0.5, 0), 1);
  EXPECT_EQ(loop.count(), 4);  // the nodes' own inserts do not count
  expect_ring(loop, 6);
  EXPECT_EQ(second->prev()->flag(), 1);
  EXPECT_EQ(str(points_of(loop)),
            str({{0, 0, 0}, {0.5, 0, 0}, {1, 0, 0}, {1, 0.5, 0}, {1, 1, 0}, {0, 1, 0}}));
  // kill_all follows the ring itself, so it also frees the two nodes the count misses.
  loop.kill_all();  // deletes all six (ASan checks)
  EXPECT_TRUE(loop.is_empty());
  EXPECT_EQ(loop.count(), 0);
}

TEST(GkLoopRing, CopiesAndAssignment) {
  Gk_Loop src = make_loop(kUnit);
  int owner = 0;
  src.owner(&owner);
  src.closed(false);
  src.build_rect();
  // The copy constructor copies only the points: owner and rect come out null and closed comes out
  // true. Assignment also copies the owner, the closed flag and a separate copy of the rect.
  const Gk_Loop copy(src);
  EXPECT_EQ(copy.count(), 4);
  EXPECT_EQ(copy.owner(), nullptr);
  EXPECT_EQ(copy.rect(), nullptr);
  EXPECT_TRUE(copy.closed());
  EXPECT_NE(copy.head(), src.head());

  Gk_Loop assigned = make_loop({{5, 5, 0}});
  assigned = src;
  EXPECT_EQ(assigned.count(), 4);
  EXPECT_EQ(assigned.owner(), &owner);
  EXPECT_FALSE(assigned.closed());
  ASSERT_NE(assigned.rect(), nullptr);
  EXPECT_NE(assigned.rect(), src.rect());
  EXPECT_EQ(assigned.rect()->rb().x(), 1);
  Gk_Loop const& same = assigned;
  assigned = same;  // self-assignment keeps the ring
  EXPECT_EQ(assigned.count(), 4);

  Gk_Loop* fresh = nullptr;
  // copy_to with a null pointer allocates a new closed loop that the caller owns. With an existing
  // loop, it replaces that loop's points, and here the target ends up not closed.
  src.copy_to(fresh);
  std::unique_ptr<Gk_Loop> owned(fresh);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->count(), 4);
  EXPECT_TRUE(fresh->closed());
  Gk_Loop target = make_loop({{9, 9, 0}, {8, 8, 0}});
  target.closed(false);
  Gk_Loop* into = &target;
  src.copy_to(into);
  EXPECT_EQ(target.count(), 4);
  EXPECT_FALSE(target.closed());
}

TEST(GkLoopMeasures, UnitSquare) {
  for (const bool reversed : {false, true}) {
    std::vector<Gk_Pt> pts = kUnit;
    if (reversed) {
      std::reverse(pts.begin(), pts.end());
    }
    const Gk_Loop loop = make_loop(pts);
    // Both windings give the same length and a positive area, so the area is unsigned. lt is (min
    // x, max y) and rb is (max x, min y).
    EXPECT_DOUBLE_EQ(loop.length(), 4.0);
    EXPECT_DOUBLE_EQ(loop.area(), 1.0);
    Gk_Pt lt, rb;
    loop.get_rect_pos(lt, rb);
    EXPECT_EQ(lt.x(), 0);
    EXPECT_EQ(lt.y(), 1);
    EXPECT_EQ(rb.x(), 1);
    EXPECT_EQ(rb.y(), 0);
  }
  const Gk_Loop two = make_loop({{0, 0, 0}, {3, 4, 0}});
  // The closing edge counts: 5 out and 5 back make 10, with no area. An empty loop has length 0
  // and sets both rectangle corners to zero.
  EXPECT_DOUBLE_EQ(two.length(), 10.0);  // there and back
  EXPECT_EQ(two.area(), 0.0);
  const Gk_Loop empty;
  EXPECT_EQ(empty.length(), 0.0);
  Gk_Pt lt(1, 1, 1), rb(1, 1, 1);
  empty.get_rect_pos(lt, rb);
  EXPECT_EQ(lt.x(), 0);
  EXPECT_EQ(rb.y(), 0);
}

TEST(GkLoopMeasures, RectangleAndTranslate) {
  Gk_Loop loop = make_loop(kUnit);
  EXPECT_EQ(loop.rect(), nullptr);
  loop.build_rect();
  ASSERT_NE(loop.rect(), nullptr);
  loop.translate(translate_transf(Gk_Vec(10, 0, 0)));
  EXPECT_EQ(loop.head()->point().x(), 10);
  // translate moves the points but not the cached rect.
  EXPECT_EQ(loop.rect()->lt().x(), 0);  // stale until rebuilt
  loop.build_rect();
  EXPECT_EQ(loop.rect()->lt().x(), 10);
  // The setter puts the corners in order: from (5,0) and (0,5) it keeps lt = (0,5).
  loop.rect(Gk_Rect(Gk_Pt(5, 0, 0), Gk_Pt(0, 5, 0)));
  EXPECT_EQ(loop.rect()->lt().x(), 0);
  EXPECT_EQ(loop.rect()->lt().y(), 5);

  Gk_Loop other = make_loop({{20, -3, 0}, {25, 2, 0}});
  Gk_Void_List loops;
  Gk_Pt lt, rb;
  // An empty list gives false. Two loops give their combined extent, x 10..25 and y −3..2. lt.x =
  // 10 rather than 0 shows that the extent comes from the points, not from the rect just set by
  // hand.
  EXPECT_FALSE(api_dw_get_loops_rect_pos(loops, lt, rb));
  loops.add(&loop);
  loops.add(&other);
  ASSERT_TRUE(api_dw_get_loops_rect_pos(loops, lt, rb));
  EXPECT_EQ(lt.x(), 10);
  EXPECT_EQ(lt.y(), 2);
  EXPECT_EQ(rb.x(), 25);
  EXPECT_EQ(rb.y(), -3);
}

TEST(GkLoopTests, PointInLoop) {
  const Gk_Loop loop = make_loop(kUnit);
  // 1 means inside, 2 means on an edge or vertex, including the closing edge, and 0 means outside
  // or an empty loop.
  EXPECT_EQ(loop.is_pt_in_loop(Gk_Pt(0.5, 0.5, 0)), 1);
  EXPECT_EQ(loop.is_pt_in_loop(Gk_Pt(1, 0.5, 0)), 2);
  EXPECT_EQ(loop.is_pt_in_loop(Gk_Pt(0, 0, 0)), 2);
  EXPECT_EQ(loop.is_pt_in_loop(Gk_Pt(0, 0.5, 0)), 2);  // on the closing edge
  EXPECT_EQ(loop.is_pt_in_loop(Gk_Pt(2, 0.5, 0)), 0);
  EXPECT_EQ(Gk_Loop().is_pt_in_loop(Gk_Pt()), 0);
  // A ray through the apex of a triangle does not make a point above it inside.
  const Gk_Loop triangle = make_loop({{0, 0, 0}, {10, 0, 0}, {1, 2, 0}});
  EXPECT_EQ(triangle.is_pt_in_loop(Gk_Pt(3, 2, 0)), 0);
  // The apex itself is on the boundary and (5,1) is inside.
  EXPECT_EQ(triangle.is_pt_in_loop(Gk_Pt(1, 2, 0)), 2);
  EXPECT_EQ(triangle.is_pt_in_loop(Gk_Pt(5, 1, 0)), 1);
}

TEST(GkLoopTests, LoopInLoop) {
  const Gk_Loop unit = make_loop(kUnit);
  const Gk_Loop big = make_loop({{-1, -1, 0}, {2, -1, 0}, {2, 2, 0}, {-1, 2, 0}});
  const Gk_Loop small =
      make_loop({{0.25, 0.25, 0}, {0.75, 0.25, 0}, {0.75, 0.75, 0}, {0.25, 0.75, 0}});
  // 1 means this loop lies within the argument: the unit square is in big but not in small, and an
  // empty loop is in nothing.
  EXPECT_EQ(unit.is_in_loop(big), 1);
  EXPECT_EQ(unit.is_in_loop(small), 0);
  EXPECT_EQ(unit.is_in_loop(unit), 1);  // midpoints on the boundary count
  EXPECT_EQ(Gk_Loop().is_in_loop(big), 0);
}

TEST(GkLoopTests, LoopsIntersect) {
  const Gk_Loop unit = make_loop(kUnit);
  const Gk_Loop inside = make_loop({{0.25, 0.25, 0}, {0.75, 0.25, 0}, {0.5, 0.75, 0}});
  const Gk_Loop crossing = make_loop({{0.5, -1, 0}, {0.6, -1, 0}, {0.6, 2, 0}, {0.5, 2, 0}});
  const Gk_Loop apart = make_loop({{5, 5, 0}, {6, 5, 0}, {6, 6, 0}});
  EXPECT_TRUE(unit.is_intersection(inside));
  EXPECT_TRUE(inside.is_intersection(unit));
  EXPECT_TRUE(unit.is_intersection(crossing));  // no vertex inside: edges cross
  EXPECT_FALSE(unit.is_intersection(apart));
  EXPECT_FALSE(apart.is_intersection(unit));
  Gk_Pt a, b;
  // The two-point overload with default points reports false.
  EXPECT_FALSE(unit.is_intersection(a, b));
}

TEST(GkLoopTests, InteractWithPolyline) {
  const Gk_Loop unit = make_loop(kUnit);
  const Gk_Pt line[] = {{-1, 0.5, 0}, {2, 0.5, 0}};
  Gk_Pt_List open_hits;
  // Without closing, the edge (0,1)–(0,0) is skipped, so only the right edge is hit; closing adds
  // the left edge for two hits.
  EXPECT_TRUE(unit.interact(line, 2, open_hits, false));
  EXPECT_EQ(open_hits.count(), 1);  // the left edge is the missing closing edge
  Gk_Pt_List closed_hits;
  EXPECT_TRUE(unit.interact(line, 2, closed_hits, true));
  EXPECT_EQ(closed_hits.count(), 2);
  Gk_Pt picked;
  int edge = 0;
  // A point on the first edge picks 0 with tolerance 1.0.
  EXPECT_EQ(unit.pick_edge(Gk_Pt(0.5, 0, 0), picked, edge, 1.0), 0);
}

TEST(GkLoopOffset, SquaresGoLeftOfThePath) {
  const Gk_Loop ccw = make_loop({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}});
  Gk_Loop inner;
  // The offset goes to the left of the path, so the counter-clockwise 10×10 square shrinks to
  // 1..9.
  ASSERT_TRUE(ccw.offset(1, inner));
  EXPECT_EQ(inner.count(), 5);  // the closing point repeats the first
  EXPECT_EQ(str(points_of(inner)), str({{1, 1, 0}, {9, 1, 0}, {9, 9, 0}, {1, 9, 0}, {1, 1, 0}}));

  const Gk_Loop cw = make_loop({{0, 0, 0}, {0, 10, 0}, {10, 10, 0}, {10, 0, 0}});
  Gk_Loop outer;
  ASSERT_TRUE(cw.offset(1, outer));
  // The left of a clockwise path is outside: 12 × 12 = 144.
  EXPECT_DOUBLE_EQ(outer.area(), 144.0);

  Gk_Loop untouched = make_loop({{3, 3, 0}});
  // Loops with fewer than three points fail and leave the target as it was.
  EXPECT_FALSE(Gk_Loop().offset(1, untouched));
  EXPECT_FALSE(make_loop({{0, 0, 0}, {5, 0, 0}}).offset(1, untouched));
  EXPECT_EQ(untouched.count(), 1);
}

TEST(GkLoopDraw, PolylineOfTheVisibleVertices) {
  // Coordinates are cut to integers: 0, 0.3, 0.6 and 0.9 all draw at 0, and 2.1 draws at 2. The
  // closing point (0,0) ends the polyline.
  platform::RecordingDC dc;
  // Points 0.3 apart along x: only those a whole unit from the last kept
  // one are drawn, then the closing point.
  std::vector<Gk_Pt> pts;
  for (int i = 0; i < 8; ++i) {
    pts.emplace_back(0.3 * i, 0, 0);
  }
  pts.emplace_back(2.1, 5, 0);
  make_loop(pts).draw(dc.hdc(), Gk_Tran());
  // A single point (1.7,2.2) moved by (1,1) is (2.7,3.2), drawn twice as (2,3). An empty loop
  // draws the transform's offset twice, and a null device context draws nothing.
  make_loop({{1.7, 2.2, 0}}).draw(dc.hdc(), translate_transf(Gk_Vec(1, 1, 0)));
  Gk_Loop().draw(dc.hdc(), translate_transf(Gk_Vec(3, 4, 0)));
  Gk_Loop().draw(nullptr, Gk_Tran());
  EXPECT_THAT(dc.log().DrawingLines(), ElementsAre("Polyline(0,0,1,0,2,0,2,5,0,0)",
                                                   "Polyline(2,3,2,3)", "Polyline(3,4,3,4)"));
}

}  // namespace
