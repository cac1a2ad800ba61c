// What the document holds of a large polyline's points while a drawing
// file is imported or opened: the polyline the reader made joins the
// drawing as it is, never beside a copy of itself (a file of under a
// megabyte makes millions of points, and a second copy of them is hundreds
// of MB). The undo step of the import takes it out again as it would a
// copy. The job file saved from it is written and opened again holding the
// polyline once too.
#include <gmock/gmock.h>

#include <functional>
#include <string>

#include "cadcore/curves/lines.h"
#include "document_fixture.h"
#include "dxf_generated_drawings.h"
#include "heap_peak.h"

namespace {

class ImportPointsHeldTest : public shell_test::DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    // Closing as shipped; the smoothing makes a polyline of its own from
    // the one read (of more points): this is about what the road holds.
    state_.m_iClose = 1;
    state_.m_bFilterLine = false;
    state_.m_bDstGuanghua = false;
    state_.m_iCenter = 0;
    state_.m_iDXF = 0;
  }
  std::size_t PointsInDrawing() {
    std::size_t points = 0;
    for (Dw_Object* o : EntityList())
      if (auto* lines = dynamic_cast<Dw_Lines*>(o)) points += static_cast<std::size_t>(lines->count());
    return points;
  }
};

// The heap at the road's peak against what the polyline's points take
// once: the reader's records, the file's bytes and the drawing's small
// parts come on top, a quarter of the points is room enough for them and
// far from a second copy.
TEST_F(ImportPointsHeldTest, ALargePolylineIsHeldOnceOnEveryRoad) {
  const std::string path = Write("zigzag.dxf", dxf_drawings::BulgedZigzag(20'000));
  struct Road {
    const char* what;
    std::function<void()> run;
  };
  const Road roads[] = {
      {"open", [&] { Doc().OnOpenDocument(path.c_str()); }},
      {"import", [&] { Doc().ImportFile(path); }},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.what);
    ASSERT_TRUE(Doc().OnNewDocument());
    heap_peak::Start();
    road.run();
    const std::size_t peak = heap_peak::Peak();
    ASSERT_EQ(Entities(), 1);
    const std::size_t bytes = PointsInDrawing() * sizeof(Gk_Pt);
    ASSERT_GT(bytes, std::size_t{30} << 20) << "too few points to tell one copy from two";
    EXPECT_LT(peak, bytes + bytes / 4) << "points held " << double(peak) / double(bytes) << " times";
  }
  // The import, the last road, is one undo step that takes the polyline
  // out and gives it back.
  Doc().OnEditUndo();
  EXPECT_EQ(Entities(), 0);
  Doc().OnEditRedo();
  EXPECT_EQ(Entities(), 1);
}

// The save writes the points as they are: a polyline without leads has no
// cutting path of its own, and asking it for one copied every point and
// kept the copy after the save. The open makes the polyline of the points
// it read, where it held them in the reader, in the polyline and in a
// cutting path copied from it, the last two kept.
TEST_F(ImportPointsHeldTest, ItsJobFileIsSavedAndOpenedHoldingItOnce) {
  Doc().ImportFile(Write("zigzag.dxf", dxf_drawings::BulgedZigzag(20'000)));
  ASSERT_EQ(Entities(), 1);
  const std::size_t points = PointsInDrawing();
  const std::size_t bytes = points * sizeof(Gk_Pt);
  ASSERT_GT(bytes, std::size_t{30} << 20) << "too few points to tell one copy from two";
  const std::string job = (dir_ / "zigzag.qmk").string();

  heap_peak::Start();
  ASSERT_TRUE(Doc().OnSaveDocument(job.c_str()));
  EXPECT_LT(heap_peak::Peak(), bytes / 4)
      << "the save held " << double(heap_peak::Peak()) / double(bytes) << " times the points";
  EXPECT_LT(heap_peak::Held(), bytes / 100)
      << "the save kept " << double(heap_peak::Held()) / double(bytes) << " times the points";

  ASSERT_TRUE(Doc().OnNewDocument());
  heap_peak::Start();
  ASSERT_TRUE(Doc().OnOpenDocument(job.c_str()));
  const std::size_t peak = heap_peak::Peak();
  const std::size_t held = heap_peak::Held();
  ASSERT_EQ(Entities(), 1);
  ASSERT_EQ(PointsInDrawing(), points);
  EXPECT_LT(peak, bytes + bytes / 4) << "points held " << double(peak) / double(bytes) << " times";
  EXPECT_LT(held, bytes + bytes / 20) << "points kept " << double(held) / double(bytes) << " times";
  // A job cuts the polyline along the points that were saved.
  auto& opened = *static_cast<Dw_Lines*>(EntityList().front());
  const Gk_Pt_Set& path = opened.edge_New();
  ASSERT_EQ(path.count(), opened.count());
  int differing = 0;
  for (int i = 0; i < path.count(); ++i)
    differing += path[i].x() != opened.points()[i].x() || path[i].y() != opened.points()[i].y();
  EXPECT_EQ(differing, 0);
}

}  // namespace
