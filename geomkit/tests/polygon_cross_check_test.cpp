// Seeded random polygons checked against GEOS: areas, inside/outside and
// mitre offsets. A failing case prints its seed and shape.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "geomkit/planar/loop.h"
#include "geomkit/planar/planar_algorithms.h"
#include "geomkit/planar/polyline_offset.h"
#include "geos_support.h"

namespace {

using gktest::Geos;
using gktest::Ring;

constexpr int kPolygons = 1000;

std::string describe(const Ring& ring) {
  std::ostringstream s;
  s.precision(17);
  for (const Gk_Pt& p : ring) {
    s << "(" << p.x() << "," << p.y() << ") ";
  }
  return s.str();
}

// --- Random shapes --------------------------------------------------------------

// A simple polygon: vertices at strictly increasing angles around a centre,
// at random radii (star-shaped), in either orientation.
Ring random_star(std::mt19937& rng) {
  std::uniform_int_distribution<int> count(3, 60);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const int n = count(rng);
  const double scale = std::pow(10.0, 3.0 * unit(rng) - 1.0);  // 0.1 .. 100
  const double cx = (unit(rng) - 0.5) * 1000, cy = (unit(rng) - 0.5) * 1000;
  std::vector<double> angles;
  for (int i = 0; i < n; ++i) {
    angles.push_back((i + 0.05 + 0.9 * unit(rng)) * TWO_PI / n);
  }
  const bool ccw = unit(rng) < 0.5;
  Ring ring;
  for (int i = 0; i < n; ++i) {
    const double a = ccw ? angles[i] : -angles[i];
    const double r = scale * (0.2 + unit(rng));
    ring.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a), 0.0);
  }
  ring.push_back(ring.front());
  return ring;
}

// A convex polygon: vertices on an ellipse at well separated angles, so that
// every corner turns visibly.
Ring random_convex(std::mt19937& rng, bool ccw) {
  std::uniform_int_distribution<int> count(3, 40);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const int n = count(rng);
  const double a = 10 + 90 * unit(rng), b = a * (0.3 + 0.7 * unit(rng));
  const double rot = TWO_PI * unit(rng);
  const double cx = (unit(rng) - 0.5) * 200, cy = (unit(rng) - 0.5) * 200;
  Ring ring;
  for (int i = 0; i < n; ++i) {
    double t = (i + 0.3 * unit(rng)) * TWO_PI / n;
    t = ccw ? t : -t;
    const double x = a * std::cos(t), y = b * std::sin(t);
    ring.emplace_back(cx + x * std::cos(rot) - y * std::sin(rot),
                      cy + x * std::sin(rot) + y * std::cos(rot), 0);
  }
  ring.push_back(ring.front());
  return ring;
}

// The largest inward distance that shortens no edge to nothing (each edge
// loses d·(cot(α/2) + cot(β/2)) of its length, α and β its corners).
double collapse_distance(const Ring& ring) {
  const size_t n = ring.size() - 1;
  const auto corner = [&](size_t i) {  // interior angle at vertex i
    const Gk_Pt& prev = ring[(i + n - 1) % n];
    const Gk_Pt& next = ring[(i + 1) % n];
    const Gk_Vec u = prev - ring[i], v = next - ring[i];
    return std::acos(std::clamp((u % v) / (u.len() * v.len()), -1.0, 1.0));
  };
  double limit = 1e300;
  for (size_t i = 0; i < n; ++i) {
    const double len = (ring[i + 1] - ring[i]).len();
    const double loss = 1 / std::tan(corner(i) / 2) + 1 / std::tan(corner((i + 1) % n) / 2);
    limit = std::min(limit, len / loss);
  }
  return limit;
}

// --- Checks ---------------------------------------------------------------------

TEST(GkPlanarGeos, AreasOfRandomSimplePolygons) {
  const Geos geos;
  std::mt19937 rng(20240611);
  for (int k = 0; k < kPolygons; ++k) {
    const Ring ring = random_star(rng);
    const int n = static_cast<int>(ring.size());
    const double want = geos.area(geos.polygon(ring).get());
    ASSERT_GT(want, 0.0);
    const double tol = 1e-9 * want;
    // Open or with the closing repeat, and through a loop.
    ASSERT_NEAR(cal_pts_area(ring.data(), n), want, tol) << "case " << k << ": " << describe(ring);
    ASSERT_NEAR(cal_pts_area(ring.data(), n - 1), want, tol) << "case " << k;
    ASSERT_NEAR(Gk_Loop(ring.data(), n - 1).area(), want, tol) << "case " << k;
  }
}

