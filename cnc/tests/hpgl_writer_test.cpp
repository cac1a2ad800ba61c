// The HPGL writer: what it writes for curves and points, its rounding, what
// it refuses, how it replaces a file, and that its files read back (here and
// in hp2xx) as the drawing they came from.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <regex>
#include <string>

#include "cadcore/curves/circle.h"
#include "cadcore/entities/group.h"
#include "cadcore/entities/image.h"
#include "geomkit/values/axis_flags.h"
#include "platform/files/file_replacement.h"
#include "reader_support.h"
#include "test_support/scratch_folder.h"

namespace {

using ::testing::ElementsAre;
namespace fs = std::filesystem;

// Builds drawings in the fixture's operation and saves them through the same module the reader
// tests use.
class HpglWriterTest : public ReaderTest {
 protected:
  // build_draw runs before the entity is added to the drawing; the layer is set through SetColor.
  Dw_Lines* AddPolyline(std::vector<Gk_Pt> points, int layer) {
    auto* l = new Dw_Lines();
    l->init(static_cast<int>(points.size()), points.data());
    l->SetColor(layer, false);
    l->build_draw();
    op->drawing()->add_object(l);
    return l;
  }
  Dw_Point* AddPoint(Gk_Pt at, int layer) {
    auto* p = new Dw_Point(at);
    p->SetColor(layer, false);
    p->build_draw();
    op->drawing()->add_object(p);
    return p;
  }
  // A failed read records a non-fatal failure and returns empty text, so the comparisons that
  // follow fail rather than crash.
  std::string Written(const fs::path& file) {
    std::string text;
    EXPECT_TRUE(platform::ReadWholeFile(file, text)) << file;
    return text;
  }

  // Each test writes into its own scratch folder.
  test_support::ScratchFolder dir_{"cnc_hpgl_out"};
};

TEST_F(HpglWriterTest, WritesOnePenPerEntityAndItsMovesWithCrLf) {
  // Expected output: IN, then for each entity LT, SP of layer + 1, and PU to its first point. PD
  // follows for each later point, then SP0 at the end. At 40 units per mm, 10 becomes 400 and 5
  // becomes 200, and the point (1,2) becomes 40,80.
  AddPolyline({Gk_Pt(0, 0, 0), Gk_Pt(10, 0, 0), Gk_Pt(10, 5, 0)}, 2);
  AddPoint(Gk_Pt(1, 2, 0), 0);
  ASSERT_EQ(module.SaveAsPlt(dir_ / "a.plt"), 1);
  EXPECT_EQ(Written(dir_ / "a.plt"),
            "IN;\r\n"
            "LT;\r\nSP3;\r\nPU0,0;\r\nPD400,0;\r\nPD400,200;\r\n"
            "LT;\r\nSP1;\r\nPU40,80;\r\n"
            "SP0;\r\n");
  EXPECT_TRUE(module.m_report.ok());
}

TEST_F(HpglWriterTest, HalfUnitsRoundAwayFromZero) {
  // 0.0375 × 40 = 1.5 rounds to 2 and -1.5 to -2, while 0.0124 × 40 = 0.496 rounds to 0.
  AddPoint(Gk_Pt(0.0375, -0.0375, 0), 0);
  AddPoint(Gk_Pt(0.0, 0.0124, 0), 0);
  // ±1e300 is held to the 32-bit integer range.
  AddPoint(Gk_Pt(1e300, -1e300, 0), 0);
  ASSERT_EQ(module.SaveAsPlt(dir_ / "r.plt"), 1);
  const std::string text = Written(dir_ / "r.plt");
  EXPECT_NE(text.find("PU2,-2;"), std::string::npos) << text;
  EXPECT_NE(text.find("PU0,0;"), std::string::npos) << text;
  EXPECT_NE(text.find("PU2147483647,-2147483648;"), std::string::npos)
      << "coordinates a plotter cannot hold are limited";
}

TEST_F(HpglWriterTest, APictureOrAHatchRefusesTheDrawingAndKeepsTheOldFile) {
  const fs::path file = dir_ / "old.plt";
  // The target is seeded with "old" so the test can show that a refused save leaves it untouched.
  ASSERT_TRUE(platform::ReplaceFileWith(file.string(), "old"));
  AddPolyline({Gk_Pt(0, 0, 0), Gk_Pt(1, 0, 0)}, 0);
  op->drawing()->add_object(new Dw_Image());
  // One image anywhere refuses the whole drawing: the save returns 0 and reports kRefused.
  EXPECT_EQ(module.SaveAsPlt(file), 0);
  EXPECT_EQ(module.m_report.outcome, ReadOutcome::kRefused);
  EXPECT_EQ(module.m_report.message, "有位图或者填充数据!");
  EXPECT_EQ(Written(file), "old");
}

TEST_F(HpglWriterTest, AnEmptyDrawingWritesNoFile) {
  // Nothing to write returns 1 without creating the file, while having no operation at all returns
  // 0.
  EXPECT_EQ(module.SaveAsPlt(dir_ / "empty.plt"), 1);
  EXPECT_FALSE(fs::exists(dir_ / "empty.plt"));
  module.m_pOperation = nullptr;
  EXPECT_EQ(module.SaveAsPlt(dir_ / "empty.plt"), 0);
}

TEST_F(HpglWriterTest, AFileThatCannotBeWrittenLeavesNothingBehind) {
  AddPolyline({Gk_Pt(0, 0, 0), Gk_Pt(1, 0, 0)}, 0);
  // A folder that does not exist gives 0 and kCannotOpen.
  EXPECT_EQ(module.SaveAsPlt(dir_ / "no such folder" / "a.plt"), 0);
  EXPECT_EQ(module.m_report.outcome, ReadOutcome::kCannotOpen);
  ASSERT_TRUE(platform::ReplaceFileWith((dir_ / "b.plt").string(), "old"));
  // Exactly one file in the folder afterwards shows the failed save left nothing and the
  // replacement of b.plt left no side file.
  ASSERT_EQ(module.SaveAsPlt(dir_ / "b.plt"), 1);
  int files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir_.path())) ++files;
  EXPECT_EQ(files, 1) << "the new file replaced the old one, no temporary file is left";
}

