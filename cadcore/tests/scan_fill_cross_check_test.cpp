// The loop fill of seeded random polygons with holes, at random angles and
// spacings, against GEOS: every line's pieces (crossing pairs) are the
// pieces GEOS cuts from the same line, within 1e-3, and the pieces cover the
// polygon's area. A failing case prints its seed.
#include <geos_c.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

#include "scan_fill_support.h"

namespace {

using scan_test::Loops;
using scan_test::Points;

struct ScanPiece {
  double from, to;  // along the line's direction from a common origin
};

class Geos {
 public:
  Geos() : ctx_(GEOS_init_r()) {}
  ~Geos() { GEOS_finish_r(ctx_); }
  Geos(Geos const&) = delete;
  Geos& operator=(Geos const&) = delete;

  struct Deleter {
    GEOSContextHandle_t ctx;
    void operator()(GEOSGeometry* g) const { GEOSGeom_destroy_r(ctx, g); }
  };
  using Geom = std::unique_ptr<GEOSGeometry, Deleter>;

  Geom polygon(Points const& shell, std::vector<Points> const& holes) const {
    std::vector<GEOSGeometry*> rings;
    for (Points const* r = &shell; r != nullptr;) {
      rings.push_back(ring(*r));
      std::size_t const next = rings.size() - 1;
      r = next < holes.size() ? &holes[next] : nullptr;
    }
    return wrap(GEOSGeom_createPolygon_r(ctx_, rings[0], rings.data() + 1,
                                         static_cast<unsigned>(rings.size() - 1)));
  }
  Geom segment(Gk_Pt const& a, Gk_Pt const& b) const {
    GEOSCoordSequence* seq = GEOSCoordSeq_create_r(ctx_, 2, 2);
    GEOSCoordSeq_setXY_r(ctx_, seq, 0, a.x(), a.y());
    GEOSCoordSeq_setXY_r(ctx_, seq, 1, b.x(), b.y());
    return wrap(GEOSGeom_createLineString_r(ctx_, seq));
  }
  bool valid(GEOSGeometry const* g) const { return GEOSisValid_r(ctx_, g) == 1; }
  double area(GEOSGeometry const* g) const {
    double a = 0;
    GEOSArea_r(ctx_, g, &a);
    return a;
  }
  double length(GEOSGeometry const* g) const {
    double l = 0;
    GEOSLength_r(ctx_, g, &l);
    return l;
  }
  // The straight pieces the polygon cuts from the segment, as distances
  // from `origin` along `dir`.
  std::vector<ScanPiece> pieces(GEOSGeometry const* poly, Gk_Pt const& origin, Gk_Vec const& dir,
                            double reach) const {
    Geom line = segment(origin - dir * reach, origin + dir * reach);
    Geom cut = wrap(GEOSIntersection_r(ctx_, poly, line.get()));
    std::vector<ScanPiece> out;
    collect(cut.get(), origin, dir, out);
    return out;
  }

 private:
  GEOSGeometry* ring(Points const& r) const {
    GEOSCoordSequence* seq = GEOSCoordSeq_create_r(ctx_, static_cast<unsigned>(r.size() + 1), 2);
    for (std::size_t i = 0; i <= r.size(); ++i)
      GEOSCoordSeq_setXY_r(ctx_, seq, static_cast<unsigned>(i), r[i % r.size()].x(),
                           r[i % r.size()].y());
    return GEOSGeom_createLinearRing_r(ctx_, seq);
  }
  void collect(GEOSGeometry const* g, Gk_Pt const& origin, Gk_Vec const& dir,
               std::vector<ScanPiece>& out) const {
    int const type = GEOSGeomTypeId_r(ctx_, g);
    if (type == GEOS_LINESTRING) {
      GEOSCoordSequence const* seq = GEOSGeom_getCoordSeq_r(ctx_, g);
      unsigned n = 0;
      GEOSCoordSeq_getSize_r(ctx_, seq, &n);
      if (n < 2) return;  // an empty line: nothing cut
      double x0, y0, x1, y1;
      GEOSCoordSeq_getXY_r(ctx_, seq, 0, &x0, &y0);
      GEOSCoordSeq_getXY_r(ctx_, seq, n - 1, &x1, &y1);
      double const a = (Gk_Pt(x0, y0, 0) - origin) % dir, b = (Gk_Pt(x1, y1, 0) - origin) % dir;
      out.push_back({std::min(a, b), std::max(a, b)});
    } else if (type == GEOS_MULTILINESTRING || type == GEOS_GEOMETRYCOLLECTION) {
      for (int i = 0; i < GEOSGetNumGeometries_r(ctx_, g); ++i)
        collect(GEOSGetGeometryN_r(ctx_, g, i), origin, dir, out);
    }
  }
  Geom wrap(GEOSGeometry* g) const { return Geom(g, Deleter{ctx_}); }

  GEOSContextHandle_t ctx_;
};

// Vertices at increasing angles about (cx, cy), radii between lo and hi
// times r: a simple polygon.
Points star(std::mt19937& rng, int fewest, double cx, double cy, double r, double lo, double hi) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  int const n = fewest + static_cast<int>(unit(rng) * 14);
  Points ring;
  for (int i = 0; i < n; ++i) {
    double const a = (i + 0.1 + 0.8 * unit(rng)) * 2 * std::numbers::pi / n;
    double const rr = r * (lo + (hi - lo) * unit(rng));
    ring.emplace_back(cx + rr * std::cos(a), cy + rr * std::sin(a), 0.0);
  }
  return ring;
}

