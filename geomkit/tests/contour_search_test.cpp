// The contour search and the loop booleans on hand-made cases.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "geom_expect.h"
#include "geomkit/lists/point_set.h"
#include "geomkit/planar/contour_search.h"

namespace {

// Corners go (x0,y0), (x1,y0), (x1,y1), (x0,y1), all at z = 0. With x0 < x1 and y0 < y1 that order
// is counter-clockwise. The caller owns the loop through the returned pointer.
std::unique_ptr<Gk_Loop> square(double x0, double y0, double x1, double y1) {
  const Gk_Pt pts[4] = {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}};
  return std::make_unique<Gk_Loop>(pts, 4);
}

// Compares vertex by vertex in order, so both the starting corner and the direction must match. On
// a size mismatch the ASSERT returns from this helper only, and the test goes on.
void expect_ring(const Gk_Loop& loop, std::vector<std::pair<double, double>> want) {
  const auto got = gktest::points_of(loop);
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_NEAR(got[i].x(), want[i].first, 1e-9) << i;
    EXPECT_NEAR(got[i].y(), want[i].second, 1e-9) << i;
  }
}

// The list holds untyped pointers, so each entry is cast back to Gk_Loop before it is deleted.
// Clearing afterwards keeps the list from holding freed pointers.
void free_loops(Gk_Void_List& list) {
  for (Gk_Void_Node* n = list.head(); n != nullptr; n = n->next()) {
    delete static_cast<Gk_Loop*>(n->entity());
  }
  list.clear();
}

TEST(ContourSearch, SegmentCrossingsAreOrderedAlongTheSegment) {
  Gk_Segment s({0, 0, 0}, {1, 5, 0});
  Gk_Intersect_Point a(1, 5, &s, nullptr), b(0, 0, &s, nullptr), c(1, 2, &s, nullptr);
  // The points are added out of order. The list ends up sorted from the segment's start (0,0)
  // towards its end (1,5): b at the start, then c, then a at the end.
  s.add_order_intpos(&a);
  s.add_order_intpos(&b);
  s.add_order_intpos(&c);
  // Adding c a second time leaves the count at 3, so a point already on the list is not added
  // twice.
  s.add_order_intpos(&c);
  ASSERT_EQ(s.intpos_list().count(), 3);
  EXPECT_EQ(s.intpos_list().get(0), &b);
  EXPECT_EQ(s.intpos_list().get(1), &c);
  EXPECT_EQ(s.intpos_list().get(2), &a);
}

TEST(ContourSearch, SquareGivesOneOuterLoopAndTheFaceBothWays) {
  auto sq = square(0, 0, 10, 10);
  {
    // The max search runs in its own block. The min search below starts again from a fresh object
    // over the same input loop.
    Gk_Search_Loops search;
    search.input_list().add(sq.get());
    search.loop2segments();
    // One segment for each edge of the four-point loop.
    EXPECT_EQ(search.segment_list().count(), 4);
    search.init();
    // Every corner becomes a crossing that joins exactly two segments.
    ASSERT_EQ(search.intersect_list().count(), 4);
    for (Gk_Void_Node* n = search.intersect_list().head(); n != nullptr; n = n->next()) {
      EXPECT_EQ(static_cast<Gk_Intersect_Point*>(n->entity())->segments().count(), 2);
    }
    search.search_max_loops();
    ASSERT_EQ(search.result_list().count(), 1);
    // The outer walk keeps the input's counter-clockwise turn but starts from the corner (10,10).
    expect_ring(*static_cast<Gk_Loop*>(search.result_list().first()),
                {{10, 10}, {0, 10}, {0, 0}, {10, 0}});
  }
  Gk_Search_Loops search;
  search.input_list().add(sq.get());
  search.loop2segments();
  search.init();
  search.search_min_loops();
  // The min walk gives the one face twice: first counter-clockwise, as the max walk gave it, then
  // clockwise from (10,0).
  ASSERT_EQ(search.result_list().count(), 2);
  expect_ring(*static_cast<Gk_Loop*>(search.result_list().get(0)),
              {{10, 10}, {0, 10}, {0, 0}, {10, 0}});
  expect_ring(*static_cast<Gk_Loop*>(search.result_list().get(1)),
              {{10, 0}, {0, 0}, {0, 10}, {10, 10}});
}

