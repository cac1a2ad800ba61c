// Illustrator files come from anywhere. Any body must walk without a crash:
// lines, colours, path points, rasters and whatever the containers give,
// with every entity it made in the drawing afterwards, never more than its
// budget (lowered here, with the content ceiling, to what an input of the
// fuzzer's size can reach; the seeds hold content that passes both).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "cadcore/entities/image.h"
#include "cnc/aicontainer/container_limits.h"
#include "cnc/illustrator/ai_lines.h"
#include "geomkit/values/vectors.h"
#include "reader_fuzz_context.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  illustrator_limits().max_body_bytes = std::size_t{1} << 20;
  illustrator_limits().made = ImportBudget{5'000, 50'000};
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  {
    ReaderFuzzContext context;
    const long result = context.module.ReadAIData(bytes, context.abort, size % 2 == 1);
    if (result != 1 && result != -1) std::abort();
    if (!context.WithinBudget(illustrator_limits().made)) std::abort();
    if (!context.AllFinite()) std::abort();
  }
  // The pieces on their own, on the input as one line and as a raster.
  AiLineKind kind;
  CFileModule::AI_AnalyseString_new(bytes, kind);
  std::vector<long> colours;
  CFileModule::GetAIColor(bytes, colours);
  if (colours.size() != 1 || colours[0] < 0 || colours[0] > 0xFFFFFF) std::abort();
  std::vector<Gk_Pt> path;
  bool abort = false;
  CFileModule::GetPtData(bytes, path, abort);
  if (path.size() > 200) std::abort();
  long position = 0;
  Dw_Image* picture = nullptr;
  std::string refused;
  CFileModule::ReadAiRaster(bytes, position, kAiPointsPerMm, picture, refused);
  if (position < 0 || position > static_cast<long>(size)) std::abort();
  if ((picture == nullptr) == refused.empty()) std::abort();
  delete picture;
  return 0;
}