// Whether every side makes at least 8 degrees with the scan direction: a
// side nearly along the lines moves its crossings far for a tenth of a micron
// of the fixed-point frame.
bool steep_enough(Points const& ring, Gk_Vec const& dir) {
  for (std::size_t i = 0; i < ring.size(); ++i) {
    Gk_Vec const side = ring[(i + 1) % ring.size()] - ring[i];
    double const sine = std::fabs(side.x() * dir.y() - side.y() * dir.x()) / side.len();
    if (sine < std::sin(8.0 * std::numbers::pi / 180.0)) return false;
  }
  return true;
}

// Pieces shorter than this are apexes and grazes: GEOS and the fill may see
// them on either side of a line.
constexpr double kGraze = 2e-3;
constexpr double kTolerance = 1e-3;

// False when the case is left out (sides too flat for the frame).
bool check_case(Geos const& geos, int seed) {
  std::mt19937 rng(static_cast<unsigned>(seed));
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  double const angle = std::floor(unit(rng) * 360.0) - 180.0;
  double const spacing = 0.2 + 1.8 * unit(rng);
  double const radians = angle * std::numbers::pi / 180.0;
  Gk_Vec const dir(std::cos(radians), -std::sin(radians), 0.0);
  double const cx = 40 * unit(rng) - 20, cy = 40 * unit(rng) - 20;
  Points const shell = star(rng, 10, cx, cy, 18.0, 0.65, 1.0);
  std::vector<Points> holes;
  int const hole_count = static_cast<int>(unit(rng) * 3);
  for (int h = 0; h < hole_count; ++h)
    holes.push_back(star(rng, 4, cx + (h == 0 ? -5.0 : 5.0), cy, 4.0, 0.4, 1.0));
  bool steep = steep_enough(shell, dir);
  for (Points const& h : holes) steep = steep && steep_enough(h, dir);
  if (!steep) return false;
  auto poly = geos.polygon(shell, holes);
  EXPECT_TRUE(geos.valid(poly.get())) << "seed " << seed;

  Loops loops;
  loops.add(shell);
  for (Points const& h : holes) loops.add(h);
  Dw_Hatch_Type pattern;
  pattern.scale(spacing);
  pattern.angle(angle);
  std::vector<Points> const lines = scan_test::loop_fill(pattern, loops.list());
  EXPECT_FALSE(lines.empty()) << "seed " << seed;
  double covered = 0.0;
  for (Points const& line : lines) {
    EXPECT_EQ(line.size() % 2, 0u) << "an odd line, seed " << seed;
    std::vector<ScanPiece> mine;
    for (std::size_t j = 0; j + 1 < line.size(); j += 2) {
      double const a = (line[j] - line[0]) % dir, b = (line[j + 1] - line[0]) % dir;
      EXPECT_LE(a, b + 1e-9) << "crossings out of order, seed " << seed;
      covered += b - a;
      if (b - a >= kGraze) mine.push_back({a, b});
    }
    std::vector<ScanPiece> theirs;
    for (ScanPiece const& p : geos.pieces(poly.get(), line[0], dir, 200.0))
      if (p.to - p.from >= kGraze) theirs.push_back(p);
    std::sort(theirs.begin(), theirs.end(),
              [](ScanPiece const& l, ScanPiece const& r) { return l.from < r.from; });
    EXPECT_EQ(mine.size(), theirs.size())
        << "seed " << seed << ", line through (" << line[0].x() << ", " << line[0].y() << ")";
    if (mine.size() != theirs.size()) continue;
    for (std::size_t j = 0; j < mine.size(); ++j) {
      EXPECT_NEAR(mine[j].from, theirs[j].from, kTolerance) << "seed " << seed << ", piece " << j;
      EXPECT_NEAR(mine[j].to, theirs[j].to, kTolerance) << "seed " << seed << ", piece " << j;
    }
  }
  // The lines stand for strips of their spacing: together they cover the
  // area, but for a strip's width along the outlines.
  double perimeter = 0.0;
  for (Points const* r : {&shell}) {
    for (std::size_t i = 0; i < r->size(); ++i)
      perimeter += ((*r)[(i + 1) % r->size()] - (*r)[i]).len();
  }
  for (Points const& h : holes)
    for (std::size_t i = 0; i < h.size(); ++i) perimeter += (h[(i + 1) % h.size()] - h[i]).len();
  EXPECT_NEAR(covered * spacing, geos.area(poly.get()), perimeter * spacing) << "seed " << seed;
  return true;
}

TEST(ScanFillCrossCheck, RandomPolygonsWithHolesAgreeWithGeos) {
  Geos geos;
  int checked = 0;
  for (int seed = 1; seed <= 3000 && !HasFailure(); ++seed)
    checked += check_case(geos, seed) ? 1 : 0;
  EXPECT_GT(checked, 200) << "too few cases with steep enough sides";
}

}  // namespace
