// Path preparation: nesting 10,000 contours with the indexed containment
// test, against the same descent with the plain edge scan and with GEOS
// prepared geometries; and the travel of the cut order on 1,000 random
// short lines and on 10,000 small contours, against a nearest-neighbour +
// 2-opt tour written here.
#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

#include "cadcore/curves/lines.h"
#include "pathorder/containment.h"
#include "pathorder/contour_edge_index.h"
#include "pathprep/pathorder/contour_nest.h"

namespace {

using Ring = std::vector<Gk_Pt>;

double dist(Gk_Pt const& a, Gk_Pt const& b) {
  return std::hypot(a.x() - b.x(), a.y() - b.y());
}

// Contours owned by a benchmark, built as the processing order leaves them.
struct Contours {
  // Owns every contour made by add; all holds raw pointers to the same objects, so shuffling all
  // changes the order only, never ownership.
  std::vector<std::unique_ptr<Dw_Lines>> owned;
  std::vector<Dw_Lines*> all;

  // Marks every path it adds as closed, including the two-point lines of make_short_lines, and
  // returns the pointer just appended to all.
  Dw_Lines* add(Ring const& pts) {
    auto l = std::make_unique<Dw_Lines>();
    l->init(static_cast<int>(pts.size()), pts.data());
    l->build_draw();
    l->SetClosed();
    all.push_back(l.get());
    owned.push_back(std::move(l));
    return all.back();
  }
  // Needs at least one contour, since front() is read before the loop; the result is the union of
  // every contour's bounding rectangle.
  Gk_Rect extents() const {
    Gk_Rect r = all.front()->rect();
    for (Dw_Lines* l : all) r.union_rect(l->rect());
    return r;
  }
  // Back to the paths as drawn, before an ordering rewrites them.
  void reset_paths() {
    for (Dw_Lines* l : all) l->UpEdgeNew();
  }
};

// Places n vertices at even angles with radius r·(0.92 + wave·sin 7a + jitter). With r = 50 and
// wave = 0.06 the radius swings between about 43 and 49 over seven lobes; with wave 0 it stays
// within r·(0.92 ± 0.002).
Ring ring_of(double cx, double cy, int n, std::mt19937& rng, double r, double wave) {
  std::uniform_real_distribution<double> jitter(-0.002, 0.002);
  Ring ring;
  for (int i = 0; i < n; ++i) {
    double const a = 2 * std::numbers::pi * i / n;
    double const ri = r * (0.92 + wave * std::sin(7 * a) + jitter(rng));
    ring.emplace_back(cx + ri * std::cos(a), cy + ri * std::sin(a), 0.0);
  }
  // Repeating the first vertex closes the ring, so a ring asked for n vertices holds n + 1 points.
  ring.push_back(ring.front());
  return ring;
}

// ---- nesting -----------------------------------------------------------------

// 100 wavy parts of 1,000 to 10,000 vertices, each with 99 small holes on a
// grid: 10,000 contours in a shuffled order.
Contours const& nesting_set() {
  // Built once on first call and shared by every nesting benchmark; the fixed seed gives the same
  // set on every run.
  static Contours const set = [] {
    Contours c;
    std::mt19937 rng(2024);
    int const sizes[4] = {1000, 2000, 5000, 10000};
    for (int part = 0; part < 100; ++part) {
      // Part centres sit 120 apart on a 10 × 10 grid, and part radii stay under about 49, so parts
      // lie well apart.
      double const cx = 120.0 * (part % 10) + 60;
      double const cy = 120.0 * (part / 10) + 60;
      // Vertex counts cycle 1,000, 2,000, 5,000 and 10,000 with part % 4.
      c.add(ring_of(cx, cy, sizes[part % 4], rng, 50, 0.06));
      for (int h = 0; h < 100; ++h) {
        // Leaving out one of the 100 grid holes makes each part and its holes 100 contours, and so
        // the whole set 10,000.
        if (h == 55) continue;
        // Holes lie at a 5.6 pitch from −25.2 to +25.2 about the centre; with radius about 1.84
        // the outermost reaches about 27, well inside the part's inner radius of about 43.
        double const hx = cx - 25.2 + 5.6 * (h % 10);
        double const hy = cy - 25.2 + 5.6 * (h / 10);
        // Hole vertex counts run from 8 to 24 as h % 17 varies.
        c.add(ring_of(hx, hy, 8 + h % 17, rng, 2.0, 0.0));
      }
    }
    // Shuffling means a hole may be inserted before its part, so the descent must also move
    // already placed contours beneath a newcomer.
    std::shuffle(c.all.begin(), c.all.end(), rng);
    return c;
  }();
  return set;
}

// A closed rectangle far larger than any benchmark data, so as node 0 it becomes the root that
// holds every contour.
Ring const kFrame = {{-100000, 10000000, 0},
                     {100000, 10000000, 0},
                     {100000, -10000000, 0},
                     {-100000, -10000000, 0},
                     {-100000, 10000000, 0}};

// The nest's descent, written out with a point test of the caller's: node 0
// is the frame, node i + 1 contour i. Returns each node's parent.
template <typename InRing>
std::vector<int> descend(std::vector<Dw_Geom*> const& nodes, InRing&& in_ring) {
  // Node 0 keeps −2, because the loop only places nodes from 1 on.
  size_t const n = nodes.size();
  std::vector<std::vector<int>> kids(n);
  std::vector<int> parent(n, -2);
  std::vector<int> contained;
  for (size_t i = 1; i < n; ++i) {
    Gk_Rect const& nb = nodes[i]->rect();
    int level = 0;
    for (;;) {
      contained.clear();
      int containing = -1;
      for (int k : kids[static_cast<size_t>(level)]) {
        Gk_Rect const& kb = nodes[static_cast<size_t>(k)]->rect();
        // Rectangles that do not overlap with positive area are skipped before any point test; the
        // comparisons take lt as the corner with the larger y and rb as the one with the smaller.
        if (!(kb.rb().x() > nb.lt().x() && kb.lt().x() < nb.rb().x() && kb.rb().y() < nb.lt().y() &&
              kb.lt().y() > nb.rb().y()))
          continue;
        // The lambdas bind the node index, so the caller's test can keep state per node, as
        // GeosRings does with its prepared polygons.
        int const r = pathorder::contains(
            *nodes[i], *nodes[static_cast<size_t>(k)],
            [&](Gk_Pt const& p) { return in_ring(static_cast<int>(i), p); },
            [&](Gk_Pt const& p) { return in_ring(k, p); });
        // A result of 1 puts k among the children to be moved under i; a result of 2 sends the
        // descent into k.
        if (r == 1) contained.push_back(k);
        // On the first child that contains i, the scan stops and restarts among that child's
        // children; anything gathered in contained at this level is cleared at the top of the
        // loop.
        if (r == 2) {
          containing = k;
          break;
        }
      }
      if (containing >= 0) {
        level = containing;
        continue;
      }
      // When no child contains i, i joins this level and takes over every child it was found to
      // contain.
      auto& list = kids[static_cast<size_t>(level)];
      for (int k : contained) {
        std::erase(list, k);
        parent[static_cast<size_t>(k)] = static_cast<int>(i);
        kids[i].push_back(k);
      }
      list.push_back(static_cast<int>(i));
      parent[i] = level;
      break;
    }
  }
  return parent;
}

// The frame is node 0, followed by the shuffled contours. all holds the address of this object's
// frame, so its entries are valid only while this Nodes lives.
struct Nodes {
  Dw_Lines frame;
  std::vector<Dw_Geom*> all;
  Nodes() {
    frame.init(5, kFrame.data());
    frame.build_draw();
    frame.SetClosed();
    all.push_back(&frame);
    for (Dw_Lines* l : nesting_set().all) all.push_back(l);
  }
};

// Each call builds a fresh frame and nest, so timing includes insertion. Parents are read by node
// index and compared position by position with descend's result.
std::vector<int> nest_parents() {
  Nodes nodes;
  CContourNest nest;
  for (Dw_Geom* g : nodes.all) nest.Insert(g, true);
  std::vector<int> parent;
  for (int i = 0; i < nest.node_count(); ++i) parent.push_back(nest.node(i)->parent);
  return parent;
}

std::vector<int> scan_parents() {
  Nodes nodes;
  return descend(nodes.all, [&](int i, Gk_Pt const& p) {
    Gk_Pt_Set const& s = nodes.all[static_cast<size_t>(i)]->segment_set();
    // Each query scans the contour's full point list, with no index.
    return CContourNest::PointInContour(p, s.points(), s.count());
  });
}

// Prepared polygons made on first use, as the index is; a point geometry
// per query, as the C interface asks.
struct GeosRings {
  // Each GeosRings has its own reentrant context, finished only after all of its geometries are
  // destroyed.
  GEOSContextHandle_t ctx = GEOS_init_r();
  // A reference, so the caller's vector must outlive this object.
  std::vector<Dw_Geom*> const& nodes;
  std::vector<GEOSGeometry*> polys;
  std::vector<GEOSPreparedGeometry const*> prepared;

