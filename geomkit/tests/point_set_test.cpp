/*
 * Tests Gk_Pt_Set, a single array of points, and Gk_Pt_Sets, which keeps several runs of points in
 * one shared array with a count for each run. The tests cover storage, copying and the init
 * variants, the end and find queries, and snapping to the segments between consecutive points.
 * Gk_Pt_Sets is also checked for its filled flag, its conversion to point lists and its drawing.
 * Drawing goes through a recording device context whose logged calls are compared as strings.
 */
#include "geomkit/lists/point_set.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "geomkit/lists/point_list.h"
#include "geomkit/lists/void_list.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/recording_dc.h"

namespace {

using ::testing::ElementsAre;

// Each coordinate is compared with EXPECT_DOUBLE_EQ; z defaults to 0, so planar checks pass only x
// and y.
void expect_point(const Gk_Pt& p, double x, double y, double z = 0.0) {
  EXPECT_DOUBLE_EQ(p.x(), x);
  EXPECT_DOUBLE_EQ(p.y(), y);
  EXPECT_DOUBLE_EQ(p.z(), z);
}

// ---------------------------------------------------------------------------

TEST(GkPtSetStorage, AddPointGrowsByOne) {
  Gk_Pt_Set set;
  EXPECT_TRUE(set.add_point(Gk_Pt(1, 2, 3)));
  ASSERT_EQ(set.count(), 1);
  expect_point(set[0], 1, 2, 3);
  set.add_point(Gk_Pt(4, 5, 6));
  ASSERT_EQ(set.count(), 2);
  expect_point(set[0], 1, 2, 3);
  expect_point(set[1], 4, 5, 6);
}

// The source is destroyed through reset, so the later reads prove that copy and assigned hold
// arrays of their own rather than pointers into it.
TEST(GkPtSetStorage, CopiesOwnTheirArrays) {
  const Gk_Pt pts[] = {{1, 1, 0}, {2, 2, 0}};
  auto source = std::make_unique<Gk_Pt_Set>(2, pts);
  Gk_Pt_Set copy(*source);
  Gk_Pt_Set assigned;
  assigned.add_point(Gk_Pt(9, 9, 9));
  // assigned held one point before this; the assignment replaces it with the source's two.
  assigned = *source;
  EXPECT_NE(copy.points(), source->points());
  EXPECT_NE(assigned.points(), source->points());
  source.reset();
  ASSERT_EQ(copy.count(), 2);
  expect_point(copy[1], 2, 2);
  ASSERT_EQ(assigned.count(), 2);
  expect_point(assigned[0], 1, 1);
  Gk_Pt_Set const& same = assigned;
  assigned = same;  // self-assignment
  EXPECT_EQ(assigned.count(), 2);
}

TEST(GkPtSetStorage, InitVariants) {
  Gk_Pt_Set set(3);
  EXPECT_EQ(set.count(), 3);
  expect_point(set[2], 0, 0);
  // A count of zero, and also a negative count, leaves the set with a null array.
  set.init(0);
  EXPECT_EQ(set.count(), 0);
  EXPECT_EQ(set.points(), nullptr);
  set.init(-4);
  EXPECT_EQ(set.points(), nullptr);

  Gk_Pt_List list;
  list.add_tail(Gk_Pt(1, 0, 0));
  list.add_tail(Gk_Pt(2, 0, 0));
  set.init(list);
  ASSERT_EQ(set.count(), 2);
  expect_point(set[1], 2, 0);
  // Initialising from an empty list keeps the previous two points instead of clearing them.
  set.init(Gk_Pt_List());  // an empty list changes nothing
  EXPECT_EQ(set.count(), 2);

  Gk_Pt a(5, 6, 0), b(7, 8, 0);
  Gk_Void_List pointers;
  pointers.add(&a);
  pointers.add(&b);
  // The void list holds pointers to Gk_Pt, and the set takes the points they address.
  set.init(pointers);
  ASSERT_EQ(set.count(), 2);
  expect_point(set[0], 5, 6);
  set.init(Gk_Void_List());
  EXPECT_EQ(set.count(), 2);

  // Re-initialising from its own array is safe.
  set.init(set.count(), set.points());
  expect_point(set[1], 7, 8);
  set.free();
  EXPECT_EQ(set.count(), 0);
}

TEST(GkPtSetQuery, EndsFindAndTranslate) {
  const Gk_Pt pts[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
  Gk_Pt_Set set(3, pts);
  expect_point(set.start_pos(), 0, 0);
  expect_point(set.end_pos(), 1, 1);
  // The lookup matches within a small tolerance: 1.0000005 lies 5e-7 from index 1 and is found,
  // while (2,0,0) lies 1 from the nearest point and gives -1.
  EXPECT_EQ(set.find_point(Gk_Pt(1.0000005, 0, 0)), 1);
  EXPECT_EQ(set.find_point(Gk_Pt(2, 0, 0)), -1);
  // The translation adds (1,2) to every point, so (1,1) becomes (2,3).
  set.translate(translate_transf(Gk_Vec(1, 2, 0)));
  expect_point(set[2], 2, 3);
}

TEST(GkPtSetQuery, EmptySetAnswersNeutralEnds) {
  Gk_Pt_Set empty;
  expect_point(empty.start_pos(), 0, 0);
  expect_point(empty.end_pos(), 0, 0);
}

// ---------------------------------------------------------------------------

TEST(GkPtSetSnap, SegmentRules) {
  // Segment 0 runs along y = 0, segment 1 from (10,0) up to (10,10).
  const Gk_Pt pts[] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}};
  // snap_lines returns the index of the segment it snapped to, or -1, and writes the snapped point
  // to out.
  Gk_Pt_Set set(3, pts);
  Gk_Pt out;

