/*
 * Exercises the planar edge classes: the Gk_Edge defaults reached through a Gk_Loop, Gk_Line
 * measures, point-by-length, splitting at a point, likeness and merging, translation and copying,
 * and the Gk_Segment accessors and copies. Splits put new heap edges into a Gk_Void_List. Each
 * test block wraps that list in its own OwnedEdges, which deletes those edges when the block ends.
 * Points are checked with expect_pt, which compares only x and y, to 1e-12 unless a fourth
 * argument gives another tolerance.
 */
#include "geomkit/planar/edge.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "geomkit/planar/loop.h"
#include "geomkit/values/transform.h"

#include "geom_expect.h"

namespace {

using gktest::expect_pt;

// Deletes the Gk_Edge* entities of a list on scope exit.
struct OwnedEdges {
  // Holds Gk_Edge pointers as entities; the destructor is the only place they are freed.
  Gk_Void_List list;
  ~OwnedEdges() {
    // Deletes each entity through a Gk_Edge pointer, so the edge's own destructor runs.
    for (Gk_Void_Node* n = list.head(); n != nullptr; n = n->next()) {
      delete static_cast<Gk_Edge*>(n->entity());
    }
  }
  // Casts the i-th entity to Gk_Line, so it is only valid where a split has put lines into the
  // list.
  const Gk_Line* line(int i) const { return static_cast<const Gk_Line*>(list.get(i)); }
};

// Every base call answers false, zero or the origin, and the failed cut and break leave the output
// list empty.
TEST(GkEdgeBase, DefaultsAnswerNothing) {
  // A loop overrides only its measures and translate; the rest is the base.
  Gk_Loop loop;
  // The calls below go through the base reference, so they reach Gk_Loop's overrides where it has
  // them and the Gk_Edge versions otherwise.
  Gk_Edge& e = loop;
  Gk_Void_List out;
  EXPECT_FALSE(e.cut(Gk_Pt(), Gk_Pt(), out));
  EXPECT_FALSE(e.break_by_point(Gk_Pt(), out));
  // The trailing 0 is expect_pt's tolerance, so each of these points must be exactly the origin.
  expect_pt(e.get_point_by_length(3, true), 0, 0, 0);
  expect_pt(e.start_pos(), 0, 0, 0);
  expect_pt(e.middle_pos(), 0, 0, 0);
  expect_pt(e.center_pos(), 0, 0, 0);
  EXPECT_EQ(e.angle(), 0.0);
  EXPECT_EQ(e.fill_angle(), 0.0);
  Gk_Pt* pts = nullptr;
  int count = 0;
  EXPECT_FALSE(e.interact(&loop, pts, count));
  EXPECT_FALSE(e.self_interact());
  EXPECT_FALSE(e.is_on_edge(Gk_Pt()));
  EXPECT_FALSE(e.is_like(&loop));
  EXPECT_TRUE(out.is_empty());
  EXPECT_EQ(e.edge_id(), Gk_Edge::EDGE_LOOP);
  // Pins the numeric id as well as the enumerator, so renumbering the enum fails here.
  EXPECT_EQ(static_cast<int>(Gk_Edge::EDGE_LOOP), 7);
}

// From (1,1) to (4,5) the run is dx 3 and dy 4, which gives length 5, middle (2.5, 3) and angle
// atan2(4, 3).
TEST(GkEdgeLine, Measures) {
  const Gk_Line line(Gk_Pt(1, 1, 0), Gk_Pt(4, 5, 0));
  EXPECT_EQ(line.edge_id(), Gk_Edge::EDGE_LINE);
  EXPECT_EQ(static_cast<int>(Gk_Edge::EDGE_LINE), 2);
  EXPECT_DOUBLE_EQ(line.length(), 5.0);
  expect_pt(line.middle_pos(), 2.5, 3);
  EXPECT_DOUBLE_EQ(line.angle(), std::atan2(4.0, 3.0));
  // A line pointing straight down has angle 3π/2 rather than −π/2.
  EXPECT_DOUBLE_EQ(Gk_Line(Gk_Pt(0, 0, 0), Gk_Pt(0, -2, 0)).angle(), 3 * std::numbers::pi / 2);
  EXPECT_EQ(line.area(), 0.0);
  // An open line encloses nothing: its area is zero and its center is the origin, checked exactly.
  expect_pt(line.center_pos(), 0, 0, 0);
}

// The line is 5 long. A true flag measures from the start and a false flag from the end: 2.5 from
// the start is (1.5, 2), 5 from the end is the start, and 0 from the end is the end itself.
TEST(GkEdgeLine, PointByLength) {
  const Gk_Line line(Gk_Pt(0, 0, 0), Gk_Pt(3, 4, 0));
  // A negative length gives the start point and does not run backwards.
  expect_pt(line.get_point_by_length(-1, true), 0, 0);
  expect_pt(line.get_point_by_length(0, false), 3, 4);
  expect_pt(line.get_point_by_length(10, true), 6, 8);  // on the extension
  expect_pt(line.get_point_by_length(5, false), 0, 0);
  expect_pt(line.get_point_by_length(2.5, true), 1.5, 2);
}

TEST(GkEdgeLine, BreakByPoint) {
  // 0.000005 off the line across it: the cross product is that times the
  // length, below the absolute bound 0.00001 for length 1 only.
  const Gk_Vec across(-0.8 * 0.000005, 0.6 * 0.000005, 0);
  {
    Gk_Line shorter(Gk_Pt(0, 0, 0), Gk_Pt(0.6, 0.8, 0));
    OwnedEdges out;
    const Gk_Pt p = Gk_Pt(0.3, 0.4, 0) + across;
    // Cross product 0.000005 × 1 = 0.000005 is under 0.00001, so the point counts as on the line
    // and the line splits there.
    ASSERT_TRUE(shorter.break_by_point(p, out.list));
    ASSERT_EQ(out.list.count(), 2);
    // Both pieces start at the split point; the first runs back to the start and the second on to
    // the end.
    expect_pt(out.line(0)->start_pos(), p.x(), p.y());
    expect_pt(out.line(0)->end_pos(), 0, 0);
    expect_pt(out.line(1)->start_pos(), p.x(), p.y());
    expect_pt(out.line(1)->end_pos(), 0.6, 0.8);
    expect_pt(shorter.end_pos(), 0.6, 0.8);  // unchanged
  }
  {
    Gk_Line longer(Gk_Pt(0, 0, 0), Gk_Pt(60, 80, 0));
    OwnedEdges out;
    // For length 100 the same offset gives 0.000005 × 100 = 0.0005, well over the bound, so the
    // point is rejected.
    EXPECT_FALSE(longer.break_by_point(Gk_Pt(30, 40, 0) + across, out.list));
    // A split at an end point is refused. Just past the far end the cross product 60·80.0000001 −
    // 80·60 ≈ 0.000006 passes, but the point lies outside the line's box.
    EXPECT_FALSE(longer.break_by_point(Gk_Pt(0, 0, 0), out.list));
    EXPECT_FALSE(longer.break_by_point(Gk_Pt(60, 80.0000001, 0), out.list));
    EXPECT_TRUE(out.list.is_empty());
    // cut breaks only at one point given twice.
    EXPECT_FALSE(longer.cut(Gk_Pt(3, 4, 0), Gk_Pt(6, 8, 0), out.list));
    EXPECT_TRUE(longer.cut(Gk_Pt(3, 4, 0), Gk_Pt(3, 4, 0), out.list));
    // The single split put its two pieces into out, which deletes them.
    EXPECT_EQ(out.list.count(), 2);
  }
  // A horizontal line's box has no height: any offset at all is off it.
  Gk_Line flat(Gk_Pt(0, 0, 0), Gk_Pt(1, 0, 0));
  OwnedEdges none;
  // The cross product here is 1 × 0.000001, under the bound, yet the zero-height box alone rejects
  // the point.
  EXPECT_FALSE(flat.break_by_point(Gk_Pt(0.5, 0.000001, 0), none.list));
}

// Likeness ignores direction, allows the 0.0000001 drift at the end of reverse, and accepts a
// Gk_Segment with the same ends. It refuses a different end point, a loop and null.
TEST(GkEdgeLine, LikenessAndMerge) {
  Gk_Line line(Gk_Pt(0, 0, 0), Gk_Pt(5, 5, 0));
  const Gk_Line reverse(Gk_Pt(5, 5, 0), Gk_Pt(0, 0.0000001, 0));
  const Gk_Segment segment(Gk_Pt(0, 0, 0), Gk_Pt(5, 5, 0));
  const Gk_Line other(Gk_Pt(0, 0, 0), Gk_Pt(5, 6, 0));
  Gk_Loop loop;
  EXPECT_TRUE(line.is_like(&reverse));
  EXPECT_TRUE(line.is_like(&segment));
  EXPECT_FALSE(line.is_like(&other));
  EXPECT_FALSE(line.is_like(&loop));
  EXPECT_FALSE(line.is_like(nullptr));

  // Merging with itself or with null fails and changes nothing.
  EXPECT_FALSE(line.merage(&line));
  EXPECT_FALSE(line.merage(nullptr));
  // A successful merage takes the argument and deletes it. When the merge fails the caller still
  // owns the edge, hence the delete after it.
  auto* twin = new Gk_Line(Gk_Pt(5, 5, 0), Gk_Pt(0, 0, 0));
  EXPECT_TRUE(line.merage(twin));  // twin is deleted (ASan checks)
  auto* unlike = new Gk_Line(Gk_Pt(5, 5, 0), Gk_Pt(1, 0, 0));
  EXPECT_FALSE(line.merage(unlike));
  delete unlike;
}

// Calls with a const transform, made directly or through Gk_Edge, leave the line in place. Only
// the call with a non-const Gk_Tran moves both ends by 10 in x.
TEST(GkEdgeLine, OnlyTheNonConstTranslateMovesIt) {
  Gk_Line line(Gk_Pt(1, 2, 0), Gk_Pt(3, 4, 0));
  const Gk_Tran shift = translate_transf(Gk_Vec(10, 0, 0));
  line.translate(shift);
  expect_pt(line.start_pos(), 1, 2);
  Gk_Edge& as_edge = line;
  as_edge.translate(shift);
  expect_pt(line.start_pos(), 1, 2);
  Gk_Tran movable = shift;
  line.translate(movable);
  expect_pt(line.start_pos(), 11, 2);
  expect_pt(line.end_pos(), 13, 4);
}

TEST(GkEdgeLine, CopiesAndFitPoints) {
  Gk_Line line(Gk_Pt(1, 2, 0), Gk_Pt(3, 4, 0));
  int owner = 0;
  line.owner(&owner);
  // Fit points of a line are its two ends, the second being (3, 4).
  line.build_fit_pts();
  ASSERT_EQ(line.fit_pts().count(), 2);
  expect_pt(line.fit_pts()[1], 3, 4);
  const Gk_Line copy(line);
  // The copy keeps the same owner pointer.
  EXPECT_EQ(copy.owner(), &owner);
  ASSERT_EQ(copy.fit_pts().count(), 2);
  // The copy has its own fit point storage rather than sharing the source's.
  EXPECT_NE(copy.fit_pts().points(), line.fit_pts().points());
  Gk_Line assigned;
  assigned = line;
  expect_pt(assigned.end_pos(), 3, 4);
  EXPECT_EQ(assigned.fit_pts().count(), 2);
}

TEST(GkEdgeSegment, AccessorsAndCopies) {
  int parent = 0;
  // The third argument sets the parent pointer; a segment built without one has a null parent.
  Gk_Segment s(Gk_Pt(0, 0, 0), Gk_Pt(2, 0, 0), &parent);
  EXPECT_EQ(s.parent(), &parent);
  EXPECT_EQ(s.edge_id(), Gk_Edge::EDGE_LINE);
  // Setting end through the segment accessor also moves end_pos, so both read the same point.
  s.end(Gk_Pt(4, 0, 0));
  expect_pt(s.end(), 4, 0);
  expect_pt(s.end_pos(), 4, 0);
  EXPECT_EQ(Gk_Segment(Gk_Pt(), Gk_Pt(1, 1, 0)).parent(), nullptr);

  int a = 0, b = 0;
  // The list holds the addresses of a and b; the segment does not own them.
  s.intpos_list().add(&a);
  s.intpos_list().add(&b);
  // Copying gives the copy its own list holding the same two pointers in the same order.
  Gk_Segment copy(s);
  EXPECT_EQ(copy.parent(), &parent);
  ASSERT_EQ(copy.intpos_list().count(), 2);
  EXPECT_EQ(copy.intpos_list().get(1), &b);
  // Removing from the copy leaves the original's two entries in place.
  copy.intpos_list().removeAt(0);  // its own list
  EXPECT_EQ(s.intpos_list().count(), 2);
  Gk_Segment assigned;
  assigned = s;
  EXPECT_EQ(assigned.intpos_list().count(), 2);
  expect_pt(assigned.start(), 0, 0);
}

}  // namespace