TEST(GkPlanarGeos, InsideOutsideOfRandomSimplePolygons) {
  const Geos geos;
  std::mt19937 rng(77);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  int inside = 0, outside = 0, level_with_vertex = 0;
  for (int k = 0; k < kPolygons; ++k) {
    const Ring ring = random_star(rng);
    const int n = static_cast<int>(ring.size());
    const auto poly = geos.polygon(ring);
    const auto edges = geos.boundary(poly.get());
    const Gk_Loop loop(ring.data(), n - 1);
    Gk_Pt lt, rb;
    loop.get_rect_pos(lt, rb);
    const double w = rb.x() - lt.x(), h = lt.y() - rb.y();
    for (int q = 0; q < 24; ++q) {
      // Points over the box grown by a quarter, half of them exactly
      // level with a vertex, where a ray meets the boundary at a corner.
      double x = lt.x() - w / 4 + unit(rng) * w * 1.5;
      double y = rb.y() - h / 4 + unit(rng) * h * 1.5;
      if (q % 2 == 1) {
        y = ring[static_cast<size_t>(q) % (ring.size() - 1)].y();
        level_with_vertex++;
      }
      const auto pt = geos.point(x, y);
      const double away = geos.distance(edges.get(), pt.get());
      if (away < 1e-7 * std::max(w, h)) {
        continue;  // too near the boundary to call
      }
      const bool want = geos.contains(poly.get(), pt.get());
      (want ? inside : outside)++;
      const Gk_Pt p(x, y, 0);
      ASSERT_EQ(is_pos_in_region(p, ring.data(), n), want)
          << "case " << k << " point (" << x << "," << y << ") in " << describe(ring);
      ASSERT_EQ(is_pos_in_region(p, ring.data(), n - 1), want) << "case " << k;
      // The loop's boundary test has an absolute cross-product bound
      // of 0.00001, which reaches up to √0.00001 from a short edge.
      const int in_loop = loop.is_pt_in_loop(p);
      if (in_loop == 2) {
        ASSERT_LT(away, std::sqrt(0.00001)) << "case " << k;
      } else {
        ASSERT_EQ(in_loop, want ? 1 : 0) << "case " << k;
      }
    }
  }
  // The sample must exercise both answers and the vertex-level rays.
  EXPECT_GT(inside, 3000);
  EXPECT_GT(outside, 3000);
  EXPECT_GT(level_with_vertex, 10000);
}

TEST(GkOffsetGeos, MitreOffsetsOfRandomConvexPolygons) {
  const Geos geos;
  std::mt19937 rng(1112);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int k = 0; k < kPolygons; ++k) {
    const bool ccw = k % 2 == 0;
    const Ring ring = random_convex(rng, ccw);
    const int n = static_cast<int>(ring.size());
    const auto poly = geos.polygon(ring);
    const double inward = 0.9 * unit(rng) * collapse_distance(ring);
    const double outward = 0.1 + 5 * unit(rng);
    for (const double d : {inward, -outward}) {
      const auto buffered = geos.mitre_buffer(poly.get(), -d);
      const double want = geos.area(buffered.get());
      ASSERT_EQ(geos.vertex_count(buffered.get()), n) << "case " << k << " d " << d;
      // Positive d is inward for either orientation.
      std::vector<Gk_Pt> out(static_cast<size_t>(n) + 1);
      int count = 0;
      ASSERT_EQ(
          api_dw_offset_pts_new(ring.data(), n, true, 1, ring[0], d, out.data(), count, 50, 121.0),
          1)
          << "case " << k << " d " << d << ": " << describe(ring);
      ASSERT_EQ(count, n) << "case " << k << " d " << d << ": " << describe(ring);
      ASSERT_NEAR(cal_pts_area(out.data(), count), want, 1e-9 * want)
          << "case " << k << " d " << d << ": " << describe(ring);

      // The older offset goes left of the path: inward for ccw.
      Gk_Loop moved;
      ASSERT_TRUE(Gk_Loop(ring.data(), n - 1).offset(ccw ? d : -d, moved)) << "case " << k;
      ASSERT_EQ(moved.count(), n) << "case " << k << " d " << d << ": " << describe(ring);
      ASSERT_NEAR(moved.area(), want, 1e-9 * want)
          << "case " << k << " d " << d << ": " << describe(ring);
    }
  }
}

}  // namespace
