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
#include <cstring>
#include <string>
#include <vector>

#include "cadcore/curves/lines.h"
#include "cnc/base/import_budget.h"
#include "cnc/cleanup/entity_passes.h"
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
    ClearDrawing();
  }
}

// Texts are counted at what they hold: a multi-line text holds an object
// for every Chinese character beside its glyph points (some 35 bytes a
// point where the allowance reckons a point's 24), and a file of them was
// refused only once it held half as much again as the allowance. What the
// reader holds of them counts until each is converted: block references
// placed beside them expanded the whole allowance again on top. Refused
// or imported, the heap stays within the allowance's worth of points and
// a quarter more for the reader's records and the file.
TEST_F(DxfPointsHeldTest, ChineseTextsAreCountedAtWhatTheyHold) {
  // A file of under a megabyte may make 2,000,000 points' worth here.
  platform::ScopedValue<ImportBudget> per_mb(dxf_limits().made_per_mb,
                                             ImportBudget{500'000, 2'000'000});
  const std::size_t allowance = 2'000'000 * sizeof(Gk_Pt);
  // The big font's glyphs are decoded once for the program (some MB): read
  // them before the count starts.
  Import(dxf_drawings::TallChineseText(1, 3'000, 1e6), true, true);
  ClearDrawing();
  using dxf_drawings::ChineseMtext;
  struct Case {
    const char* what;
    std::string file;
    bool refused;
  };
  const Case cases[] = {
      {"10 records of 3000 characters", dxf_drawings::TallChineseText(10, 3'000, 1e6), true},
      {"10 records of 1500 characters", dxf_drawings::TallChineseText(10, 1'500, 1e6), false},
      // The polylines alone, 40,000 of 12 points, make 1,120,000 points'
      // worth with their objects.
      {"the same and a block of 100 polylines placed 400 times",
       dxf_drawings::ChineseTextHead() +
           dxf_drawings::Compact(dxf_drawings::Repeated(ChineseMtext(1'500, 1e6), 10) +
                                     dxf_drawings::PolylineGrid(40, 10),
                                 dxf_drawings::PolylineBlock(100, 12)),
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    heap_peak::Start();
    Import(c.file, true, true);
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
    ClearDrawing();
  }
}

// Polylines of a few points each hold more in their objects than in their
// points: a file at both allowances, half a million polylines of 28 points
// from a block placed on a grid, held 536 MB where its points are 336. The
// objects count among the points, before a block's polylines are placed,
// and whatever comes in holds no more than its allowance's worth of points
// and a quarter more.
TEST_F(DxfPointsHeldTest, PolylinesAreCountedWithTheirObjects) {
  // A file of under a megabyte may make 50,000 entities and 1,430,000
  // points' worth here, a tenth of what it may as shipped.
  platform::ScopedValue<ImportBudget> per_mb(dxf_limits().made_per_mb,
                                             ImportBudget{50'000, 1'430'000});
  const std::size_t allowance = 1'430'000 * sizeof(Gk_Pt);
  using dxf_drawings::PolylinesPlaced;
  struct Case {
    const char* what;
    std::string file;
    std::size_t entities;  // 0: refused
  };
  const Case cases[] = {
      {"50,000 polylines of 28 points", PolylinesPlaced(100, 28, 50, 10), 0},
      {"50,000 polylines of 12 points", PolylinesPlaced(100, 12, 50, 10), 50'000},
      {"25,000 polylines of 40 points", PolylinesPlaced(100, 40, 25, 10), 25'000},
      {"25,000 polylines of 42 points", PolylinesPlaced(100, 42, 25, 10), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    heap_peak::Start();
    Import(c.file);
    const std::size_t peak = heap_peak::Peak();
    const ReadReport& r = module.m_report;
    if (c.entities == 0) {
      EXPECT_EQ(r.outcome, ReadOutcome::kLimitExceeded);
      EXPECT_EQ(r.text_id, kTextTooManyPoints);
      EXPECT_EQ(r.limit, 1'430'000);
    } else {
      EXPECT_TRUE(r.ok()) << r.message;
    }
    EXPECT_EQ(static_cast<std::size_t>(op->drawing()->object_list().count()), c.entities);
    EXPECT_LT(peak, allowance + allowance / 4)
        << "held " << double(peak) / double(allowance) << " times the allowance";
    ClearDrawing();
  }
}

// The import's clean-up closes a polyline whose ends lie within the
// tolerance where it lies, its last point moved onto its first. Its cutting
// path, not stored by the import, is then left to be copied from its points
// when a job reads it: copied at once, a drawing of such polylines held its
// points twice. Read, the path is the closed contour.
TEST_F(DxfPointsHeldTest, APolylineClosedWhereItLiesHoldsItsPointsOnce) {
  Import(dxf_drawings::BulgedZigzagPieces(20, 701));
  ASSERT_TRUE(module.m_report.ok()) << module.m_report.message;
  std::vector<Dw_Drawable*> pieces;
  for (Dw_Object* o = op->drawing()->object_list().get_head(); o != nullptr; o = o->next())
    pieces.push_back(static_cast<Dw_Drawable*>(o));
  ASSERT_EQ(pieces.size(), 20u);
  const std::size_t bytes = PointsInDrawing() * sizeof(Gk_Pt);
  ASSERT_GT(bytes, std::size_t{30} << 20) << "too few points to tell a copy";
  heap_peak::Start();
  cleanup::PassOutput out;
  cleanup::close_contours(module, pieces, false, out);
  EXPECT_LT(heap_peak::Peak(), bytes / 8)
      << "points copied " << double(heap_peak::Peak()) / double(bytes) << " times";
  EXPECT_TRUE(out.added.empty());
  EXPECT_TRUE(out.removed.empty());
  for (Dw_Drawable* e : pieces) {
    auto* lines = static_cast<Dw_Lines*>(e);
    const Gk_Pt_Set& path = lines->edge_New();
    const int n = path.count();
    ASSERT_EQ(n, lines->count());
    EXPECT_EQ(std::memcmp(path.points() + n - 1, path.points(), sizeof(Gk_Pt)), 0) << "not closed";
    EXPECT_EQ(std::memcmp(path.points(), lines->points(), sizeof(Gk_Pt) * n), 0);
  }
  ClearDrawing();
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
    ClearDrawing();
  }
}

}  // namespace
