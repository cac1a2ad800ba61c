// DXF bytes from anywhere: the reader must read or refuse them without a
// crash, a leak or undefined behaviour, and the import must put what it
// read into a drawing the same way, never more than its budget. The
// ceilings and budgets are lowered so that a few bytes cannot ask for
// millions of entities within the fuzzer's time, and what a file may make
// for its size is small enough that a few kB reach it; the seeds hold grids
// that ask for billions, blocks of points placed in every cell of a large
// grid, references to an empty block placed on a grid, records that each
// make hundreds of points or glyphs and a polyline whose every vertex
// starts a long arc, which a lost budget turns into the fuzzer's
// out-of-memory failure or timeout at once.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "dxf/dxf_limits.h"
#include "dxf/dxf_reader.h"
#include "reader_fuzz_context.h"

// Texts of TrueType faces start fontconfig, whose loading of its own XML
// configuration keeps blocks that nothing frees or points to; only leaks
// allocated inside that library are let through.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    m_iUserCount = 13;  // before any kernel object exists
    dxf_limits().objects = 20'000;
    dxf_limits().made = ImportBudget{40'000, 400'000};
    // 2,000 entities and 20,000 points up to 100 kB, 20 and 200 a kB above.
    dxf_limits().made_per_mb = ImportBudget{20'000, 200'000};
    dxf_limits().least_bytes = 100'000;
    dxf_limits().placements_per_mb = 10'000'000;
    dxf_limits().placements = 20'000'000;
    return true;
  }();
  (void)ready;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  bool abort = false;
  {
    DxfReader reader;
    const bool read = reader.ReadBytes(bytes, abort, true);
    // A file cut short is read as far as it goes, and reported damaged.
    if (read != (reader.report().ok() || reader.cut_short())) std::abort();
    if (reader.cut_short() && reader.report().outcome != ReadOutcome::kDamaged) std::abort();
  }
  ReaderFuzzContext context;
  if (context.module.ReadDxfBytes(bytes, context.abort, false, true) != 1) std::abort();
  Dw_Operation& op = context.operation();
  const ReadOutcome outcome = context.module.m_report.outcome;
  if (outcome == ReadOutcome::kRead || outcome == ReadOutcome::kDamaged) {
    // What was read whole, or as far as a damaged file goes, is in the
    // drawing and selected.
    std::size_t added = 0;
    for (Dw_Object* o = op.drawing()->object_list().get_head(); o != nullptr; o = o->next())
      ++added;
    if (static_cast<int>(added) != op.selection().count()) std::abort();
  } else if (outcome == ReadOutcome::kLimitExceeded && op.drawing()->object_list().count() != 0) {
    std::abort();  // a refused read adds nothing
  }
  if (!context.WithinBudget(DxfMadeBudget(size))) std::abort();
  if (!context.AllFinite()) std::abort();
  return 0;
}
