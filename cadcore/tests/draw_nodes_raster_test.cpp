// Display nodes drawn into a real memory surface: what lands on the pixels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cadcore/display/draw_nodes.h"
#include "cadcore/kernel/layer.h"
#include "cadcore/text/line_type.h"
#include "geomkit/surface/qdc.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/recording_dc.h"
#include "platform/picture/picture.h"
#include "test_support.h"

namespace {

constexpr COLORREF kNodeGreen = 0x00C000;
constexpr COLORREF kSelectionRed = 0x0000FF;

// An editing context with a black background and a 32-bit 40 x 40 canvas.
class DwNodeRaster : public ContextTest {
 protected:
  void SetUp() override {
    ContextTest::SetUp();
    ASSERT_NE(canvas.CreateCompatibleDC(nullptr, 40, 40, 32), nullptr);
    canvas.SetColor(0, false);
    RECT const all{0, 0, 40, 40};
    canvas.FillRect(&all);
  }
  COLORREF at(int x, int y) { return GetPixel(canvas.GetDC(), x, y); }
  int count_of(COLORREF c) {
    int n = 0;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x) n += at(x, y) == c ? 1 : 0;
    return n;
  }
  std::vector<unsigned char> bytes() {
    BITMAP bm{};
    GetObject(canvas.GetBitmap(), sizeof bm, &bm);
    auto const* p = static_cast<unsigned char const*>(bm.bmBits);
    return {p, p + static_cast<size_t>(bm.bmWidthBytes) * bm.bmHeight};
  }
  // Runs given as point lists, stored back to back.
  static void set_runs(Gk_Pt_Sets& node, std::vector<std::vector<Gk_Pt>> const& runs) {
    std::vector<unsigned long> counts;
    std::vector<Gk_Pt> all;
    for (auto const& r : runs) {
      counts.push_back(static_cast<unsigned long>(r.size()));
      all.insert(all.end(), r.begin(), r.end());
    }
    node.init(static_cast<unsigned long>(counts.size()), counts.data(), all.data());
  }

  Gk_Qdc canvas;
  Gk_Tran const identity;
};

TEST_F(DwNodeRaster, OnePointRunIsOnePixelEvenInAFilledNode) {
  for (bool filled : {false, true}) {
    Dw_Draw_Lines_Sets node(kNodeGreen, nullptr);
    set_runs(node, {{{5, 5, 0}}, {{20, 20, 0}, {30, 20, 0}, {30, 30, 0}}});
    node.is_filled(filled);
    node.draw(canvas, identity);
    EXPECT_EQ(at(5, 5), kNodeGreen) << "filled " << filled;
    for (auto [x, y] : {std::pair{4, 5}, {6, 5}, {5, 4}, {5, 6}})
      EXPECT_EQ(at(x, y), 0u) << "only the one pixel, filled " << filled;
  }
}

TEST_F(DwNodeRaster, TwoPointRunOfAFilledNodeIsDrawnByTheCanvasOutsideThePath) {
  Dw_Draw_Lines_Sets node(kNodeGreen, nullptr);
  set_runs(node, {{{2, 2, 0}, {12, 2, 0}}, {{20, 20, 0}, {30, 20, 0}, {30, 30, 0}}});
  node.is_filled(true);
  platform::GdiCallLog log;
  platform::SetCallLog(canvas.GetDC(), &log);
  node.draw(canvas, identity);
  platform::SetCallLog(canvas.GetDC(), nullptr);
  std::vector<std::string> path;
  for (auto const& c : log.Calls())
    if (c.in_path) path.push_back(c.ToString());
  EXPECT_EQ(path, (std::vector<std::string>{"Polyline(20,20,30,20,30,30)"}))
      << "only the three-point run enters the path";
  // The canvas line routine sets the far end and never the first point.
  EXPECT_EQ(at(12, 2), kNodeGreen);
  EXPECT_EQ(at(7, 2), kNodeGreen);
  EXPECT_EQ(at(2, 2), 0u);
  EXPECT_EQ(at(28, 22), kNodeGreen) << "inside the filled triangle";
}

TEST_F(DwNodeRaster, TwoPointSolidDrawsNothingInEitherMode) {
  auto const before = bytes();
  std::vector<Gk_Pt> pts = {{2, 2, 0}, {30, 30, 0}};
  Dw_Draw_Solid solid(pts.data(), 2, kNodeGreen, nullptr);
  solid.draw(canvas, identity);
  solid.draw(canvas.GetDC(), identity);
  EXPECT_EQ(bytes(), before);
  std::vector<Gk_Pt> ring = {{2, 2, 0}, {30, 2, 0}, {30, 30, 0}};
  Dw_Draw_Solid triangle(ring.data(), 3, kNodeGreen, nullptr);
  triangle.draw(canvas, identity);
  EXPECT_EQ(at(25, 10), kNodeGreen);
}

