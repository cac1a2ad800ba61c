// The import's clean-up of a drawing that would make it hold more than a
// file of its size may: a small file of long arcs, smoothed, makes five
// points of each one read, and open pieces end to end are copied into one
// chain. The clean-up counts what it holds as it goes, stops at its
// allowance, and the import goes on with the contours not reached as read,
// says so in the person's language, and stays one undo step.
#include <gmock/gmock.h>

#include <cstddef>
#include <string>

#include "cadcore/curves/lines.h"
#include "cnc/cleanup/cleanup_budget.h"
#include "document_fixture.h"
#include "dxf_generated_drawings.h"
#include "heap_peak.h"
#include "platform/base/scoped_value.h"
#include "platform/dialogs/message_box.h"
#include "shell/language/language.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class ImportCleanupAllowanceTest : public shell_test::DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    // The import options as shipped, but for the centring.
    state_.m_iClose = 1;
    state_.m_bFilterLine = false;
    state_.m_bDstGuanghua = true;
    state_.m_iCenter = 0;
    state_.m_iDXF = 0;
    CopyShippedLanguages();
    SelectLanguage(1033);
  }
  std::size_t PointsInDrawing() {
    std::size_t points = 0;
    for (Dw_Object* o : EntityList())
      if (auto* lines = dynamic_cast<Dw_Lines*>(o))
        points += static_cast<std::size_t>(lines->count());
    return points;
  }
  // What the file's reader alone brings: points and entities.
  std::pair<std::size_t, int> AsRead(const std::string& path) {
    const int close = state_.m_iClose;
    const bool smooth = state_.m_bDstGuanghua;
    state_.m_iClose = 0;
    state_.m_bDstGuanghua = false;
    EXPECT_TRUE(Doc().OnNewDocument());
    Doc().ImportFile(path);
    const std::pair<std::size_t, int> read{PointsInDrawing(), Entities()};
    EXPECT_TRUE(Doc().OnNewDocument());
    state_.m_iClose = close;
    state_.m_bDstGuanghua = smooth;
    return read;
  }
  static std::string StoppedText(const std::string& file) {
    return "The contours of \"" + file + "\" were closed and smoothed only in part";
  }
};

