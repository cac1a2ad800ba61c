// The whole road of a large job with the program's default settings: a DXF
// of N closed four-vertex parts is imported (closing and smoothing on, the
// short-line filter off, as shipped), put in cutting order, built on the
// S-curve road, estimated and made into a job file (centred on the table
// as the program does by default). dxflib's parse of the
// same file runs beside it for scale; "per_parse" divides by that parse's
// time of the same run. "drawing_hash" (every point of every entity) and
// "job_hash" (the job file's bytes) tell whether a change kept the results.
#include <benchmark/benchmark.h>
#include <dxflib/dl_creationadapter.h>
#include <dxflib/dl_dxf.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "bare_view.h"
#include "cadcore/api/make_entities.h"
#include "cadcore/curves/geom.h"
#include "cadcore/curves/lines.h"
#include "cadcore/api/list_transforms.h"
#include "cadcore/kernel/entity_extents.h"
#include "geomkit/values/transform.h"
#include "cadcore/kernel/drawing.h"
#include "cadcore/kernel/object.h"
#include "cadcore/kernel/object_list.h"
#include "cadcore/operation/operation.h"
#include "cnc/base/layer_info.h"
#include "job_drawing.h"
#include "jobstream/builder/job_builder.h"
#include "jobstream/context/job_context.h"
#include "jobstream/jobfile/job_file.h"
#include "pathprep/pathorder/contour_nest.h"
#include "pathprep/pathorder/path_order.h"
#include "platform/files/files.h"
#include "platform/window/window.h"
#include "shell/document/document.h"
#include "shell/document/import_cleanup.h"
#include "shell/state/app_state.h"
#include "shell/state/view_interface.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kTable = 2000.0;  // mm, square

// The program's view centres an import on the table, unrecorded, as there:
// by the extents the import measured while it selected its entities.
class CentringView : public BareView {
 public:
  void CenterOnTable(bool record) override {
    Gk_Rect extents;
    Gk_Rect overall;
    if (api_dw_get_entity_list_rect(Operation().selection(), extents, overall))
      CenterSelectionOnTable(record, extents);
  }
  void CenterSelectionOnTable(bool, const Gk_Rect& extents) override {
    Dw_Operation& op = Operation();
    const Gk_Pt table(kTable / 2, kTable / 2, 0);
    const Gk_Tran t = translate_transf(table - extents.center());
    for (Gk_Void_Node* n = op.selection().head(); n != nullptr; n = n->next()) {
      auto* e = static_cast<Dw_Drawable*>(n->entity());
      e->translate(t, 1);
      e->build_draw();
    }
  }
};

// The ordering's view of the program: the layers in use, a 2 m table.
class OrderSource : public PathOrderSource {
 public:
  int UsedLayerCount() override { return static_cast<int>(layers.size()); }
  OrderUsedLayer UsedLayerAt(int j) override { return {layers[static_cast<std::size_t>(j)], false}; }
  bool LayerRecord(int index, bool, OrderLayer& out) override {
    out = {index, kLayerModeCut, 1, 0};
    return true;
  }
  void TableSize(double& w, double& h) override { w = h = kTable; }
  bool ContinuousCut() override { return false; }
  PathSortParam const& GlobalOptions() override { return options; }
  std::vector<Dw_Group*>& JobRecords() override { return records; }
  std::vector<std::unique_ptr<CContourNest>>& LayerNests() override { return nests; }
  bool& ReclassifyFlag() override { return reclassify; }
  void DrawingEntities(std::vector<Dw_Drawable*>& out) override { out = entities; }
  void ShowMessage(int) override {}

  std::vector<int> layers;
  PathSortParam options;
  std::vector<Dw_Group*> records;
  std::vector<std::unique_ptr<CContourNest>> nests;
  bool reclassify = true;
  std::vector<Dw_Drawable*> entities;
};

// FNV-1a over bytes, folded to 32 bits so that a counter holds it exactly.
struct Hash {
  std::uint64_t h = 1469598103934665603ull;
  void add(const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  }
  double value() const { return static_cast<double>(static_cast<std::uint32_t>(h ^ (h >> 32))); }
};