TEST(ContourSearch, ResultsOrderByTheirBoxCentres) {
  auto right = square(20, 0, 30, 10);
  auto left = square(0, 0, 10, 10);
  Gk_Search_Loops search;
  search.input_list().add(right.get());
  search.input_list().add(left.get());
  search.loop2segments();
  search.init();
  search.search_max_loops();
  ASSERT_EQ(search.result_list().count(), 2);
  Gk_Pt lt, rb;
  // Before ordering, the square whose box starts at x = 20 comes first.
  static_cast<Gk_Loop*>(search.result_list().first())->get_rect_pos(lt, rb);
  EXPECT_EQ(lt.x(), 20.0);  // the walks start from the right
  // Sorting by box centre puts the left square (centre x = 5) ahead of the right one (centre x =
  // 25).
  search.order_result_list();
  static_cast<Gk_Loop*>(search.result_list().first())->get_rect_pos(lt, rb);
  EXPECT_EQ(lt.x(), 0.0);
  // After ordering, the loop's box is set.
  EXPECT_NE(static_cast<Gk_Loop*>(search.result_list().first())->rect(), nullptr);
  Gk_Region region;
  region.loop_list().add(left.get());
  // The copied region holds the same loop pointer, not a new loop.
  Gk_Region copy(region);
  EXPECT_EQ(copy.loop_list().first(), left.get());
}

TEST(ContourSearch, DanglingSegmentsArePrunedAndTinySegmentsRemoved) {
  // A square with a tail from its corner: the pruning spreads round it.
  Gk_Pt_Set chain(
      6, std::vector<Gk_Pt>{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}, {-5, -5, 0}}
             .data());
  Gk_Search_Loops search;
  search.input_list().add(&chain);
  // Each consecutive pair of points becomes a segment: five here, four for the square and one for
  // the tail to (-5,-5).
  search.ptset2segments();
  search.init();
  search.search_min_loops();
  // No loop survives, not even the closed square part.
  EXPECT_EQ(search.result_list().count(), 0);

  // A segment only 5e-7 long.
  Gk_Pt_Set tiny(2, std::vector<Gk_Pt>{{0, 0, 0}, {0.0000005, 0, 0}}.data());
  Gk_Search_Loops small;
  small.input_list().add(&tiny);
  small.ptset2segments();
  // remove_error_segment counts it as too short and drops it.
  small.remove_error_segment();
  EXPECT_EQ(small.segment_list().count(), 0);
}

TEST(LoopBooleans, IntersectionClassesAndTheSharedArea) {
  auto left = square(0, 0, 10, 10);
  auto right = square(20, 0, 30, 10);
  auto inner = square(2, 2, 5, 5);
  auto overlap = square(5, 5, 15, 15);
  Gk_Void_List out;
  // Apart in either order (the box test looks at both sides).
  EXPECT_EQ(left->intersection(*right, out), 0);
  EXPECT_EQ(right->intersection(*left, out), 0);
  auto above = square(0, 20, 10, 30);
  // Boxes that are apart vertically also count as apart.
  EXPECT_EQ(above->intersection(*left, out), 0);
  // Code 1 means the argument lies inside this loop. The next line gives code 2, the reverse: this
  // loop lies inside the argument.
  EXPECT_EQ(left->intersection(*inner, out), 1);
  EXPECT_EQ(inner->intersection(*left, out), 2);
  // Codes 0, 1 and 2 add nothing to out; only the overlap below does.
  EXPECT_TRUE(out.is_empty());
  // Code 3 marks a partial overlap. The shared part is the 5 by 5 square from (5,5) to (10,10),
  // area 25.
  EXPECT_EQ(left->intersection(*overlap, out), 3);
  ASSERT_EQ(out.count(), 1);
  EXPECT_NEAR(static_cast<Gk_Loop*>(out.first())->area(), 25.0, 1e-9);
  // The overlap loop was handed to the caller and is freed here.
  free_loops(out);
}

TEST(LoopBooleans, UnionAndCutOfOverlappingSquares) {
  auto a = square(0, 0, 10, 10);
  auto b = square(5, 5, 15, 15);
  std::unique_ptr<Gk_Loop> u(a->create_union_loop(*b));
  ASSERT_NE(u, nullptr);
  // The union traces the outline of both squares counter-clockwise from (15,15). The inner corners
  // (5,10) and (10,5) sit where the edges cross.
  expect_ring(*u, {{15, 15}, {5, 15}, {5, 10}, {0, 10}, {0, 0}, {10, 0}, {10, 5}, {15, 5}});
  std::unique_ptr<Gk_Loop> cut(a->cut_by_loop(*b));
  ASSERT_NE(cut, nullptr);
  // a minus b: the 100-area square loses the 5 by 5 bite, leaving area 75, traced from (10,5).
  expect_ring(*cut, {{10, 5}, {5, 5}, {5, 10}, {0, 10}, {0, 0}, {10, 0}});

  auto far = square(20, 0, 30, 10);
  std::unique_ptr<Gk_Loop> apart(a->create_union_loop(*far));
  ASSERT_NE(apart, nullptr);
  // With no overlap, a single 100-area loop comes back rather than both squares.
  EXPECT_NEAR(apart->area(), 100.0, 1e-9);
  Gk_Pt lt, rb;
  apart->get_rect_pos(lt, rb);
  EXPECT_EQ(lt.x(), 20.0);  // the one further right
}

