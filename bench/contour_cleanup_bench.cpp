// The clean-up of imported contours at full size and at a quarter of it
// (argument 1 and 4): nothing may grow quadratically, so the full size may
// take at most about four times as long as the quarter.
// - CloseAll on a shuffled lattice of separate unit segments (141 x 141
//   cells, 40,044 segments: the grid road) and on shuffled arcs of circles
//   (3,000 circles of 10 arcs: the all-pairs road); the grid pass alone on
//   the lattice.
// - Clearselect on segments present twice (20,000 pairs) and on two
//   overlapping polylines of 100,000 vertices.
// - Smooth of 1,000 stitch runs of 1,000 points (of 250 at a quarter).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

#include "cadcore/curves/circle.h"
#include "cadcore/curves/lines.h"
#include "cnc/cleanup/grid_rect_nested.h"
#include "cnc/module/file_module.h"
#include "geomkit/lists/void_list.h"

namespace {

// Keep freed memory in the heap between iterations, as a long-running
// program does: otherwise every iteration pays the system for fresh pages
// again, and large blocks more than small ones.
const bool kHeapKept = [] {
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  return true;
}();

// Full size and a quarter, after a warm-up that touches the memory the
// operation needs (the first touch of fresh pages costs more than the work),
// timed over enough runs that the heap has settled.
void sizes(benchmark::internal::Benchmark* b) {
  b->Arg(1)->Arg(4)->MinWarmUpTime(1.0)->MinTime(2.0)->Unit(benchmark::kMillisecond);
}

// Entities a benchmark owns, handed to an operation as its input list.
struct Input {
  std::vector<std::unique_ptr<Dw_Drawable>> owned;
  Gk_Void_List list;