  // At a vertex of segment 1, outside segment 0's grown box.
  EXPECT_EQ(set.snap_lines(Gk_Pt(10, 10, 0), 0.5, out), 1);
  expect_point(out, 10, 10);

  // Near segment 0's end: its end point wins.
  EXPECT_EQ(set.snap_lines(Gk_Pt(9.8, 0.1, 0), 0.5, out), 0);
  expect_point(out, 10, 0);

  // The foot on the line.
  EXPECT_EQ(set.snap_lines(Gk_Pt(5, 0.3, 0), 0.5, out), 0);
  expect_point(out, 5, 0);

  // Distances are strict: exactly tol from everything does not snap.
  EXPECT_EQ(set.snap_lines(Gk_Pt(5, 0.5, 0), 0.5, out), -1);

  const Gk_Pt one[] = {{0, 0, 0}};
  // A single point forms no segment, so nothing snaps even at distance zero.
  EXPECT_EQ(Gk_Pt_Set(1, one).snap_lines(Gk_Pt(0, 0, 0), 1.0, out), -1);
}

TEST(GkPtSetSnap, FootBeyondTheEndOfASegment) {
  const Gk_Pt pts[] = {{0, 0, 0}, {10, 0, 0}};
  Gk_Pt_Set set(2, pts);
  Gk_Pt out;
  // Past the end point but inside the grown box: the end is 0.54 away, the
  // foot on the line's extension 0.45.
  EXPECT_EQ(set.snap_lines(Gk_Pt(10.3, 0.45, 0), 0.5, out), 0);
  expect_point(out, 10.3, 0);
}

// ---------------------------------------------------------------------------

TEST(GkPtSetsStorage, CountsAndPointAccess) {
  // The counts 2, 3 and 1 sum to 6, so run 1 starts at index 2 and run 2 starts at index 5.
  const unsigned long counts[] = {2, 3, 1};
  const Gk_Pt pts[] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}};
  Gk_Pt_Sets sets(3, counts, pts);
  EXPECT_EQ(sets.ptset_count(), 3u);
  EXPECT_EQ(sets.pts_count(), 6u);
  expect_point(sets.get_point(1, 0), 2, 0);
  expect_point(sets.get_point(2, 0), 5, 0);
  EXPECT_FALSE(sets.is_filled());

  // A null point array with counts 2 and 3 gives five zeroed points.
  Gk_Pt_Sets zeros(2, counts, nullptr);
  expect_point(zeros.get_point(1, 1), 0, 0);

  EXPECT_EQ(Gk_Pt_Sets().pts_count(), 0u);
  EXPECT_EQ(Gk_Pt_Sets().points(), nullptr);
}