  explicit GeosRings(std::vector<Dw_Geom*> const& n)
      : nodes(n), polys(n.size(), nullptr), prepared(n.size(), nullptr) {}
  ~GeosRings() {
    for (size_t i = 0; i < polys.size(); ++i) {
      // Each prepared geometry is destroyed before the polygon it was made from.
      if (prepared[i] != nullptr) GEOSPreparedGeom_destroy_r(ctx, prepared[i]);
      if (polys[i] != nullptr) GEOSGeom_destroy_r(ctx, polys[i]);
    }
    GEOS_finish_r(ctx);
  }
  GeosRings(GeosRings const&) = delete;
  GeosRings& operator=(GeosRings const&) = delete;

  bool contains(int i, Gk_Pt const& p) {
    auto const k = static_cast<size_t>(i);
    // Built lazily on a node's first query, so nodes rejected by the rectangle test are never
    // converted, and the first query on a node pays for building it.
    if (prepared[k] == nullptr) {
      Gk_Pt_Set const& s = nodes[k]->segment_set();
      GEOSCoordSequence* seq = GEOSCoordSeq_create_r(ctx, static_cast<unsigned>(s.count()), 2);
      for (int j = 0; j < s.count(); ++j)
        GEOSCoordSeq_setXY_r(ctx, seq, static_cast<unsigned>(j), s[j].x(), s[j].y());
      // In the GEOS C interface the ring takes ownership of the sequence and the polygon takes
      // ownership of the ring, so only polys and prepared need destroying.
      polys[k] = GEOSGeom_createPolygon_r(ctx, GEOSGeom_createLinearRing_r(ctx, seq), nullptr, 0);
      prepared[k] = GEOSPrepare_r(ctx, polys[k]);
    }
    GEOSGeometry* pt = GEOSGeom_createPointFromXY_r(ctx, p.x(), p.y());
    char const in = GEOSPreparedIntersects_r(ctx, prepared[k], pt);  // boundary counts
    GEOSGeom_destroy_r(ctx, pt);
    // GEOS returns 2 on an exception; only 1 counts as inside, so an exception reads as outside.
    return in == 1;
  }
};

std::vector<int> geos_parents() {
  Nodes nodes;
  GeosRings rings(nodes.all);
  return descend(nodes.all, [&](int i, Gk_Pt const& p) { return rings.contains(i, p); });
}

// The three give one tree, or the comparison means nothing.
void check_same_trees() {
  // Computed once for all three nesting benchmarks, which runs each tree build one time before
  // anything is timed.
  static bool const same = [] {
    std::vector<int> const a = nest_parents();
    bool const ok = a == scan_parents() && a == geos_parents();
    if (!ok) std::fprintf(stderr, "nesting: the three trees differ\n");
    return ok;
  }();
  // Every nesting benchmark aborts if the trees differed, not only the first to check.
  if (!same) std::abort();
}

void BM_NestIndexed(benchmark::State& state) {
  check_same_trees();
  for (auto _ : state) benchmark::DoNotOptimize(nest_parents());
  state.counters["contours"] = static_cast<double>(nesting_set().all.size());
}
BENCHMARK(BM_NestIndexed)->Unit(benchmark::kMillisecond);

void BM_NestEdgeScan(benchmark::State& state) {
  check_same_trees();
  for (auto _ : state) benchmark::DoNotOptimize(scan_parents());
}
BENCHMARK(BM_NestEdgeScan)->Unit(benchmark::kMillisecond);

void BM_NestGeosPrepared(benchmark::State& state) {
  check_same_trees();
  for (auto _ : state) benchmark::DoNotOptimize(geos_parents());
}
BENCHMARK(BM_NestGeosPrepared)->Unit(benchmark::kMillisecond);

// One contour of n vertices asked about many points: the plain scan, the
// edge index and GEOS's prepared polygon, each answering the same queries.
struct PointQueries {
  Ring ring;
  std::vector<Gk_Pt> points;
  explicit PointQueries(int n) {
    std::mt19937 rng(static_cast<unsigned>(n));
    ring = ring_of(0, 0, n, rng, 100, 0.06);
    std::uniform_real_distribution<double> pos(-110, 110);
    for (int i = 0; i < 1024; ++i) points.emplace_back(pos(rng), pos(rng), 0.0);
  }
};

void BM_PointInContourScan(benchmark::State& state) {
  PointQueries const q(static_cast<int>(state.range(0)));
  // Counts the closing repeat, so n is the vertex count plus one.
  int const n = static_cast<int>(q.ring.size());
  for (auto _ : state)
    for (Gk_Pt const& p : q.points)
      benchmark::DoNotOptimize(CContourNest::PointInContour(p, q.ring.data(), n));
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(q.points.size()));
}
BENCHMARK(BM_PointInContourScan)->Arg(1000)->Arg(10000);

