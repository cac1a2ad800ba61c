// What an import holds of the points it makes: each polyline's points are
// made once and handed over, never held beside a copy of themselves (a
// file of under a megabyte makes millions of points: a second copy is
// hundreds of MB). A block placed once holds its points once too, and a
// copy of a polyline (the clipboard's, an undo's backup) adds one copy, not
// two. A spline of fit points costs work in proportion to its points, and
// one of more points than a curve takes is fitted in pieces.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "cadcore/curves/lines.h"
#include "cnc/base/import_budget.h"
#include "dxf/dxf_limits.h"
#include "dxf/dxf_reader.h"
#include "dxf_generated_drawings.h"
#include "dxf_support.h"
#include "heap_peak.h"
#include "platform/base/scoped_value.h"

namespace {

class DxfPointsHeldTest : public DxfTest {
 protected:
  // The points of every polyline in the drawing.
  std::size_t PointsInDrawing() {
    std::size_t points = 0;
    for (Dw_Object* o = op->drawing()->object_list().get_head(); o != nullptr; o = o->next())
      if (auto* lines = dynamic_cast<Dw_Lines*>(o)) points += static_cast<std::size_t>(lines->count());
    return points;
  }
};

// The heap an import takes at its peak, against what the points it made
// take once. The reader's own records, the file's bytes and the entities'
// small parts come on top: a quarter of the points is room enough for them
// and far from a second copy.
TEST_F(DxfPointsHeldTest, AnImportHoldsEachPolylinesPointsOnce) {
  struct Case {
    const char* what;
    std::string file;
    std::size_t entities;
  };
  const Case cases[] = {
      {"an LWPOLYLINE of 20000 vertices of bulge 1", dxf_drawings::BulgedZigzag(20'000), 1},
      {"a POLYLINE of 20000 VERTEX records of bulge 1", dxf_drawings::BulgedVertices(20'000), 1},
      {"a block of 2000 holes placed once", dxf_drawings::BlockOfHoles(2'000), 2'000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    heap_peak::Start();
    Import(c.file);
    const std::size_t peak = heap_peak::Peak();
    ASSERT_TRUE(module.m_report.ok()) << module.m_report.message;
    ASSERT_EQ(static_cast<std::size_t>(op->drawing()->object_list().count()), c.entities);
    const std::size_t bytes = PointsInDrawing() * sizeof(Gk_Pt);
    ASSERT_GT(bytes, std::size_t{30} << 20) << "too few points to tell one copy from two";
    EXPECT_LT(peak, bytes + bytes / 4) << "points held " << double(peak) / double(bytes) << " times";
    op->clear_selectlist(false);
    op->drawing()->object_list().kill_all();
  }
}

// Texts are counted at what they hold: a multi-line text holds an object
// for every Chinese character beside its glyph points (some 35 bytes a
// point where the allowance reckons a point's 24), and a file of them was
// refused only once it held half as much again as the allowance. Refused
// or imported, the heap stays within the allowance's worth of points and a
// quarter more for the reader's records and the file.
TEST_F(DxfPointsHeldTest, ChineseTextsAreCountedAtWhatTheyHold) {
  // A file of under a megabyte may make 2,000,000 points' worth here.
  platform::ScopedValue<ImportBudget> per_mb(dxf_limits().made_per_mb,
                                             ImportBudget{500'000, 2'000'000});
  const std::size_t allowance = 2'000'000 * sizeof(Gk_Pt);
  // The big font's glyphs are decoded once for the program (some MB): read
  // them before the count starts.
  Import(dxf_drawings::TallChineseText(1, 3'000, 1e6), true, true);
  op->clear_selectlist(false);
  op->drawing()->object_list().kill_all();
  struct Case {
    int characters;
    bool refused;
  };
  for (const Case c : {Case{3'000, true}, Case{1'500, false}}) {
    SCOPED_TRACE(c.characters);
    const std::string file = dxf_drawings::TallChineseText(10, c.characters, 1e6);
    heap_peak::Start();
    Import(file, true, true);
    const std::size_t peak = heap_peak::Peak();
    const ReadReport& r = module.m_report;
    if (c.refused) {
      EXPECT_EQ(r.outcome, ReadOutcome::kLimitExceeded);
      EXPECT_EQ(r.text_id, kTextTooManyPoints);
      EXPECT_EQ(op->drawing()->object_list().count(), 0);
    } else {
      ASSERT_TRUE(r.ok()) << r.message;
      ASSERT_GT(PointsInDrawing(), 500'000u) << "the big font's glyphs were not made";
    }
    EXPECT_LT(peak, allowance + allowance / 4)
        << "held " << double(peak) / double(allowance) << " times the allowance";
    op->clear_selectlist(false);
    op->drawing()->object_list().kill_all();
  }
}

// While a polyline and its copy both live, the points are held twice, never
// three times.
TEST_F(DxfPointsHeldTest, ACopyOfAPolylineHoldsItsPointsOnceMore) {
  std::vector<Gk_Pt> points(1'000'000);
  for (std::size_t i = 0; i < points.size(); ++i) points[i] = Gk_Pt(double(i), double(i % 7), 0.0);
  Dw_Lines lines;
  lines.init_contour(static_cast<int>(points.size()), points.data());
  const std::size_t bytes = points.size() * sizeof(Gk_Pt);
  heap_peak::Start();
  Dw_Object* copy = nullptr;
  ASSERT_TRUE(lines.copy_to(copy));
  EXPECT_LT(heap_peak::Peak(), bytes + bytes / 8);
  auto* made = dynamic_cast<Dw_Lines*>(copy);
  ASSERT_NE(made, nullptr);
  ASSERT_EQ(made->count(), lines.count());
  EXPECT_EQ(made->points()[123'456].x(), 123'456.0);
  delete copy;
}

// Whether the run passes through every one of the points, in their order.
bool PassesThrough(const std::vector<Gk_Pt>& run, const std::vector<Gk_Pt>& points) {
  std::size_t at = 0;
  for (const Gk_Pt& p : points) {
    while (at < run.size() && std::hypot(run[at].x() - p.x(), run[at].y() - p.y()) > 1e-6) ++at;
    if (at == run.size()) return false;
  }
  return true;
}

// A spline through fit points: its cost is counted in what the import
// allocates, which grows with the points (fitting appended them to arrays
// that grew by four at a time, copying all of them each time). One of more
// points than a curve takes (1,639 already: the knots that clamp its ends
// come on top) is fitted in pieces, and passes through every one of them
// as the one curve does.
TEST_F(DxfPointsHeldTest, FitSplinesCostTheirPointsAndTheLongAreFittedInPieces) {
  for (const int fit_points : {1'500, 1'639, 20'000}) {
    SCOPED_TRACE(fit_points);
    std::string spline = "0 SPLINE|71 3|74 " + std::to_string(fit_points);
    std::vector<Gk_Pt> fit;
    for (int i = 0; i < fit_points; ++i) {
      spline += "|11 " + std::to_string(i) + "|21 " + std::to_string(i % 3);
      fit.emplace_back(double(i), double(i % 3), 0.0);
    }
    const std::string file = DxfFile(spline + "|0 LINE|10 0|20 -5|11 10|21 -5");
    heap_peak::Start();
    const auto added = Import(file);
    const std::size_t allocated = heap_peak::Allocated();
    // The file's points held a few times over (the reader's, the spline's,
    // the fit's own) and the polyline made through them.
    const std::size_t points = static_cast<std::size_t>(fit_points) * sizeof(Gk_Pt);
    EXPECT_LT(allocated, 64 * points + PointsInDrawing() * sizeof(Gk_Pt) * 4);
    const ReadReport& r = module.m_report;
    EXPECT_TRUE(r.ok()) << r.message;
    EXPECT_EQ(r.skipped, 0);
    ASSERT_EQ(added.size(), 2u);
    EXPECT_TRUE(PassesThrough(Points(added[0]), fit));
    op->clear_selectlist(false);
    op->drawing()->object_list().kill_all();
  }
}

}  // namespace
