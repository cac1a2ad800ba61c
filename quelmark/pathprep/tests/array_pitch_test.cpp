// The array compaction: what it chooses for plain and awkward parts, what
// it refuses, how rows and columns are counted, and — on random outlines —
// that copies placed by its settings keep the gap and stay on the sheet.
#include <gtest/gtest.h>

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

#include "cadcore/curves/lines.h"
#include "cadcore/entities/group.h"
#include "cadcore/entities/image.h"
#include "pathprep/arrays/array_cells.h"
#include "pathprep/arrays/array_pitch.h"

namespace array_pitch_test {

using Ring = std::vector<Gk_Pt>;

Gk_Pt xy(double x, double y) {
  return {x, y, 0.0};
}

Ring box_ring(double x0, double y0, double x1, double y1) {
  return {xy(x0, y0), xy(x1, y0), xy(x1, y1), xy(x0, y1), xy(x0, y0)};
}

// The outcome of one computation, with the flips as one pattern.
struct Result {
  bool ok = false;
  ArrayGaps gaps;
  int rowFlipH = 0, rowFlipV = 0, colFlipH = 0, colFlipV = 0;
  unsigned rows = 0, columns = 0;
  ArrayFlips flips() const { return {rowFlipH != 0, rowFlipV != 0, colFlipH != 0, colFlipV != 0}; }
};

// The part's curves, owned by the test; the compactor only borrows them.
class Part {
 public:
  ~Part() {
    for (auto* e : owned_) delete e;
  }
  Dw_Lines* add(Ring const& ring) {
    auto* l = new Dw_Lines();
    l->init(static_cast<int>(ring.size()), ring.data());
    l->build_draw();
    owned_.push_back(l);
    compactor.outlines.add(l);
    return l;
  }
  void add_entity(Dw_Drawable* d) {
    owned_.push_back(d);
    compactor.outlines.add(d);
  }
  Result run(double minGap, double sheetW, double sheetH, Result r = {}) {
    r.ok = compactor.ComputeArrayPitch(minGap, sheetW, sheetH, r.gaps.firstRowGap,
                                       r.gaps.secondRowGap, r.gaps.firstColGap,
                                       r.gaps.secondColGap, r.gaps.rowStagger, r.gaps.colStagger,
                                       r.rowFlipH, r.rowFlipV, r.colFlipH, r.colFlipV, r.rows,
                                       r.columns);
    return r;
  }
  ArrayPitchCompactor compactor;