void BM_PointInContourIndexed(benchmark::State& state) {
  PointQueries const q(static_cast<int>(state.range(0)));
  pathorder::ContourEdgeIndex const index(q.ring.data(), static_cast<int>(q.ring.size()));
  // Before timing, every query is checked against the plain scan, and any disagreement aborts.
  for (Gk_Pt const& p : q.points)
    if (index.contains(p) !=
        CContourNest::PointInContour(p, q.ring.data(), static_cast<int>(q.ring.size())))
      std::abort();
  for (auto _ : state)
    for (Gk_Pt const& p : q.points) benchmark::DoNotOptimize(index.contains(p));
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(q.points.size()));
}
BENCHMARK(BM_PointInContourIndexed)->Arg(1000)->Arg(10000);

void BM_PointInContourGeosPrepared(benchmark::State& state) {
  PointQueries const q(static_cast<int>(state.range(0)));
  Dw_Lines contour;
  contour.init(static_cast<int>(q.ring.size()), q.ring.data());
  std::vector<Dw_Geom*> const one{&contour};
  // The contour is node 0 of a one-node set; its polygon is prepared during the first timed query.
  GeosRings rings(one);
  for (auto _ : state)
    for (Gk_Pt const& p : q.points) benchmark::DoNotOptimize(rings.contains(0, p));
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(q.points.size()));
}
BENCHMARK(BM_PointInContourGeosPrepared)->Arg(1000)->Arg(10000);

