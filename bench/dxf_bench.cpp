// Reading a large DXF drawing: a 1,000,000-entity AC1015 file (a quarter
// each LINE, CIRCLE of radius 3, ARC of radius 2 and closed four-vertex
// LWPOLYLINE, about 150 MB) through the reader alone, through the whole
// import into a drawing, and through dxflib's parser (nothing kept) for
// comparison. Each run reports its processor time and its peak memory
// against the file's size. Beside it, files of one MB that ask for far
// more than their size (records that each make hundreds of points or
// glyphs, blocks of points placed in every cell of a large grid): what
// their import costs before it is refused. Then block references walked
// (what placing costs for each visit it counts, whether the cells make
// anything or not), and files of a megabyte as dense as a workshop's
// drawings get beside a polyline of one long arc a vertex: what each costs,
// imported or refused.
#include <benchmark/benchmark.h>
#include <dxflib/dl_creationadapter.h>
#include <dxflib/dl_dxf.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "cadcore/kernel/drawing.h"
#include "cadcore/kernel/object.h"
#include "cadcore/operation/operation.h"
#include "cnc/base/layer_info.h"
#include "cnc/cleanup/cleanup_budget.h"
#include "cnc/module/file_module.h"
#include "dxf/dxf_insert_expansion.h"
#include "dxf/dxf_insert_ref.h"
#include "dxf/dxf_limits.h"
#include "dxf/dxf_reader.h"
#include "dxf_generated_drawings.h"
#include "shell/document/import_cleanup.h"
#include "test_support/child_run.h"

namespace {

constexpr int kEntities = 1'000'000;

class Writer {
 public:
  explicit Writer(std::ofstream& out) : out_(out) {}
  void Pair(int code, const std::string& value) { out_ << code << '\n' << value << '\n'; }
  void Real(int code, double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", value);
    Pair(code, text);
  }
  void Entity(const char* type, const char* subclass) {
    Pair(0, type);
    char handle[20];
    std::snprintf(handle, sizeof handle, "%X", next_handle_++);
    Pair(5, handle);
    Pair(330, "1F");
    Pair(100, "AcDbEntity");
    Pair(8, "0");
    Pair(100, subclass);
  }

 private:
  std::ofstream& out_;
  unsigned next_handle_ = 0x100;
};

void WriteEntity(Writer& w, int i) {
  const double x = (i % 1000) * 10.0;
  const double y = (i / 1000) * 10.0;
  switch (i % 4) {
    case 0:
      w.Entity("LINE", "AcDbLine");
      w.Real(10, x), w.Real(20, y), w.Real(30, 0);
      w.Real(11, x + 5), w.Real(21, y + 5), w.Real(31, 0);
      break;
    case 1:
      w.Entity("CIRCLE", "AcDbCircle");
      w.Real(10, x), w.Real(20, y), w.Real(30, 0), w.Real(40, 3);
      break;
    case 2:
      w.Entity("ARC", "AcDbCircle");
      w.Real(10, x), w.Real(20, y), w.Real(30, 0), w.Real(40, 2);
      w.Pair(100, "AcDbArc");
      w.Real(50, 15), w.Real(51, 200);
      break;
    default:
      w.Entity("LWPOLYLINE", "AcDbPolyline");
      w.Pair(90, "4"), w.Pair(70, "1"), w.Real(43, 0);
      for (int k = 0; k < 4; ++k)
        w.Real(10, x + (k == 1 || k == 2) * 4), w.Real(20, y + (k >= 2) * 4);
      break;
  }
}

// The file, written once per run of the program and removed at its end.
class BenchFile {
 public:
  BenchFile()
      : path_(std::filesystem::temp_directory_path() /
              ("quelmark_dxf_bench_" + std::to_string(getpid()) + ".dxf")) {
    std::ofstream out(path_, std::ios::binary);
    Writer w(out);
    w.Pair(0, "SECTION"), w.Pair(2, "HEADER"), w.Pair(9, "$ACADVER"), w.Pair(1, "AC1015");
    w.Pair(9, "$DWGCODEPAGE"), w.Pair(3, "ANSI_1252"), w.Pair(0, "ENDSEC");
    w.Pair(0, "SECTION"), w.Pair(2, "ENTITIES");
    for (int i = 0; i < kEntities; ++i) WriteEntity(w, i);
    w.Pair(0, "ENDSEC"), w.Pair(0, "EOF");
  }
  ~BenchFile() { std::filesystem::remove(path_); }
  const std::filesystem::path& path() const { return path_; }
  double megabytes() const { return std::filesystem::file_size(path_) / 1e6; }