// The copy constructor does not carry the filled flag but assignment does; both give new point and
// count arrays.
TEST(GkPtSetsStorage, FilledFlagFollowsAssignmentNotCopy) {
  const unsigned long counts[] = {2};
  const Gk_Pt pts[] = {{0, 0, 0}, {1, 0, 0}};
  Gk_Pt_Sets sets(1, counts, pts);
  sets.is_filled(true);
  Gk_Pt_Sets copy(sets);
  Gk_Pt_Sets assigned;
  assigned = sets;
  EXPECT_FALSE(copy.is_filled());
  EXPECT_TRUE(assigned.is_filled());
  EXPECT_NE(copy.points(), sets.points());
  EXPECT_NE(assigned.vals(), sets.vals());

  // init(n, pts) makes a single run of n points and resets the flag.
  assigned.init(2, pts);  // one run; init clears the flag
  EXPECT_EQ(assigned.ptset_count(), 1u);
  EXPECT_EQ(assigned.vals()[0], 2u);
  EXPECT_FALSE(assigned.is_filled());
  assigned.free();
  EXPECT_EQ(assigned.ptset_count(), 0u);
  EXPECT_EQ(assigned.vals(), nullptr);
}

TEST(GkPtSetsStorage, InitByPtLists) {
  Gk_Pt_Sets sets;
  const Gk_Pt keep[] = {{7, 7, 0}};
  sets.init(1, keep);
  sets.is_filled(true);
  // An empty list returns false and leaves the earlier point in place.
  EXPECT_FALSE(sets.init_by_ptlists(Gk_Void_List()));
  EXPECT_EQ(sets.pts_count(), 1u);

  Gk_Pt_List a, b;
  a.add_tail(Gk_Pt(1, 1, 0));
  a.add_tail(Gk_Pt(2, 2, 0));
  b.add_tail(Gk_Pt(3, 3, 0));
  Gk_Void_List lists;
  lists.add(&a);
  lists.add(&b);
  // Each list becomes one run and its length goes into vals; the filled flag is not touched.
  EXPECT_TRUE(sets.init_by_ptlists(lists));
  EXPECT_EQ(sets.ptset_count(), 2u);
  EXPECT_EQ(sets.vals()[0], 2u);
  EXPECT_EQ(sets.vals()[1], 1u);
  expect_point(sets.get_point(1, 0), 3, 3);
  EXPECT_TRUE(sets.is_filled());  // unchanged
}

TEST(GkPtSetsStorage, SetToListMapsEveryRun) {
  const unsigned long counts[] = {2, 1};
  const Gk_Pt pts[] = {{0, 0, 0}, {1, 0, 0}, {5, 5, 0}};
  Gk_Pt_Sets sets(2, counts, pts);
  Gk_Void_List out;
  // One heap-allocated Gk_Pt_List is made per run with the transformed points, so (1,0) becomes
  // (2,0) and (5,5) becomes (6,5); the caller deletes the lists afterwards.
  sets.set_to_list(out, translate_transf(Gk_Vec(1, 0, 0)));
  ASSERT_EQ(out.count(), 2);
  auto* first = static_cast<Gk_Pt_List*>(out.get(0));
  auto* second = static_cast<Gk_Pt_List*>(out.get(1));
  EXPECT_EQ(first->count(), 2);
  expect_point(first->tail()->point(), 2, 0);
  expect_point(second->head()->point(), 6, 5);
  delete first;
  delete second;
}

// ---------------------------------------------------------------------------

TEST(GkPtSetsSnap, OnePointRunsAndTransforms) {
  const unsigned long counts[] = {1};
  const Gk_Pt pts[] = {{2, 2, 0}};
  Gk_Pt_Sets sets(1, counts, pts);
  Gk_Pt out;
  // A run of one point snaps to that point: 0.05 is within tol 0.1, while 0.2 is not.
  EXPECT_TRUE(sets.snap(Gk_Pt(2.05, 2, 0), out, 0.1));
  expect_point(out, 2, 2);
  EXPECT_FALSE(sets.snap(Gk_Pt(2.2, 2, 0), out, 0.1));

  const Gk_Tran shift = translate_transf(Gk_Vec(1, 0, 0));
  // With a transform, distances are measured to the transformed points: (2,2) moves to (3,2), so
  // 3.05 snaps but 2.05, now 0.95 away, does not.
  EXPECT_TRUE(sets.snap(Gk_Pt(3.05, 2, 0), out, shift, 0.1));
  expect_point(out, 3, 2);
  EXPECT_FALSE(sets.snap(Gk_Pt(2.05, 2, 0), out, shift, 0.1));
}