// ---- cut order and travel ------------------------------------------------------

Contours make_short_lines() {
  // Makes 1,000 two-point lines, each starting uniformly in a 1,000 × 1,000 square, 5 to 20 long,
  // in a random direction.
  Contours c;
  std::mt19937 rng(42);
  std::uniform_real_distribution<double> pos(0.0, 1000.0);
  std::uniform_real_distribution<double> len(5.0, 20.0);
  std::uniform_real_distribution<double> turn(0.0, 2 * std::numbers::pi);
  for (int i = 0; i < 1000; ++i) {
    double const x = pos(rng);
    double const y = pos(rng);
    double const l = len(rng);
    double const a = turn(rng);
    c.add({{x, y, 0}, {x + l * std::cos(a), y + l * std::sin(a), 0}});
  }
  return c;
}

// 10,000 small closed contours, one in each 10 mm cell of a 1 m sheet.
Contours make_small_contours() {
  Contours c;
  std::mt19937 rng(43);
  std::uniform_real_distribution<double> r(1.0, 4.0);
  std::uniform_real_distribution<double> shift(-0.5, 0.5);
  std::uniform_int_distribution<int> sides(8, 24);
  for (int i = 0; i < 10000; ++i) {
    // Centres sit mid-cell, shifted by at most 0.5. The largest ring radius is about 0.92 · 4 =
    // 3.7, so a contour reaches at most about 4.2 from its cell centre and stays inside its 10 mm
    // cell.
    double const cx = 10.0 * (i % 100) + 5 + shift(rng);
    double const cy = 10.0 * (i / 100) + 5 + shift(rng);
    c.add(ring_of(cx, cy, sides(rng), rng, r(rng), 0.0));
  }
  // Shuffling makes the drawn order random, which is what the unoptimised travel figure measures.
  std::shuffle(c.all.begin(), c.all.end(), rng);
  return c;
}

Gk_Pt const kStart{0, 1000, 0};  // top left: where rows from the top begin