TEST_F(HpglWriterTest, TextsAndGroupsAreLeftOutAndCounted) {
  AddPolyline({Gk_Pt(0, 0, 0), Gk_Pt(1, 0, 0)}, 0);
  // The group is counted in `skipped` and the save still succeeds.
  op->drawing()->add_object(new Dw_Group());
  ASSERT_EQ(module.SaveAsPlt(dir_ / "g.plt"), 1);
  EXPECT_EQ(module.m_report.skipped, 1);
}

TEST_F(HpglWriterTest, WrittenAndReadBackOnTheSameMachineKeepsTheGeometry) {
  // Round-trips under all four combinations of the axis flags; each ScopedValue puts its flag back
  // when its iteration ends.
  module.SetPltUnit(1016);
  for (const bool x_dir : {true, false}) {
    for (const bool y_dir : {true, false}) {
      platform::ScopedValue<bool> x(g_x_dir, x_dir);
      platform::ScopedValue<bool> y(g_y_dir, y_dir);
      // The drawing is written from a separate operation and read back into `op`, so the read sees
      // only what the file holds.
      auto source = std::make_unique<Dw_Operation>();
      source->init(nullptr, "source");
      module.m_pOperation = source.get();
      auto* l = new Dw_Lines();
      // Multiples of 1/40 mm, so the square's corners come back exactly: 3 mm is 120 units.
      const Gk_Pt square[] = {Gk_Pt(3, 4, 0), Gk_Pt(13, 4, 0), Gk_Pt(13, 9, 0), Gk_Pt(3, 9, 0),
                              Gk_Pt(3, 4, 0)};
      l->init(5, square);
      l->SetColor(4, false);
      l->build_draw();
      source->drawing()->add_object(l);
      auto* circle = new Dw_Circle(Gk_Pt(20, 20, 0), 5);
      circle->SetColor(7, false);
      circle->build_draw();
      source->drawing()->add_object(circle);
      const fs::path file = dir_ / "round.plt";
      ASSERT_EQ(module.SaveAsPlt(file), 1);
      // The circle is written as its segment points, so the first of these is what the first read
      // point is checked against.
      const std::vector<Gk_Pt> ring(circle->segment_set().points(),
                                    circle->segment_set().points() + circle->segment_set().count());

      module.m_pOperation = op.get();
      bool abort = false;
      ASSERT_EQ(module.ReadPlt(file, abort, false), 1);
      const auto lines = Polylines();
      ASSERT_EQ(lines.size(), 2u);
      EXPECT_EQ(lines[0]->GetColor(), 4);
      EXPECT_THAT(Points(lines[0]),
                  ElementsAre(IsPoint(3, 4, 1e-9), IsPoint(13, 4, 1e-9), IsPoint(13, 9, 1e-9),
                              IsPoint(3, 9, 1e-9), IsPoint(3, 4, 1e-9)))
          << x_dir << y_dir;
      EXPECT_EQ(lines[1]->GetColor(), 7);
      ASSERT_GE(lines[1]->count(), 8);
      // Rounding to 1/40 mm moves a point by at most 1/80 mm.
      EXPECT_NEAR(lines[1]->points()[0].x(), ring[0].x(), 1.0 / 80) << "within half a unit";
      EXPECT_NEAR(lines[1]->points()[0].y(), ring[0].y(), 1.0 / 80);
      // A new drawing for each pass keeps Polylines at the two runs of that pass.
      op->clear_selectlist(false);
      op->create_drawing("next");
    }
  }
}

