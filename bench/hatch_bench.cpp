// Hatching a ring 200 mm across with 10,000 vertices (two circles of 5,000):
// the scan-line fill at 0.05 mm at 0 and 45 degrees, as loops and as curve
// entities (the job stream's fill); the pattern engine's 45-degree family
// 3.175 mm apart; and a hatch entity built and drawn at 0.1 mm on a
// 1000 x 1000 canvas.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "cadcore/annotation/hatch.h"
#include "cadcore/curves/geom.h"
#include "geomkit/lists/point_set.h"
#include "geomkit/planar/loop.h"
#include "geomkit/surface/qdc.h"

namespace {

// Returns n points spaced evenly round a circle of radius r centred at (100, 100), without
// repeating the first point at the end; with n = 5000 each step turns 2π/5000 radians.
std::vector<Gk_Pt> circle(double r, int n) {
  std::vector<Gk_Pt> pts;
  for (int i = 0; i < n; ++i) {
    double const a = 2 * std::numbers::pi * i / n;
    pts.emplace_back(100.0 + r * std::cos(a), 100.0 + r * std::sin(a), 0.0);
  }
  return pts;
}

// Two concentric loops of 5,000 points each, radius 100 outside and 55 inside, so the hatch fills
// the band between them.
class Ring {
 public:
  Ring() {
    for (double r : {100.0, 55.0}) {
      std::vector<Gk_Pt> const pts = circle(r, 5000);
      auto* loop = new Gk_Loop(pts.data(), static_cast<int>(pts.size()));
      loop->build_rect();
      loops.add(loop);
    }
  }
  // The list holds untyped pointers, so each loop is deleted through its Gk_Loop type.
  ~Ring() {
    for (Gk_Void_Node* n = loops.head(); n != nullptr; n = n->next())
      delete static_cast<Gk_Loop*>(n->entity());
  }
  Gk_Void_List loops;
};

// A curve entity with a closed contour of the given points.
class Contour : public Dw_Geom {
 public:
  explicit Contour(std::vector<Gk_Pt> pts) {
    // Closes the contour by repeating the first point, so 5,000 points become 5,001 in the segment
    // set.
    pts.push_back(pts.front());
    segment_set().init(static_cast<int>(pts.size()), pts.data());
  }
  Dw_ID object_id() const override { return kLines; }
};

// Set names the type the renderer put in the list: Gk_Pt_Sets for the loop renderers and Gk_Pt_Set
// for the entity renderer. The list is then emptied for the next iteration.
template <typename Set>
void free_lines(Gk_Void_List& lines) {
  for (Gk_Void_Node* n = lines.head(); n != nullptr; n = n->next())
    delete static_cast<Set*>(n->entity());
  lines.clear();
}

void BM_ScanFillLoops(benchmark::State& state) {
  Ring ring;
  Dw_Hatch_Type pattern;
  pattern.scale(0.05);
  // The benchmark's argument is the line angle in degrees.
  pattern.angle(static_cast<double>(state.range(0)));
  std::size_t lines = 0;
  for (auto _ : state) {
    Gk_Void_List unused, out;
    pattern.render_loops_to_ptsets_list_My(ring.loops, unused, out, 0);
    lines = static_cast<std::size_t>(out.count());
    free_lines<Gk_Pt_Sets>(out);
  }
  // Holds the line count of the last iteration only.
  state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_ScanFillLoops)->Arg(0)->Arg(45)->Unit(benchmark::kMillisecond);

void BM_ScanFillEntities(benchmark::State& state) {
  Contour outer(circle(100.0, 5000)), inner(circle(55.0, 5000));
  Gk_Void_List entities;
  // The entities stay on the stack; the list only points at them, as Dw_Object.
  entities.add(static_cast<Dw_Object*>(&outer));
  entities.add(static_cast<Dw_Object*>(&inner));
  Dw_Hatch_Type pattern;
  pattern.scale(0.05);
  pattern.angle(static_cast<double>(state.range(0)));
  for (auto _ : state) {
    Gk_Void_List unused, out;
    pattern.render_GeomObj_to_ptsets_list_My(entities, unused, out, 0);
    free_lines<Gk_Pt_Set>(out);
  }
}
BENCHMARK(BM_ScanFillEntities)->Arg(0)->Arg(90)->Unit(benchmark::kMillisecond);

void BM_PatternEngine45(benchmark::State& state) {
  Ring ring;
  Dw_Hatch_Type pattern;
  // A hatch pattern line: angle 45, origin (0, 0), offset (0, 3.175) between successive lines.
  Dw_String line("45, 0,0, 0,3.175");
  pattern.add_define_string(line);
  std::size_t lines = 0;
  for (auto _ : state) {
    Gk_Void_List work, out;
    pattern.render_loops_to_ptsets_list(ring.loops, work, out, 0);
    lines = static_cast<std::size_t>(out.count());
    free_lines<Gk_Pt_Sets>(out);
  }
  state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_PatternEngine45)->Unit(benchmark::kMillisecond);

void BM_HatchBuildAndDraw(benchmark::State& state) {
  Ring ring;
  Gk_Qdc canvas;
  canvas.CreateCompatibleDC(nullptr, 1000, 1000, 32);
  // Scales by 5 with y flipped and shifts by 1000, so the ring's 0 to 200 mm span covers the
  // 1000-pixel canvas.
  Gk_Tran view = scale_transf(5.0, -5.0, 1.0) * translate_transf(Gk_Vec(0.0, 1000.0, 0.0));
  for (auto _ : state) {
    Dw_Hatch hatch;
    for (Gk_Void_Node* n = ring.loops.head(); n != nullptr; n = n->next())
      hatch.loop_add(new Gk_Loop(*static_cast<Gk_Loop*>(n->entity())));
    hatch.get_hatchtype()->scale(0.1);
    hatch.general().display_color(0x00C000);
    // Builds the fill lines that the draw call then paints.
    hatch.build_draw();
    hatch.draw(nullptr, canvas, view);
  }
}
BENCHMARK(BM_HatchBuildAndDraw)->Unit(benchmark::kMillisecond);

}  // namespace