// Head travel: from the start to each path's first point, from its last
// point on to the next.
double travel(std::vector<Dw_Geom*> const& order) {
  Gk_Pt at = kStart;
  double sum = 0;
  for (Dw_Geom* g : order) {
    // Reads edge_New, which an ordering may rewrite, so each path's entry and exit point count as
    // ordered. Cutting length is not included, only moves between paths.
    Gk_Pt_Set const& p = g->edge_New();
    sum += dist(at, p[0]);
    at = p[p.count() - 1];
  }
  return sum;
}

// The ordering as the processing order runs it, from the top-left corner.
std::vector<Dw_Geom*> cut_order(Contours& c, int nblock) {
  // The frame lives only during this call, as the root of the nest.
  Dw_Lines frame;
  frame.init(5, kFrame.data());
  frame.build_draw();
  frame.SetClosed();
  CContourNest nest;
  nest.Insert(&frame, true);
  // Short lines are inserted with false (nblock 0) and contours with true.
  for (Dw_Lines* l : c.all) nest.Insert(l, nblock != 0);
  PathSortParam o;
  o.Dir = 0;
  o.Block = true;    // the cap for large nests applies
  o.BlockH = 100.0;  // what the automatic height gives contours this small
  o.nBlock = nblock;
  o.Start = true;
  o.StDir = true;
  o.bUseStartPt = 1;
  o.dStartX = kStart.x();
  o.dStartY = kStart.y();
  // The ordering starts from kStart, as travel and the tour lengths do, so the figures compare
  // like with like.
  return nest.Order(c.extents(), o);
}

// ---- nearest neighbour + 2-opt ----------------------------------------------

// A contour as the tour sees it: a closed one is entered and left at one of
// its vertices, an open one at either end.
struct Item {
  // For a closed contour, every vertex except the repeated closing one; for an open one, its first
  // and last points.
  Ring entries;
  bool closed;
  // The mean of the vertices, used only to build 2-opt neighbour lists.
  Gk_Pt centre;
};

struct Tour {
  std::vector<int> item;
  // Parallel to item: where each contour is entered and where it is left.
  std::vector<Gk_Pt> in, out;
  // Sums the same head travel as travel() does, from kStart, with no cutting length.
  double length() const {
    double sum = 0;
    Gk_Pt at = kStart;
    for (size_t i = 0; i < item.size(); ++i) {
      sum += dist(at, in[i]);
      at = out[i];
    }
    return sum;
  }
};

std::vector<Item> items_of(Contours& c) {
  std::vector<Item> items;
  for (Dw_Lines* l : c.all) {
    Gk_Pt_Set const& p = l->edge_New();
    Item it;
    it.closed = l->IsClosed();
    // A closed path drops its repeated last point, so neither the entries nor the centre count
    // that point twice.
    int const n = it.closed ? p.count() - 1 : p.count();
    double sx = 0, sy = 0;
    for (int i = 0; i < n; ++i) {
      if (it.closed || i == 0 || i == n - 1) it.entries.push_back(p[i]);
      sx += p[i].x();
      sy += p[i].y();
    }
    it.centre = Gk_Pt(sx / n, sy / n, 0);
    items.push_back(std::move(it));
  }
  return items;
}

// Points in square cells, for nearest searches.
struct Grid {
  double x0, y0, cell;
  int nx, ny;
  std::vector<std::vector<int>> cells;
  Grid(std::vector<Gk_Pt> const& pts, double cell_size) : cell(cell_size) {
    // The bounds take in kStart as well as the points, so the tour's start always falls inside the
    // grid.
    double x1 = kStart.x(), y1 = kStart.y();
    x0 = x1;
    y0 = y1;
    for (Gk_Pt const& p : pts) {
      x0 = std::min(x0, p.x());
      y0 = std::min(y0, p.y());
      x1 = std::max(x1, p.x());
      y1 = std::max(y1, p.y());
    }
    // A span of 0 to 1,000 with 10 mm cells gives 101 columns.
    nx = static_cast<int>((x1 - x0) / cell) + 1;
    ny = static_cast<int>((y1 - y0) / cell) + 1;
    cells.resize(static_cast<size_t>(nx) * static_cast<size_t>(ny));
    for (size_t i = 0; i < pts.size(); ++i) cells[index(pts[i])].push_back(static_cast<int>(i));
  }
  int cx(Gk_Pt const& p) const {
    // Clamping drops points outside the bounds into the edge cells rather than off the grid.
    return std::clamp(static_cast<int>((p.x() - x0) / cell), 0, nx - 1);
  }
  int cy(Gk_Pt const& p) const {
    return std::clamp(static_cast<int>((p.y() - y0) / cell), 0, ny - 1);
  }
  size_t index(Gk_Pt const& p) const {
    return static_cast<size_t>(cy(p)) * static_cast<size_t>(nx) + static_cast<size_t>(cx(p));
  }
  // Calls f(point) for the cells in ring r around p's cell; false when the
  // ring lies wholly outside the grid.
  template <typename F>
  bool ring(Gk_Pt const& p, int r, F&& f) const {
    int const px = cx(p), py = cy(p);
    bool any = false;
    for (int y = py - r; y <= py + r; ++y) {
      if (y < 0 || y >= ny) continue;
      for (int x = px - r; x <= px + r; ++x) {
        // Keeps only cells whose column or row distance from p's cell is exactly r, the outline of
        // the square; r = 0 is p's own cell.
        if (x < 0 || x >= nx || (std::abs(x - px) != r && std::abs(y - py) != r)) continue;
        any = true;
        for (int i :
             cells[static_cast<size_t>(y) * static_cast<size_t>(nx) + static_cast<size_t>(x)])
          f(i);
      }
    }
    return any;
  }
};