TEST(GkPtSetsSnap, SegmentsStayInsideTheirRun) {
  // Two runs; the gap between the end of run 0 and the start of run 1 is
  // not a segment.
  const unsigned long counts[] = {2, 2};
  const Gk_Pt pts[] = {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {30, 0, 0}};
  Gk_Pt_Sets sets(2, counts, pts);
  Gk_Pt out;
  // (15,0.1) lies in the gap between runs and snaps to nothing; (25,0.1) has its foot (25,0) on
  // run 1.
  EXPECT_FALSE(sets.snap(Gk_Pt(15, 0.1, 0), out, 0.5));
  EXPECT_TRUE(sets.snap(Gk_Pt(25, 0.1, 0), out, 0.5));
  expect_point(out, 25, 0);

  const Gk_Tran scale = scale_transf(2.0);
  // Scaling by 2 moves run 1 to x from 40 to 60, so (50,0.2) snaps to (50,0).
  EXPECT_TRUE(sets.snap(Gk_Pt(50, 0.2, 0), out, scale, 0.5));
  expect_point(out, 50, 0);
}

// ---------------------------------------------------------------------------

class GkPtSetsDraw : public ::testing::Test {
 protected:
  // Selecting a known pen makes the pixel colour predictable. The old pen is kept for TearDown,
  // and Clear drops these setup calls from the log.
  void SetUp() override {
    pen_ = ::CreatePen(PS_SOLID, 1, 0x00123456);
    old_pen_ = ::SelectObject(dc_.hdc(), pen_);
    dc_.Clear();
  }
  void TearDown() override {
    ::SelectObject(dc_.hdc(), old_pen_);
    ::DeleteObject(pen_);
  }

  platform::RecordingDC dc_;
  HPEN pen_ = nullptr;
  HGDIOBJ old_pen_ = nullptr;
};

TEST_F(GkPtSetsDraw, ClosedRunsOfAFilledSetGoThroughAPath) {
  // Run 0: one point; run 1: closed square; run 2: open polyline.
  const unsigned long counts[] = {1, 5, 3};
  const Gk_Pt pts[] = {{1.7, 2.2, 0}, {0, 0, 0},  {10, 0, 0}, {10, 10, 0}, {0, 10, 0},
                       {0, 0, 0},     {20, 0, 0}, {30, 0, 0}, {30, 5, 0}};
  Gk_Pt_Sets sets(3, counts, pts);
  sets.is_filled(true);
  // The brush selected before drawing is kept, so the test can check that draw puts it back.
  const HGDIOBJ brush_before = ::GetCurrentObject(dc_.hdc(), OBJ_BRUSH);
  sets.draw(dc_.hdc(), Gk_Tran(), 0x00FF0000);

  // The one-point run is a pixel in the pen's colour (0x123456); the closed
  // run is filled with a solid brush of the given colour, then the old brush
  // is back; the open run is a plain polyline.
  EXPECT_THAT(
      dc_.Lines(),
      ElementsAre("SetPixel(1,2,1193046)", "SelectObject(brush(solid,0xFF0000))", "BeginPath()",
                  "Polyline(0,0,10,0,10,10,0,10,0,0)", "EndPath()", "StrokeAndFillPath()",
                  "SelectObject(brush(solid,0xFFFFFF))", "Polyline(20,0,30,0,30,5)"));
  // draw must reselect the brush it replaced for the filled run.
  EXPECT_EQ(::GetCurrentObject(dc_.hdc(), OBJ_BRUSH), brush_before);
}

// Without the filled flag, even a closed run is a plain polyline; scale 2 doubles each coordinate.
TEST_F(GkPtSetsDraw, UnfilledSetsDrawPlainPolylines) {
  const unsigned long counts[] = {4};
  const Gk_Pt pts[] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 0, 0}};
  Gk_Pt_Sets sets(1, counts, pts);
  sets.draw(dc_.hdc(), scale_transf(2.0), 0x00FF0000);
  EXPECT_THAT(dc_.DrawingLines(), ElementsAre("Polyline(0,0,20,0,20,20,0,0)"));
}

TEST(GkPtSetDraw, PolylineThroughTheDC) {
  platform::RecordingDC dc;
  const Gk_Pt pts[] = {{0.5, 0.5, 0}, {-3.7, 8.9, 0}};
  // 0.5 becomes 0, -3.7 becomes -3 and 8.9 becomes 8, so coordinates are truncated toward zero
  // rather than rounded.
  Gk_Pt_Set(2, pts).draw(dc.hdc(), Gk_Tran());
  EXPECT_THAT(dc.DrawingLines(), ElementsAre("Polyline(0,0,-3,8)"));
}

}  // namespace