struct Road {
  explicit Road(int parts)
      : folder(fs::temp_directory_path() /
               ("whole_road_bench_" + std::to_string(getpid()) + "_" + std::to_string(parts))) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    platform::SetProgramFolderOverride(folder);
    m_iUserCount = 13;
    window = platform::CreateHeadlessWindow(800, 600);
    view.Create(window);
    state.m_pView = &view;
    doc = std::make_unique<CQuelmarkDoc>(state);
    // The shipped defaults of the import.
    state.m_iClose = 1;
    state.m_dCloseLen = 0.2;
    state.m_bDstGuanghua = true;
    state.m_bFilterLine = false;
    state.m_iCenter = 1;
    std::ofstream out(Drawing(), std::ios::binary);
    out << "0\nSECTION\n2\nENTITIES\n";
    const int columns = 400;
    for (int i = 0; i < parts; ++i) {
      const double x = (i % columns) * 3.0;
      const double y = (i / columns) * 3.0;
      out << "0\nLWPOLYLINE\n8\n0\n90\n4\n70\n1\n10\n" << x << "\n20\n" << y << "\n10\n" << x + 2
          << "\n20\n" << y << "\n10\n" << x + 2 << "\n20\n" << y + 2 << "\n10\n" << x << "\n20\n"
          << y + 2 << "\n";
    }
    out << "0\nENDSEC\n0\nEOF\n";
  }
  ~Road() {
    doc.reset();
    state.m_pView = nullptr;
    platform::SetProgramFolderOverride({});
    fs::remove_all(folder);
  }
  std::string Drawing() const { return (folder / "parts.dxf").string(); }

  fs::path folder;
  HWND window = nullptr;
  CentringView view;
  CAppState state;
  std::unique_ptr<CQuelmarkDoc> doc;
};