// Greedy nearest neighbour with flipping: the nearest entry of any
// contour left, from where the last one was left.
Tour nearest_neighbour(std::vector<Item> const& items) {
  // Every entry of every item is flattened into pts, and owner maps each point back to its item
  // and entry index.
  std::vector<Gk_Pt> pts;
  std::vector<std::pair<int, int>> owner;  // item, entry
  for (size_t i = 0; i < items.size(); ++i)
    for (size_t e = 0; e < items[i].entries.size(); ++e) {
      pts.push_back(items[i].entries[e]);
      owner.emplace_back(static_cast<int>(i), static_cast<int>(e));
    }
  Grid const grid(pts, 10.0);
  std::vector<char> done(items.size(), 0);
  Tour t;
  Gk_Pt at = kStart;
  for (size_t step = 0; step < items.size(); ++step) {
    // A sentinel larger than any real distance.
    double best = 1e300;
    int pick = -1;
    for (int r = 0;; ++r) {
      bool const inside = grid.ring(at, r, [&](int i) {
        if (done[static_cast<size_t>(owner[static_cast<size_t>(i)].first)] != 0) return;
        double const d = dist(at, pts[static_cast<size_t>(i)]);
        if (d < best) {
          best = d;
          pick = i;
        }
      });
      // Any point in ring r + 1 or beyond lies at least r cells away, so a pick no farther than
      // r·cell can't be beaten. Example: nothing in ring 0, 12 mm found in ring 1; 12 > 10, so
      // ring 2 is searched; 12 ≤ 20, so the search stops.
      if (!inside || (pick >= 0 && best <= r * grid.cell)) break;
    }
    // Each step still has an unvisited item whose entries all lie in the grid, so pick is set
    // before the rings leave the grid.
    auto const [item, entry] = owner[static_cast<size_t>(pick)];
    Item const& it = items[static_cast<size_t>(item)];
    done[static_cast<size_t>(item)] = 1;
    t.item.push_back(item);
    t.in.push_back(it.entries[static_cast<size_t>(entry)]);
    // A closed contour is left where it was entered, after a full loop; an open one is left at its
    // other end.
    t.out.push_back(it.closed ? t.in.back() : it.entries[entry == 0 ? 1 : 0]);
    at = t.out.back();
  }
  return t;
}

