// What a DXF file may make is sized by what ordinary drawings make per
// byte: a workshop's drawings import whole at any size, and only work that
// yields nothing, or grows past what its bytes can make, reaches a limit.
// That work is counted as it is done, so a file is refused before it has
// cost more than the drawing it could have been.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cadcore/curves/polyline.h"
#include "cnc/base/import_budget.h"
#include "dxf/dxf_curve_points.h"
#include "dxf/dxf_insert_expansion.h"
#include "dxf/dxf_insert_ref.h"
#include "dxf/dxf_limits.h"
#include "dxf/dxf_reader.h"
#include "dxf_generated_drawings.h"
#include "dxf_support.h"
#include "heap_peak.h"
#include "platform/base/scoped_value.h"

namespace {

using dxf_drawings::BulgedZigzag;
using dxf_drawings::EmptyReferencesOnAGrid;

constexpr std::size_t kMegabyte = 1'000'000;
// Gk_Pt
constexpr std::size_t kPointBytes = 3 * sizeof(double);

class DxfFileSizeBudgetTest : public DxfTest {
 protected:
  struct Made {
    std::size_t entities = 0;
    std::size_t points = 0;
  };
  Made WhatTheDrawingHolds() const {
    Made m;
    for (Dw_Object* o = op->drawing()->object_list().get_head(); o != nullptr; o = o->next()) {
      ++m.entities;
      if (o->object_id() == Dw_Object::kLines) m.points += static_cast<Dw_Lines*>(o)->count();
    }
    return m;
  }
};

TEST_F(DxfFileSizeBudgetTest, AWorkshopsDrawingsImportWhole) {
  struct Case {
    const char* what;
    std::string file;
    bool texts;
    std::size_t entities;  // 0: one or more glyph polylines a label
    std::size_t points;    // 0: not counted
  };
  const Case cases[] = {
      // A circle of 60 mm makes the most points a circle makes.
      {"a plate of 3000 holes of 60 mm", dxf_drawings::PlateOfHoles(3000), false, 3000, 3000 * 800},
      {"4000 cable labels of 34 characters read as text", dxf_drawings::CableLabels(4000), true, 0,
       0},
      {"a part of 60 curves placed 500 times", dxf_drawings::NestOfParts(60, 500), false, 60 * 500,
       0},
      {"an edge of 25000 half circles", dxf_drawings::ScallopedEdge(25'000), false, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_LT(c.file.size(), kMegabyte);
    Import(c.file, true, c.texts);
    EXPECT_TRUE(module.m_report.ok()) << module.m_report.message;
    const Made made = WhatTheDrawingHolds();
    if (c.entities > 0) {
      EXPECT_EQ(made.entities, c.entities);
    } else {
      EXPECT_GT(made.entities, std::size_t{4000 * 34});
    }
    if (c.points > 0) {
      EXPECT_EQ(made.points, c.points);
    }
    ClearDrawing();
  }
  // A sheet of 30,000 such holes (3.2 MB as drawing programs write it)
  // may make its points too, with the polylines' objects.
  const std::size_t sheet = dxf_drawings::PlateOfHoles(30'000).size();
  EXPECT_GE(DxfMadeBudget(sheet).points, 30'000 * (800 + kEntityPoints));
  EXPECT_GE(DxfMadeBudget(sheet).entities, std::size_t{30'000});
}

// Every file is counted as one of at least a megabyte; past that, what it
// may make grows with its size up to the ceiling of any file.
TEST_F(DxfFileSizeBudgetTest, ASmallFileMayMakeWhatAMegabyteMakes) {
  const ImportBudget megabyte = DxfMadeBudget(kMegabyte);
  for (std::size_t bytes : {std::size_t{0}, std::size_t{60}, kMegabyte / 2, kMegabyte}) {
    EXPECT_EQ(DxfMadeBudget(bytes).entities, megabyte.entities) << bytes;
    EXPECT_EQ(DxfMadeBudget(bytes).points, megabyte.points) << bytes;
    EXPECT_EQ(DxfVisitBudget(bytes), DxfVisitBudget(kMegabyte)) << bytes;
  }
  EXPECT_EQ(DxfMadeBudget(3 * kMegabyte).points, 3 * megabyte.points);
  EXPECT_EQ(DxfVisitBudget(3 * kMegabyte), 3 * DxfVisitBudget(kMegabyte));
  const std::size_t huge = std::size_t{1} << 40;
  EXPECT_EQ(DxfMadeBudget(huge).entities, dxf_limits().made.entities);
  EXPECT_EQ(DxfMadeBudget(huge).points, dxf_limits().made.points);
  EXPECT_EQ(DxfVisitBudget(huge), dxf_limits().placements);
}

// A polyline whose every vertex starts a half circle makes 200 points of
// 11 bytes: its points are counted as they are made, and making stops at
// the first point past what the file may make, without flattening the
// rest.
TEST_F(DxfFileSizeBudgetTest, ABulgedPolylineIsCountedAsItsArcsAreMade) {
  const std::string file = BulgedZigzag(86'000);
  EXPECT_LT(file.size(), kMegabyte);
  {
    DxfReader reader;
    bool abort = false;
    ASSERT_TRUE(reader.ReadBytes(file, abort, false));
    ASSERT_EQ(reader.top_level().size(), 1u);
    std::vector<Gk_Pt> out;
    heap_peak::Start();
    DxfCurvePoints(*reader.top_level()[0], abort, out, 10'000);
    EXPECT_EQ(out.size(), 10'001u) << "made past the point that passes";
    EXPECT_LT(heap_peak::Peak(), std::size_t{1} << 20) << "flattened past what it was asked";
  }
  // A file of a megabyte may make 1,000,000 points here.
  platform::ScopedValue<ImportBudget> per_mb(dxf_limits().made_per_mb,
                                             ImportBudget{500'000, 1'000'000});
  Dw_Lines* own = DrawingLine();
  heap_peak::Start();
  Import(file);
  EXPECT_EQ(module.m_report.outcome, ReadOutcome::kLimitExceeded);
  EXPECT_EQ(module.m_report.text_id, kTextTooManyPoints);
  EXPECT_EQ(module.m_report.limit, 1'000'000);
  EXPECT_EQ(op->drawing()->object_list().count(), 1);
  EXPECT_EQ(op->drawing()->object_list().get_head(), own);
  // The points it may make, held once, beside the vertices the reader
  // holds (some 80 bytes for every 11 of the file).
  EXPECT_LT(heap_peak::Peak(), 1'000'000 * kPointBytes + 10 * file.size());
}

// Made arc by arc, a bulged polyline keeps the kernel's flattening: its
// contour, in the plane, without repeated points.
TEST_F(DxfFileSizeBudgetTest, ABulgedPolylineMakesTheKernelsContour) {
  struct Case {
    const char* what;
    std::string polyline;
  };
  const Case cases[] = {
      {"open, arcs both ways, a straight segment and a bulge too small to bend",
       "0 LWPOLYLINE|90 5|10 0|20 0|42 1|10 10|20 0|42 -0.4|10 20|20 5|10 30|20 5|42 1e-12|"
       "10 40|20 0|42 0.7"},
      {"closed, the last vertex's arc back to the first",
       "0 LWPOLYLINE|90 3|70 1|10 0|20 0|42 0.5|"
       "10 50|20 0|10 25|20 40|42 -2"},
      {"vertices above the plane, one of them twice",
       "0 POLYLINE|70 1|0 VERTEX|10 0|20 0|30 7|42 1|"
       "0 VERTEX|10 3|20 0|30 7|0 VERTEX|10 3|20 0|30 9|42 0.3|0 VERTEX|10 6|20 4|0 SEQEND"},
      {"long arcs, the most points an arc makes",
       "0 LWPOLYLINE|90 3|10 0|20 0|42 1|10 99|20 0|42 1|10 0|20 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DxfReader reader;
    bool abort = false;
    ASSERT_TRUE(reader.ReadBytes(DxfFile(c.polyline), abort, false));
    ASSERT_EQ(reader.top_level().size(), 1u);
    auto& polyline = static_cast<Dw_Polyline&>(*reader.top_level()[0]);
    std::vector<Gk_Pt> kernel;
    polyline.contour_points(kernel);
    std::vector<Gk_Pt> expected;
    for (const Gk_Pt& p : kernel) {
      const Gk_Pt flat(p.x(), p.y(), 0.0);
      if (expected.empty() || !same_point(expected.back(), flat, resabs)) expected.push_back(flat);
    }
    std::vector<Gk_Pt> made;
    ASSERT_TRUE(DxfCurvePoints(polyline, abort, made));
    ASSERT_EQ(made.size(), expected.size());
    for (std::size_t i = 0; i < made.size(); ++i) {
      EXPECT_EQ(made[i].x(), expected[i].x()) << i;
      EXPECT_EQ(made[i].y(), expected[i].y()) << i;
      EXPECT_EQ(made[i].z(), 0.0) << i;
    }
  }
}

// References to a block that is empty cost a transform each, in every
// cell, and make nothing: the plan counts that work by what it costs and
// refuses the grid before a single cell is placed.
TEST_F(DxfFileSizeBudgetTest, ReferencesThatMakeNothingCountWhatTheyCost) {
  const std::string file = EmptyReferencesOnAGrid(80, 330, 300);
  EXPECT_LT(file.size(), std::size_t{4096});
  DxfReader reader;
  bool abort = false;
  ASSERT_TRUE(reader.ReadBytes(file, abort, false));
  const std::vector<Dw_Insert*> references(reader.top_level_inserts().begin(),
                                           reader.top_level_inserts().end());
  DxfInsertExpansion expansion(abort, false, DxfMadeBudget(file.size()),
                               DxfVisitBudget(file.size()));
  EXPECT_FALSE(expansion.Plan(references));
  // A cell of the grid is a transform, and so is each of its 80
  // references and the one cell each of them places.
  const std::size_t cell = kDxfCellVisits + 80 * 2 * kDxfCellVisits;
  EXPECT_EQ(expansion.planned_visits(), 330u * 300u * cell);
  EXPECT_EQ(expansion.visits(), 0u) << "nothing placed";
  EXPECT_EQ(expansion.refusal().text_id, kDxfTextTooMuchPlacing);

  Dw_Lines* own = DrawingLine();
  Import(file);
  EXPECT_EQ(module.m_report.outcome, ReadOutcome::kLimitExceeded);
  EXPECT_EQ(module.m_report.text_id, kDxfTextTooMuchPlacing);
  EXPECT_EQ(module.m_report.limit, static_cast<std::int64_t>(DxfVisitBudget(file.size())));
  EXPECT_EQ(op->drawing()->object_list().count(), 1);
  EXPECT_EQ(op->drawing()->object_list().get_head(), own);
}

}  // namespace
