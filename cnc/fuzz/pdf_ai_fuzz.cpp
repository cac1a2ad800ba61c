// PDF-based and compressed Illustrator files come from anywhere. Any bytes
// must go through the private data walk, the compressed content and each
// stream filter without a crash, and no decoding may pass the ceiling.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "cnc/aicontainer/container_limits.h"
#include "cnc/module/file_module.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kCeiling = std::size_t{1} << 20;
  illustrator_limits().max_body_bytes = kCeiling;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  bool abort = false;
  std::string out;
  CFileModule::extractFromPDF(bytes, abort, out);
  if (out.size() > kCeiling) std::abort();
  CFileModule::decompressAIData(bytes, out, abort);
  if (out.size() > kCeiling) std::abort();
  if (size == 0) return 0;
  // The first byte picks the filters, the rest is the stream.
  const unsigned flags = data[0];
  out.clear();
  CFileModule::FiterStream(bytes.substr(1), (flags & 1) != 0, (flags & 2) != 0, (flags & 4) != 0,
                           (flags & 8) != 0, abort, out);
  if (out.size() > kCeiling) std::abort();
  return 0;
}