// 2-opt over the tour with neighbour lists: reversing positions i..j turns
// every open contour in between round.
void two_opt(Tour& t, std::vector<Item> const& items) {
  size_t const n = t.item.size();
  std::vector<Gk_Pt> centres;
  for (Item const& it : items) centres.push_back(it.centre);
  Grid const grid(centres, 10.0);
  constexpr size_t kNeighbours = 12;
  // For each item, the 12 nearest other items by centre; these are the only candidate partners for
  // the moves below.
  std::vector<std::vector<int>> near(items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    std::vector<std::pair<double, int>> found;
    // Rings are gathered until at least 13 candidates are found (the item itself among them) or
    // the grid runs out; then they are sorted by distance.
    for (int r = 0; found.size() < kNeighbours + 1; ++r)
      if (!grid.ring(centres[i], r, [&](int k) {
            found.emplace_back(dist(centres[i], centres[static_cast<size_t>(k)]), k);
          }))
        break;
    std::sort(found.begin(), found.end());
    for (auto const& [d, k] : found)
      if (k != static_cast<int>(i) && near[i].size() < kNeighbours) near[i].push_back(k);
  }
  std::vector<size_t> pos(items.size());
  // pos maps an item to its current tour position and is kept up to date after every reversal.
  for (size_t i = 0; i < n; ++i) pos[static_cast<size_t>(t.item[i])] = i;
  for (int pass = 0; pass < 200; ++pass) {
    bool improved = false;
    // Starting at 1 keeps the first item in place. The move replaces the links i−1 → i and j → j+1
    // with i−1 → j and i → j+1.
    for (size_t i = 1; i < n; ++i) {
      for (int m : near[static_cast<size_t>(t.item[i - 1])]) {
        size_t const j = pos[static_cast<size_t>(m)];
        if (j < i) continue;
        Gk_Pt const& a = t.out[i - 1];
        // When j is the last position there is no following link, so that term is 0 on both sides.
        double const before = dist(a, t.in[i]) + (j + 1 < n ? dist(t.out[j], t.in[j + 1]) : 0);
        double const after = dist(a, t.out[j]) + (j + 1 < n ? dist(t.in[i], t.in[j + 1]) : 0);
        // The 1e-9 margin stops moves that gain nothing from looping forever; passes are capped at
        // 200 in any case.
        if (after >= before - 1e-9) continue;
        std::reverse(t.item.begin() + static_cast<std::ptrdiff_t>(i),
                     t.item.begin() + static_cast<std::ptrdiff_t>(j) + 1);
        std::reverse(t.in.begin() + static_cast<std::ptrdiff_t>(i),
                     t.in.begin() + static_cast<std::ptrdiff_t>(j) + 1);
        std::reverse(t.out.begin() + static_cast<std::ptrdiff_t>(i),
                     t.out.begin() + static_cast<std::ptrdiff_t>(j) + 1);
        for (size_t k = i; k <= j; ++k) {
          // Each item in the reversed span is now travelled backwards, so it is entered where it
          // used to be left; for a closed contour in and out are equal and the swap changes
          // nothing.
          std::swap(t.in[k], t.out[k]);
          pos[static_cast<size_t>(t.item[k])] = k;
        }
        improved = true;
      }
    }
    if (!improved) break;
  }
}

struct TravelFigures {
  double unoptimised, nearest, nn_2opt;
};

TravelFigures baseline(Contours& c) {
  // The baseline is taken from the paths as drawn, so any earlier ordering does not shift its
  // entry points.
  c.reset_paths();
  std::vector<Dw_Geom*> const as_drawn(c.all.begin(), c.all.end());
  std::vector<Item> const items = items_of(c);
  Tour t = nearest_neighbour(items);
  double const nn = t.length();
  two_opt(t, items);
  // unoptimised is the shuffled drawn order; nearest is the tour before 2-opt; nn_2opt is the tour
  // after it.
  return {travel(as_drawn), nn, t.length()};
}

void report(benchmark::State& state, double ours, TravelFigures const& f) {
  state.counters["travel_mm"] = ours;
  state.counters["unoptimised_mm"] = f.unoptimised;
  state.counters["nn_2opt_mm"] = f.nn_2opt;
  // Each percentage is relative to the drawn order: travel of 4,000 against an unoptimised 20,000
  // reads 20.
  state.counters["travel_pct"] = 100.0 * ours / f.unoptimised;
  state.counters["nn_pct"] = 100.0 * f.nearest / f.unoptimised;
  state.counters["nn_2opt_pct"] = 100.0 * f.nn_2opt / f.unoptimised;
  state.counters["ratio_to_nn_2opt"] = ours / f.nn_2opt;
}

void order_benchmark(benchmark::State& state, Contours& c, int nblock) {
  TravelFigures const f = baseline(c);
  double ours = 0;
  for (auto _ : state) {
    // Only cut_order is timed; restoring the paths and measuring travel are paused.
    state.PauseTiming();
    c.reset_paths();
    state.ResumeTiming();
    std::vector<Dw_Geom*> const order = cut_order(c, nblock);
    state.PauseTiming();
    // The order must have as many entries as there are contours; anything else aborts.
    if (order.size() != c.all.size()) std::abort();
    // Only the last iteration's travel is reported.
    ours = travel(order);
    state.ResumeTiming();
  }
  report(state, ours, f);
}

