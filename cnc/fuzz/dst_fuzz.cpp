// Embroidery files come from any program. Any bytes must decode without a
// crash into one record per whole 3 bytes after the header, and the import
// must put every run on a layer from 0 to 29.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "cadcore/kernel/drawing.h"
#include "dst/dst_reader.h"
#include "reader_fuzz_context.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  DstReader reader;
  const bool no_abort = false;
  const DstReader::Result result = reader.Read(bytes, no_abort);
  if (size < kDstHeaderSize) {
    if (result != DstReader::Result::kDamaged || reader.count() != 0) std::abort();
  } else if (result != DstReader::Result::kRead ||
             reader.count() != (size - kDstHeaderSize) / kDstRecordSize ||
             reader.label.size() > kDstHeaderSize) {
    std::abort();
  }
  ReaderFuzzContext context;
  if (context.module.ReadDstData(bytes, context.abort, false) != 1) std::abort();
  for (Dw_Object* o = context.operation().drawing()->object_list().get_head(); o != nullptr;
       o = o->next())
    if (o->GetColor() < 0 || o->GetColor() > 29) std::abort();
  if (!context.AllFinite()) std::abort();
  return 0;
}
