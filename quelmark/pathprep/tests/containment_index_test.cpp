// The accelerators of the nest against plain scans: the edge index must
// answer exactly as the edge-by-edge point test, boundary cases included,
// and the box tree must find every box that meets the query.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <set>

#include "nest_support.h"
#include "pathorder/box_tree.h"
#include "pathorder/contour_edge_index.h"

namespace {

// Rings on a coarse grid: many horizontal edges, shared heights and query
// points that land exactly on vertices and edges.
TEST(ContourEdgeIndex, AnswersAsTheScanDoes) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> grid(0, 40);
  for (int round = 0; round < 200; ++round) {
    int const n =
        std::uniform_int_distribution<int>(pathorder::ContourEdgeIndex::kMinPoints, 400)(rng);
    Ring ring;
    for (int i = 0; i < n; ++i) ring.push_back(xy(grid(rng) * 0.5, grid(rng) * 0.5));
    if (round % 3 == 0) ring.push_back(ring.front());  // closed as contours are; or not
    int const count = static_cast<int>(ring.size());
    pathorder::ContourEdgeIndex const index(ring.data(), count);
    EXPECT_TRUE(index.indexes(ring.data(), count));
    for (int q = 0; q < 400; ++q) {
      // Half the queries on the grid, some on vertices, the rest anywhere.
      Gk_Pt p = q % 4 == 0   ? ring[static_cast<size_t>(q / 4 % count)]
                : q % 2 == 0 ? xy(grid(rng) * 0.5, grid(rng) * 0.5)
                             : xy(grid(rng) * 0.5 + 0.25, grid(rng) * 0.5 - 0.3);
      ASSERT_EQ(index.contains(p), CContourNest::PointInContour(p, ring.data(), count))
          << "round " << round << " at " << p.x() << "," << p.y();
    }
  }
}

TEST(ContourEdgeIndex, OddValuesAnswerAsTheScanDoes) {
  double const nan = std::numeric_limits<double>::quiet_NaN();
  double const inf = std::numeric_limits<double>::infinity();
  Ring ring = polygon_ring(0, 0, 10, 80);
  ring[5] = xy(nan, 3);
  ring[9] = xy(4, nan);
  ring[20] = xy(-inf, 2);
  ring[30] = xy(5, inf);
  int const count = static_cast<int>(ring.size());
  pathorder::ContourEdgeIndex const index(ring.data(), count);
  for (Gk_Pt p : {xy(0, 0), xy(9, 1), xy(-9, 2), xy(3, 3), xy(5, 9), xy(nan, 0), xy(0, inf)})
    EXPECT_EQ(index.contains(p), CContourNest::PointInContour(p, ring.data(), count))
        << p.x() << "," << p.y();
}

TEST(BoxTree, FindsEveryBoxThatMeetsTheQuery) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> pos(0.0, 1000.0);
  std::uniform_real_distribution<double> size(0.0, 60.0);
  for (int n : {1, 15, 16, 17, 300, 5000}) {
    std::vector<std::pair<pathorder::Box, int>> items;
    for (int i = 0; i < n; ++i) {
      double const x = pos(rng);
      double const y = pos(rng);
      items.push_back({{x, y, x + size(rng), y + size(rng)}, i});
    }
    items.push_back({{0, 0, std::numeric_limits<double>::quiet_NaN(), 1}, n});  // never found
    pathorder::BoxTree tree;
    tree.build(items);
    EXPECT_EQ(tree.size(), static_cast<size_t>(n));
    for (int q = 0; q < 200; ++q) {
      double const x = pos(rng);
      double const y = pos(rng);
      pathorder::Box const query{x, y, x + size(rng) * 2, y + size(rng) * 2};
      std::set<int> want;
      for (auto const& [box, id] : items)
        if (box.meets(query)) want.insert(id);
      std::multiset<int> got;
      tree.query(query, [&](int id) { got.insert(id); });
      ASSERT_EQ(std::set<int>(got.begin(), got.end()), want) << "n " << n << " query " << q;
      ASSERT_EQ(got.size(), want.size()) << "each box once";
    }
  }
}

}  // namespace
