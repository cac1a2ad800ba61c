/*
 * Tests Gk_Pt_List editing, merging, flag handling, queries, offsetting and drawing. Each test
 * builds lists with make_list or from, runs one operation, then flattens the result with xy_of or
 * flags_of so that whole sequences compare as vectors. expect_consistent walks the prev and next
 * links to check that head, tail and count still agree after edits. Merge cases run through the
 * parameterised GkPtListMerge fixture, and drawing is checked through a RecordingDC whose recorded
 * calls read back as strings.
 */
#include "geomkit/lists/point_list.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "geomkit/lists/point_set.h"
#include "platform/gdi/recording_dc.h"

namespace {

// XY keeps only x and y because make_list always sets z to 0; the defaulted == compares the
// doubles exactly.
struct XY {
  double x;
  double y;
  bool operator==(const XY&) const = default;
};

// gtest finds this overload by name, so failure messages print XY values as "(x,y)" instead of raw
// bytes.
void PrintTo(const XY& p, std::ostream* os) {
  *os << "(" << p.x << "," << p.y << ")";
}

// Points are appended with add_tail in the order given, so the head is the first listed point.
Gk_Pt_List make_list(std::initializer_list<XY> pts) {
  Gk_Pt_List list;
  for (const XY& p : pts) list.add_tail(Gk_Pt(p.x, p.y, 0.0));
  return list;
}

// Walks head to tail; the values are copied exactly, so expected values must be the very doubles
// the list holds.
std::vector<XY> xy_of(const Gk_Pt_List& list) {
  std::vector<XY> out;
  for (const Gk_Pt_Node* n = list.head(); n != nullptr; n = n->next())
    out.push_back({n->point().x(), n->point().y()});
  return out;
}

std::vector<int> flags_of(const Gk_Pt_List& list) {
  std::vector<int> out;
  for (const Gk_Pt_Node* n = list.head(); n != nullptr; n = n->next()) out.push_back(n->flag());
  return out;
}

// Walks both directions and checks the counts and end links agree.
void expect_consistent(const Gk_Pt_List& list) {
  // Each node's prev must be the node visited just before it; after the loop, last must be the
  // tail.
  int forward = 0;
  const Gk_Pt_Node* last = nullptr;
  for (const Gk_Pt_Node* n = list.head(); n != nullptr; n = n->next(), ++forward) {
    EXPECT_EQ(n->prev(), last);
    last = n;
  }
  EXPECT_EQ(last, list.tail());
  EXPECT_EQ(forward, list.count());
  if (list.head() != nullptr) {
    EXPECT_EQ(list.head()->prev(), nullptr);
  }
  if (list.tail() != nullptr) {
    EXPECT_EQ(list.tail()->next(), nullptr);
  }
}

// Numbers the nodes consecutively from first: first = 5 over four nodes gives 5, 6, 7, 8.
void set_flags(Gk_Pt_List& list, int first) {
  for (Gk_Pt_Node* n = list.head(); n != nullptr; n = n->next()) n->flag(first++);
}

// ---------------------------------------------------------------------------

struct MergeCase {
  const char* name;
  std::vector<XY> self;
  std::vector<XY> other;
  bool result;
  std::vector<XY> joined;
  // other_after shows that merge_list may reverse the argument in place but leaves its points in
  // it.
  std::vector<XY> other_after;
};

class GkPtListMerge : public ::testing::TestWithParam<MergeCase> {};

// Same as make_list, but takes a vector because the test parameters store their points that way.
Gk_Pt_List from(const std::vector<XY>& pts) {
  Gk_Pt_List list;
  for (const XY& p : pts) list.add_tail(Gk_Pt(p.x, p.y, 0.0));
  return list;
}

TEST_P(GkPtListMerge, JoinsAtCommonEnd) {
  const MergeCase& c = GetParam();
  Gk_Pt_List self = from(c.self);
  Gk_Pt_List other = from(c.other);
  EXPECT_EQ(self.merge_list(other), c.result);
  EXPECT_EQ(xy_of(self), c.joined);
  EXPECT_EQ(xy_of(other), c.other_after);
  // Both lists are checked because other still holds its points after the merge, so its own links
  // must stay valid.
  expect_consistent(self);
  expect_consistent(other);
}

// All four end pairings give the same joined sequence, with the shared point kept twice. A 5e-7
// gap still counts as a common end. An empty self fails, while an empty other succeeds and changes
// nothing. The lambda turns each case's name into its test name.
INSTANTIATE_TEST_SUITE_P(
    GkPtListMerge, GkPtListMerge,
    ::testing::Values(MergeCase{"TailToHead",
                                {{0, 0}, {1, 0}},
                                {{1, 0}, {2, 0}},
                                true,
                                {{0, 0}, {1, 0}, {1, 0}, {2, 0}},
                                {{1, 0}, {2, 0}}},
                      MergeCase{"TailToTailReversesArgument",
                                {{0, 0}, {1, 0}},
                                {{2, 0}, {1, 0}},
                                true,
                                {{0, 0}, {1, 0}, {1, 0}, {2, 0}},
                                {{1, 0}, {2, 0}}},
                      MergeCase{"HeadToHeadReversesSelf",
                                {{1, 0}, {0, 0}},
                                {{1, 0}, {2, 0}},
                                true,
                                {{0, 0}, {1, 0}, {1, 0}, {2, 0}},
                                {{1, 0}, {2, 0}}},
                      MergeCase{"HeadToTailReversesBoth",
                                {{1, 0}, {0, 0}},
                                {{2, 0}, {1, 0}},
                                true,
                                {{0, 0}, {1, 0}, {1, 0}, {2, 0}},
                                {{1, 0}, {2, 0}}},
                      MergeCase{"WithinResabs",
                                {{0, 0}, {1, 0}},
                                {{1.0000005, 0}, {2, 0}},
                                true,
                                {{0, 0}, {1, 0}, {1.0000005, 0}, {2, 0}},
                                {{1.0000005, 0}, {2, 0}}},
                      MergeCase{"NoCommonEnd",
                                {{0, 0}, {1, 0}},
                                {{5, 0}, {6, 0}},
                                false,
                                {{0, 0}, {1, 0}},
                                {{5, 0}, {6, 0}}},
                      MergeCase{"EmptySelf", {}, {{5, 0}, {6, 0}}, false, {}, {{5, 0}, {6, 0}}},
                      MergeCase{"EmptyOther", {{0, 0}, {1, 0}}, {}, true, {{0, 0}, {1, 0}}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GkPtListMergeSelf, MergingAListWithItselfTerminates) {
  Gk_Pt_List list = make_list({{0, 0}, {1, 0}});
  // The count goes from 2 to exactly 4, so the nodes appended during the merge are not read again
  // as input.
  EXPECT_TRUE(list.merge_list(list));
  EXPECT_EQ(list.count(), 4);
  expect_consistent(list);
}

// ---------------------------------------------------------------------------

TEST(GkPtListFlags, RebuildingOperationsResetFlagsCopyKeepsThem) {
  Gk_Pt_List list = make_list({{0, 0}, {1, 0}, {1, 0}, {2, 0}});
  set_flags(list, 5);

  Gk_Pt_List copied;
  copied.add_tail(Gk_Pt(9, 9, 0));
  // copy_to appends after the existing (9,9) node and returns 1; that node keeps flag 0, and the
  // copied nodes keep 5 to 8.
  EXPECT_EQ(list.copy_to(copied), 1);
  EXPECT_EQ(flags_of(copied), (std::vector<int>{0, 5, 6, 7, 8}));

  // Unlike copy_to, the copy constructor resets every flag to 0.
  Gk_Pt_List by_ctor(list);
  EXPECT_EQ(flags_of(by_ctor), (std::vector<int>{0, 0, 0, 0}));

  list.reverse();
  EXPECT_EQ(xy_of(list), (std::vector<XY>{{2, 0}, {1, 0}, {1, 0}, {0, 0}}));
  EXPECT_EQ(flags_of(list), (std::vector<int>{0, 0, 0, 0}));

  set_flags(list, 1);
  // Besides dropping the repeated (1,0), filtering resets the flags that set_flags had just
  // numbered 1 to 4.
  list.filter_same_points();
  EXPECT_EQ(xy_of(list), (std::vector<XY>{{2, 0}, {1, 0}, {0, 0}}));
  EXPECT_EQ(flags_of(list), (std::vector<int>{0, 0, 0}));
  expect_consistent(list);
}

TEST(GkPtListFlags, CopyToAnEmptyListAnswersOne) {
  Gk_Pt_List empty;
  Gk_Pt_List dest;
  // An empty source still returns 1, so the result is a status rather than a count of copied
  // points.
  EXPECT_EQ(empty.copy_to(dest), 1);
  EXPECT_TRUE(dest.is_empty());
}

TEST(GkPtListFlags, FindFlagAnswersFirstMatch) {
  Gk_Pt_List list = make_list({{0, 0}, {1, 0}, {2, 0}});
  set_flags(list, 3);
  // Flags become 3, 4, 4; find_flag(4) must return index 1, the first match, not index 2.
  list.get(2)->flag(4);
  EXPECT_EQ(list.find_flag(4), list.get(1));
  EXPECT_EQ(list.find_flag(7), nullptr);
}

TEST(GkPtListFilter, DropsPointsEqualToTheOneKeptBefore) {
  // 0.6e-6 steps: each next point is within resabs of the kept one only
  // while the drift stays below resabs.
  Gk_Pt_List list = make_list({{0, 0}, {0.6e-6, 0}, {1.2e-6, 0}, {3, 3}, {3, 3}});
  // Each point is compared with the last kept point, not the last dropped one: 1.2e-6 is measured
  // from (0,0), which puts it beyond resabs.
  list.filter_same_points();
  EXPECT_EQ(xy_of(list), (std::vector<XY>{{0, 0}, {1.2e-6, 0}, {3, 3}}));
}

// ---------------------------------------------------------------------------

TEST(GkPtListInsertMerge, InsertsOnTheFirstSegmentWithinAbsoluteBound) {
  Gk_Pt_List list = make_list({{0, 0}, {1, 0}});
  // The new node alone gets flag 7; its neighbours keep 0.
  EXPECT_TRUE(list.insert_merge_Pt(Gk_Pt(0.5, 0, 0), 7));
  EXPECT_EQ(xy_of(list), (std::vector<XY>{{0, 0}, {0.5, 0}, {1, 0}}));
  EXPECT_EQ(flags_of(list), (std::vector<int>{0, 7, 0}));
  expect_consistent(list);

  // The box of a horizontal segment has no height.
  Gk_Pt_List flat = make_list({{0, 0}, {1, 0}});
  // Returns true although nothing was inserted, so the count, not the result, shows whether an
  // insert happened.
  EXPECT_TRUE(flat.insert_merge_Pt(Gk_Pt(0.5, 0.000001, 0), 1));
  EXPECT_EQ(flat.count(), 2);

  // The bound is absolute: on a long diagonal a point 1e-6 off the line is
  // rejected although it is very close relative to the segment.
  Gk_Pt_List diagonal = make_list({{0, 0}, {100, 100}});
  // The point is 1e-6 off the diagonal and is refused; the next one, 1e-8 off, is inserted.
  diagonal.insert_merge_Pt(Gk_Pt(50, 50.000001, 0), 1);
  EXPECT_EQ(diagonal.count(), 2);
  diagonal.insert_merge_Pt(Gk_Pt(50, 50.00000001, 0), 1);
  EXPECT_EQ(diagonal.count(), 3);
}

TEST(GkPtListInsertMerge, StopsAtTheFirstMatchingSegmentAndLeavesShortListsAlone) {
  Gk_Pt_List list = make_list({{0, 0}, {2, 0}, {0, 0}});
  // (1,0) lies on both segments but is inserted only into the first, between (0,0) and (2,0).
  list.insert_merge_Pt(Gk_Pt(1, 0, 0), 2);
  EXPECT_EQ(xy_of(list), (std::vector<XY>{{0, 0}, {1, 0}, {2, 0}, {0, 0}}));

  Gk_Pt_List one = make_list({{1, 0}});
  // A single node forms no segment: the result is true and the list is unchanged.
  EXPECT_TRUE(one.insert_merge_Pt(Gk_Pt(1, 0, 0), 2));
  EXPECT_EQ(one.count(), 1);
}

// ---------------------------------------------------------------------------

TEST(GkPtListEdit, InsertByIndex) {
  Gk_Pt_List list = make_list({{0, 0}, {1, 0}});
  list.insert(Gk_Pt(-1, 0, 0), 0);
  list.insert(Gk_Pt(0.5, 0, 0), 2);
  // After the two inserts the count is 4, so index 4 (one past the end) is ignored, as is -1.
  list.insert(Gk_Pt(9, 9, 0), 4);  // no node 4
  list.insert(Gk_Pt(9, 9, 0), -1);
  EXPECT_EQ(xy_of(list), (std::vector<XY>{{-1, 0}, {0, 0}, {0.5, 0}, {1, 0}}));
  expect_consistent(list);
}

TEST(GkPtListEdit, KillOperationsKeepLinksConsistent) {
  Gk_Pt_List list = make_list({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
  // Out-of-range indices return false and leave the list untouched.
  EXPECT_FALSE(list.kill_ptnode(list.count()));
  EXPECT_FALSE(list.kill_ptnode(-1));
  EXPECT_TRUE(list.kill_ptnode(1));
  EXPECT_EQ(xy_of(list), (std::vector<XY>{{0, 0}, {2, 0}, {3, 0}}));
  list.kill_head();
  list.kill_tail();
  EXPECT_EQ(xy_of(list), (std::vector<XY>{{2, 0}}));
  expect_consistent(list);
  list.remove_tail();
  EXPECT_TRUE(list.is_empty());
  // Kill and remove calls on an empty list do nothing and keep the count at 0.
  list.kill_head();
  list.kill_tail();
  list.remove_tail();
  EXPECT_EQ(list.count(), 0);

  Gk_Pt_List one = make_list({{1, 1}});
  // Removing the only node must clear both head and tail.
  EXPECT_TRUE(one.kill_ptnode(0));
  EXPECT_TRUE(one.is_empty());
  EXPECT_EQ(one.head(), nullptr);
  EXPECT_EQ(one.tail(), nullptr);
}

TEST(GkPtListEdit, AddVariantsCompareWithinResabs) {
  Gk_Pt_List list;
  // add_if_absent checks every node within resabs; add_compare_last checks only the tail, so (0,0)
  // is added again and (0,5e-7) is dropped against the new tail.
  list.add_if_absent(Gk_Pt(0, 0, 0));
  list.add_if_absent(Gk_Pt(1, 0, 0));
  list.add_if_absent(Gk_Pt(0.0000005, 0, 0));  // same as the head
  list.add_compare_last(Gk_Pt(0, 0, 0));       // differs from the tail
  list.add_compare_last(Gk_Pt(0, 0.0000005, 0));
  EXPECT_EQ(xy_of(list), (std::vector<XY>{{0, 0}, {1, 0}, {0, 0}}));

  Gk_Pt_List more = make_list({{1, 0}, {5, 5}, {5, 5}});
  // Only (5,5) is added: (1,0) is already somewhere in the list and the second (5,5) repeats the
  // first, so add_list skips points already present.
  list.add_list(more);
  EXPECT_EQ(xy_of(list), (std::vector<XY>{{0, 0}, {1, 0}, {0, 0}, {5, 5}}));
  // add_list0 adds without checking, and given itself it appends the original four nodes once.
  list.add_list0(list);  // itself: doubles once
  EXPECT_EQ(list.count(), 8);

  const Gk_Pt pts[] = {{5, 5, 0}, {6, 6, 0}};
  Gk_Pt_Set set(2, pts);
  Gk_Pt_List from_set;
  from_set.add_ptset0(set);
  // add_ptset adds nothing here because both points are already present.
  from_set.add_ptset(set);
  EXPECT_EQ(xy_of(from_set), (std::vector<XY>{{5, 5}, {6, 6}}));

  Gk_Pt_List taken;
  // A null node is ignored, and an added node keeps the flag it already had.
  taken.add_tail(static_cast<Gk_Pt_Node*>(nullptr));
  auto* node = new Gk_Pt_Node(Gk_Pt(3, 4, 0));
  node->flag(9);
  taken.add_tail(node);
  EXPECT_EQ(taken.count(), 1);
  EXPECT_EQ(taken.tail()->flag(), 9);
}

TEST(GkPtListEdit, AssignmentReplacesNodes) {
  Gk_Pt_List a = make_list({{0, 0}, {1, 1}});
  Gk_Pt_List b = make_list({{7, 7}});
  b = a;
  // b must still hold its points after a is emptied, so assignment gives b its own nodes.
  a.kill_all();
  EXPECT_EQ(xy_of(b), (std::vector<XY>{{0, 0}, {1, 1}}));
  Gk_Pt_List const& same = b;
  b = same;  // self-assignment
  EXPECT_EQ(b.count(), 2);
}

// ---------------------------------------------------------------------------

TEST(GkPtListQuery, FindIgnoresItsToleranceArgument) {
  Gk_Pt_List list = make_list({{0, 0}, {1, 0}});
  // The match uses resabs whatever the tolerance: (1.0000005,0) is found at index 1, and (1.1,0)
  // is not found even with tolerance 5.
  EXPECT_EQ(list.find(Gk_Pt(1.0000005, 0, 0), 5.0), 1);
  EXPECT_EQ(list.find(Gk_Pt(1.1, 0, 0), 5.0), -1);
  EXPECT_EQ(Gk_Pt_List().find(Gk_Pt(), 1.0), -1);
  EXPECT_EQ(list.get(2), nullptr);
  EXPECT_EQ(list.get(-1), nullptr);
}

TEST(GkPtListQuery, RectLengthArea) {
  Gk_Pt lt, rb;
  // For (1,5) and (3,2), lt takes the smallest x with the largest y and rb the largest x with the
  // smallest y.
  make_list({{1, 5}, {3, 2}}).get_rect(lt, rb);
  EXPECT_EQ((XY{lt.x(), lt.y()}), (XY{1, 5}));
  EXPECT_EQ((XY{rb.x(), rb.y()}), (XY{3, 2}));

  lt = Gk_Pt(4, 4, 4);
  // An empty list writes zeros to all six coordinates, overwriting lt's earlier 4s.
  Gk_Pt_List().get_rect(lt, rb);
  EXPECT_EQ(lt.x() + lt.y() + lt.z() + rb.x() + rb.y() + rb.z(), 0.0);

  Gk_Pt_List square = make_list({{0, 0}, {2, 0}, {2, 2}, {0, 2}});
  EXPECT_DOUBLE_EQ(square.length(), 8.0);
  EXPECT_DOUBLE_EQ(square.area(), 4.0);
  EXPECT_DOUBLE_EQ(make_list({{0, 0}, {3, 4}}).length(), 5.0);
  EXPECT_EQ(Gk_Pt_List().length(), 0.0);
  EXPECT_EQ(Gk_Pt_List().area(), 0.0);
}

TEST(GkPtListQuery, TranslateMapsEveryPoint) {
  Gk_Pt_List list = make_list({{0, 0}, {1, 2}});
  list.translate(translate_transf(Gk_Vec(10, 20, 0)));
  EXPECT_EQ(xy_of(list), (std::vector<XY>{{10, 20}, {11, 22}}));
}

// ---------------------------------------------------------------------------

TEST(GkPtListOffset, TwoPointListMovesToTheRight) {
  Gk_Pt_List line = make_list({{0, 0}, {10, 0}});
  Gk_Pt_List dest;
  // Offsetting by 1 to the right of a line heading along +x moves both points to y = -1; success
  // returns 2.
  EXPECT_EQ(line.offset(dest, 1.0, 0), 2);
  ASSERT_EQ(dest.count(), 2);
  EXPECT_NEAR(dest.head()->point().x(), 0.0, 1e-12);
  EXPECT_NEAR(dest.head()->point().y(), -1.0, 1e-12);
  EXPECT_NEAR(dest.tail()->point().x(), 10.0, 1e-12);
  EXPECT_NEAR(dest.tail()->point().y(), -1.0, 1e-12);
}

TEST(GkPtListOffset, RefusedCases) {
  Gk_Pt_List dest;
  // Three points and one point return 1; an empty list, a zero distance and a segment 5e-5 long
  // return 0; none of them writes to dest.
  EXPECT_EQ(make_list({{0, 0}, {1, 0}, {2, 0}}).offset(dest, 1.0, 0), 1);
  EXPECT_EQ(make_list({{0, 0}}).offset(dest, 1.0, 0), 1);
  EXPECT_EQ(Gk_Pt_List().offset(dest, 1.0, 0), 0);
  EXPECT_EQ(make_list({{0, 0}, {10, 0}}).offset(dest, 0.0, 0), 0);
  EXPECT_EQ(make_list({{0, 0}, {0.00005, 0}}).offset(dest, 1.0, 0), 0);
  EXPECT_TRUE(dest.is_empty());
}

// ---------------------------------------------------------------------------

TEST(GkPtListDraw, OnePolylineOfTruncatedPoints) {
  platform::RecordingDC dc;
  // Coordinates are truncated toward zero (1.9 to 1, -1.9 to -1), and all points go out in a
  // single Polyline call.
  make_list({{1.9, 2.9}, {-1.9, 10.2}, {30, 40}}).draw(dc.hdc(), translate_transf(Gk_Vec(0, 0, 0)));
  EXPECT_THAT(dc.DrawingLines(), ::testing::ElementsAre("Polyline(1,2,-1,10,30,40)"));

  dc.Clear();
  // An empty list records no drawing calls at all.
  Gk_Pt_List().draw(dc.hdc(), Gk_Tran());
  EXPECT_TRUE(dc.DrawingLines().empty());
}

}  // namespace