 private:
  std::vector<Dw_Drawable*> owned_;
};

// Largest n with n parts and n − 1 gaps inside the sheet.
unsigned plain_count(double sheet, double part, double gap) {
  unsigned n = 0;
  while ((n + 1) * part + n * gap <= sheet + 1e-9) ++n;
  return n;
}

TEST(ArrayPitch, BoxesGetThePlainGrid) {
  struct Case {
    double w, h;
  } const cases[] = {{30, 20}, {10, 10}, {7.5, 48}, {100, 3}};
  for (Case const& c : cases) {
    Part part;
    part.add(box_ring(5, -3, 5 + c.w, -3 + c.h));
    Result const r = part.run(2.0, 100.0, 100.0);
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
    ASSERT_TRUE(r.ok);
    EXPECT_DOUBLE_EQ(r.gaps.firstRowGap, 2.0);
    EXPECT_DOUBLE_EQ(r.gaps.secondRowGap, 2.0);
    EXPECT_DOUBLE_EQ(r.gaps.firstColGap, 2.0);
    EXPECT_DOUBLE_EQ(r.gaps.secondColGap, 2.0);
    EXPECT_EQ(r.gaps.rowStagger, 0.0);
    EXPECT_EQ(r.gaps.colStagger, 0.0);
    EXPECT_EQ(r.rowFlipH + r.rowFlipV + r.colFlipH + r.colFlipV, 0);
    EXPECT_EQ(r.rows, plain_count(100, c.h, 2));
    EXPECT_EQ(r.columns, plain_count(100, c.w, 2));
  }
}

// Flip patterns the turned and mirrored arrangements may give.
bool is_turned_or_mirrored_pattern(Result const& r, bool mirrors) {
  int const pattern = r.rowFlipH << 3 | r.rowFlipV << 2 | r.colFlipH << 1 | r.colFlipV;
  switch (pattern) {
    case 0b0011:  // column pairs turned, or staggered columns turned
    case 0b1100:  // row pairs turned, or staggered rows turned
      return true;
    case 0b1000:  // staggered rows mirrored
    case 0b0001:  // staggered columns mirrored
      return mirrors;
    default:
      return false;
  }
}

TEST(ArrayPitch, TriangleNestsTurnedOrMirroredCopies) {
  for (int mirrors = 0; mirrors <= 1; ++mirrors) {
    Part part;
    part.add({xy(0, 0), xy(40, 0), xy(0, 30), xy(0, 0)});
    part.compactor.singleMirrorAllowed = static_cast<std::uint8_t>(mirrors);
    Result const r = part.run(2.0, 400.0, 300.0);
    SCOPED_TRACE(mirrors ? "mirrors allowed" : "turns only");
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(is_turned_or_mirrored_pattern(r, mirrors != 0))
        << r.rowFlipH << r.rowFlipV << r.colFlipH << r.colFlipV;
    // Nesting must beat the grid of boxes it replaces.
    EXPECT_GT(r.rows * r.columns, plain_count(300, 30, 2) * plain_count(400, 40, 2));
  }
}

TEST(ArrayPitch, PartsWithoutCurvesFallBack) {
  struct Case {
    const char* what;
    std::function<void(Part&)> fill;
  } const cases[] = {
      {"picture", [](Part& p) { p.add_entity(new Dw_Image()); }},
      {"curve and picture",
       [](Part& p) {
         p.add(box_ring(0, 0, 10, 10));
         p.add_entity(new Dw_Image());
       }},
      {"nothing", [](Part&) {}},
  };
  for (auto const& c : cases) {
    Part part;
    c.fill(part);
    Result seeded;
    seeded.gaps = {9, 9, 9, 9, 4, 4};
    seeded.rowFlipH = seeded.colFlipV = 1;
    Result const r = part.run(-1.5, 100, 100, seeded);
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.gaps.firstRowGap, -1.5);  // the value passed in, not clamped
    EXPECT_EQ(r.gaps.secondColGap, -1.5);
    EXPECT_EQ(r.gaps.rowStagger, 0.0);
    EXPECT_EQ(r.gaps.colStagger, 0.0);
    EXPECT_EQ(r.rowFlipH + r.colFlipV, 0);
    EXPECT_EQ(r.rows, 1u);
    EXPECT_EQ(r.columns, 1u);
  }
}

TEST(ArrayPitch, BlockGroupsOpenAndHolesDropOnlyFromThreeOutlines) {
  {  // outer and one hole: both stay and are measured
    Part part;
    part.add(box_ring(0, 0, 50, 50));
    part.add(box_ring(10, 10, 20, 20));
    ASSERT_TRUE(part.run(2, 200, 200).ok);
    EXPECT_EQ(part.compactor.outlines.count(), 2);
  }
  {  // outer, two holes and a part beside it: the holes go, in order
    Part part;
    Dw_Lines* hole = part.add(box_ring(10, 10, 20, 20));
    Dw_Lines* outer = part.add(box_ring(0, 0, 50, 50));
    part.add(box_ring(30, 30, 40, 45));
    Dw_Lines* beside = part.add(box_ring(60, 0, 70, 10));
    ASSERT_TRUE(part.run(2, 200, 200).ok);
    ASSERT_EQ(part.compactor.outlines.count(), 2);
    EXPECT_EQ(part.compactor.outlines.get(0), outer);
    EXPECT_EQ(part.compactor.outlines.get(1), beside);
    EXPECT_FALSE(part.compactor.outlines.contains(hole));
  }
  {  // curves inside a block group are measured; the group itself is not
    Part part;
    auto* block = new Dw_BlockNew();
    auto* a = new Dw_Lines();
    Ring const ra = box_ring(0, 0, 10, 10);
    a->init(5, ra.data());
    a->build_draw();
    block->object_list().add(a);
    block->build_draw();
    part.add_entity(block);
    ASSERT_TRUE(part.run(2, 100, 100).ok);
    ASSERT_EQ(part.compactor.outlines.count(), 1);
    EXPECT_EQ(part.compactor.outlines.get(0), a);
    // Without an active drawing the block group keeps its members alive.
    block->object_list().clear();
    delete a;
  }
}

