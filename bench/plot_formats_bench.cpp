// Import speed of the plotter, embroidery and PDF-based Illustrator readers
// on large inputs: a 20 MB HPGL file of 10,000 pen-down runs, one whose last
// 10 MB are a single unterminated pen-down list, a 1,000,000-stitch DST file
// and a PDF-based file whose private data inflate to 100 MB.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <memory>
#include <random>
#include <string>

#include "cadcore/kernel/drawing.h"
#include "cadcore/kernel/object.h"
#include "cadcore/operation/operation.h"
#include "cnc/module/file_module.h"
#include "dst_encoder.h"

namespace {

// A module with a context on an empty drawing, for one read.
struct ReadContext {
  // The operation is created and initialised before the module is pointed at it.
  ReadContext() {
    m_iUserCount = 13;
    operation = std::make_unique<Dw_Operation>();
    operation->init(nullptr, "bench");
    module.m_pOperation = operation.get();
    module.SetPltUnit(1016);
  }
  ~ReadContext() {
    operation.reset();
    // Clears the global g_temp_list, so one read's leftovers don't carry into the next context.
    g_temp_list.clear();
  }
  CFileModule module;
  std::unique_ptr<Dw_Operation> operation;
  bool abort = false;
};

// "PD" followed by `pairs` coordinate pairs of a random walk.
std::string PenDownList(std::mt19937& rng, long pairs, bool terminated) {
  // Output looks like "PD12,5,300,7;\n" for two pairs: pairs joined by commas with no trailing
  // comma, and ";\n" only when terminated.
  std::uniform_int_distribution<int> coord(0, 40000);
  std::string s = "PD";
  for (long i = 0; i < pairs; ++i) {
    s += std::to_string(coord(rng));
    s += ',';
    s += std::to_string(coord(rng));
    if (i + 1 < pairs) s += ',';
  }
  if (terminated) s += ";\n";
  return s;
}

const std::string& RunsFile() {
  static const std::string file = [] {
    std::mt19937 rng(7);
    std::string f = "IN;SP1;";
    while (f.size() < (20u << 20)) f += "PU0,0;" + PenDownList(rng, 185, true);
    return f;
  }();
  return file;
}

const std::string& UnterminatedFile() {
  static const std::string file = [] {
    std::mt19937 rng(8);
    std::string f = "IN;SP2;";
    while (f.size() < (10u << 20)) f += "PU0,0;" + PenDownList(rng, 90, true);
    // 900,000 pairs of up to five-digit numbers with separators come to about 10 MB, and the
    // reader meets the end of the file inside this list.
    f += "PU0,0;" + PenDownList(rng, 900000, false);  // about 10 MB, no ";"
    return f;
  }();
  return file;
}

void ReadHpgl(benchmark::State& state, const std::string& file) {
  for (auto _ : state) {
    state.PauseTiming();
    // The context is built and destroyed with the timer paused, so only the read itself is
    // measured.
    auto context = std::make_unique<ReadContext>();
    state.ResumeTiming();
    benchmark::DoNotOptimize(context->module.ReadPltData(file, context->abort, false));
    state.PauseTiming();
    context.reset();
    state.ResumeTiming();
  }
  // Throughput counts the whole file once per iteration.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}

void BM_HpglTenThousandRuns(benchmark::State& state) {
  ReadHpgl(state, RunsFile());
}
BENCHMARK(BM_HpglTenThousandRuns)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_HpglUnterminatedPenDownList(benchmark::State& state) {
  ReadHpgl(state, UnterminatedFile());
}
BENCHMARK(BM_HpglUnterminatedPenDownList)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DstMillionStitches(benchmark::State& state) {
  std::mt19937 rng(9);
  std::uniform_int_distribution<int> step(-121, 121);
  // The header states 1,000,000 stitches; the colour-change and jump records are added on top of
  // these.
  std::string file = DstHeader("bench", 1000000);
  for (int i = 0; i < 1000000; ++i) {
    // A colour change and a jump now and then, as designs have them.
    if (i % 5000 == 4999) file += DstRecordBytes(0, 0, 0xC3) + DstRecordBytes(10, 10, 0x83);
    file += DstRecordBytes(step(rng), step(rng));
  }
  for (auto _ : state) {
    state.PauseTiming();
    auto context = std::make_unique<ReadContext>();
    state.ResumeTiming();
    benchmark::DoNotOptimize(context->module.ReadDstData(file, context->abort, false));
    state.PauseTiming();
    context.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DstMillionStitches)->Unit(benchmark::kMillisecond)->Iterations(3);

// A classic PDF whose one private block is `data` deflated.
std::string PrivateDataPdf(const std::string& data) {
  // compressBound gives the largest possible output, and compress2 (level 6) writes the real size
  // back into size, which then trims the buffer.
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::string deflated(size, '\0');
  compress2(reinterpret_cast<Bytef*>(deflated.data()), &size,
            reinterpret_cast<const Bytef*>(data.data()), static_cast<uLong>(data.size()), 6);
  deflated.resize(size);
  // Object 1 points to object 2 through /Private, object 2 to object 3 through /AIPrivateData1,
  // and object 3 is the deflated stream with its /Length.
  const std::string objects[] = {
      "<< /Private 2 0 R >>", "<< /AIPrivateData1 3 0 R /NumBlock 1 >>",
      "<< /Filter /FlateDecode /Length " + std::to_string(size) + " >>\nstream\n" + deflated +
          "\nendstream"};
  std::string pdf = "%PDF-1.4\n";
  std::string xref = "xref\n0 4\n0000000000 65535 f \n";
  int n = 1;
  for (const std::string& o : objects) {
    char line[32];
    // Each xref entry is a ten-digit offset, generation 00000 and n, 20 bytes in all. The offset
    // is taken before the object is appended, so it marks the object's start.
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", pdf.size());
    xref += line;
    pdf += std::to_string(n++) + " 0 obj\n" + o + "\nendobj\n";
  }
  // The xref section begins where the last object ends, and startxref gives that offset.
  const std::size_t at = pdf.size();
  return pdf + xref + "trailer\n<< /Size 4 >>\nstartxref\n" + std::to_string(at) + "\n%%EOF\n";
}

void BM_PdfPrivateDataOf100MB(benchmark::State& state) {
  std::string body;
  std::mt19937 rng(10);
  std::uniform_int_distribution<int> coord(0, 999);
  // Lines of "x y L\r\n" with coordinates 0 to 999, appended until the body passes 100 × 2²⁰
  // bytes.
  while (body.size() < (100u << 20))
    body += std::to_string(coord(rng)) + " " + std::to_string(coord(rng)) + " L\r\n";
  const std::string pdf = PrivateDataPdf(body);
  for (auto _ : state) {
    bool abort = false;
    std::string out;
    benchmark::DoNotOptimize(CFileModule::extractFromPDF(pdf, abort, out));
    // The whole body must come out; a size mismatch skips the benchmark with an error.
    if (out.size() != body.size()) state.SkipWithError("the private data did not come out whole");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_PdfPrivateDataOf100MB)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