// The pen paths of an SVG file hp2xx made: one list of points per path.
std::vector<std::vector<std::pair<double, double>>> SvgPaths(const std::string& svg) {
  std::vector<std::vector<std::pair<double, double>>> paths;
  const std::regex path_re(R"(<path d="([^"]*)\")");
  const std::regex point_re(R"([ML]\s*(-?[0-9.]+),\s*(-?[0-9.]+))");
  for (auto p = std::sregex_iterator(svg.begin(), svg.end(), path_re); p != std::sregex_iterator();
       ++p) {
    const std::string d = (*p)[1];
    auto& path = paths.emplace_back();
    for (auto q = std::sregex_iterator(d.begin(), d.end(), point_re); q != std::sregex_iterator();
         ++q)
      path.emplace_back(std::stod((*q)[1]), std::stod((*q)[2]));
  }
  return paths;
}

TEST_F(HpglWriterTest, Hp2xxDrawsOurFilesAsTheDrawingsPaths) {
  const std::vector<Gk_Pt> zigzag = {Gk_Pt(0, 0, 0), Gk_Pt(10, 5, 0), Gk_Pt(20, 0, 0),
                                     Gk_Pt(30, 12.5, 0)};
  const std::vector<Gk_Pt> tick = {Gk_Pt(5, 20, 0), Gk_Pt(7.5, 22, 0)};
  AddPolyline(zigzag, 1);
  AddPolyline(tick, 0);
  const fs::path plt = dir_ / "hp.plt";
  const fs::path svg = dir_ / "hp.svg";
  ASSERT_EQ(module.SaveAsPlt(plt), 1);
  // hp2xx runs through the shell, writing SVG to the -f file with its output silenced; a nonzero
  // exit fails the test.
  const std::string command =
      "hp2xx -q -t -m svg -f '" + svg.string() + "' '" + plt.string() + "' > /dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << "hp2xx (Debian package hp2xx) reads the file";
  const auto paths = SvgPaths(Written(svg));
  ASSERT_EQ(paths.size(), 2u);
  // hp2xx draws at true size in points, y growing downwards.
  constexpr double kPointsPerMm = 72.0 / 25.4;
  for (std::size_t k = 0; k < 2; ++k) {
    const std::vector<Gk_Pt>& ours = k == 0 ? zigzag : tick;
    ASSERT_EQ(paths[k].size(), ours.size()) << "path " << k;
    // Each point is compared as an offset from the path's first point, so hp2xx's placement on the
    // page cancels out.
    for (std::size_t i = 1; i < ours.size(); ++i) {
      EXPECT_NEAR(paths[k][i].first - paths[k][0].first, (ours[i].x() - ours[0].x()) * kPointsPerMm,
                  0.01);
      // y is negated because SVG's y grows downwards.
      EXPECT_NEAR(paths[k][i].second - paths[k][0].second,
                  -(ours[i].y() - ours[0].y()) * kPointsPerMm, 0.01);
    }
  }
}

}  // namespace