// With an allowance of six million points, each file stops the clean-up
// early: the smoothing of a polyline of 4 million points would hold the
// points it keeps beside those read (8 million), the smoothing of 1.6
// million points of a POLYLINE makes four of each, and the chain of 3.6
// million points end to end would be held twice while it is made. The
// import holds no more than the allowance at its peak (the points read
// are part of it), where the clean-up went on before to hold several
// times the file's points.
TEST_F(ImportCleanupAllowanceTest, BeyondTheAllowanceTheContoursStayAsReadAndTheImportSaysSo) {
  constexpr std::size_t kAllowedPoints = 6'000'000;
  platform::ScopedValue<std::size_t> lowered(cleanup::cleanup_limits().points_per_mb,
                                             kAllowedPoints);
  ASSERT_EQ(cleanup::CleanupAllowanceFor(1000).points, kAllowedPoints);
  struct Case {
    const char* name;
    std::string bytes;
    bool left_as_read;  // else partly closed
  };
  const Case cases[] = {
      {"zigzag.dxf", dxf_drawings::BulgedZigzag(20'000), true},
      {"vertices.dxf", dxf_drawings::BulgedVertices(8'000), true},
      {"end_to_end.dxf", dxf_drawings::ArcsEndToEnd(30, 600), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Write(c.name, c.bytes);
    const auto [read_points, read_entities] = AsRead(path);
    ASSERT_GT(read_points, kAllowedPoints / 4) << "a file too small to pass the allowance";
    ASSERT_LT(read_points, kAllowedPoints) << "a file whose reading alone passes it";
    platform::ScriptedMessageBoxes boxes;
    heap_peak::Start();
    Doc().ImportFile(path);
    const std::size_t peak = heap_peak::Peak();
    EXPECT_LT(peak, kAllowedPoints * sizeof(Gk_Pt) + kAllowedPoints * sizeof(Gk_Pt) / 8)
        << "held " << double(peak) / double(read_points * sizeof(Gk_Pt))
        << " times the points read";
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_THAT(boxes.Texts()[0], HasSubstr(StoppedText(c.name)));
    if (c.left_as_read) {
      EXPECT_EQ(PointsInDrawing(), read_points);
      EXPECT_EQ(Entities(), read_entities);
    } else {
      // The pieces chained before the stop are one polyline; the others
      // are as read.
      EXPECT_GT(Entities(), 1);
      EXPECT_LT(Entities(), read_entities);
    }
    // One undo step takes all of it out again.
    EXPECT_TRUE(Doc().IsModified());
    Doc().OnEditUndo();
    EXPECT_EQ(Entities(), 0);
  }
}

// The reading and the clean-up count against one allowance: what the
// read held beyond the drawing it brought (the Chinese texts, until each
// was turned into its glyphs) is the heap's still when the clean-up
// starts. An allowance of the drawing and that much, but for a point,
// leaves the clean-up no room: every contour comes in as read, and the
// import says so. The clean-up used to count from the drawing alone and
// smoothed glyphs into the room the texts had taken.
TEST_F(ImportCleanupAllowanceTest, WhatTheReadHeldBesideTheDrawingCountsAgainstTheAllowance) {
  state_.m_bRDxfFont = true;
  const std::string path = Write("texts.dxf", dxf_drawings::TallChineseText(2, 200, 1e3));
  const auto [read_points, read_entities] = AsRead(path);
  const std::size_t beyond = Doc().m_fileModule.m_report.held_beyond;
  ASSERT_GT(beyond, std::size_t{1000}) << "the texts, held until converted";
  const std::size_t drawing = read_points + read_entities * cleanup::kEntityPoints;
  platform::ScopedValue<std::size_t> lowered(cleanup::cleanup_limits().points_per_mb,
                                             drawing + beyond - 1);
  platform::ScriptedMessageBoxes boxes;
  Doc().ImportFile(path);
  EXPECT_EQ(Doc().m_fileModule.m_report.held_beyond, beyond);
  EXPECT_EQ(PointsInDrawing(), read_points);
  EXPECT_EQ(Entities(), read_entities);
  EXPECT_THAT(boxes.Texts(), ElementsAre(HasSubstr(StoppedText("texts.dxf"))));
}

// The filter of repeated lines, asked for, counts against the same
// allowance: 2,000 lines from one origin, each drawn twice, with room for
// what was read and little more. The filter has not the room for its index
// of the lines' segments, cuts nothing, and the import says that it
// filtered only in part; closing and smoothing do not run after it. The
// filter used to count nothing, whatever it held or did.
TEST_F(ImportCleanupAllowanceTest, TheFilterOfRepeatedLinesStopsAtTheAllowance) {
  const std::string path = Write("lines.dxf", dxf_drawings::LinesFromOneOrigin(4000, 2));
  const auto [read_points, read_entities] = AsRead(path);
  ASSERT_EQ(read_entities, 4000);
  state_.m_bFilterLine = true;
  const std::size_t drawing = read_points + read_entities * cleanup::kEntityPoints;
  platform::ScopedValue<std::size_t> lowered(cleanup::cleanup_limits().points_per_mb,
                                             drawing + drawing / 8);
  platform::ScriptedMessageBoxes boxes;
  Doc().ImportFile(path);
  EXPECT_EQ(Entities(), read_entities);
  EXPECT_EQ(PointsInDrawing(), read_points);
  EXPECT_THAT(boxes.Texts(),
              ElementsAre(HasSubstr("The repeated lines of \"lines.dxf\" were filtered out only in "
                                    "part")));
}

// As shipped: the LWPOLYLINE of 70,300 arcs in 773 KB that makes the 14
// million points a file of a megabyte may make. Its smoothing held 3.8 GB;
// the clean-up now stops before it holds the smoothing's first copy, and
// the polyline comes in as read.
TEST_F(ImportCleanupAllowanceTest, TheLargestPolylineAFileMayMakeStaysWithinTheAllowance) {
  const std::string path = Write("zigzag.dxf", dxf_drawings::BulgedZigzag(70'300));
  platform::ScriptedMessageBoxes boxes;
  heap_peak::Start();
  Doc().ImportFile(path);
  const std::size_t peak = heap_peak::Peak();
  const std::size_t allowed = cleanup::CleanupAllowanceFor(773'000).points * sizeof(Gk_Pt);
  ASSERT_EQ(Entities(), 1);
  const std::size_t read = PointsInDrawing() * sizeof(Gk_Pt);
  EXPECT_GT(read, std::size_t{300} << 20);
  EXPECT_LT(peak, allowed);
  EXPECT_LT(peak, read + read / 8) << "held " << double(peak) / double(read) << " times the points";
  EXPECT_THAT(boxes.Texts(), ElementsAre(HasSubstr(StoppedText("zigzag.dxf"))));
}

}  // namespace
