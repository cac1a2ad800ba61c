// The lead model of curves and the combined cutting path that the job
// builders read: every branch of the rebuild with its exact point sequence.
#include <gtest/gtest.h>

#include <string>

#include "cadcore/kernel/entity_readers.h"
#include "curve_support.h"
#include "test_support.h"

namespace {

// Three points with no return to the start, so the lead rule takes its open-contour branches
// instead of the square's.
XYs const kOpenContour = {{0, 0}, {10, 0}, {10, 10}};

// One case of the path rule: the contour, both leads, and the exact points edge_New must hold
// after UpEdgeNew.
struct LeadPathCase {
  std::string name;
  XYs contour;
  XYs lead_in;
  XYs lead_out;
  XYs path;  // expected combined path
};

// Segments of the square: 0 bottom, 1 right, 2 top, 3 left.
std::vector<LeadPathCase> const kLeadPathCases = {
    {"no leads: the contour itself", kSquare, {}, {}, kSquare},
    // Lead point on a contour vertex: the contour restarts exactly there.
    {"lead-in at the first vertex",
     kSquare,
     {{-5, 0}, {0, 0}},
     {},
     {{-5, 0}, {0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}},
    {"both leads at a middle vertex",
     kSquare,
     {{15, 15}, {10, 10}},
     {{10, 10}, {15, 10}},
     {{15, 15}, {10, 10}, {0, 10}, {0, 0}, {10, 0}, {10, 10}, {15, 10}}},
    {"lead-out only at a middle vertex",
     kSquare,
     {},
     {{10, 0}, {12, -2}, {14, -2}},
     {{10, 0}, {10, 10}, {0, 10}, {0, 0}, {10, 0}, {12, -2}, {14, -2}}},
    {"lead-in at the last vertex of an open contour jumps back to its second point",
     kOpenContour,
     {{12, 12}, {10, 10}},
     {},
     {{12, 12}, {10, 10}, {10, 0}, {10, 10}}},
    // Kind 1: within 0.1 of a segment's start; the contour goes on from the
    // next vertex and the lead point itself is dropped from the contour part.
    {"near the start of the first segment",
     kSquare,
     {{0.05, -5}, {0.05, 0}},
     {},
     {{0.05, -5}, {0.05, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}},
    {"near the start of the first segment, lead-out only",
     kSquare,
     {},
     {{0.05, 0}, {0.05, -5}},
     {{0.05, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {0.05, -5}}},
    // Kind 2: within 0.1 of a segment's end.
    {"near the end of the first segment, lead-out only",
     kSquare,
     {},
     {{9.95, 0}, {9.95, -5}},
     {{9.95, 0}, {10, 10}, {0, 10}, {0, 0}, {10, 0}, {9.95, -5}}},
    {"near the end of a middle segment",
     kSquare,
     {{15, 9.95}, {10, 9.95}},
     {},
     {{15, 9.95}, {10, 9.95}, {0, 10}, {0, 0}, {10, 0}, {10, 10}}},
    {"near a middle vertex is answered by the segment that ends there",
     kSquare,
     {{10.05, 15}, {10.05, 10}},
     {{10.05, 10}, {10.05, 15}},
     {{10.05, 15}, {10.05, 10}, {0, 10}, {0, 0}, {10, 0}, {10, 10}, {10.05, 15}}},
    {"near the end of the last segment of an open contour",
     kOpenContour,
     {{12, 9.95}, {10, 9.95}},
     {},
     {{12, 9.95}, {10, 9.95}, {10, 0}, {10, 10}}},
    {"near the closing vertex is answered by the first segment's start",
     kSquare,
     {{-5, 0.05}, {0, 0.05}},
     {},
     {{-5, 0.05}, {0, 0.05}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}},
    // Kind 3: on a segment away from its ends; the path closes at the lead
    // point itself, or runs into the whole lead-out.
    {"on the first segment, lead-in only",
     kSquare,
     {{5, -5}, {5, 0.05}},
     {},
     {{5, -5}, {5, 0.05}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {5, 0.05}}},
    {"on a middle segment, both leads",
     kSquare,
     {{15, 5}, {10.05, 5}},
     {{10.05, 5}, {15, 6}},
     {{15, 5}, {10.05, 5}, {10, 10}, {0, 10}, {0, 0}, {10, 0}, {10.05, 5}, {15, 6}}},
    {"on the last segment, lead-out only",
     kSquare,
     {},
     {{-0.05, 5}, {-5, 5}},
     {{-0.05, 5}, {0, 0}, {10, 0}, {10, 10}, {0, 10}, {-0.05, 5}, {-5, 5}}},
    {"on the last segment of an open contour",
     kOpenContour,
     {{12, 5}, {10.05, 5}},
     {},
     {{12, 5}, {10.05, 5}, {10, 10}, {10, 0}, {10.05, 5}}},
    {"a one-point lead-in is the lead point itself",
     kSquare,
     {{5, 0}},
     {},
     {{5, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {5, 0}}},
};

// Each case runs on a fresh curve, and UpEdgeNew must succeed. Across the table the lead point is
// the lead-in's last point, or the lead-out's first point when there is no lead-in. The lead-out
// adds only the points after its first: at the vertex (10, 10) the path ends (10, 10), (15, 10).
TEST(DwGeomPath, EveryCaseOfTheRule) {
  for (LeadPathCase const& c : kLeadPathCases) {
    SCOPED_TRACE(c.name);
    TestCurve curve;
    set_points(curve.segment_set(), c.contour);
    set_points(curve.start_edge(), c.lead_in);
    set_points(curve.end_edge(), c.lead_out);
    EXPECT_TRUE(curve.UpEdgeNew());
    EXPECT_EQ(xy(curve.edge_New()), c.path);
    EXPECT_EQ(xy(curve.segment_set()), c.contour) << "the contour is not touched";
  }
}

// The same inputs as LeadPathCase but with no expected path, since a lead that fits nowhere leaves
// the path empty.
struct LeadFailCase {
  std::string name;
  XYs contour;
  XYs lead_in;
  XYs lead_out;
};

// Being 0.2 off the line fails, and so does being exactly 0.1 off, while 0.05 fits. A point just
// past a corner fails. A vertex of a two-point contour fails, and so does a lead with no contour
// at all.
TEST(DwGeomPath, LeadsThatDoNotFitLeaveThePathEmpty) {
  std::vector<LeadFailCase> const cases = {
      {"0.2 below the first segment", kSquare, {{5, -5}, {5, -0.2}}, {}},
      {"lead-out beyond a corner", kSquare, {}, {{10.08, 10.12}, {20, 20}}},
      {"inside the widened box but 0.1 from the line", kSquare, {{5, -5}, {5, -0.1}}, {}},
      {"on a vertex of a two-point contour", {{0, 0}, {10, 0}}, {{10, 5}, {10, 0}}, {}},
      {"no contour", {}, {{0, 0}, {1, 1}}, {}},
  };
  for (LeadFailCase const& c : cases) {
    SCOPED_TRACE(c.name);
    TestCurve curve;
    set_points(curve.segment_set(), c.contour);
    // The path is filled first, so the check shows that a failed rebuild empties an existing path,
    // and does not merely leave an unbuilt one empty.
    set_points(curve.edge_New(), kSquare);  // a stale path must go
    set_points(curve.start_edge(), c.lead_in);
    set_points(curve.end_edge(), c.lead_out);
    EXPECT_FALSE(curve.UpEdgeNew());
    EXPECT_EQ(curve.edge_New().count(), 0);
  }
}

// Reading edge_New builds the path whenever it is empty, and only then.
TEST(DwGeomPath, AnEmptyPathIsRebuiltOnEveryRead) {
  TestCurve curve;
  EXPECT_EQ(curve.edge_New().count(), 0) << "nothing to build from";
  set_points(curve.segment_set(), kSquare);
  EXPECT_EQ(xy(curve.edge_New()), kSquare) << "first read builds the path";

  // A built path is not rebuilt when the contour changes afterwards.
  set_points(curve.segment_set(), kOpenContour);
  EXPECT_EQ(xy(curve.edge_New()), kSquare);

  // Leads that do not fit leave it empty; every read tries again, so a
  // contour that later reaches the lead point gets its path.
  set_points(curve.segment_set(), kSquare);
  // The lead point (20, 0) lies 10 past the square's bottom edge, so the rebuild fails and the
  // path stays empty on both reads.
  EXPECT_TRUE(curve.SetStartAndEndEdge(pt_list({{20, -5}, {20, 0}}), Gk_Pt_List()));
  EXPECT_EQ(curve.edge_New().count(), 0);
  EXPECT_EQ(curve.edge_New().count(), 0);
  set_points(curve.segment_set(), {{0, 0}, {20, 0}, {20, 10}, {0, 10}, {0, 0}});
  // In the wider contour (20, 0) is vertex 1, so the next read builds the path by the vertex rule:
  // the lead-in, then on from (20, 10) round to (20, 0).
  EXPECT_EQ(xy(curve.edge_New()), (XYs{{20, -5}, {20, 0}, {20, 10}, {0, 10}, {0, 0}, {20, 0}}));
}

// The counts read as bits: 1 for a nonempty lead-in, 2 for a nonempty lead-out, and 3 for both.
TEST(DwGeomLeads, LineInfoCountsEveryNonEmptyLead) {
  TestCurve curve;
  EXPECT_EQ(curve.GetLineInfo(), 0);
  set_points(curve.start_edge(), {{1, 1}});
  EXPECT_EQ(curve.GetLineInfo(), 1) << "one point is a lead";
  set_points(curve.end_edge(), {{1, 1}});
  EXPECT_EQ(curve.GetLineInfo(), 3);
  curve.start_edge().free();
  EXPECT_EQ(curve.GetLineInfo(), 2);
}

class DwGeomLeadEdits : public ContextTest {
 protected:
  // The number of subcommands the recorder holds in the open command, so each edit that takes
  // effect shows as one more.
  int recorded() { return open_subcommands(recorder()); }
};

TEST_F(DwGeomLeadEdits, SetKeepsALeadWhoseListIsEmptyAndCanBeUndone) {
  auto* curve = new TestCurve;
  set_points(curve->segment_set(), kSquare);
  entities().add_tail(curve);
  op->rec_cmd_begin("leads");
  // Two empty lists change nothing, so the call returns false and records nothing.
  EXPECT_FALSE(curve->SetStartAndEndEdge(Gk_Pt_List(), Gk_Pt_List()));
  EXPECT_EQ(recorded(), 0) << "nothing to do records nothing";

  EXPECT_TRUE(curve->SetStartAndEndEdge(pt_list({{5, -5}, {5, 0}}), pt_list({{5, 0}, {6, -5}})));
  EXPECT_EQ(recorded(), 1);
  EXPECT_TRUE(curve->SetStartAndEndEdge(pt_list({{0, -5}, {0, 0}}), Gk_Pt_List()));
  EXPECT_EQ(xy(curve->start_edge()), (XYs{{0, -5}, {0, 0}}));
  EXPECT_EQ(xy(curve->end_edge()), (XYs{{5, 0}, {6, -5}})) << "an empty list keeps the lead";
  // The lead point is the lead-in's end, (0,0): vertex 0.
  EXPECT_EQ(xy(curve->edge_New()),
            (XYs{{0, -5}, {0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {6, -5}}));
  // The path above ends (0, 0), (6, -5): the lead-out's first point (5, 0) is left out, and the
  // lead-out joins at the lead point even though (5, 0) lies elsewhere on the contour.
  op->rec_cmd_end();

  Gk_Void_List changed;
  // Both edits sit in one command, so a single undo returns to the curve as it was before the
  // first of them.
  op->undo(changed);
  EXPECT_EQ(curve->GetLineInfo(), 0) << "undo brings back the lead-free curve";
  EXPECT_EQ(xy(curve->edge_New()), kSquare);
  op->redo(changed);
  EXPECT_EQ(xy(curve->start_edge()), (XYs{{0, -5}, {0, 0}}));
  // Redo brings back the second edit: 2 lead-in points, 4 contour points after the lead point, and
  // the lead-out's (6, -5) make 7.
  EXPECT_EQ(curve->edge_New().count(), 7);
}

TEST_F(DwGeomLeadEdits, DeleteRebuildsThePathAndTheOverallBox) {
  auto* curve = new TestCurve;
  set_points(curve->segment_set(), kSquare);
  // The box covers only the square, so any reach of a lead shows as a change in its bottom y.
  curve->rect() = Gk_Rect(Gk_Pt(0, 10, 0), Gk_Pt(10, 0, 0));
  entities().add_tail(curve);
  op->rec_cmd_begin("leads");
  EXPECT_FALSE(curve->DeleteStartAndEndEdge(true, true)) << "no leads";
  set_points(curve->end_edge(), {{5, 0}, {5, -7}});
  // A call that asks for neither lead is refused, even when a lead-out exists.
  EXPECT_FALSE(curve->DeleteStartAndEndEdge(false, false));
  EXPECT_EQ(recorded(), 0);

  // Asking for the absent lead-in still counts: the box and path are redone.
  EXPECT_TRUE(curve->DeleteStartAndEndEdge(true, false));
  EXPECT_EQ(recorded(), 1);
  EXPECT_EQ(xy(curve->end_edge()), (XYs{{5, 0}, {5, -7}}));
  EXPECT_DOUBLE_EQ(curve->all_rect().rb().y(), -7.0) << "the remaining lead widens the box";
  EXPECT_EQ(xy(curve->edge_New()),
            (XYs{{5, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {5, 0}, {5, -7}}));

  // Once the lead-out is deleted no lead is left, the box shrinks back to the square's bottom y of
  // 0, and the path is the square again.
  EXPECT_TRUE(curve->DeleteStartAndEndEdge(false, true));
  EXPECT_EQ(curve->GetLineInfo(), 0);
  EXPECT_DOUBLE_EQ(curve->all_rect().rb().y(), 0.0);
  EXPECT_EQ(xy(curve->edge_New()), kSquare);
  op->rec_cmd_end();
}

// SetClosed stores and reports whether the last point lies within 0.01 of the first: a gap of
// 0.0099 closes and a gap of 0.01 does not. Two equal points and an empty contour are not closed.
// Because the flag is set beforehand, a false result shows that SetClosed clears it.
TEST(DwGeom, ClosedTest) {
  struct Case {
    XYs contour;
    bool closed;
  };
  std::vector<Case> const cases = {
      {{{0, 0}, {5, 5}, {0, 0.0099}}, true},
      {{{0, 0}, {5, 5}, {0, 0.01}}, false},
      {{{1, 1}, {1, 1}}, false},
      {{}, false},
  };
  for (Case const& c : cases) {
    TestCurve curve;
    curve.closed(1);
    set_points(curve.segment_set(), c.contour);
    EXPECT_EQ(curve.SetClosed(), c.closed);
    EXPECT_EQ(curve.IsClosed(), c.closed);
  }
}

// Mode 0 leaves the contour and the path where they were. Mode 1 moves the contour, the path and
// both leads by (100, 0).
TEST(DwGeom, TranslateMovesThePointSetsAndEveryLeadOnlyInModeOne) {
  TestCurve curve;
  set_points(curve.segment_set(), kSquare);
  set_points(curve.start_edge(), {{5, 0}});
  set_points(curve.end_edge(), {{5, 0}, {5, -3}});
  ASSERT_TRUE(curve.UpEdgeNew());
  XYs const path = xy(curve.edge_New());
  Gk_Tran const move = translate_transf(Gk_Vec(100, 0, 0));

  curve.translate(move, 0);
  EXPECT_EQ(xy(curve.segment_set()), kSquare);
  EXPECT_EQ(xy(curve.edge_New()), path);

  curve.translate(move, 1);
  EXPECT_EQ(curve.segment_set()[1].x(), 110.0);
  EXPECT_EQ(curve.edge_New()[0].x(), path[0].first + 100);
  EXPECT_EQ(curve.end_edge()[1].x(), 105.0);
  EXPECT_EQ(xy(curve.start_edge()), (XYs{{105, 0}})) << "a one-point lead moves too";
  // The moved lead point (105, 0) lies on the moved bottom edge, so the rebuild still fits.
  EXPECT_TRUE(curve.UpEdgeNew()) << "and still lies on the moved contour";
}

// copy_to replaces the target's open contour with the square and takes the source's lead-in, its
// empty lead-out, its path and its spare word.
TEST(DwGeom, CopyCarriesLeadsContourPathAndSpareWord) {
  TestCurve source;
  set_points(source.segment_set(), kSquare);
  set_points(source.start_edge(), {{5, -5}, {5, 0}});
  source.UpEdgeNew();
  source.spare_word(77);
  TestCurve target;
  set_points(target.segment_set(), kOpenContour);
  Dw_Object* t = &target;
  EXPECT_TRUE(source.Dw_Geom::copy_to(t));
  EXPECT_EQ(xy(target.start_edge()), xy(source.start_edge()));
  EXPECT_EQ(target.end_edge().count(), 0);
  EXPECT_EQ(xy(target.edge_New()), xy(source.edge_New()));
  EXPECT_EQ(target.spare_word(), 77);
  EXPECT_EQ(xy(target.segment_set()), kSquare);
}

// A curve that never had a lead or a path keeps no store for them; copying
// it must still empty every lead and the path of a target that had them.
TEST(DwGeom, CopyOfACurveWithoutLeadsEmptiesTheTargetsLeadsAndPath) {
  TestCurve source;
  set_points(source.segment_set(), kOpenContour);
  TestCurve target;
  set_points(target.segment_set(), kSquare);
  set_points(target.start_edge(), {{5, -5}, {5, 0}});
  set_points(target.end_edge(), {{5, 0}, {8, -5}});
  ASSERT_TRUE(target.UpEdgeNew());
  Dw_Object* t = &target;
  EXPECT_TRUE(source.Dw_Geom::copy_to(t));
  EXPECT_EQ(target.GetLineInfo(), 0);
  EXPECT_EQ(target.start_edge().count(), 0);
  EXPECT_EQ(target.end_edge().count(), 0);
  EXPECT_EQ(xy(target.edge_New()), kOpenContour) << "the path is the copied contour's";
  EXPECT_EQ(xy(target.segment_set()), kOpenContour);
}

// The base curve's parametric calls give parameter 0 for any point and a point whose coordinates
// sum to 0. The point-list call refuses and leaves out untouched, and the build call succeeds
// without making a sub-curve.
TEST(DwGeom, DefaultParametricOperations) {
  TestCurve curve;
  EXPECT_EQ(curve.get_param(Gk_Pt(3, 4, 0)), 0.0);
  Gk_Pt const p = curve.get_point_by_param(5.0);
  EXPECT_EQ(p.x() + p.y() + p.z(), 0.0);
  Gk_Pt_List out;
  out.add_tail(Gk_Pt(1, 1, 0));
  EXPECT_FALSE(curve.get_ptlist_by_params(0, 1, out));
  EXPECT_EQ(out.count(), 1);
  Dw_Geom* sub = nullptr;
  EXPECT_TRUE(curve.build_by_param(sub, 0, 1));
  EXPECT_EQ(sub, nullptr);
  EXPECT_EQ(curve.object_type(), Dw_Object::kGeometry);
}

// The reader returns the curve's own segment set by address, and null for an entity that is not a
// curve.
TEST(DwGeom, ContourReaderAnswersCurvesOnly) {
  TestCurve curve;
  set_points(curve.segment_set(), kOpenContour);
  auto const reader = dw_entity_readers().contour;
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(reader(curve), &curve.segment_set());
  TestEntity other;
  EXPECT_EQ(reader(other), nullptr);
}

}  // namespace