TEST(LoopBooleans, SegmentAndLoopCutting) {
  const Gk_Pt sq[4] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
  Gk_Void_List out;
  // The line y = 4 enters at x = 0 and leaves at x = 10. The inside piece comes back as one point
  // set holding those two points.
  ASSERT_TRUE(segment_loop_intersection({-5, 4, 0}, {15, 4, 0}, sq, 4, out));
  ASSERT_EQ(out.count(), 1);
  auto* sets = static_cast<Gk_Pt_Sets*>(out.first());
  ASSERT_EQ(sets->ptset_count(), 1u);
  gktest::expect_pt(sets->get_point(0, 0), 0, 4);
  gktest::expect_pt(sets->get_point(0, 1), 10, 4);
  // The Gk_Pt_Sets in out belongs to the caller, so it is deleted and the list cleared before
  // reuse.
  delete sets;
  out.clear();
  // The diagonal passes exactly through the corners (0,0) and (10,10).
  ASSERT_TRUE(segment_loop_intersection({-5, -5, 0}, {15, 15, 0}, sq, 4, out));
  auto* diagonal = static_cast<Gk_Pt_Sets*>(out.first());
  EXPECT_EQ(diagonal->ptset_count(), 2u);  // each corner met twice
  gktest::expect_pt(diagonal->get_point(0, 0), 0, 0);
  // The first set starts and ends at (0,0): a zero-length piece at that corner.
  gktest::expect_pt(diagonal->get_point(0, 1), 0, 0);
  delete diagonal;
  out.clear();
  // A segment wholly outside the square gives false.
  EXPECT_FALSE(segment_loop_intersection({20, 4, 0}, {25, 4, 0}, sq, 4, out));

  Gk_Loop loop(sq, 4);
  Gk_Void_List cutters;
  // With no cutters, the loop comes back as one result.
  ASSERT_TRUE(cut_loop_by_loops(loop, cutters, out));
  ASSERT_EQ(out.count(), 1);
  free_loops(out);
  auto far = square(20, 20, 30, 30);
  cutters.add(far.get());
  ASSERT_TRUE(cut_loop_by_loops(loop, cutters, out));
  // A cutter that never reaches the loop leaves out empty, while the call still returns true.
  EXPECT_EQ(out.count(), 0);
  auto bite = square(5, 5, 15, 15);
  cutters.clear();
  cutters.add(bite.get());
  ASSERT_TRUE(cut_loop_by_loops(loop, cutters, out));
  ASSERT_GE(out.count(), 1);
  // 100 minus the 25-area bite leaves 75.
  EXPECT_NEAR(static_cast<Gk_Loop*>(out.first())->area(), 75.0, 1e-9);
  free_loops(out);
}

// Same pattern as free_loops, for lists of Gk_Segment.
void free_segments(Gk_Void_List& list) {
  for (Gk_Void_Node* n = list.head(); n != nullptr; n = n->next()) {
    delete static_cast<Gk_Segment*>(n->entity());
  }
  list.clear();
}

