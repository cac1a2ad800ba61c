// The array compaction on large and on awkward parts: the time of one
// computation for a 2,000-vertex outline (it runs on the user's click and
// must stay well under half a second), and how many parts a sheet takes by
// its settings against a translation lattice built from the no-fit polygon
// (Clipper's Minkowski sum), with the smallest Euclidean clearance between
// neighbouring copies. The lattice is what an exact packer of one
// orientation reaches: a ratio below 1 is what the scan-line compaction
// gives away for its speed, above 1 what its turned and mirrored copies
// gain over one orientation. The clearance is Euclidean; the compaction
// keeps the gap only along x and y, so a slanted edge may come nearer.
// Last, the layout dialog's rebuild of a 10 x 10 grid of a 200-entity
// template (20,000 clones), which runs on every keystroke in its edits.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <boost/geometry.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>
#include <cmath>
#include <numbers>
#include <polyclipping/clipper.hpp>
#include <random>
#include <vector>

#include "cadcore/curves/lines.h"
#include "cadcore/kernel/drawing.h"
#include "cadcore/operation/operation.h"
#include "cadcore/undo/undo_redo.h"
#include "headless_view.h"
#include "pathprep/arrays/array_cells.h"
#include "pathprep/arrays/array_pitch.h"
#include "platform/loop/message_loop.h"
#include "platform/resources/resources.h"
#include "shell/app/quelmark_app.h"
#include "view/arrays/layout_dialog.h"

namespace {

constexpr double kSheetW = 1200.0;
constexpr double kSheetH = 800.0;
constexpr double kGap = 2.0;

using Ring = std::vector<Gk_Pt>;

// A star of n vertices, radii 25..60 mm, closed.
Ring StarPart(int n, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> radius(25.0, 60.0);
  Ring ring;
  for (int k = 0; k < n; ++k) {
    double const a = 2 * std::numbers::pi * k / n;
    double const r = radius(rng);
    ring.push_back({r * std::cos(a), r * std::sin(a), 0.0});
  }
  ring.push_back(ring.front());
  return ring;
}

// An L-shaped bracket and a right triangle: parts that nest.
Ring Bracket() {
  return {{0, 0, 0}, {80, 0, 0}, {80, 20, 0}, {20, 20, 0}, {20, 60, 0}, {0, 60, 0}, {0, 0, 0}};
}
Ring Triangle() {
  return {{0, 0, 0}, {90, 0, 0}, {0, 50, 0}, {0, 0, 0}};
}

struct Outcome {
  ArrayGaps gaps;
  ArrayFlips flips;
  unsigned rows = 0, columns = 0;
};

Outcome Compact(Ring const& ring) {
  Dw_Lines part;
  part.init(static_cast<int>(ring.size()), ring.data());
  part.build_draw();
  ArrayPitchCompactor compactor;
  compactor.outlines.add(&part);
  Outcome o;
  int rh = 0, rv = 0, ch = 0, cv = 0;
  compactor.ComputeArrayPitch(kGap, kSheetW, kSheetH, o.gaps.firstRowGap, o.gaps.secondRowGap,
                              o.gaps.firstColGap, o.gaps.secondColGap, o.gaps.rowStagger,
                              o.gaps.colStagger, rh, rv, ch, cv, o.rows, o.columns);
  o.flips = {rh != 0, rv != 0, ch != 0, cv != 0};
  return o;
}

namespace bg = boost::geometry;
using BPoint = bg::model::d2::point_xy<double>;
using BPolygon = bg::model::polygon<BPoint, false, true>;

BPolygon Placed(Ring const& ring, Gk_Tran const& t) {
  BPolygon poly;
  for (Gk_Pt const& p : ring) {
    Gk_Pt const q = p * t;
    poly.outer().emplace_back(q.x(), q.y());
  }
  bg::correct(poly);
  return poly;
}

// The smallest distance between the cell (1, 1) and its eight neighbours of
// a 3 × 3 block of the compaction's grid.
double SmallestClearance(Ring const& ring, Outcome const& o) {
  Gk_Rect box(ring.data(), static_cast<int>(ring.size()));
  ArrayCornerSigns const up{1, 1};
  auto cell = [&](int j, int i) {
    return Placed(ring, ArrayCellTransform(j, i, box.width(), box.heigh(), o.gaps, o.flips, up,
                                           box.center()));
  };
  BPolygon const centre = cell(1, 1);
  double best = 1e9;
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i)
      if (j != 1 || i != 1) best = std::min(best, bg::distance(centre, cell(j, i)));
  return best;
}

