// The accelerators of the nest against plain scans: the edge index must
// answer exactly as the edge-by-edge point test, boundary cases included,
// the box tree and the grid of a node's children must find every box that
// meets the query, and the nearest
// searches (a tree of boxes, a grid of points) must take the entry a scan
// takes, ties included.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <set>

#include "nest_support.h"
#include "pathorder/box_tree.h"
#include "pathorder/child_grid.h"
#include "pathorder/contour_edge_index.h"
#include "pathorder/nearest_index.h"
#include "pathorder/point_grid.h"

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

// Children join a grid built over a few of them: parts on a pitch (as a
// sheet has them), later rows beyond the extents the grid was made for,
// long lines, boxes around groups, points, boxes of infinite size and one
// that is not a number. Every query must find each box that meets it once.
TEST(ChildGrid, FindsEveryChildThatMeetsTheQuery) {
  double const inf = std::numeric_limits<double>::infinity();
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<pathorder::Box> boxes;
  for (int i = 0; i < 3000; ++i) {
    double const x = (i % 40) * 3.0;
    double const y = (i / 40) * 3.0;
    switch (i % 97) {
      case 5:
        boxes.push_back({x, y, x + 200 * unit(rng), y + 0.1});  // a long line
        break;
      case 11:
        boxes.push_back({x - 10, y - 10, x + 10, y + 10});  // around a group
        break;
      case 13:
        boxes.push_back({x, y, x, y});
        break;
      case 17:
        boxes.push_back({-inf, y, x, y + 1});
        break;
      case 19:
        boxes.push_back({x, std::nan(""), x + 2, y + 2});  // never found
        break;
      default:
        boxes.push_back({x, y, x + 2 * unit(rng), y + 2 * unit(rng)});
    }
  }
  // Built again as the children double, or never: then most of them join
  // far beyond the cells.
  for (bool const rebuild : {true, false}) {
    SCOPED_TRACE(rebuild ? "built again" : "built once");
    pathorder::ChildGrid grid;
    std::vector<int> children;
    auto const stays = [](int) { return true; };
    auto const expect_found = [&](char const* when) {
      for (int q = 0; q < 150; ++q) {
        double const x = unit(rng) * 160 - 20;
        double const y = unit(rng) * 260 - 20;
        double const size = q % 10 == 0 ? 60.0 : 3.0;
        pathorder::Box const query = q == 0   ? pathorder::Box{x, y, x, y}
                                     : q == 1 ? pathorder::Box{-inf, -inf, inf, inf}
                                              : pathorder::Box{x, y, x + size * unit(rng), y + size};
        std::set<int> want;
        for (int k : children)
          if (boxes[static_cast<size_t>(k)].meets(query)) want.insert(k);
        std::multiset<int> got;
        grid.query(query, boxes, [&](int k) { got.insert(k); });
        ASSERT_EQ(std::set<int>(got.begin(), got.end()), want) << when << ", query " << q;
        ASSERT_EQ(got.size(), want.size()) << when << ", each child once";
      }
    };
    for (int k = 0; k < 40; ++k) children.push_back(k);
    grid.build(children, boxes);
    expect_found("built");
    for (int k = 40; k < static_cast<int>(boxes.size()); ++k) {
      children.push_back(k);
      if (rebuild && grid.wants_build(children.size()))
        grid.build(children, boxes);
      else
        grid.add(k, boxes, stays);
      if (k == 70 || k == 1000 || k == 2999) expect_found("joined");
    }
  }
}

// Asks `find(x, y, limit, hint, measure)` for the nearest entry while
// `remove(e)` takes the entries in a random order, against a scan, which
// takes the lowest entry of the smallest distance below the limit. The
// queries sit on the layout's grid of `step`, between its points, anywhere
// near, far away and at a coordinate that is not a number. The distance is
// to a box's far corner, by the picks' own arithmetic.
template <typename Remove, typename Find>
void expect_scan_choices(std::vector<pathorder::Box> const& boxes, std::vector<char> alive,
                         double step, Remove&& remove, Find&& find) {
  std::mt19937 rng(3);
  std::vector<size_t> order;
  for (size_t e = 0; e < boxes.size(); ++e)
    if (alive[e] != 0) order.push_back(e);
  std::shuffle(order.begin(), order.end(), rng);
  std::uniform_real_distribution<double> pos(-step, 31 * step);
  std::uniform_int_distribution<int> cell(0, 30);
  size_t hint = pathorder::NearestIndex::kNone;
  for (size_t gone = 0; gone < order.size(); gone += 7) {
    for (size_t k = gone; k < std::min(order.size(), gone + 7); ++k) {
      ASSERT_TRUE(remove(order[k]));
      ASSERT_FALSE(remove(order[k])) << "taken once";
      alive[order[k]] = 0;
    }
    for (int q = 0; q < 12; ++q) {
      double x = cell(rng) * step;
      double y = cell(rng) * step;
      if (q % 4 == 1) x += step / 2;
      if (q % 4 == 2) std::tie(x, y) = std::pair(pos(rng), pos(rng));
      if (q == 10) x = 1000 * step;
      if (q == 11) x = std::nan("");
      double const limit = q == 3 ? step * 1.5 : 1e9 * step;
      auto const measure = [&boxes, x, y](size_t e) {
        double const dx = x - boxes[e].maxx;
        double const dy = y - boxes[e].maxy;
        return std::sqrt(dx * dx + dy * dy);
      };
      size_t want = pathorder::NearestIndex::kNone;
      double want_d = limit;
      for (size_t e = 0; e < boxes.size(); ++e) {
        if (alive[e] == 0) continue;
        double const d = measure(e);
        if (d < want_d) {
          want = e;
          want_d = d;
        }
      }
      size_t const got = find(x, y, limit, hint, measure);
      ASSERT_EQ(got, want) << "after " << gone << " left, query " << q << " at " << x << ", " << y;
      if (got != pathorder::NearestIndex::kNone) hint = got;
    }
  }
}