TEST(LoopBooleans, HatchLinesClipToTheRegionAndSkipHoles) {
  auto sq = square(0, 0, 10, 10);
  Gk_Void_List loops, out;
  loops.add(sq.get());
  // Angle HALF_PI gives vertical lines. Spacing 2 over the 10-wide square gives x = 0, 2, 4, 6, 8
  // and 10: six lines.
  cut_segments_by_loops(loops, HALF_PI, 2.0, out);
  ASSERT_EQ(out.count(), 6);
  int i = 0;
  // The lines come back in increasing x, and each spans the full height of 10.
  for (Gk_Void_Node* n = out.head(); n != nullptr; n = n->next(), ++i) {
    auto* s = static_cast<Gk_Segment*>(n->entity());
    EXPECT_NEAR(s->start().x(), 2.0 * i, 1e-9);
    EXPECT_NEAR(s->end().x(), 2.0 * i, 1e-9);
    EXPECT_NEAR(std::fabs(s->end().y() - s->start().y()), 10.0, 1e-9);
  }
  free_segments(out);

  // With a hole the parts inside it are dropped (a log line each: written in
  // a scratch folder).
  const auto here = std::filesystem::current_path();
  const auto scratch = std::filesystem::temp_directory_path() / "quelmark_hatch_test";
  std::filesystem::create_directories(scratch);
  // The call writes its log lines to the current directory. So the directory is switched to the
  // scratch folder for the call and restored before the checks.
  std::filesystem::current_path(scratch);
  auto hole = square(3, 3, 7, 7);
  loops.add(hole.get());
  // Angle 0 gives horizontal lines; spacing 1 gives y = 0 to 10.
  cut_segments_by_loops(loops, 0.0, 1.0, out);
  std::filesystem::current_path(here);
  std::filesystem::remove_all(scratch);
  double length = 0.0;
  for (Gk_Void_Node* n = out.head(); n != nullptr; n = n->next()) {
    auto* s = static_cast<Gk_Segment*>(n->entity());
    // No piece may have its midpoint inside the hole. The 1e-6 slack on y lets pieces lying on the
    // hole's bottom and top edges, y = 3 and y = 7, pass.
    EXPECT_FALSE(s->middle_pos().y() > 3.0 + 1e-6 && s->middle_pos().y() < 7.0 - 1e-6 &&
                 s->middle_pos().x() > 3.0 && s->middle_pos().x() < 7.0);
    length += s->length();
  }
  EXPECT_NEAR(length, 11 * 10.0 - 5 * 4.0, 1e-6);  // eleven lines, five cross the hole
  free_segments(out);

  Gk_Void_List parts;
  Gk_Void_List one;
  one.add(sq.get());
  // The line y = 5 crosses the square's sides at x = 0 and x = 10. The call returns false but
  // still puts three pieces in parts.
  EXPECT_FALSE(cut_segment_by_loops({-5, 5, 0}, {15, 5, 0}, one, parts));
  EXPECT_EQ(parts.count(), 3);
  free_segments(parts);
}

// Degenerate input ends with an answer: repeated points, zero-length edges,
// collinear overlaps and touching corners.
TEST(LoopBooleans, DegenerateInputsEnd) {
  // Each shape is one degenerate case. The first repeats corner points of the 10 by 10 square.
  const std::vector<std::vector<Gk_Pt>> shapes = {
      {{0, 0, 0}, {10, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 10, 0}},
      {{0, 0, 0}, {5, 0, 0}, {10, 0, 0}, {10, 10, 0}, {5, 10, 0}, {0, 10, 0}},
      {{10, 0, 0}, {20, 0, 0}, {20, 10, 0}, {10, 10, 0}},    // shares an edge
      {{10, 10, 0}, {20, 10, 0}, {20, 20, 0}, {10, 20, 0}},  // touches a corner
      {{0, 0, 0}, {20, 0, 0}, {0, 0, 0}, {10, 5, 0}},        // folds back on itself
      {{5, 0, 0}, {15, 0, 0}, {15, 10, 0}, {5, 10, 0}},      // half overlap, collinear edges
      {{1, 1, 0}, {1, 1, 0}, {1, 1, 0}},
  };
  std::vector<std::unique_ptr<Gk_Loop>> loops;
  for (const auto& s : shapes) loops.push_back(std::make_unique<Gk_Loop>(s.data(), int(s.size())));
  // Every ordered pair, including each shape with itself, goes through all four booleans. The test
  // checks only that each call ends and that its results can be freed.
  for (auto& a : loops) {
    for (auto& b : loops) {
      Gk_Void_List out;
      a->intersection(*b, out);
      free_loops(out);
      std::unique_ptr<Gk_Loop> u(a->create_union_loop(*b));
      std::unique_ptr<Gk_Loop> c(a->cut_by_loop(*b));
      Gk_Void_List cutters, parts;
      cutters.add(b.get());
      cut_loop_by_loops(*a, cutters, parts);
      free_loops(parts);
    }
  }
  // Despite its repeated points, shape 0 and shape 2, which shares its edge at x = 10, unite into
  // one 20 by 10 loop.
  std::unique_ptr<Gk_Loop> u(loops[0]->create_union_loop(*loops[2]));
  ASSERT_NE(u, nullptr);
  EXPECT_NEAR(u->area(), 200.0, 1e-9);  // two squares side by side
}

}  // namespace
