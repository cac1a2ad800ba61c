// Reading a large DXF drawing: a 1,000,000-entity AC1015 file (a quarter
// each LINE, CIRCLE of radius 3, ARC of radius 2 and closed four-vertex
// LWPOLYLINE, about 150 MB) through the reader alone, through the whole
// import into a drawing, and through dxflib's parser (nothing kept) for
// comparison. Each run reports its processor time and its peak memory
// against the file's size. Beside it, files of one MB that ask for far
// more than their size (records that each make hundreds of points or
// glyphs, blocks of points placed in every cell of a large grid): what
// their import costs before it is refused.
#include <benchmark/benchmark.h>
#include <dxflib/dl_creationadapter.h>
#include <dxflib/dl_dxf.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "cadcore/kernel/drawing.h"
#include "cadcore/kernel/object.h"
#include "cadcore/operation/operation.h"
#include "cnc/base/layer_info.h"
#include "cnc/module/file_module.h"
#include "dxf/dxf_reader.h"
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
      for (int k = 0; k < 4; ++k) w.Real(10, x + (k == 1 || k == 2) * 4), w.Real(20, y + (k >= 2) * 4);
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

std::string Repeated(const std::string& record, int times) {
  std::string out;
  out.reserve(record.size() * static_cast<std::size_t>(times));
  for (int i = 0; i < times; ++i) out += record;
  return out;
}

std::string Entities(const std::string& entities, const std::string& blocks = {}) {
  std::string out;
  if (!blocks.empty()) out += "0\nSECTION\n2\nBLOCKS\n" + blocks + "0\nENDSEC\n";
  return out + "0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n0\nEOF\n";
}

const Hostile kHostile[] = {
    {"3956 texts of 240 characters",
     [] {
       std::string text;
       while (text.size() < 240) text += "THE QUICK BROWN FOX JUMPS OVER A LAZY DOG ";
       text.resize(240);
       return Entities(Repeated("0\nTEXT\n40\n5\n1\n" + text + "\n", 3956));
     },
     true},
    {"58250 circles of radius 1e300",
     [] { return Entities(Repeated("0\nCIRCLE\n40\n1e300\n", 58'250)); }, false},
    {"20000 points placed 707 x 707 times",
     [] {
       return Entities("0\nINSERT\n2\nP\n70\n707\n71\n707\n44\n1\n45\n1\n",
                       "0\nBLOCK\n2\nP\n" + Repeated("0\nPOINT\n10\n1.5\n20\n2.5\n", 20'000) +
                           "0\nENDBLK\n");
     },
     false},
    {"50000 references of their own block scaled to 0, placed 65535 x 5 times",
     [] {
       return Entities("0\nINSERT\n2\nS\n70\n65535\n71\n5\n44\n1\n45\n1\n",
                       "0\nBLOCK\n2\nS\n" + Repeated("0\nINSERT\n2\nS\n41\n0\n", 50'000) +
                           "0\nENDBLK\n");
     },
     false},
};

void BM_RefusedMegabyte(benchmark::State& state) {
  const Hostile& h = kHostile[state.range(0)];
  state.SetLabel(h.name);
  const std::string bytes = h.make();
  const int users = m_iUserCount;
  m_iUserCount = 13;
  auto op = std::make_unique<Dw_Operation>();
  op->init(nullptr, "dxf bench");
  double peak_mb = 0;
  for (auto _ : state) {
    const test_support::ChildRun run = test_support::RunInChild(
        [&] {
          CFileModule module;
          module.m_vLayInfo.resize(kLayerCount);
          module.m_pOperation = op.get();
          bool abort = false;
          module.ReadDxfBytes(bytes, abort, false, h.texts);
          return module.m_report.outcome == ReadOutcome::kLimitExceeded;
        },
        {600.0, 0});
    if (!run.finished || !run.answer) {
      state.SkipWithError("the file was not refused");
      break;
    }
    state.SetIterationTime(run.cpu_seconds);
    peak_mb = std::max(peak_mb, static_cast<double>(run.peak_growth_kib) * 1024.0 / 1e6);
  }
  state.counters["file_MB"] = static_cast<double>(bytes.size()) / 1e6;
  state.counters["peak_MB"] = peak_mb;
  op.reset();
  m_iUserCount = users;
}
BENCHMARK(BM_RefusedMegabyte)
    ->DenseRange(0, static_cast<int>(std::size(kHostile)) - 1)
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
