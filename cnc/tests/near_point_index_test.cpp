// The index of points by position against a scan over all of them: the
// lowest accepted id near a point, on both sides of the tolerance, with
// several points per id, groups, erasing and dropping the lowest ids, far
// and non-finite coordinates.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "cleanup/near_point_index.h"

namespace {

using cleanup::NearPointIndex;

struct Stored {
  Gk_Pt p;
  std::int64_t id;
  int group;
  bool in;
};

std::int64_t scan(const std::vector<Stored>& all, const Gk_Pt& q, int group, double tol,
                  std::int64_t skip_below) {
  std::int64_t best = -1;
  for (const Stored& s : all) {
    if (!s.in || s.group != group || s.id < skip_below || !cleanup::near_square(q, s.p, tol))
      continue;
    if (best < 0 || s.id < best) best = s.id;
  }
  return best;
}

// Where the points of a seed lie: at the origin, a kilometre off, across
// the reach where the cells of the tolerance's side end (2^40 of them from
// the origin), far beyond it and near the largest double.
double far_offset(unsigned seed, double tol) {
  const double reach = std::ldexp(2 * tol, 40);
  const double offsets[] = {1e6, 0.0, 0.0, reach, 0.0, -reach, 0.0, 1e15, 0.0, -1e300};
  return offsets[seed % 10];
}

TEST(NearPointIndex, AnswersTheLowestNearIdAScanFinds) {
  for (unsigned seed = 1; seed <= 40; ++seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> coord(-3, 3);
    const double tol = seed % 4 == 0 ? 0.05 : 0.2;
    const double offset = far_offset(seed, tol);
    NearPointIndex index(tol);
    std::vector<Stored> all;
    for (int i = 0; i < 400; ++i) {
      const std::int64_t id = i / 2;  // two points per id, often in one cell
      Gk_Pt p(offset + coord(rng), coord(rng), 0);
      if (i % 2 == 1 && rng() % 2 == 0) {
        // Just inside or just outside the tolerance of the id's other point.
        const double d = rng() % 2 == 0 ? tol - 1e-9 : tol + 1e-9;
        p = Gk_Pt(all.back().p.x() + (rng() % 2 == 0 ? d : -d), all.back().p.y() + tol / 3, 0);
      }
      const int group = static_cast<int>(rng() % 3);
      all.push_back(Stored{p, id, group, true});
      index.insert(p, id, group);
    }
    std::int64_t dropped = -1;
    for (int step = 0; step < 600; ++step) {
      if (step % 50 == 49) {
        // Everything below an id goes for good.
        dropped += static_cast<std::int64_t>(rng() % 12);
        index.drop_below(dropped);
        for (Stored& s : all) s.in = s.in && s.id >= dropped;
      }
      if (step % 3 == 0) {
        Stored& s = all[rng() % all.size()];
        index.erase(s.p, s.id, s.group);  // erasing twice changes nothing
        s.in = false;
      }
      // Queries at stored points moved by amounts around the tolerance.
      const Stored& at = all[rng() % all.size()];
      const double dx = (static_cast<int>(rng() % 5) - 2) * tol * 0.5 + (rng() % 2 == 0 ? 1e-9 : -1e-9);
      const Gk_Pt q(at.p.x() + dx, at.p.y() - dx / 2, 0);
      const int group = static_cast<int>(rng() % 3);
      const std::int64_t skip = static_cast<std::int64_t>(rng() % 100);
      ASSERT_EQ(index.first(q, group, [skip](std::int64_t id) { return id >= skip; }),
                scan(all, q, group, tol, skip))
          << "seed " << seed << " step " << step;
    }
  }
}

// A walk leaves out the queries at a point whose highest id around is
// dropped: each must find nothing and look at nothing, and the bound must
// cover every point near it (sparse and crowded points, cell borders, far
// coordinates, several groups).
TEST(NearPointIndex, AQueryBelowTheHighestIdAroundFindsAndLooksAtNothing) {
  for (unsigned seed = 1; seed <= 30; ++seed) {
    std::mt19937 rng(seed);
    const double tol = seed % 3 == 0 ? 0.05 : 0.2;
    const double spread = seed % 2 == 0 ? 2.0 : 20.0;
    const double offset = far_offset(seed, tol);
    std::uniform_real_distribution<double> coord(-spread, spread);
    NearPointIndex index(tol);
    std::vector<Stored> all;
    for (int i = 0; i < 600; ++i) {
      Gk_Pt p(offset + coord(rng), coord(rng), 0);
      // Some on a cell border (cells are 2 tol wide) or just beside it.
      if (i % 7 == 0)
        p = Gk_Pt(std::round(p.x() / (2 * tol)) * 2 * tol + (i % 2 == 0 ? 0 : 1e-12), p.y(), 0);
      all.push_back(Stored{p, i / 2, static_cast<int>(rng() % 2), true});
      index.insert(p, i / 2, all.back().group);
    }
    std::vector<std::int64_t> highest(all.size() / 2 + 5, -1);
    index.highest_around(highest);
    for (const Stored& s : all) {
      const std::int64_t h = highest[static_cast<std::size_t>(s.id)];
      ASSERT_GE(h, s.id) << "seed " << seed;
      for (const Stored& o : all) {
        if (o.group == s.group && cleanup::near_square(s.p, o.p, tol)) {
          ASSERT_LE(o.id, h) << "seed " << seed << " id " << s.id;
        }
      }
    }
    for (std::size_t id = 0; id < all.size() / 2; ++id) {
      if (highest[id] == std::numeric_limits<std::int64_t>::max()) continue;
      NearPointIndex walk(tol);
      for (const Stored& s : all) walk.insert(s.p, s.id, s.group);
      walk.drop_below(highest[id] + 1);
      for (const Stored& s : {all[2 * id], all[2 * id + 1]}) {
        EXPECT_EQ(walk.first(s.p, s.group), -1) << "seed " << seed << " id " << id;
        EXPECT_EQ(walk.take_looked(), 0u) << "seed " << seed << " id " << id;
      }
    }
  }
}

TEST(NearPointIndex, BothPointsOfAnIdInOneCellAreKept) {
  NearPointIndex index(1.0);
  index.insert(Gk_Pt(0.1, 0.1, 0), 7);
  index.insert(Gk_Pt(0.2, 0.2, 0), 7);
  EXPECT_EQ(index.first(Gk_Pt(1.15, 1.15, 0), 0), 7) << "only the second point is near";
  index.erase(Gk_Pt(0.2, 0.2, 0), 7);
  EXPECT_EQ(index.first(Gk_Pt(1.15, 1.15, 0), 0), -1);
  EXPECT_EQ(index.first(Gk_Pt(1.05, 1.05, 0), 0), 7);
  // Put back after a query: found again, not shadowed by its erased copy.
  index.insert(Gk_Pt(0.2, 0.2, 0), 7);
  EXPECT_EQ(index.first(Gk_Pt(1.15, 1.15, 0), 0), 7);
}

TEST(NearPointIndex, NothingIsNearWithoutAToleranceOrAFiniteNumber) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  for (double tol : {0.0, -1.0, nan}) {
    NearPointIndex index(tol);
    EXPECT_FALSE(index.active());
    index.insert(Gk_Pt(0, 0, 0), 1);
    EXPECT_EQ(index.first(Gk_Pt(0, 0, 0), 0), -1);
  }
  NearPointIndex index(0.5);
  index.insert(Gk_Pt(nan, 0, 0), 1);
  index.insert(Gk_Pt(inf, 0, 0), 2);
  index.insert(Gk_Pt(0, 0, 0), 3);
  EXPECT_EQ(index.first(Gk_Pt(0, 0, 0), 0), 3);
  EXPECT_EQ(index.first(Gk_Pt(nan, 0, 0), 0), -1);
  EXPECT_EQ(index.first(Gk_Pt(inf, 0, 0), 0), -1);
  index.erase(Gk_Pt(nan, 0, 0), 1);  // never stored: nothing happens
  // Coordinates near the largest double stay answerable.
  index.insert(Gk_Pt(1e300, -1e300, 0), 4);
  EXPECT_EQ(index.first(Gk_Pt(1e300, -1e300, 0), 0), 4);
}

}  // namespace

