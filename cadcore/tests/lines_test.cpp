// The point-list polyline: keys, picks, vertex edits and the combined path
// they keep.
#include "cadcore/curves/lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "cadcore/curves/circle.h"
#include "cadcore/curves/line.h"
#include "curve_support.h"
#include "test_support.h"

namespace {

std::unique_ptr<Dw_Lines> make_lines(XYs const& v) {
  auto l = std::make_unique<Dw_Lines>();
  std::vector<Gk_Pt> const p = pts(v);
  l->init(static_cast<int>(p.size()), p.data());
  return l;
}

// A count-only constructor gives that many vertices at the origin and an open contour; its
// combined path is not stored but is read from the contour when first asked for, so it reports the
// same three points.
TEST(DwLines, ConstructionAndInit) {
  Dw_Lines three(3);
  EXPECT_EQ(xy(three.pt_set()), (XYs{{0, 0}, {0, 0}, {0, 0}}));
  EXPECT_EQ(three.edge_New().count(), 3) << "read lazily from the contour";
  EXPECT_FALSE(three.closed());

  // init replaces contour and path together, leaving the leads.
  auto l = make_lines(kSquare);
  l->SetStartAndEndEdge(pt_list({{5, -5}, {5, 0}}), Gk_Pt_List());
  // Seven points: the two-point lead-in followed by the five vertices of the square.
  EXPECT_EQ(l->edge_New().count(), 7);
  l->init(pt_list({{0, 0}, {4, 0}, {4, 4}, {0, 0}}));
  EXPECT_EQ(xy(l->edge_New()), (XYs{{0, 0}, {4, 0}, {4, 4}, {0, 0}}));
  // The new four-point contour ends on the point it starts from; GetLineInfo is expected to report
  // 1 for it.
  EXPECT_EQ(l->GetLineInfo(), 1);
  l->init(Gk_Pt_List());
  EXPECT_EQ(l->count(), 0);
  EXPECT_EQ(l->edge_New().count(), 0) << "the path is emptied too";
}

// The contour runs (0, 0) -> (3, 4) -> (3, 0). Non-negative keys index vertices, so key 2 gives
// (3, 0), and indices past the last vertex, such as 3 or 1000, give the origin. Key -1 gives the
// first vertex and key -2 the last. Keys -3 and -4 both give (1.5, 2), the middle of the first
// segment.
TEST(DwLines, Keys) {
  auto l = make_lines({{0, 0}, {3, 4}, {3, 0}});
  l->build_draw();
  struct PointKey {
    int key;
    double x, y;
  };
  for (PointKey c : std::vector<PointKey>{{0, 0, 0},
                                          {2, 3, 0},
                                          {-1, 0, 0},
                                          {-2, 3, 0},
                                          {-3, 1.5, 2},
                                          {-4, 1.5, 2},
                                          {3, 0, 0},
                                          {1000, 0, 0},
                                          {-9, 0, 4}}) {
    SCOPED_TRACE(c.key);
    expect_near_xy(l->get_point(c.key), c.x, c.y, 0.0);
  }
  // The length is 5 + 4 = 9.
  EXPECT_DOUBLE_EQ(l->get_real(-100), 9.0);
  // The enclosed area is 6, from the shoelace sum 0.5 * |0*4 - 3*0 + 3*0 - 3*4| over the triangle.
  EXPECT_DOUBLE_EQ(l->get_real(-101), 6.0);
  // The angle is the direction of the first segment, from (0, 0) to (3, 4).
  EXPECT_DOUBLE_EQ(l->get_real(-102), std::atan2(4.0, 3.0));
  // Key -204 gives the vertex count, 3 here.
  EXPECT_EQ(l->get_int(-204), 3);

  // Fewer vertices than a key needs: neutral answers, no reads past the end.
  Dw_Lines one(1);
  // One vertex makes no segment, so length and direction both come back 0.
  EXPECT_EQ(one.get_real(-100), 0.0);
  EXPECT_EQ(one.get_real(-102), 0.0);
  Dw_Lines none;
  EXPECT_EQ(none.get_real(-100), 0.0);
  for (int key : {0, 5, -1, -2}) expect_near_xy(none.get_point(key), 0, 0, 0.0);
  expect_near_xy(none.start(), 0, 0, 0.0);
  expect_near_xy(none.end(), 0, 0, 0.0);
}

// Key -1 edits the first vertex and -2 the last, each alone, while a non-negative key edits the
// vertex at that index. Index 5 and key -3 leave the five vertices unchanged. Each edit rebuilds
// the path, which ends equal to the contour.
TEST(DwLines, SetPointChangesOneVertexAndRebuildsThePath) {
  auto l = make_lines(kSquare);
  l->set_point(-1, Gk_Pt(1, 1, 0));
  EXPECT_EQ(xy(l->pt_set()), (XYs{{1, 1}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}))
      << "the closing vertex does not follow";
  l->set_point(2, Gk_Pt(11, 11, 0));
  l->set_point(-2, Gk_Pt(2, 2, 0));
  l->set_point(5, Gk_Pt(9, 9, 0));  // out of range: nothing
  l->set_point(-3, Gk_Pt(9, 9, 0));
  EXPECT_EQ(xy(l->pt_set()), (XYs{{1, 1}, {10, 0}, {11, 11}, {0, 10}, {2, 2}}));
  EXPECT_EQ(xy(l->edge_New()), xy(l->pt_set()));

  Dw_Lines none;
  none.set_point(-1, Gk_Pt(1, 1, 0));  // no vertex to set
  none.set_point(-2, Gk_Pt(1, 1, 0));
  EXPECT_EQ(none.count(), 0);
}

// The start lead runs (5, -3) to (5, 0) and the end lead runs (5, 0) to (8, -3), with tolerance
// 0.5. A hit near a vertex gives code 22, snapped onto the vertex. A hit near a lead or a segment
// gives code 60, snapped onto the nearest point: (5.2, -2) goes to (5, -2), and (7.1, -2.1)
// already lies on the end lead. The centre (5, 5) and (20, 0) are out of reach.
TEST(DwLines, PickVerticesThenLeadsThenSegments) {
  auto l = make_lines(kSquare);
  l->start_edge().init(2, pts({{5, -3}, {5, 0}}).data());
  l->end_edge().init(2, pts({{5, 0}, {8, -3}}).data());
  struct Case {
    double x, y;
    int code;
    double hx, hy;
  };
  std::vector<Case> const cases = {
      {0.3, 0.3, 22, 0, 0}, {9.8, 10.1, 22, 10, 10},
      {5.2, -2, 60, 5, -2}, {7.1, -2.1, 60, 7.1, -2.1},
      {3, 0.2, 60, 3, 0},   {10.4, 5, 60, 10, 5},
      {5, 5, 0, 0, 0},      {20, 0, 0, 0, 0},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    Gk_Pt_List unused;
    Gk_Pt hit;
    int code = 0, index = 0;
    bool const picked = l->pick(Gk_Pt(c.x, c.y, 0), unused, 0.5, hit, code, index);
    EXPECT_EQ(picked, c.code != 0);
    if (!picked) continue;
    EXPECT_EQ(code, c.code);
    expect_near_xy(hit, c.hx, c.hy, 1e-9);
  }
  Dw_Mlines multi(2);
  Gk_Pt_List unused;
  Gk_Pt hit;
  int code = 0, index = 0;
  // A two-line Dw_Mlines has nothing to pick before its build_draw; after the build it still
  // reports kLines as its kind.
  EXPECT_FALSE(multi.pick(Gk_Pt(0, 0, 0), unused, 1.0, hit, code, index));
  multi.build_draw();
  EXPECT_EQ(multi.object_id(), Dw_Object::kLines);
}

// rect covers the contour only, so its left edge stays at x 0. all_rect also takes in the
// two-point lead reaching x -4, but not the single point at (20, 20).
TEST(DwLines, BuildBoxesIncludeLongLeadsOnly) {
  auto l = make_lines(kSquare);
  l->start_edge().init(2, pts({{-4, 5}, {0, 5}}).data());
  l->end_edge().init(1, pts({{20, 20}}).data());
  XYs const path = xy(l->edge_New());
  l->build_draw();
  EXPECT_EQ(l->rect().lt().x(), 0);
  EXPECT_EQ(l->all_rect().lt().x(), -4);
  EXPECT_EQ(l->all_rect().rb().x(), 10) << "a one-point lead is not in the box";
  EXPECT_EQ(xy(l->edge_New()), path) << "build_draw keeps the path";
}

// Restarting a closed contour at (10, 10) keeps its direction, going (10, 10) -> (0, 10) -> (0, 0)
// -> (10, 0) and closing on (10, 10). The path becomes the lead followed by the restarted contour.
TEST(DwLines, RestartAtAVertex) {
  auto l = make_lines(kSquare);
  l->start_edge().init(2, pts({{15, 15}, {10, 10}}).data());
  l->set_begin_pos(Gk_Pt(10, 10, 0));
  EXPECT_EQ(xy(l->pt_set()), (XYs{{10, 10}, {0, 10}, {0, 0}, {10, 0}, {10, 10}}));
  EXPECT_EQ(xy(l->edge_New()), (XYs{{15, 15}, {10, 10}, {0, 10}, {0, 0}, {10, 0}, {10, 10}}));

  l->set_begin_pos(Gk_Pt(3, 3, 0));  // no vertex: nothing changes
  EXPECT_EQ(xy(l->pt_set()), (XYs{{10, 10}, {0, 10}, {0, 0}, {10, 0}, {10, 10}}));

  // An open contour keeps its order but gets its path rebuilt.
  auto open = make_lines({{0, 0}, {10, 0}, {10, 10}});
  open->start_edge().init(2, pts({{12, 12}, {10, 10}}).data());
  open->set_begin_pos(Gk_Pt(10, 0, 0));
  EXPECT_EQ(xy(open->pt_set()), (XYs{{0, 0}, {10, 0}, {10, 10}}));
  // The open contour's path is the lead followed by the contour from the chosen vertex (10, 0) to
  // its end.
  EXPECT_EQ(xy(open->edge_New()), (XYs{{12, 12}, {10, 10}, {10, 0}, {10, 10}}));
}

class DwLinesEdit : public ContextTest {};

// Tolerance 0.02. A point within it of a segment but not of that segment's vertices is inserted
// there. A point within it of a vertex removes that vertex, unless only two vertices are left.
// Removing the first vertex of a closed contour moves the closing vertex too. Each edit is
// recorded as one subcommand and is undone in full.
TEST_F(DwLinesEdit, AddOrRemoveAPoint) {
  struct Case {
    std::string name;
    XYs before;
    double x, y;
    XYs after;
  };
  std::vector<Case> const cases = {
      {"inserted into the first segment it lies on",
       kSquare,
       5,
       0.01,
       {{0, 0}, {5, 0.01}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}},
      {"too near a vertex of that segment", kSquare, 0.005, 0, kSquare},
      {"on the extension of a segment", {{0, 0}, {10, 0}}, 10.015, 0, {{0, 0}, {10, 0}}},
      {"a middle vertex is removed", kSquare, 10, 0, {{0, 0}, {10, 10}, {0, 10}, {0, 0}}},
      {"removing the first vertex keeps the contour closed",
       kSquare,
       0,
       0,
       {{10, 0}, {10, 10}, {0, 10}, {10, 0}}},
      {"removing the first vertex of an open contour",
       {{0, 0}, {10, 0}, {10, 10}},
       0,
       0,
       {{10, 0}, {10, 10}}},
      {"two vertices are kept", {{0, 0}, {10, 0}}, 10, 0, {{0, 0}, {10, 0}}},
      {"vertical segment",
       kSquare,
       10.01,
       4,
       {{0, 0}, {10, 0}, {10.01, 4}, {10, 10}, {0, 10}, {0, 0}}},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    // release hands ownership to the drawing's entity list, which the fixture tears down.
    auto* l = make_lines(c.before).release();
    entities().add_tail(l);
    op->rec_cmd_begin("add point");
    l->add_or_remove_pt(Gk_Pt(c.x, c.y, 0), 0.02);
    EXPECT_EQ(open_subcommands(recorder()), 1) << "always backed up";
    op->rec_cmd_end();
    EXPECT_EQ(xy(l->pt_set()), c.after);
    EXPECT_EQ(xy(l->edge_New()), c.after);
    Gk_Void_List changed;
    op->undo(changed);
    EXPECT_EQ(xy(l->pt_set()), c.before);
  }
}

// A null target makes copy_to allocate a new polyline, which this test then owns. The copy keeps
// the vertices, the closed flag, the leads, the path and the spare word. An existing Dw_Lines
// target is overwritten, while a target of another kind is refused with false.
TEST(DwLines, CopyIntoNewAndExistingTargets) {
  auto l = make_lines(kSquare);
  l->closed(true);
  l->SetStartAndEndEdge(pt_list({{5, -5}, {5, 0}}), Gk_Pt_List());
  l->spare_word(9);
  Dw_Object* copy = nullptr;
  ASSERT_TRUE(l->copy_to(copy));
  std::unique_ptr<Dw_Object> owned(copy);
  auto* c = static_cast<Dw_Lines*>(copy);
  EXPECT_EQ(xy(c->pt_set()), kSquare);
  EXPECT_TRUE(c->closed());
  EXPECT_EQ(xy(c->start_edge()), (XYs{{5, -5}, {5, 0}}));
  EXPECT_EQ(xy(c->edge_New()), xy(l->edge_New()));
  EXPECT_EQ(c->spare_word(), 9);

  auto target = make_lines({{1, 1}, {2, 2}});
  Dw_Object* t = target.get();
  ASSERT_TRUE(l->copy_to(t));
  EXPECT_EQ(xy(target->pt_set()), kSquare);

  Dw_Line not_lines;
  Dw_Object* wrong = &not_lines;
  EXPECT_FALSE(l->copy_to(wrong));
}

// Mode 0 still moves the vertices, the leads, the path and both boxes by (1, 2): (10, 0) goes to
// (11, 2) and the lead start (5, -5) goes to (6, -3).
TEST(DwLines, TranslateMovesEverythingWhateverTheMode) {
  auto l = make_lines(kSquare);
  l->SetStartAndEndEdge(pt_list({{5, -5}, {5, 0}}), Gk_Pt_List());
  l->build_draw();
  l->translate(translate_transf(Gk_Vec(1, 2, 0)), 0);
  expect_near_xy(l->pt_set()[1], 11, 2, 0.0);
  expect_near_xy(l->start_edge()[0], 6, -3, 0.0);
  expect_near_xy(l->edge_New()[0], 6, -3, 0.0);
  EXPECT_EQ(l->rect().lt().x(), 1);
  EXPECT_EQ(l->all_rect().rb().y(), -3);
}

// A polyline that tells how many points its stored combined path holds.
class PathCounted : public Dw_Lines {
 public:
  // Counts the stored path directly, so counting never starts the copy a read of edge_New would
  // make.
  int stored() { return stored_path().count(); }
};

// Without leads the combined path is the contour: a polyline whose path is
// not stored (as the importers make them) keeps it so when its vertices
// change and the path is rebuilt, and a read copies the contour then, the
// points the rebuild would have copied. A path stored already (by init, an
// earlier read) is rebuilt as ever, and so is one with a lead.
TEST(DwLines, APathNotStoredIsCopiedWhenRead) {
  // The last vertex starts 0.01 away from the first and is snapped onto it before the rebuild.
  XYs const near_closed = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0.01, 0.01}};
  struct Case {
    char const* what;
    bool init;  // stored with the contour
    XYs lead_in;
    int stored;  // after the rebuild
    XYs path;
  };
  std::vector<Case> const cases = {
      {"made from its points alone", false, {}, 0, kSquare},
      {"made with its path", true, {}, 5, kSquare},
      {"with a lead-in", false, {{-5, 0}, {0, 0}}, 6, {{-5, 0}, {0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}},
  };
  // The lead case stores 6 points, because the lead ends on (0, 0) and that point appears once.
  // The two cases without a lead keep 5. After the read, every case stores as many points as its
  // path has.
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    PathCounted l;
    std::vector<Gk_Pt> const p = pts(near_closed);
    if (c.init)
      l.init(static_cast<int>(p.size()), p.data());
    else
      l.init_contour(static_cast<int>(p.size()), p.data());
    if (!c.lead_in.empty()) set_points(l.start_edge(), c.lead_in);
    // Closed where it lies, as the import's clean-up closes it.
    l.points()[4] = l.points()[0];
    EXPECT_TRUE(l.UpEdgeNew());
    EXPECT_EQ(l.stored(), c.stored);
    EXPECT_EQ(l.path_made_when_read(), c.stored == 0);
    EXPECT_EQ(xy(l.edge_New()), c.path);
    EXPECT_EQ(l.stored(), static_cast<int>(c.path.size()));
  }
}