TEST_F(DwNodeRaster, SelectedOwnerWithoutLayerFillsWithTheSelectionHatch) {
  TestEntity owner;
  owner.flag(Dw_Drawable::kSelected);
  Dw_Draw_Lines_Sets node(kNodeGreen, &owner);
  set_runs(node, {{{0, 0, 0}, {32, 0, 0}, {32, 32, 0}, {0, 32, 0}, {0, 0, 0}}});
  node.is_filled(true);
  node.draw(canvas, identity);
  // Inside, backward diagonals in the selection colour; between them the
  // memory DC's own background (white, opaque).
  for (auto [x, y] : {std::pair{6, 1}, {10, 5}, {20, 3}, {8, 15}})
    EXPECT_EQ(at(x, y), kSelectionRed) << x << "," << y;
  for (auto [x, y] : {std::pair{5, 5}, {10, 10}, {20, 4}})
    EXPECT_EQ(at(x, y), 0xFFFFFFu) << x << "," << y;
  EXPECT_EQ(at(0, 10), kNodeGreen) << "the outline keeps the node colour";

  // The same through a device context, and for a filled polygon node.
  Gk_Qdc second;
  ASSERT_NE(second.CreateCompatibleDC(nullptr, 40, 40, 32), nullptr);
  std::vector<Gk_Pt> ring = {{0, 0, 0}, {32, 0, 0}, {32, 32, 0}, {0, 32, 0}};
  Dw_Draw_Solid solid(ring.data(), 4, kNodeGreen, &owner);
  solid.draw(second.GetDC(), identity);
  EXPECT_EQ(GetPixel(second.GetDC(), 10, 5), kSelectionRed);

  // On a layer the fill is solid in the node colour.
  Dw_Layer layer;
  owner.general().layer(&layer);
  node.draw(canvas, identity);
  EXPECT_EQ(at(10, 5), kNodeGreen);
  EXPECT_EQ(at(10, 10), kNodeGreen);
  owner.general().layer(nullptr);
}

TEST_F(DwNodeRaster, DashedNodeFollowsItsLineType) {
  Dw_Line_Type dashed;
  dashed.init_data("A,8,-4");
  std::vector<Gk_Pt> pts = {{0, 10, 0}, {32, 10, 0}};
  Dw_Draw_Lines_Sets node(pts.data(), 2, kNodeGreen, 1.0, &dashed, nullptr);
  ASSERT_EQ(node.ptset_count(), 3u);
  node.draw(canvas, identity);
  // Dashes 0-8, 12-20, 24-32: the canvas sets each far end, not the first.
  std::string row;
  for (int x = 0; x <= 32; ++x) row += at(x, 10) == kNodeGreen ? '#' : '.';
  EXPECT_EQ(row, ".########....########....########");
}

TEST_F(DwNodeRaster, PictureNodeStretchesIntoItsBox) {
  CxImage picture;
  ASSERT_NE(picture.Create(2, 2, 24), nullptr);
  picture.SetPixelColor(0, 0, RGB(255, 0, 0));  // bottom left
  picture.SetPixelColor(1, 1, RGB(0, 0, 255));  // top right
  Gk_Pt centre(10, 10, 0);
  Dw_Draw_Image image(&picture, centre, 8.0, 8.0, 0.0, nullptr);
  // Scale 2 about the origin: the box is (12, 12)-(28, 28).
  image.draw(canvas, scale_transf(2.0));
  EXPECT_EQ(at(13, 27), RGB(255, 0, 0));
  EXPECT_EQ(at(27, 13), RGB(0, 0, 255));
  EXPECT_EQ(at(11, 20), 0u);
  EXPECT_EQ(at(28, 20), 0u);
  Dw_Draw_Image empty(nullptr, centre, 8.0, 8.0, 0.0, nullptr);
  auto const before = bytes();
  empty.draw(canvas, identity);
  EXPECT_EQ(bytes(), before);
}