// ---- the no-fit-polygon lattice ----

constexpr double kScale = 1000.0;  // Clipper works in integers: micrometres

ClipperLib::Path ToPath(Ring const& ring, double sign) {
  ClipperLib::Path path;
  for (size_t k = 0; k + 1 < ring.size(); ++k)
    path.emplace_back(static_cast<ClipperLib::cInt>(std::llround(sign * ring[k].x() * kScale)),
                      static_cast<ClipperLib::cInt>(std::llround(sign * ring[k].y() * kScale)));
  return path;
}

// The region where a second copy's origin may not go: the Minkowski sum of
// the part and its point reflection, grown by the gap.
ClipperLib::Paths NoFitRegion(Ring const& ring) {
  ClipperLib::Paths sum;
  ClipperLib::MinkowskiSum(ToPath(ring, -1.0), ToPath(ring, 1.0), sum, true);
  ClipperLib::Paths merged;
  ClipperLib::SimplifyPolygons(sum, merged, ClipperLib::pftNonZero);
  ClipperLib::ClipperOffset grow;
  grow.AddPaths(merged, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
  ClipperLib::Paths out;
  grow.Execute(out, kGap * kScale);
  return out;
}

bool Blocked(ClipperLib::Paths const& region, double x, double y) {
  ClipperLib::IntPoint const p(static_cast<ClipperLib::cInt>(std::llround(x * kScale)),
                               static_cast<ClipperLib::cInt>(std::llround(y * kScale)));
  int inside = 0;
  for (ClipperLib::Path const& path : region)
    if (ClipperLib::PointInPolygon(p, path) != 0) inside ^= 1;
  return inside != 0;
}

// The first free step along the direction, to 0.05 mm.
double FirstFree(ClipperLib::Paths const& region, double dx, double dy, double limit) {
  for (double s = 0.05; s < limit; s += 0.05)
    if (!Blocked(region, s * dx, s * dy)) return s;
  return limit;
}

// The best lattice of one orientation: the row vector along x as short as
// the region lets it be, the second vector at the lowest height for which
// it and its neighbours in the row are all free. Parts per sheet by area.
double LatticeParts(Ring const& ring) {
  ClipperLib::Paths const region = NoFitRegion(ring);
  Gk_Rect box(ring.data(), static_cast<int>(ring.size()));
  double const limit = 2.0 * (box.width() + box.heigh()) + 10.0;
  double const a = FirstFree(region, 1.0, 0.0, limit);
  double bestArea = a * (box.heigh() + kGap);
  for (double shift = 0.0; shift < a; shift += a / 40.0) {
    for (double h = 0.05; h < box.heigh() + kGap; h += 0.05) {
      bool const free = !Blocked(region, shift, h) && !Blocked(region, shift - a, h) &&
                        !Blocked(region, shift + a, h) && !Blocked(region, shift - 2 * a, h) &&
                        !Blocked(region, shift + 2 * a, h);
      if (free) {
        bestArea = std::min(bestArea, a * h);
        break;
      }
    }
  }
  return kSheetW * kSheetH / bestArea;
}

void BM_ComputeArrayPitch2000(benchmark::State& state) {
  Ring const ring = StarPart(2000, 11);
  for (auto _ : state) benchmark::DoNotOptimize(Compact(ring).rows);
}
BENCHMARK(BM_ComputeArrayPitch2000)->Unit(benchmark::kMillisecond);

// Counters: parts per sheet by the compaction and by the lattice (area
// estimate, so an upper bound of what it places), their ratio and the
// smallest clearance of the compaction's copies.
void ReportAgainstLattice(benchmark::State& state, Ring const& ring) {
  Outcome o;
  for (auto _ : state) o = Compact(ring);
  double const parts = static_cast<double>(o.rows) * o.columns;
  double const lattice = LatticeParts(ring);
  state.counters["parts"] = parts;
  state.counters["lattice_parts"] = lattice;
  state.counters["ratio"] = parts / lattice;
  state.counters["min_clearance_mm"] = SmallestClearance(ring, o);
}

void BM_AgainstLattice_Bracket(benchmark::State& state) {
  ReportAgainstLattice(state, Bracket());
}
void BM_AgainstLattice_Triangle(benchmark::State& state) {
  ReportAgainstLattice(state, Triangle());
}
void BM_AgainstLattice_Star(benchmark::State& state) {
  ReportAgainstLattice(state, StarPart(24, 5));
}
BENCHMARK(BM_AgainstLattice_Bracket)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AgainstLattice_Triangle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AgainstLattice_Star)->Unit(benchmark::kMillisecond);