void BM_OrderShortLines(benchmark::State& state) {
  static Contours lines = make_short_lines();
  order_benchmark(state, lines, 0);
}
BENCHMARK(BM_OrderShortLines)->Unit(benchmark::kMillisecond);

void BM_OrderSmallContours(benchmark::State& state) {
  static Contours contours = make_small_contours();
  order_benchmark(state, contours, 1);
}
BENCHMARK(BM_OrderSmallContours)->Unit(benchmark::kMillisecond);

void nn_2opt_benchmark(benchmark::State& state, Contours& c) {
  c.reset_paths();
  // Items are built once, outside the timed loop, so timing covers the tour, 2-opt and the length
  // sum.
  std::vector<Item> const items = items_of(c);
  for (auto _ : state) {
    Tour t = nearest_neighbour(items);
    two_opt(t, items);
    benchmark::DoNotOptimize(t.length());
  }
}

void BM_NearestNeighbour2OptShortLines(benchmark::State& state) {
  static Contours lines = make_short_lines();
  nn_2opt_benchmark(state, lines);
}
BENCHMARK(BM_NearestNeighbour2OptShortLines)->Unit(benchmark::kMillisecond);

void BM_NearestNeighbour2OptSmallContours(benchmark::State& state) {
  static Contours contours = make_small_contours();
  nn_2opt_benchmark(state, contours);
}
BENCHMARK(BM_NearestNeighbour2OptSmallContours)->Unit(benchmark::kMillisecond);

}  // namespace

// ---- leads ------------------------------------------------------------------
// Automatic leads on 100,000 small contours, and the interference check of
// 10,000 leaded contours crowded closely enough that many leads cross a
// neighbour.

#include "cadcore/kernel/object_list.h"
#include "pathprep/leads/contour_leads.h"
#include "pathprep/leads/lead_interference.h"
#include "pathprep/leads/lead_settings.h"

namespace {

// n squares of 4 mm with a notch, scattered on a grid of `pitch` mm.
void fill_lead_squares(Dw_Object_List& list, int n, double pitch) {
  // With n = 100,000, sqrt gives 316.2, so there are 317 columns and about 316 rows.
  int const columns = static_cast<int>(std::sqrt(static_cast<double>(n))) + 1;
  for (int i = 0; i < n; ++i) {
    double const x = (i % columns) * pitch, y = (i / columns) * pitch;
    // A 4 mm square with one vertex pushed into the top edge, closed by repeating the start. At a
    // pitch of 6 neighbours are 2 mm apart; at a pitch of 5, 1 mm apart.
    Gk_Pt const pts[] = {{x, y, 0},         {x + 4, y, 0},     {x + 4, y + 4, 0},
                         {x + 2, y + 3, 0}, {x, y + 4, 0},     {x, y, 0}};
    auto* l = new Dw_Lines();
    l->init(6, pts);
    l->build_draw();
    l->user_data()[kNestParitySlot] = 0;
    list.add_tail(l);
  }
}

void BM_LeadsAutomatic100k(benchmark::State& state) {
  m_iUserCount = 13;
  Dw_Object_List list;
  fill_lead_squares(list, 100000, 6.0);
  // Settings are reset to their defaults, so changes made by one benchmark do not carry into the
  // next.
  g_leadSettings = LeadSettings{};
  g_leadSettings.outType = 1;
  for (auto _ : state) AddLeadsAll(list);
  list.kill_all();
}
BENCHMARK(BM_LeadsAutomatic100k)->Unit(benchmark::kMillisecond);

void BM_LeadInterference10k(benchmark::State& state) {
  m_iUserCount = 13;
  Dw_Object_List list;
  fill_lead_squares(list, 10000, 5.0);
  g_leadSettings = LeadSettings{};
  g_leadSettings.outType = 1;
  // Leads 3 long against 1 mm gaps are what make leads cross neighbours here.
  g_leadSettings.inLength = g_leadSettings.outLength = 3.0;
  for (auto _ : state) {
    state.PauseTiming();
    // Leads are rebuilt untimed before each check, so only CheckLeadInterference is measured.
    AddLeadsAllAtSegment(list);
    state.ResumeTiming();
    benchmark::DoNotOptimize(CheckLeadInterference(list).curves);
  }
  list.kill_all();
}
BENCHMARK(BM_LeadInterference10k)->Unit(benchmark::kMillisecond);

}  // namespace