double DxflibParseSeconds(const std::string& path) {
  const auto t0 = Clock::now();
  DL_CreationAdapter nothing;
  DL_Dxf dxf;
  dxf.in(path, &nothing);
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

double DrawingHash(Dw_Object_List& list) {
  Hash hash;
  for (Dw_Object* o = list.get_head(); o != nullptr; o = o->next()) {
    const int id = o->object_id();
    hash.add(&id, sizeof id);
    if (auto* g = dynamic_cast<Dw_Geom*>(o)) {
      const Gk_Pt_Set& set = g->segment_set();
      hash.add(set.points(), sizeof(Gk_Pt) * static_cast<std::size_t>(set.count()));
    }
  }
  return hash.value();
}

void BM_WholeRoad(benchmark::State& s) {
  const int parts = static_cast<int>(s.range(0));
  // Made and freed inside the run: the program folder it overrides is a
  // static that would be gone before a static road.
  Road road(parts);
  Dw_Operation& op = road.view.Operation();
  double import_s = 0, order_s = 0, build_s = 0, file_s = 0, parse_s = 0;
  double drawing_hash = 0, job_hash = 0, entities = 0, job_bytes = 0, ordered = 0;
  for (auto _ : s) {
    s.PauseTiming();
    road.doc->OnNewDocument();
    parse_s += DxflibParseSeconds(road.Drawing());
    s.ResumeTiming();
    const auto t0 = Clock::now();
    road.doc->ImportFile(road.Drawing());
    const auto t1 = Clock::now();

    CFileModule layers;
    FillCutLayers(layers, 1);
    OrderSource source;
    std::set<int> used;
    for (Dw_Object* o = op.drawing()->object_list().get_head(); o != nullptr; o = o->next()) {
      auto* e = static_cast<Dw_Drawable*>(o);
      source.entities.push_back(e);
      used.insert(e->GetColor());
    }
    for (int layer : used) {
      source.layers.push_back(layer);
      layers.m_vUsedLay.emplace_back(layer, kLayerModeCut, true);
    }
    CPathOrder order(&source);
    order.ClassifyContours();
    for (Dw_Drawable* e : source.entities) order.m_input.add(e);
    order.SetParam(source.options);
    order.OrderEntities(&order.m_input);
    order.CollectOutput();
    JobContext ctx;
    for (Gk_Void_Node* n = order.m_output.head(); n != nullptr; n = n->next())
      ctx.ordered->push_back(static_cast<Dw_Drawable*>(n->entity()));
    const auto t2 = Clock::now();

    ctx.layers = &layers;
    ctx.drawing = &op.drawing()->object_list();
    ctx.settings.table_width = kTable;
    ctx.settings.table_height = kTable;
    ctx.settings.resolution = 3;
    ctx.settings.new_protocol = true;
    ShippedPlannerSettings(ctx);
    if (BuildJobStream(ctx) != 1) s.SkipWithError("the build was refused");
    double on = 0, off = 0;
    RecordJobEstimate(ctx, on, off);
    const auto t3 = Clock::now();
    const std::vector<std::uint8_t> file = MakeJobFile(ctx);
    const auto t4 = Clock::now();
    if (file.empty()) s.SkipWithError("no job file");

    s.PauseTiming();
    import_s += std::chrono::duration<double>(t1 - t0).count();
    order_s += std::chrono::duration<double>(t2 - t1).count();
    build_s += std::chrono::duration<double>(t3 - t2).count();
    file_s += std::chrono::duration<double>(t4 - t3).count();
    entities = static_cast<double>(source.entities.size());
    ordered = static_cast<double>(ctx.ordered->size());
    job_bytes = static_cast<double>(file.size());
    drawing_hash = DrawingHash(op.drawing()->object_list());
    Hash jh;
    jh.add(file.data(), file.size());
    job_hash = jh.value();
    s.ResumeTiming();
  }
  const auto n = static_cast<double>(s.iterations());
  const double road_s = (import_s + order_s + build_s + file_s) / n;
  s.counters["import_s"] = import_s / n;
  s.counters["order_s"] = order_s / n;
  s.counters["build_estimate_s"] = build_s / n;
  s.counters["jobfile_s"] = file_s / n;
  s.counters["dxflib_parse_s"] = parse_s / n;
  s.counters["per_parse"] = road_s / (parse_s / n);
  s.counters["file_MB"] = static_cast<double>(fs::file_size(road.Drawing())) / 1e6;
  s.counters["entities"] = entities;
  s.counters["ordered"] = ordered;
  s.counters["job_bytes"] = job_bytes;
  s.counters["drawing_hash"] = drawing_hash;
  s.counters["job_hash"] = job_hash;
}
BENCHMARK(BM_WholeRoad)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(2);

// The import's default clean-up alone (closing, then smoothing) on the
// parts as the DXF reader brings them: closed five-point polylines.
void BM_DefaultCleanUp(benchmark::State& s) {
  const int parts = static_cast<int>(s.range(0));
  m_iUserCount = 13;
  CFileModule module;
  ImportCleanup steps;
  steps.close = true;
  steps.smooth = true;
  std::size_t left = 0;
  for (auto _ : s) {
    s.PauseTiming();
    std::vector<Dw_Drawable*> geometry;
    geometry.reserve(static_cast<std::size_t>(parts));
    for (int i = 0; i < parts; ++i) {
      const double x = (i % 400) * 3.0;
      const double y = (i / 400) * 3.0;
      Gk_Pt pts[5] = {{x, y, 0}, {x + 2, y, 0}, {x + 2, y + 2, 0}, {x, y + 2, 0}, {x, y, 0}};
      Dw_Lines* e = nullptr;
      api_dw_make_lines(e, pts, 5);
      e->build_draw();
      geometry.push_back(e);
    }
    s.ResumeTiming();
    CleanUpImportedGeometry(module, geometry, steps);
    s.PauseTiming();
    left = geometry.size();
    for (Dw_Drawable* e : geometry) delete e;
    s.ResumeTiming();
  }
  s.counters["left"] = static_cast<double>(left);
}
BENCHMARK(BM_DefaultCleanUp)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
