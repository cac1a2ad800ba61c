// Intersection, union and cut of seeded random rectangles and star-shaped polygons checked
// against GEOS. A failing case prints its seed.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "geomkit/planar/contour_search.h"
#include "geomkit/planar/loop.h"
#include "geos_support.h"

namespace {

using gktest::Geos;
using gktest::Ring;

Ring rectangle_ring(double x0, double y0, double x1, double y1) {
  return {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}, {x0, y0, 0}};
}

// Vertices at increasing angles about (cx, cy), radii between 0.4 and 1.2
// times r: a simple polygon, counter-clockwise.
Ring star_around(std::mt19937& rng, double cx, double cy, double r) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const int n = 5 + static_cast<int>(unit(rng) * 20);
  Ring ring;
  for (int i = 0; i < n; ++i) {
    const double a = (i + 0.1 + 0.8 * unit(rng)) * TWO_PI / n;
    const double rr = r * (0.4 + 0.8 * unit(rng));
    ring.emplace_back(cx + rr * std::cos(a), cy + rr * std::sin(a), 0.0);
  }
  ring.push_back(ring.front());
  return ring;
}

Gk_Loop loop_of(const Ring& r) {
  return Gk_Loop(r.data(), static_cast<int>(r.size()) - 1);
}

// The shared area, the union's outline and a cut part against GEOS for one
// pair.
void check_pair(const Geos& geos, const Ring& ra, const Ring& rb, int seed) {
  const Gk_Loop a = loop_of(ra), b = loop_of(rb);
  auto ga = geos.polygon(ra), gb = geos.polygon(rb);
  auto uni = geos.unite(ga.get(), gb.get());
  const auto uparts = geos.parts(uni.get());
  if (uparts.size() == 1) {
    std::unique_ptr<Gk_Loop> u(a.create_union_loop(b));
    ASSERT_NE(u, nullptr) << "seed " << seed;
    EXPECT_NEAR(u->area(), geos.shell_area(uparts[0]), 1e-6 * geos.area(uni.get()))
        << "union, seed " << seed;
  }
  Gk_Void_List shared;
  const int kind = a.intersection(b, shared);
  double shared_area = 0.0;
  for (Gk_Void_Node* n = shared.head(); n != nullptr; n = n->next()) {
    shared_area += static_cast<Gk_Loop*>(n->entity())->area();
    delete static_cast<Gk_Loop*>(n->entity());
  }
  auto common = geos.intersection(ga.get(), gb.get());
  if (kind == 3) {
    EXPECT_NEAR(shared_area, geos.area(common.get()), 1e-6 * geos.area(ga.get()))
        << "intersection, seed " << seed;
  } else if (kind == 0) {
    EXPECT_NEAR(geos.area(common.get()), 0.0, 1e-9) << "intersection, seed " << seed;
  }
  auto diff = geos.difference(ga.get(), gb.get());
  std::unique_ptr<Gk_Loop> cut(a.cut_by_loop(b));
  const auto dparts = geos.parts(diff.get());
  if (dparts.empty() || geos.area(diff.get()) < 1e-9) {
    EXPECT_EQ(cut, nullptr) << "cut, seed " << seed;
    return;
  }
  ASSERT_NE(cut, nullptr) << "cut, seed " << seed;
  // The cut is one of the parts of the difference.
  double nearest = 1e300;
  for (const GEOSGeometry* part : dparts) {
    if (geos.holes(part) == 0)
      nearest = std::fmin(nearest, std::fabs(geos.area(part) - cut->area()));
  }
  if (nearest == 1e300) return;  // every part has a hole: no single loop to compare
  EXPECT_LT(nearest, 1e-6 * geos.area(ga.get())) << "cut, seed " << seed;
}

TEST(LoopBooleansCrossCheck, RandomOverlappingRectangles) {
  Geos geos;
  for (int seed = 0; seed < 300; ++seed) {
    std::mt19937 rng(static_cast<unsigned>(seed));
    std::uniform_real_distribution<double> u(0.0, 100.0);
    const double x0 = u(rng), y0 = u(rng);
    const Ring a = rectangle_ring(x0, y0, x0 + 10 + u(rng), y0 + 10 + u(rng));
    const double x1 = x0 + u(rng) * 0.3 - 5, y1 = y0 + u(rng) * 0.3 - 5;
    const Ring b = rectangle_ring(x1, y1, x1 + 5 + u(rng) * 0.5, y1 + 5 + u(rng) * 0.5);
    check_pair(geos, a, b, seed);
  }
}

TEST(LoopBooleansCrossCheck, RandomOverlappingStars) {
  Geos geos;
  for (int seed = 0; seed < 300; ++seed) {
    std::mt19937 rng(static_cast<unsigned>(1000 + seed));
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    const Ring a = star_around(rng, 0.0, 0.0, 10.0);
    const Ring b = star_around(rng, 8.0 * u(rng), 8.0 * u(rng), 6.0 + 3.0 * u(rng));
    check_pair(geos, a, b, seed);
  }
}

}  // namespace

namespace {

// Grid-snapped random rings: repeated points, zero-length and collinear
// overlapping edges, touching corners and self-crossings. Every operation
// ends with an answer (run under the sanitizers in CI).
TEST(LoopBooleansCrossCheck, GridSnappedDegenerateRingsEnd) {
  std::mt19937 rng(99);
  std::uniform_int_distribution<int> coord(0, 4), count(1, 7);
  auto ring = [&] {
    std::vector<Gk_Pt> pts;
    const int n = count(rng);
    for (int i = 0; i < n; ++i) pts.emplace_back(coord(rng), coord(rng), 0.0);
    return Gk_Loop(pts.data(), n);
  };
  for (int trial = 0; trial < 300; ++trial) {
    const Gk_Loop a = ring(), b = ring();
    Gk_Void_List out;
    a.intersection(b, out);
    for (Gk_Void_Node* n = out.head(); n != nullptr; n = n->next()) {
      delete static_cast<Gk_Loop*>(n->entity());
    }
    std::unique_ptr<Gk_Loop> u(a.create_union_loop(b));
    std::unique_ptr<Gk_Loop> c(a.cut_by_loop(b));
    if (u != nullptr) {
      EXPECT_GE(u->count(), 3) << "trial " << trial;
    }
    Gk_Void_List cutters, parts;
    cutters.add(const_cast<Gk_Loop*>(&b));
    Gk_Loop subject(a);
    cut_loop_by_loops(subject, cutters, parts);
    for (Gk_Void_Node* n = parts.head(); n != nullptr; n = n->next()) {
      delete static_cast<Gk_Loop*>(n->entity());
    }
  }
}

}  // namespace