TEST(ArrayPitch, WithoutNestingOnlyCounts) {
  Part part;
  part.add({xy(0, 0), xy(40, 0), xy(0, 30), xy(0, 0)});
  part.compactor.autoNest = 0;
  Result in;
  in.gaps = {1, 3, 2, 4, 5, 0};
  in.colFlipH = 1;
  Result r = part.run(2, 200, 100, in);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.gaps.firstRowGap, 1);
  EXPECT_EQ(r.gaps.secondColGap, 4);
  EXPECT_EQ(r.gaps.rowStagger, 5);
  EXPECT_EQ(r.colFlipH, 1);
  unsigned rows = 0, columns = 0;
  FitCount(200, 100, 40, 30, in.gaps, rows, columns);
  EXPECT_EQ(r.rows, rows);
  EXPECT_EQ(r.columns, columns);
  EXPECT_EQ(r.rows, 3u);  // 30 + 1 + 30 + 3 + 30 = 94
  // A sheet smaller than the part holds none of it.
  r = part.run(2, 39, 29, in);
  EXPECT_EQ(r.rows, 0u);
  EXPECT_EQ(r.columns, 0u);
}

TEST(FitCount, CountsEveryAxisInsideTheSheet) {
  struct Case {
    double sheet, part, p, q, stagger;
    unsigned want;
  } const cases[] = {
      {100, 20, 2, 2, 0, 4},      // 20·4 + 2·3 = 86; a fifth needs 108
      {86, 20, 2, 2, 0, 4},       // exactly full
      {85.99, 20, 2, 2, 0, 3},
      {100, 20, 2, 2, 20, 3},     // the stagger takes room
      {100, 20, -5, 10, 0, 4},    // 20-5+20+10+20-5+20 = 80; a fifth needs 110
      {19, 20, 0, 0, 0, 0},       // the part alone is larger
      {48, 10, 0, 20, 0, 2},      // the estimate of 3 needs 50
      {5, 20, 10, -8, 0, 0},      // an estimate of 0 that does not fit stays 0
  };
  for (Case const& c : cases) {
    unsigned rows = 0, columns = 0;
    ArrayGaps g;
    g.firstRowGap = c.p;
    g.secondRowGap = c.q;
    g.colStagger = c.stagger;
    g.firstColGap = c.p;
    g.secondColGap = c.q;
    g.rowStagger = c.stagger;
    unsigned const n = FitCount(c.sheet, c.sheet, c.part, c.part, g, rows, columns);
    SCOPED_TRACE(testing::Message() << "sheet " << c.sheet << " part " << c.part << " gaps "
                                    << c.p << "/" << c.q << " stagger " << c.stagger);
    EXPECT_EQ(rows, c.want);
    EXPECT_EQ(columns, c.want);
    EXPECT_EQ(n, c.want * c.want);
  }
}

TEST(FitCount, GapsTooNegativeAreRaisedToAPairOfPointTwo) {
  ArrayGaps very;
  very.firstRowGap = very.secondRowGap = -60;
  very.firstColGap = very.secondColGap = -25;
  // Two rows of 10 then span 0.2: the gaps of -9.9 each.
  ArrayGaps raised;
  raised.firstRowGap = raised.secondRowGap = -9.9;
  raised.firstColGap = raised.secondColGap = -9.9;
  unsigned rows = 0, columns = 0, wantRows = 0, wantColumns = 0;
  FitCount(50.05, 100.05, 10, 10, very, rows, columns);
  FitCount(50.05, 100.05, 10, 10, raised, wantRows, wantColumns);
  EXPECT_EQ(rows, wantRows);
  EXPECT_EQ(columns, wantColumns);
  EXPECT_GT(rows, 900u);  // 0.1 per row on average
  EXPECT_GT(columns, 400u);
}

// ---- random outlines placed by the returned settings ----

namespace bg = boost::geometry;
using BPoint = bg::model::d2::point_xy<double>;
using BPolygon = bg::model::polygon<BPoint, false, true>;  // either winding; closed

// One placed copy: the outer outline with its holes.
BPolygon placed(std::vector<Ring> const& rings, Gk_Tran const& t, double dx, double dy) {
  BPolygon poly;
  for (size_t k = 0; k < rings.size(); ++k) {
    auto& ring = k == 0 ? poly.outer() : (poly.inners().emplace_back(), poly.inners().back());
    for (Gk_Pt const& p : rings[k]) {
      Gk_Pt const q = p * t;
      ring.emplace_back(q.x() + dx, q.y() + dy);
    }
  }
  bg::correct(poly);
  return poly;
}

Ring star(std::mt19937& rng, double cx, double cy, double r0, double r1, int n) {
  std::uniform_real_distribution<double> radius(r0, r1);
  Ring ring;
  for (int k = 0; k < n; ++k) {
    double const a = 2 * std::numbers::pi * k / n;
    double const r = radius(rng);
    ring.push_back(xy(cx + r * std::cos(a), cy + r * std::sin(a)));
  }
  ring.push_back(ring.front());
  return ring;
}

std::vector<Ring> random_part(std::mt19937& rng, int kind) {
  std::uniform_int_distribution<int> count(5, 14);
  switch (kind) {
    case 0: {  // convex: every vertex on one ellipse
      std::uniform_real_distribution<double> axis(8, 40);
      double const a = axis(rng), b = axis(rng);
      int const n = count(rng);
      Ring ring;
      for (int k = 0; k < n; ++k) {
        double const t = 2 * std::numbers::pi * k / n + 0.3;
        ring.push_back(xy(a * std::cos(t), b * std::sin(t)));
      }
      ring.push_back(ring.front());
      return {ring};
    }
    case 1:  // concave star
      return {star(rng, 0, 0, 8, 30, count(rng))};
    case 2:  // with one hole, which is measured too
      return {star(rng, 0, 0, 14, 30, count(rng)), box_ring(-5, -5, 5, 5)};
    default:  // with two holes, which are dropped
      return {star(rng, 0, 0, 16, 30, count(rng)), box_ring(-8, -6, -2, 6),
              box_ring(2, -6, 8, 6)};
  }
}

TEST(ArrayPitch, RandomPartsPlacedBySettingsKeepTheGapAndFitTheSheet) {
  std::mt19937 rng(20261215);
  int checked = 0;
  for (int round = 0; round < 48; ++round) {
    std::vector<Ring> const rings = random_part(rng, round % 4);
    double const minGap = round % 2 == 0 ? 2.0 : 0.5;
    Part part;
    for (Ring const& r : rings) part.add(r);
    part.compactor.singleMirrorAllowed = static_cast<std::uint8_t>(round / 4 % 2);
    Result const r = part.run(minGap, 400, 300);
    ASSERT_TRUE(r.ok);
    SCOPED_TRACE(testing::Message() << "round " << round);

    Gk_Rect box(rings[0].data(), static_cast<int>(rings[0].size()));
    double const w = box.width(), h = box.heigh();
    // The grid stays on the sheet.
    ArrayCornerSigns const up{1, 1};
    int const rows = static_cast<int>(std::min(r.rows, 5u));
    int const cols = static_cast<int>(std::min(r.columns, 5u));
    ASSERT_GT(rows, 0);
    ASSERT_GT(cols, 0);
    unsigned fitRows = 0, fitCols = 0;
    FitCount(400, 300, w, h, r.gaps, fitRows, fitCols);
    EXPECT_EQ(fitRows, r.rows);
    EXPECT_EQ(fitCols, r.columns);
    Gk_Vec const last = ArrayCellOffset(static_cast<int>(r.rows) - 1,
                                        static_cast<int>(r.columns) - 1, w, h, r.gaps, up);
    EXPECT_LE(last.y() + h, 300 + 1e-6);
    EXPECT_LE(last.x() + w, 400 + 1e-6);

    // Every pair of copies stays apart; neighbours in a row also when one
    // moves by just under the gap along x, neighbours in a column along y.
    std::vector<BPolygon> copies;
    for (int j = 0; j < rows; ++j)
      for (int i = 0; i < cols; ++i)
        copies.push_back(placed(
            rings, ArrayCellTransform(j, i, w, h, r.gaps, r.flips(), up, box.center()), 0, 0));
    double const nudge = 0.98 * minGap;
    for (size_t a = 0; a < copies.size(); ++a) {
      for (size_t b = a + 1; b < copies.size(); ++b) {
        int const jb = static_cast<int>(b) / cols, ib = static_cast<int>(b) % cols;
        Gk_Tran const tb = ArrayCellTransform(jb, ib, w, h, r.gaps, r.flips(), up, box.center());
        int const ja = static_cast<int>(a) / cols, ia = static_cast<int>(a) % cols;
        bool const row = ja == jb && std::abs(ia - ib) == 1;
        bool const column = ia == ib && std::abs(ja - jb) == 1;
        double const nx = row ? nudge : 0.0, ny = column ? nudge : 0.0;
        for (auto [dx, dy] : {std::pair{0.0, 0.0}, {nx, ny}, {-nx, -ny}}) {
          ASSERT_FALSE(bg::intersects(copies[a], placed(rings, tb, dx, dy)))
              << "cells " << a << " and " << b << " nudged " << dx << "," << dy << " flips "
              << r.rowFlipH << r.rowFlipV << r.colFlipH << r.colFlipV;
        }
        ++checked;
      }
    }
  }
  EXPECT_GT(checked, 1000);
}

}  // namespace array_pitch_test