 private:
  std::filesystem::path path_;
};

const BenchFile& File() {
  static BenchFile file;
  return file;
}

// Each run happens in a forked child, so that only what the run itself
// holds counts towards its peak and nothing a run leaves in the heap slows
// the next one. The time is the child's processor time: other work on the
// machine does not lengthen it.
void RunMeasured(benchmark::State& state, const std::function<bool()>& work) {
  double peak_mb = 0;
  for (auto _ : state) {
    const test_support::ChildRun run = test_support::RunInChild(work, {600.0, 0});
    if (!run.finished || !run.answer) {
      state.SkipWithError("the run failed");
      return;
    }
    state.SetIterationTime(run.cpu_seconds);
    peak_mb = std::max(peak_mb, static_cast<double>(run.peak_growth_kib) * 1024.0 / 1e6);
  }
  state.counters["file_MB"] = File().megabytes();
  state.counters["peak_MB"] = peak_mb;
  state.counters["peak_per_file"] = peak_mb / File().megabytes();
  state.SetItemsProcessed(state.iterations() * kEntities);
}

void BM_DxfReaderAlone(benchmark::State& state) {
  const auto& path = File().path();
  RunMeasured(state, [&] {
    DxfReader reader;
    bool abort = false;
    return reader.Read(path, abort, true);
  });
}
BENCHMARK(BM_DxfReaderAlone)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// The import as the program runs it: into an empty drawing, curves made
// polylines on their layers and selected.
void BM_ReadDxfIntoDrawing(benchmark::State& state) {
  const auto& path = File().path();
  const int users = m_iUserCount;
  m_iUserCount = 13;
  auto op = std::make_unique<Dw_Operation>();
  op->init(nullptr, "dxf bench");
  RunMeasured(state, [&] {
    CFileModule module;
    module.m_vLayInfo.resize(kLayerCount);
    module.m_pOperation = op.get();
    bool abort = false;
    module.ReadDxf(path, abort, false, true);
    return module.m_report.ok() && op->selection().count() == kEntities;
  });
  op.reset();
  m_iUserCount = users;
}
BENCHMARK(BM_ReadDxfIntoDrawing)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// The files of one MB: the content of each, and what refuses it.
struct Hostile {
  const char* name;
  std::string (*make)();
  bool texts;
};

using dxf_drawings::Compact;
using dxf_drawings::Repeated;

const Hostile kHostile[] = {
    {"3956 texts of 240 characters",
     [] {
       std::string text;
       while (text.size() < 240) text += "THE QUICK BROWN FOX JUMPS OVER A LAZY DOG ";
       text.resize(240);
       return Compact(Repeated("0\nTEXT\n40\n5\n1\n" + text + "\n", 3956));
     },
     true},
    {"58250 circles of radius 1e300",
     [] { return Compact(Repeated("0\nCIRCLE\n40\n1e300\n", 58'250)); }, false},
    {"20000 points placed 707 x 707 times",
     [] {
       return Compact(
           "0\nINSERT\n2\nP\n70\n707\n71\n707\n44\n1\n45\n1\n",
           "0\nBLOCK\n2\nP\n" + Repeated("0\nPOINT\n10\n1.5\n20\n2.5\n", 20'000) + "0\nENDBLK\n");
     },
     false},
    {"50000 references of their own block scaled to 0, placed 65535 x 5 times",
     [] {
       return Compact(
           "0\nINSERT\n2\nS\n70\n65535\n71\n5\n44\n1\n45\n1\n",
           "0\nBLOCK\n2\nS\n" + Repeated("0\nINSERT\n2\nS\n41\n0\n", 50'000) + "0\nENDBLK\n");
     },
     false},
};

// A benchmark run for every case of a table of `cases`, each timed by the
// child's processor time.
template <std::size_t cases>
void OverTable(benchmark::internal::Benchmark* b) {
  b->DenseRange(0, static_cast<int>(cases) - 1)
      ->Unit(benchmark::kMillisecond)
      ->UseManualTime()
      ->Iterations(3);
}

// Imports `bytes` in a forked child, once an iteration; `ended` says whether
// the import ended as the benchmark expects. Reports the file's size and
// the child's peak, and answers the mean processor time of an import.
double ImportMeasured(benchmark::State& state, const std::string& bytes, bool texts,
                      const std::function<bool(CFileModule&, Dw_Operation&)>& ended) {
  const int users = m_iUserCount;
  m_iUserCount = 13;
  auto op = std::make_unique<Dw_Operation>();
  op->init(nullptr, "dxf bench");
  double peak_mb = 0;
  double seconds = 0;
  int runs = 0;
  for (auto _ : state) {
    const test_support::ChildRun run = test_support::RunInChild(
        [&] {
          CFileModule module;
          module.m_vLayInfo.resize(kLayerCount);
          module.m_pOperation = op.get();
          bool abort = false;
          module.ReadDxfBytes(bytes, abort, false, texts);
          return ended(module, *op);
        },
        {600.0, 0});
    if (!run.finished || !run.answer) {
      state.SkipWithError("the import did not end as expected");
      break;
    }
    state.SetIterationTime(run.cpu_seconds);
    seconds += run.cpu_seconds;
    ++runs;
    peak_mb = std::max(peak_mb, static_cast<double>(run.peak_growth_kib) * 1024.0 / 1e6);
  }
  state.counters["file_MB"] = static_cast<double>(bytes.size()) / 1e6;
  state.counters["peak_MB"] = peak_mb;
  op.reset();
  m_iUserCount = users;
  return runs > 0 ? seconds / runs : 0.0;
}

bool Refused(const CFileModule& module, Dw_Operation&) {
  return module.m_report.outcome == ReadOutcome::kLimitExceeded;
}

void BM_RefusedMegabyte(benchmark::State& state) {
  const Hostile& h = kHostile[state.range(0)];
  state.SetLabel(h.name);
  ImportMeasured(state, h.make(), h.texts, Refused);
}
BENCHMARK(BM_RefusedMegabyte)->Apply(OverTable<std::size(kHostile)>);

// Block references of every kind of cost: cells that make nothing (an
// empty block, references to one, points), and a nest that makes parts.
// The counters: the visits the plan counts for the file (a cell and a
// reference at kDxfCellVisits each, any other entity one) and the time of
// each, which stays about the same whatever the visits are spent on when
// kDxfCellVisits weighs a transform right. The first is refused unwalked.
struct Walk {
  const char* name;
  std::string (*make)();
};

const Walk kWalks[] = {
    {"80 references to an empty block, placed 330 x 300 times",
     [] { return dxf_drawings::EmptyReferencesOnAGrid(80, 330, 300); }},
    {"80 references to an empty block, placed 50 x 30 times",
     [] { return dxf_drawings::EmptyReferencesOnAGrid(80, 50, 30); }},
    {"an empty block placed 1000 x 1000 times",
     [] {
       return Compact("0\nINSERT\n2\nE\n70\n1000\n71\n1000\n44\n1\n45\n1\n",
                      "0\nBLOCK\n2\nE\n0\nENDBLK\n");
     }},
    {"20000 points placed 70 x 70 times",
     [] {
       return Compact(
           "0\nINSERT\n2\nP\n70\n70\n71\n70\n44\n1\n45\n1\n",
           "0\nBLOCK\n2\nP\n" + Repeated("0\nPOINT\n10\n1.5\n20\n2.5\n", 20'000) + "0\nENDBLK\n");
     }},
    {"a part of 60 curves placed 500 times", [] { return dxf_drawings::NestOfParts(60, 500); }},
};

std::size_t PlannedVisits(const std::string& bytes) {
  DxfReader reader;
  bool abort = false;
  if (!reader.ReadBytes(bytes, abort, false)) return 0;
  const std::vector<Dw_Insert*> references(reader.top_level_inserts().begin(),
                                           reader.top_level_inserts().end());
  DxfInsertExpansion expansion(abort, false, ImportBudget{~std::size_t{0}, ~std::size_t{0}},
                               ~std::size_t{0});
  expansion.Plan(references);
  return expansion.planned_visits();
}

void BM_DxfReferenceWalk(benchmark::State& state) {
  const Walk& w = kWalks[state.range(0)];
  state.SetLabel(w.name);
  const std::string bytes = w.make();
  const std::size_t visits = PlannedVisits(bytes);
  const bool refused = visits > DxfVisitBudget(bytes.size());
  const double seconds =
      ImportMeasured(state, bytes, false, [refused](const CFileModule& module, Dw_Operation& op) {
        return refused ? Refused(module, op) : module.m_report.ok();
      });
  state.counters["visits_M"] = static_cast<double>(visits) / 1e6;
  state.counters["visit_budget_M"] = static_cast<double>(DxfVisitBudget(bytes.size())) / 1e6;
  if (!refused && visits > 0)
    state.counters["ns_per_visit"] = seconds * 1e9 / static_cast<double>(visits);
}
BENCHMARK(BM_DxfReferenceWalk)->Apply(OverTable<std::size(kWalks)>);

// Files of about a megabyte as dense as a workshop's drawings get, each
// imported whole (the yardstick of what any file of its size may cost: a
// plate of holes that make the most points a circle makes, cable labels
// read as text, the scalloped edge of a panel whose every arc makes 200
// points), and a polyline whose every 11 bytes start a long arc, refused
// once it has made what a file of its size may make.
struct Dense {
  const char* name;
  std::string (*make)();
  bool texts;
  bool refused;
};

const Dense kDense[] = {
    {"13900 holes of 60 mm", [] { return dxf_drawings::PlateOfHoles(13'900); }, false, false},
    {"9000 cable labels", [] { return dxf_drawings::CableLabels(9'000); }, true, false},
    {"an edge of 25000 half circles", [] { return dxf_drawings::ScallopedEdge(25'000); }, false,
     false},
    {"86000 vertices of bulge 1, 99 apart", [] { return dxf_drawings::BulgedZigzag(86'000); },
     false, true},
};

void BM_DxfDenseMegabyte(benchmark::State& state) {
  const Dense& d = kDense[state.range(0)];
  state.SetLabel(d.name);
  const std::string bytes = d.make();
  ImportMeasured(state, bytes, d.texts, [&d](const CFileModule& module, Dw_Operation& op) {
    if (d.refused) return Refused(module, op);
    return module.m_report.ok() && op.drawing()->object_list().count() > 0;
  });
  state.counters["point_budget_M"] = static_cast<double>(DxfMadeBudget(bytes.size()).points) / 1e6;
}
BENCHMARK(BM_DxfDenseMegabyte)->Apply(OverTable<std::size(kDense)>);

// Files under a megabyte that each make one large thing: a polyline
// whose every vertex starts a long arc (the LWPOLYLINE as 11 bytes a
// vertex, the POLYLINE as a VERTEX record each), a plate of holes defined
// as a block and placed once (and the same holes at the top level),
// multi-line texts of Chinese characters a kilometre high in the big font
// and in a TrueType face, refused once they pass what the file may make,
// fewer of them, imported, a spline through 80,000 fit points, fitted
// in pieces, the dense drawings of a megabyte above, for what the
// clean-up makes of the densest ordinary drawings, and files whose pieces
// the clean-up's closing would copy whole (closed where they lie, or
// chained end to end) or look up by the hundred thousand (strokes placed
// on a grid), and files at both the entities and the points a file may
// make: half a million polylines of a few points from a block placed on a
// grid, whose objects hold more than their points, and the same beside
// texts the reader holds until they are converted, and splines of many
// knots whose points lie far apart, which smoothing makes most of what the
// allowance holds from. The document hands the
// entities read over to the drawing as they are: the peak is what the
// import holds. The second argument 1 runs the clean-up
// the document's import runs as shipped (closing, then smoothing, which makes several points of
// each point of a curve whose points lie more than half a unit apart) on what was imported.
struct Large {
  const char* name;
  std::string (*make)();
  bool texts;
};

const Large kLarge[] = {
    {"an LWPOLYLINE of 70300 vertices of bulge 1",
     [] { return dxf_drawings::BulgedZigzag(70'300); }, false},
    {"a POLYLINE of 30000 VERTEX records of bulge 1",
     [] { return dxf_drawings::BulgedVertices(30'000); }, false},
    {"a block of 17400 holes of 60 mm placed once",
     [] { return dxf_drawings::BlockOfHoles(17'400); }, false},
    {"the same 17400 holes at the top level", [] { return dxf_drawings::PlateOfHoles(17'400); },
     false},
    {"60 MTEXT records of 5000 Chinese characters 1e6 high",
     [] { return dxf_drawings::TallChineseText(60, 5'000, 1e6); }, true},
    {"the same in the TrueType face SimSun",
     [] { return dxf_drawings::TallChineseText(60, 5'000, 1e6, "SimSun"); }, true},
    {"60 MTEXT records of 2000 Chinese characters 1e6 high",
     [] { return dxf_drawings::TallChineseText(60, 2'000, 1e6); }, true},
    {"a SPLINE through 80000 fit points", [] { return dxf_drawings::FitSpline(80'000); }, false},
    {"13900 holes of 60 mm", [] { return dxf_drawings::PlateOfHoles(13'900); }, false},
    {"9000 cable labels", [] { return dxf_drawings::CableLabels(9'000); }, true},
    {"an edge of 25000 half circles", [] { return dxf_drawings::ScallopedEdge(25'000); }, false},
    {"100 LWPOLYLINEs of 701 vertices of bulge 1, each closed",
     [] { return dxf_drawings::BulgedZigzagPieces(100, 701); }, false},
    {"45 LWPOLYLINEs of 1000 vertices of bulge 1 end to end",
     [] { return dxf_drawings::ArcsEndToEnd(45, 1000); }, false},
    {"a block of 100 strokes placed 70 x 70 times",
     [] { return dxf_drawings::StrokesPlaced(100, 70, 70); }, false},
    {"a block of 100 polylines of 28 points placed 100 x 50 times",
     [] { return dxf_drawings::PolylinesPlaced(100, 28, 100, 50); }, false},
    {"the same beside 60 MTEXT records of 2000 Chinese characters 1e6 high",
     [] {
       using namespace dxf_drawings;
       return ChineseTextHead() + Compact(Repeated(ChineseMtext(2'000, 1e6), 60) +
                                              PolylineGrid(100, 50),
                                          PolylineBlock(100, 28));
     },
     true},
    {"20000 half circles, the same LWPOLYLINE each, closing into 10000 contours",
     [] { return dxf_drawings::HalfCircles(20'000); }, false},
    {"16000 such half circles", [] { return dxf_drawings::HalfCircles(16'000); }, false},
    {"29000 such half circles", [] { return dxf_drawings::HalfCircles(29'000); }, false},
    {"20000 LWPOLYLINEs of 3 vertices of bulge 1, each closed",
     [] { return dxf_drawings::BulgedZigzagPieces(20'000, 3); }, false},
    {"814 cubic SPLINEs of 40 control points zigzagging 1e6 apart, joined two by two",
     [] { return dxf_drawings::ZigzagSplines(814, 40); }, false},
};

// The clean-up the document's import runs on what a read brought, with the
// options as shipped and the allowance of a file of `bytes`: the entities
// out of the drawing, closed and smoothed, and back. False when the
// clean-up stopped at its allowance.
bool CleanUpAsShipped(CFileModule& module, Dw_Operation& op, std::size_t bytes,
                      bool filter = false) {
  Dw_Object_List& entities = op.drawing()->object_list();
  op.clear_selectlist(false);
  g_temp_list.clear();
  std::vector<Dw_Drawable*> geometry;
  while (Dw_Object* o = entities.get_head()) {
    entities.remove(o);
    geometry.push_back(static_cast<Dw_Drawable*>(o));
  }
  ImportCleanup steps;
  steps.filter = filter;
  steps.close = true;
  steps.smooth = true;
  steps.allowance = cleanup::CleanupAllowanceFor(bytes);
  const bool whole = CleanUpImportedGeometry(module, geometry, steps) == CleanupEnd::kWhole;
  for (Dw_Drawable* e : geometry) op.drawing()->add_object(e);
  return whole;
}

void BM_DxfLargeEntity(benchmark::State& state) {
  const Large& l = kLarge[state.range(0)];
  const bool cleaned = state.range(1) != 0;
  state.SetLabel(std::string(l.name) + (cleaned ? ", cleaned up as shipped" : ""));
  const std::string bytes = l.make();
  // A clean-up that stops at its allowance says so in the run's output.
  ImportMeasured(state, bytes, l.texts, [cleaned, &bytes](CFileModule& module, Dw_Operation& op) {
    if (cleaned && module.m_report.ok() && !CleanUpAsShipped(module, op, bytes.size()))
      std::fputs("the clean-up stopped at its allowance\n", stderr);
    return true;
  });
}
BENCHMARK(BM_DxfLargeEntity)
    ->ArgsProduct({benchmark::CreateDenseRange(0, std::size(kLarge) - 1, 1), {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

// The filter of repeated lines, off as shipped, asked for on top of the
// clean-up as shipped: lines drawn from one origin (a file of a megabyte),
// each once and each twice over, which the filter's searches meet at every
// line.
void BM_DxfFilterOfRepeatedLines(benchmark::State& state) {
  const int copies = static_cast<int>(state.range(0));
  state.SetLabel("42000 LINEs from one origin" +
                 std::string(copies > 1 ? ", each drawn twice" : "") +
                 ", filtered and cleaned up as shipped");
  const std::string bytes = dxf_drawings::LinesFromOneOrigin(42'000, copies);
  ImportMeasured(state, bytes, false, [&bytes](CFileModule& module, Dw_Operation& op) {
    return module.m_report.ok() && CleanUpAsShipped(module, op, bytes.size(), true);
  });
}
BENCHMARK(BM_DxfFilterOfRepeatedLines)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

// dxflib's parser with a creation interface that keeps nothing.
void BM_DxflibParseOnly(benchmark::State& state) {
  const std::string path = File().path().string();
  RunMeasured(state, [&] {
    DL_CreationAdapter nothing;
    DL_Dxf dxf;
    return dxf.in(path, &nothing);
  });
}
BENCHMARK(BM_DxflibParseOnly)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace
