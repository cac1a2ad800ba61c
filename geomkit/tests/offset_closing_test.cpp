// Closed offsets of the offset benchmark's lobed contours: a simple ring
// whose start is joined once, checked with GEOS. With many vertices an edge
// is much shorter than the distance, so the moved edges overlap at the
// jitter's kinks, also round the start corner.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "geomkit/planar/planar_algorithms.h"
#include "geomkit/planar/polyline_offset.h"
#include "geos_support.h"

namespace {

using gktest::Geos;
using gktest::Ring;

// The benchmark's contour: radius about 100, five lobes, a seeded radial
// jitter of up to a hundredth of an edge; counter-clockwise and closed.
Ring lobed_contour(int n, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> jitter(-0.01, 0.01);
  Ring pts;
  const double step = TWO_PI / n;
  for (int i = 0; i < n; ++i) {
    const double a = i * step;
    const double r = 100.0 * (1.0 + 0.15 * std::sin(5 * a)) + jitter(rng) * step * 100.0;
    pts.emplace_back(r * std::cos(a), r * std::sin(a), 0.0);
  }
  pts.push_back(pts.front());
  return pts;
}

// The benchmark's seed (6) and nine more, with the start corner nearest to
// and farthest from the centre.
TEST(OffsetClosing, LobedContoursGiveSimpleRingsBothWays) {
  const Geos geos;
  for (const unsigned seed : {6u, 1u, 2u, 3u, 4u, 5u, 7u, 8u, 9u, 10u}) {
    for (const int n : {100, 1000, 10000}) {
      const Ring ring = lobed_contour(n, seed);
      const auto poly = geos.polygon(ring);
      for (const int nearest : {1, 0}) {
        for (const double d : {2.0, -5.0}) {  // inwards, outwards
          SCOPED_TRACE(::testing::Message()
                       << "seed " << seed << " n " << n << " d " << d << " nearest " << nearest);
          Ring out(ring.size() + 1);
          int count = 0;
          ASSERT_EQ(api_dw_offset_pts_new(ring.data(), static_cast<int>(ring.size()), true, nearest,
                                          Gk_Pt(), d, out.data(), count, 50, 121.0),
                    1);
          ASSERT_GE(count, 4);
          out.resize(static_cast<size_t>(count));
          // The start is joined once: the last point is the first, and no
          // other point of the ring comes back to it.
          EXPECT_EQ(out.back().x(), out.front().x());
          EXPECT_EQ(out.back().y(), out.front().y());
          for (int i = 1; i + 1 < count; ++i) {
            EXPECT_FALSE(same_point(out[static_cast<size_t>(i)], out.front(), resabs)) << i;
          }
          const auto moved = geos.polygon(out);
          EXPECT_TRUE(geos.is_valid(moved.get()));
          // The same side and size as GEOS's mitred buffer.
          const double want = geos.area(geos.mitre_buffer(poly.get(), -d).get());
          EXPECT_NEAR(cal_pts_area(out.data(), count), want, 1e-6 * want);
        }
      }
    }
  }
}

}  // namespace