TEST_F(DwNodeRaster, PicksAreStrictAtTheTolerance) {
  std::vector<Gk_Pt> pts = {{0, 0, 0}, {10, 0, 0}};
  Dw_Draw_Lines_Set run(pts.data(), 2, kNodeGreen, nullptr);
  Gk_Pt hit;
  struct {
    Gk_Pt cursor;
    bool picks;
  } const cases[] = {
      {{0, 1, 0}, false},      // exactly the tolerance from the vertex and the line
      {{0, 0.999, 0}, true},   // just inside
      {{5, 1, 0}, false},      // on the grown box edge, the foot exactly 1 away
      {{-1.5, 0, 0}, false},   // outside the grown box
      {{10.5, 0.5, 0}, true},  // within the end vertex
  };
  for (auto const& c : cases)
    EXPECT_EQ(run.pick(c.cursor, hit, 1.0), c.picks) << c.cursor.x() << "," << c.cursor.y();
}

// Line types cut polylines into dashes and dots, one run each.
std::vector<std::vector<double>> runs_x(Gk_Pt_Sets const& s) {
  std::vector<std::vector<double>> out;
  Gk_Pt const* p = s.points();
  for (unsigned long r = 0; r < s.ptset_count(); ++r) {
    std::vector<double> xs;
    for (unsigned long i = 0; i < s.vals()[r]; ++i) xs.push_back(p++->x());
    out.push_back(xs);
  }
  return out;
}

TEST(DwLineTypeDashes, DashesAndDotsOfThePattern) {
  struct Case {
    char const* definition;
    double length;
    double scale;
    bool dashed;
    std::vector<std::vector<double>> runs;
  } const cases[] = {
      {"A,1", 2.5, 1.0, true, {{0, 1}, {1, 2}, {2, 2.5}}},
      {"A,0.5,-0.25,0", 2.0, 1.0, true, {{0, 0.5}, {0.75}, {0.75, 1.25}, {1.5}, {1.5, 2}}},
      {"A,1,-1", 5.0, 2.0, true, {{0, 2}, {4, 5}}},
      {"A,4,-1", 3.0, 1.0, false, {{0, 3}}},   // shorter than one pattern
      {"A,0,0", 3.0, 1.0, false, {{0, 3}}},    // no pattern length
      {"A,1,-1", 3.0, -1.0, false, {{0, 3}}},  // a negative scale dashes nothing
      {"A,1,-1", 3.0, 0.0, false, {{0, 3}}},
  };
  for (Case const& c : cases) {
    Dw_Line_Type type;
    type.init_data(c.definition);
    Gk_Pt const pts[2] = {{0, 0, 0}, {c.length, 0, 0}};
    Gk_Pt_Sets out;
    EXPECT_EQ(type.render_line_type(pts, 2, c.scale, out), c.dashed) << c.definition;
    auto const got = runs_x(out);
    ASSERT_EQ(got.size(), c.runs.size()) << c.definition;
    for (size_t r = 0; r < got.size(); ++r) {
      ASSERT_EQ(got[r].size(), c.runs[r].size()) << c.definition << " run " << r;
      for (size_t i = 0; i < got[r].size(); ++i)
        EXPECT_NEAR(got[r][i], c.runs[r][i], 1e-9) << c.definition << " run " << r;
    }
  }
}

TEST(DwLineTypeDashes, TenUnitsEndWithAShortDashAndVerticesStayInTheirDash) {
  Dw_Line_Type type;
  type.init_data("A,0.5,-0.25");
  Gk_Pt const line[2] = {{0, 0, 0}, {10, 0, 0}};
  Gk_Pt_Sets out;
  ASSERT_TRUE(type.render_line_type(line, 2, 1.0, out));
  auto const runs = runs_x(out);
  ASSERT_EQ(runs.size(), 14u);
  EXPECT_NEAR(runs[1][0], 0.75, 1e-12);
  EXPECT_NEAR(runs.back()[0], 9.75, 1e-9);
  EXPECT_NEAR(runs.back()[1], 10.0, 1e-9);

  // A dash crossing the corner of an L keeps the corner.
  Dw_Line_Type long_dash;
  long_dash.init_data("A,3,-1");
  Gk_Pt const corner[3] = {{0, 0, 0}, {2, 0, 0}, {2, 6, 0}};
  ASSERT_TRUE(long_dash.render_line_type(corner, 3, 1.0, out));
  ASSERT_GE(out.ptset_count(), 1u);
  ASSERT_EQ(out.vals()[0], 3u);
  EXPECT_TRUE(same_point(out.get_point(0, 1), corner[1], 1e-12));
  EXPECT_TRUE(same_point(out.get_point(0, 2), Gk_Pt(2, 1, 0), 1e-12));

  // Too many repeats: drawn as it is.
  type.max_persize(10.0);
  EXPECT_FALSE(type.render_line_type(line, 2, 1.0, out));
  EXPECT_EQ(out.ptset_count(), 1u);
}

}  // namespace