// Entries on a grid (equal distances everywhere, as in a sheet of equal
// parts) and boxes scattered over it, of three scales. The tree searches
// the boxes; the point grid the far corners, a few of them left out.
TEST(NearestSearch, TakesTheEntryAScanTakes) {
  std::mt19937 rng(5);
  for (double step : {3.0, 0.1, 1e-7}) {
    SCOPED_TRACE(step);
    std::vector<pathorder::Box> boxes;
    for (int i = 0; i < 900; ++i) {
      double const x = (i % 30) * step;
      double const y = (i / 30) * step;
      boxes.push_back({x, y, x, y});
    }
    std::uniform_real_distribution<double> pos(-step, 31 * step);
    for (int i = 0; i < 200; ++i) {
      double const x = pos(rng);
      double const y = pos(rng);
      boxes.push_back({x, y, x + step * (i % 3), y + step * (i % 4)});
    }

    pathorder::NearestIndex index;
    index.build(boxes);
    expect_scan_choices(
        boxes, std::vector<char>(boxes.size(), 1), step,
        [&](size_t e) { return index.remove(e); },
        [&](double x, double y, double limit, size_t hint, auto const& measure) {
          return index.nearest(x, y, limit, hint, measure);
        });
    EXPECT_EQ(index.alive(), 0u);

    std::vector<double> xs;
    std::vector<double> ys;
    std::vector<char> present;
    for (size_t e = 0; e < boxes.size(); ++e) {
      xs.push_back(boxes[e].maxx);
      ys.push_back(boxes[e].maxy);
      present.push_back(e % 50 == 7 ? 0 : 1);
    }
    pathorder::PointGrid grid;
    grid.build(xs, ys, present);
    expect_scan_choices(
        boxes, present, step, [&](size_t e) { return grid.remove(e); },
        [&](double x, double y, double limit, size_t, auto const& measure) {
          return grid.nearest(x, y, limit, measure);
        });
  }
}

// Layouts that give the grid no area to divide: one point repeated, a
// line, and points so far apart that their spread is beyond a double.
TEST(NearestSearch, PointGridWithoutAreaTakesTheEntryAScanTakes) {
  struct Layout {
    char const* name;
    double step;
    std::vector<pathorder::Box> boxes;
  };
  std::vector<Layout> layouts{{"one point", 1.0, {}}, {"a line", 1.0, {}}, {"far apart", 1e306, {}}};
  for (int i = 0; i < 100; ++i) {
    layouts[0].boxes.push_back({5, 5, 5, 5});
    layouts[1].boxes.push_back({2, i * 0.5, 2, i * 0.5});
    double const far = (i % 2 == 0 ? -1 : 1) * 1.7e308 * (1 - i * 1e-3);
    layouts[2].boxes.push_back({far, i * 1e306, far, i * 1e306});
  }
  for (Layout const& l : layouts) {
    SCOPED_TRACE(l.name);
    std::vector<double> xs;
    std::vector<double> ys;
    for (pathorder::Box const& b : l.boxes) {
      xs.push_back(b.maxx);
      ys.push_back(b.maxy);
    }
    std::vector<char> const present(l.boxes.size(), 1);
    pathorder::PointGrid grid;
    grid.build(xs, ys, present);
    expect_scan_choices(
        l.boxes, present, l.step, [&](size_t e) { return grid.remove(e); },
        [&](double x, double y, double limit, size_t, auto const& measure) {
          return grid.nearest(x, y, limit, measure);
        });
  }
}

}  // namespace