  void add(Dw_Drawable* e) {
    owned.emplace_back(e);
    list.add(e);
  }
  void polyline(const std::vector<Gk_Pt>& pts) {
    auto* l = new Dw_Lines();
    l->init(static_cast<int>(pts.size()), pts.data());
    l->build_draw();
    add(l);
  }
  void shuffle(unsigned seed) {
    std::shuffle(owned.begin(), owned.end(), std::mt19937(seed));
    list.clear();
    for (auto& e : owned) list.add(e.get());
  }
};

// Frees what an operation made: every new entity, and the removed ones
// that are not in the input.
void free_made(const Input& in, Gk_Void_List& added, Gk_Void_List& removed) {
  std::vector<Dw_Drawable*> inputs;
  for (const auto& e : in.owned) inputs.push_back(e.get());
  std::sort(inputs.begin(), inputs.end());
  for (Gk_Void_List* list : {&added, &removed}) {
    for (Gk_Void_Node* n = list->head(); n != nullptr; n = n->next()) {
      auto* e = static_cast<Dw_Drawable*>(n->entity());
      if (!std::binary_search(inputs.begin(), inputs.end(), e)) delete e;
    }
    list->clear();
  }
}

// Cells per side; 141 at full size, 70 at a quarter.
std::unique_ptr<Input> lattice(int cells) {
  auto in = std::make_unique<Input>();
  for (int i = 0; i <= cells; ++i) {
    for (int j = 0; j < cells; ++j) {
      in->polyline({Gk_Pt(j, i, 0), Gk_Pt(j + 1, i, 0)});
      in->polyline({Gk_Pt(i, j, 0), Gk_Pt(i, j + 1, 0)});
    }
  }
  in->shuffle(141);
  return in;
}

std::unique_ptr<Input> circle_arcs(int circles) {
  auto in = std::make_unique<Input>();
  const int side = static_cast<int>(std::ceil(std::sqrt(circles)));
  for (int c = 0; c < circles; ++c) {
    const Gk_Pt centre(5.0 * (c % side), 5.0 * (c / side), 0);
    for (int k = 0; k < 10; ++k) {
      auto* arc = new Dw_Arc(centre, 2.0, 2 * std::numbers::pi * k / 10,
                             2 * std::numbers::pi * (k + 1) / 10);
      arc->build_draw();
      in->add(arc);
    }
  }
  in->shuffle(3000);
  return in;
}

void run_close(benchmark::State& state, Input& in) {
  CFileModule module;
  for (auto _ : state) {
    Gk_Void_List added, removed;
    module.CloseAll(in.list, added, removed, false);
    state.PauseTiming();
    free_made(in, added, removed);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * in.list.size());
}

void BM_CloseLatticeGridRoad(benchmark::State& state) {
  static const std::unique_ptr<Input> full = lattice(141);
  static const std::unique_ptr<Input> quarter = lattice(70);
  run_close(state, state.range(0) == 1 ? *full : *quarter);
}
BENCHMARK(BM_CloseLatticeGridRoad)->Apply(sizes);

// The grid pass alone on both lattices: a quarter of the lattice is below
// the piece count at which CloseAll takes the grid road, so this is where
// the road's own growth shows.
void BM_GridPassLattice(benchmark::State& state) {
  static const std::unique_ptr<Input> full = lattice(141);
  static const std::unique_ptr<Input> quarter = lattice(70);
  Input& in = state.range(0) == 1 ? *full : *quarter;
  std::vector<Dw_Drawable*> pending;
  for (const auto& e : in.owned) pending.push_back(e.get());
  CFileModule module;
  for (auto _ : state) {
    Gk_Void_List added, removed;
    std::vector<Grid_rect_Nested> grid(100);
    module.ObjToNest(module.m_dCloseTol, pending, grid.data(), 10);
    module.PreNestObj(module.m_dCloseTol, pending, grid.data(), added, removed, 100, false);
    state.PauseTiming();
    free_made(in, added, removed);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * in.list.size());
}
BENCHMARK(BM_GridPassLattice)->Apply(sizes);

void BM_CloseArcsAllPairsRoad(benchmark::State& state) {
  static const std::unique_ptr<Input> full = circle_arcs(3000);
  static const std::unique_ptr<Input> quarter = circle_arcs(750);
  run_close(state, state.range(0) == 1 ? *full : *quarter);
}
BENCHMARK(BM_CloseArcsAllPairsRoad)->Apply(sizes);

void run_clear(benchmark::State& state, Input& in) {
  CFileModule module;
  for (auto _ : state) {
    Gk_Void_List added, removed;
    benchmark::DoNotOptimize(module.Clearselect(in.list, added, removed));
    state.PauseTiming();
    free_made(in, added, removed);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * in.list.size());
}

// Segments as dense at every size: a quarter of them on a quarter of the area.
std::unique_ptr<Input> doubled_segments(int pairs) {
  auto in = std::make_unique<Input>();
  std::mt19937 rng(20000);
  std::uniform_real_distribution<double> at(0, 1000 * std::sqrt(pairs / 20000.0));
  std::uniform_real_distribution<double> step(-3, 3);
  for (int i = 0; i < pairs; ++i) {
    const Gk_Pt a(at(rng), at(rng), 0);
    const Gk_Pt b(a.x() + step(rng), a.y() + step(rng), 0);
    in->polyline({a, b});
    in->polyline(i % 2 == 0 ? std::vector<Gk_Pt>{a, b} : std::vector<Gk_Pt>{b, a});
  }
  in->shuffle(2);
  return in;
}

std::unique_ptr<Input> overlapping_polylines(int vertices) {
  auto in = std::make_unique<Input>();
  std::mt19937 rng(100000);
  std::uniform_real_distribution<double> step(-1, 1);
  std::vector<Gk_Pt> walk{Gk_Pt(0, 0, 0)};
  for (int i = 1; i < vertices; ++i)
    walk.push_back(Gk_Pt(walk.back().x() + 1 + step(rng), walk.back().y() + step(rng), 0));
  std::vector<Gk_Pt> copy;
  for (auto it = walk.rbegin(); it != walk.rend(); ++it)
    copy.push_back(Gk_Pt(it->x() + 0.05, it->y() - 0.05, 0));
  in->polyline(walk);
  in->polyline(copy);
  return in;
}

void BM_ClearDoubledSegments(benchmark::State& state) {
  static const std::unique_ptr<Input> full = doubled_segments(20000);
  static const std::unique_ptr<Input> quarter = doubled_segments(5000);
  run_clear(state, state.range(0) == 1 ? *full : *quarter);
}
BENCHMARK(BM_ClearDoubledSegments)->Apply(sizes);

void BM_ClearOverlappingPolylines(benchmark::State& state) {
  static const std::unique_ptr<Input> full = overlapping_polylines(100000);
  static const std::unique_ptr<Input> quarter = overlapping_polylines(25000);
  run_clear(state, state.range(0) == 1 ? *full : *quarter);
}
BENCHMARK(BM_ClearOverlappingPolylines)->Apply(sizes);

// Running stitches along a wavy line, 0.03 off it on alternate sides.
std::unique_ptr<Input> stitch_runs(int runs, int points) {
  auto in = std::make_unique<Input>();
  for (int r = 0; r < runs; ++r) {
    std::vector<Gk_Pt> p;
    for (int i = 0; i < points; ++i) {
      const double x = 0.26 * i;
      const double y = 30.0 * r + 4 * std::sin(x / 7) + (i % 2 == 0 ? 0.03 : -0.03);
      p.push_back(Gk_Pt(x, y, 0));
    }
    in->polyline(p);
  }
  return in;
}

void BM_SmoothStitchRuns(benchmark::State& state) {
  static const std::unique_ptr<Input> full = stitch_runs(1000, 1000);
  static const std::unique_ptr<Input> quarter = stitch_runs(1000, 250);
  Input& in = state.range(0) == 1 ? *full : *quarter;
  CFileModule module;
  for (auto _ : state) {
    Gk_Void_List added, removed;
    module.Smooth(in.list, added, removed, 0.12);
    state.PauseTiming();
    free_made(in, added, removed);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * in.list.size());
}
BENCHMARK(BM_SmoothStitchRuns)->Apply(sizes);

}  // namespace