// A contour turned round by hand, its path rebuilt, is cut turned round: a
// circle's build_draw makes its contour afresh, and the path keeps the
// turned points; a polyline's keeps its vertices.
TEST(DwLines, AContourTurnedRoundIsCutSoAfterItsNextBuild) {
  // Each contour is reversed by hand and the path rebuilt from it. The next build_draw must leave
  // the path in that reversed order.
  Dw_Circle circle(Gk_Pt(0, 0, 0), 10);
  auto polyline = make_lines(kSquare);
  for (Dw_Geom* g : std::vector<Dw_Geom*>{&circle, polyline.get()}) {
    SCOPED_TRACE(g == &circle ? "a circle" : "a polyline");
    g->build_draw();
    Gk_Pt_Set& contour = g->segment_set();
    std::reverse(contour.points(), contour.points() + contour.count());
    XYs const turned = xy(contour);
    g->UpEdgeNew();
    g->build_draw();
    EXPECT_EQ(xy(g->edge_New()), turned);
  }
}

// A polyline has no parametric sub-curve: build_by_param fails, leaves the pointer null, and every
// parameter reads as 0.
TEST(DwLines, NoParametricPart) {
  auto l = make_lines(kSquare);
  Dw_Geom* sub = nullptr;
  EXPECT_FALSE(l->build_by_param(sub, 0, 1));
  EXPECT_EQ(sub, nullptr);
  EXPECT_EQ(l->get_param(Gk_Pt(1, 0, 0)), 0.0);
}

}  // namespace