// A query's span holds the cell of every coordinate within the tolerance
// and no more than three cells, and cells ascend with the coordinate: at
// the origin, across the reach of the small cells and far beyond it, for
// tolerances small and large.
TEST(CellGrid, ASpanHoldsEveryCoordinateWithinTheTolerance) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> unit(-1, 1);
  for (const double tol : {1e-6, 0.01, 0.2, 30.0}) {
    const cleanup::CellGrid grid(tol);
    const double reach = std::ldexp(2 * tol, 40);
    for (const double centre : {0.0, 1e3, reach, -reach, 3 * reach, 1e15, -1e15, 1e200, 1.7e308}) {
      for (int i = 0; i < 2000; ++i) {
        // Around the centre by up to a few tolerances, or by its own last bits.
        const double v =
            i % 2 == 0 ? centre + 3 * tol * unit(rng) : std::nextafter(centre, unit(rng) * 1e308);
        const cleanup::CellGrid::Span s = grid.span_of(v);
        ASSERT_LE(s.hi - s.lo, 2) << tol << " at " << v;
        for (const double d : {0.0, tol * 0.999999, -tol * 0.999999, tol * unit(rng)}) {
          const double q = v + d;
          if (!(std::fabs(q - v) < tol)) continue;
          const std::int64_t c = grid.cell_of(q);
          ASSERT_TRUE(c >= s.lo && c <= s.hi) << tol << " at " << v << " and " << q;
        }
        const double w = v + tol * std::fabs(unit(rng));
        ASSERT_LE(grid.cell_of(v), grid.cell_of(w)) << tol << " at " << v << " and " << w;
      }
    }
  }
}
