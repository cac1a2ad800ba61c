/*
 * Tests the display node kinds: their type ids and empty defaults, which containers delete their
 * children, how bounding boxes are built, picking by distance, and the GDI calls each kind records
 * on a recording device context. Boxes must be built explicitly before rect() returns one.
 */
#include "cadcore/display/draw_nodes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/recording_dc.h"
#include "test_support.h"

namespace {

// Counts deletions to show which containers own the nodes they hold.
class CountedLeaf : public Dw_Draw_Lines_Set {
 public:
  static inline int deleted = 0;
  using Dw_Draw_Lines_Set::Dw_Draw_Lines_Set;
  ~CountedLeaf() override { ++deleted; }
};

// Four corners with no closing point. A solid closes the ring itself, as the five-point polylines
// below show.
std::vector<Gk_Pt> square() {
  return {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
}

}  // namespace

TEST(DwDrawNodes, IdentifiersAndEmptyNodes) {
  Dw_Draw_Point point;
  Dw_Draw_Lines_Set run;
  Dw_Draw_Lines_Sets runs;
  Dw_Draw_Solid solid;
  // With no points the node holds zero runs, even though a count of 3 is passed.
  Dw_Draw_Solids solids(nullptr, 3, 0, 1.0, nullptr, nullptr);
  Dw_Draw_Image image;
  Dw_Draw_Trans trans;
  Dw_Draw_Nodes nodes;
  // These ids are the values the nodes return. Every default node has no colour, owner, flag or
  // box, and drawing it records no drawing call.
  std::vector<std::pair<Dw_Draw_Node*, int>> const ids = {{&point, 1}, {&run, 2},    {&runs, 3},
                                                          {&solid, 4}, {&solids, 5}, {&image, 6},
                                                          {&trans, 6}, {&nodes, 8}};
  platform::RecordingDC dc;
  for (auto [node, id] : ids) {
    EXPECT_EQ(node->draw_node_id(), id);
    EXPECT_EQ(node->color(), 0);
    EXPECT_EQ(node->drawable(), nullptr);
    EXPECT_EQ(node->flag(), 0);
    EXPECT_DOUBLE_EQ(node->diagonal_len(), 0.0);  // no box built
    node->draw(dc.hdc(), Gk_Tran());
  }
  EXPECT_TRUE(dc.DrawingLines().empty()) << "empty nodes draw nothing";
  EXPECT_EQ(solids.ptset_count(), 0u);
}

TEST(DwDrawNodes, OwnershipOfChildren) {
  CountedLeaf::deleted = 0;
  auto pts = square();
  auto* child = new CountedLeaf(pts.data(), 4, 0xFF, nullptr);
  { Dw_Draw_Trans trans(translate_transf(Gk_Vec(1, 0, 0)), child, 0xFF, nullptr); }
  // The group then deletes child as well as the new leaf, which brings the count to 2.
  EXPECT_EQ(CountedLeaf::deleted, 0) << "a transform node does not own its child";
  {
    Dw_Draw_Nodes nodes;
    nodes.node_list().add(child);
    nodes.node_list().add(new CountedLeaf(pts.data(), 2, 0xFF, nullptr));
  }
  EXPECT_EQ(CountedLeaf::deleted, 2) << "a group node deletes its children";
}

TEST(DwDrawNodes, BoxesOfEveryKind) {
  auto pts = square();
  Dw_Draw_Lines_Set run(pts.data(), 4, 0xFF, nullptr);
  run.build_rect();
  ASSERT_NE(run.rect(), nullptr);
  // The 10 × 10 box has diagonal √(10² + 10²) = √200.
  EXPECT_DOUBLE_EQ(run.diagonal_len(), std::sqrt(200.0));

  // The left factor applies first: x = 0 goes to (0 + 5)·2 = 10, and x = 10 goes to (10 + 5)·2 =
  // 30.
  Dw_Draw_Trans trans(translate_transf(Gk_Vec(5, 5, 0)) * scale_transf(2.0), &run, 0xFF, nullptr);
  trans.build_rect();
  ASSERT_NE(trans.rect(), nullptr);
  EXPECT_DOUBLE_EQ(trans.rect()->lt().x(), 10.0);
  EXPECT_DOUBLE_EQ(trans.rect()->rb().x(), 30.0);

  // A child whose box was never built gets it first; a turned child's box
  // holds all four turned corners.
  Dw_Draw_Lines_Set fresh(pts.data(), 4, 0xFF, nullptr);
  // Turned 45°, the corners reach x = ±√50 and y from 0 to √200. The box is √200 on a side, so its
  // diagonal is √2·√200 = 20.
  Dw_Draw_Trans turned(rotate_transf(std::numbers::pi / 4, Gk_Vec(0, 0, 1)), &fresh, 0xFF, nullptr);
  turned.build_rect();
  ASSERT_NE(turned.rect(), nullptr);
  // Building the transform node's box built the child's box too.
  EXPECT_NE(fresh.rect(), nullptr);
  EXPECT_NEAR(turned.diagonal_len(), 20.0, 1e-9);
  EXPECT_NEAR(turned.rect()->rb().x(), std::sqrt(50.0), 1e-9);

  Dw_Draw_Nodes nodes;
  auto far = std::vector<Gk_Pt>{{-5, -5, 0}, {-4, 20, 0}};
  nodes.node_list().add(new Dw_Draw_Lines_Set(pts.data(), 4, 0xFF, nullptr));
  nodes.node_list().add(new Dw_Draw_Lines_Set(far.data(), 2, 0xFF, nullptr));
  // The group box is the union of its children's boxes. lt holds min x and max y (−5, 20); rb
  // holds max x and min y (10, −5).
  nodes.build_rect();
  ASSERT_NE(nodes.rect(), nullptr);
  EXPECT_DOUBLE_EQ(nodes.rect()->lt().x(), -5.0);
  EXPECT_DOUBLE_EQ(nodes.rect()->lt().y(), 20.0);
  EXPECT_DOUBLE_EQ(nodes.rect()->rb().x(), 10.0);
  EXPECT_DOUBLE_EQ(nodes.rect()->rb().y(), -5.0);

  Gk_Pt centre(10, 20, 0);
  // The numbers show the third argument spans y and the fourth spans x: lt.x = 10 − 6/2 = 7 and
  // lt.y = 20 + 4/2 = 22.
  Dw_Draw_Image image(nullptr, centre, 4.0, 6.0, 0.0, nullptr);
  image.build_rect();
  EXPECT_DOUBLE_EQ(image.rect()->lt().x(), 7.0);
  EXPECT_DOUBLE_EQ(image.rect()->lt().y(), 22.0);
  EXPECT_EQ(image.color(), 0) << "a picture has no colour";
}

TEST(DwDrawNodes, PolylinePick) {
  auto pts = std::vector<Gk_Pt>{{0, 0, 0}, {10, 0, 0}};
  Dw_Draw_Lines_Set run(pts.data(), 2, 0xFF, nullptr);
  Gk_Pt hit;
  // (0.5, 0.5) is 0.707 from the vertex, which is within 1, so the hit snaps to the vertex and not
  // to the foot on the segment.
  EXPECT_TRUE(run.pick(Gk_Pt(0.5, 0.5, 0), hit, 1.0));
  EXPECT_DOUBLE_EQ(hit.x(), 0.0) << "a vertex within the tolerance wins";
  EXPECT_TRUE(run.pick(Gk_Pt(5, 0.5, 0), hit, 1.0));
  EXPECT_DOUBLE_EQ(hit.x(), 5.0);
  EXPECT_DOUBLE_EQ(hit.y(), 0.0);
  // The distance is exactly 1, and a pick needs to be strictly inside the tolerance.
  EXPECT_FALSE(run.pick(Gk_Pt(5, 1.0, 0), hit, 1.0)) << "strictly closer than the tolerance";
  // A one-point run never picks, even exactly on its point.
  Dw_Draw_Lines_Set single(pts.data(), 1, 0xFF, nullptr);
  EXPECT_FALSE(single.pick(pts[0], hit, 1.0));

  auto ring = square();
  Dw_Draw_Solid solid(ring.data(), 4, 0xFF, nullptr);
  // A solid picks points inside its area and rejects points outside it.
  EXPECT_TRUE(solid.pick(Gk_Pt(5, 5, 0), hit, 0.1));
  EXPECT_FALSE(solid.pick(Gk_Pt(15, 5, 0), hit, 0.1));
}

TEST(DwDrawNodes, DrawOnADeviceContext) {
  ASSERT_EQ(g_active_operation, nullptr);  // black background
  platform::RecordingDC dc;
  // The half-unit offsets are dropped on the device: 10.5 lands on 10 and 100.5 lands on 100.
  Gk_Tran const t = translate_transf(Gk_Vec(0.5, 100.5, 0));
  auto pts = square();

  Dw_Draw_Lines_Set line(pts.data(), 2, 0xFF, nullptr);
  line.draw(dc.hdc(), t);
  // Two points draw as MoveToEx and LineTo, and three or more as one Polyline.
  EXPECT_EQ(dc.DrawingLines(), (std::vector<std::string>{"MoveToEx(0,100)", "LineTo(10,100)"}));
  dc.Clear();
  Dw_Draw_Lines_Set poly(pts.data(), 3, 0xFF, nullptr);
  poly.draw(dc.hdc(), t);
  EXPECT_EQ(dc.DrawingLines(), (std::vector<std::string>{"Polyline(0,100,10,100,10,110)"}));
  dc.Clear();

  Dw_Draw_Solid two(pts.data(), 2, 0xFF, nullptr);
  two.draw(dc.hdc(), t);
  EXPECT_TRUE(dc.Calls().empty()) << "a two-point solid draws nothing";

  Dw_Draw_Solid solid(pts.data(), 4, 0x0000FF, nullptr);
  solid.draw(dc.hdc(), t);
  // The closed ring is stroked and filled as a path, then drawn once more as an outline.
  EXPECT_EQ(dc.DrawingLines(),
            (std::vector<std::string>{"BeginPath()", "Polyline(0,100,10,100,10,110,0,110,0,100)",
                                      "EndPath()", "StrokeAndFillPath()",
                                      "Polyline(0,100,10,100,10,110,0,110,0,100)"}));
  // The brush is the node colour.
  EXPECT_EQ(dc.Calls()[5].brush.color, 0x0000FFu);
  dc.Clear();

  // Runs: a single point is a pixel, longer runs polylines; the transform
  // node draws its child under its own transform first.
  unsigned long counts[2] = {1, 2};
  Gk_Pt run_pts[3] = {{1, 1, 0}, {2, 2, 0}, {4, 2, 0}};
  Dw_Draw_Lines_Sets runs(0x00FF00, nullptr);
  runs.init(2, counts, run_pts);
  // The child is moved by its own +10 in x, then by t: point (1, 1) lands on (11, 101) in
  // 0x00FF00, which is 65280.
  Dw_Draw_Trans moved(translate_transf(Gk_Vec(10, 0, 0)), &runs, 0, nullptr);
  moved.draw(dc.hdc(), t);
  EXPECT_EQ(dc.Lines(),
            (std::vector<std::string>{"SetPixel(11,101,65280)", "Polyline(12,102,14,102)"}));
}