// 200 closed polylines of 12 vertices in a 20 x 10 block: the template.
void AddLayoutTemplate(Dw_Operation& op) {
  for (int n = 0; n < 200; ++n) {
    double const cx = 3.0 * (n % 20), cy = 3.0 * (n / 20);
    Ring ring;
    for (int k = 0; k < 12; ++k) {
      double const a = 2 * std::numbers::pi * k / 12;
      ring.push_back({cx + std::cos(a), cy + std::sin(a), 0.0});
    }
    ring.push_back(ring.front());
    auto* part = new Dw_Lines(static_cast<int>(ring.size()));
    part->init(static_cast<int>(ring.size()), ring.data());
    part->closed(true);
    part->build_draw();
    op.drawing()->add_object(part);
    op.add_entity_to_selection(part, false);
  }
}

// One rebuild as a keystroke makes it: the previous 20,000 clones deleted
// into the undo step, 20,000 new ones made, tagged, placed and recorded.
// The history is emptied between rounds, outside the timing.
void BM_LayoutBuildGrid10x10Of200(benchmark::State& state) {
  HeadlessView host("array_bench");
  platform::SetResourceFolderOverride(QUELMARK_RESOURCES);
  std::string error;
  if (!LoadProgramResources(&error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  host.document().m_tableWidth = 1200;
  host.document().m_tableHeight = 800;
  AddLayoutTemplate(host.op());
  {
    CLayoutDlg dialog(host.document(), host.op());
    if (!dialog.Create(CLayoutDlg::IDD, CWnd::FromHandle(host.wnd()))) {
      state.SkipWithError("no layout dialog");
      return;
    }
    dialog.InitTemplate();
    dialog.SetDlgItemText(1335, "10");  // columns; its change handler builds
    dialog.SetDlgItemText(1336, "10");  // rows
    dialog.BuildGrid();
    for (auto _ : state) {
      dialog.BuildGrid();
      state.PauseTiming();
      host.op().undo_redo()->cmd_list().kill_all_command();
      state.ResumeTiming();
    }
    int clones = 0;
    for (Dw_Object* o = host.op().drawing()->object_list().get_head(); o != nullptr; o = o->next())
      ++clones;
    state.counters["clones"] = clones;
    dialog.DestroyWindow();
  }
  platform::ClearMessageQueue();
  platform::SetResourceFolderOverride({});
}
BENCHMARK(BM_LayoutBuildGrid10x10Of200)->Unit(benchmark::kMillisecond);

}  // namespace
