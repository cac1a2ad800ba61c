// Cutter text comes from any program. Any bytes must read without a crash,
// everything on layer 0, and the record scanner must move forward inside
// the buffer.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "cadcore/kernel/drawing.h"
#include "reader_fuzz_context.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ReaderFuzzContext context;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (context.module.ReadCutData(bytes, context.abort, size % 2 == 1) != 1) std::abort();
  for (Dw_Object* o = context.operation().drawing()->object_list().get_head(); o != nullptr;
       o = o->next())
    if (o->GetColor() != 0) std::abort();
  if (context.module.m_dPltUnit != 40.0) std::abort();  // the HPGL unit is not the cutter's
  if (!context.AllFinite()) std::abort();
  long position = 0;
  std::string_view record;
  while (position < static_cast<long>(size)) {
    const long before = position;
    context.module.ReadOneRowCUtData(bytes, record, position);
    if (position <= before || position > static_cast<long>(size)) std::abort();
    if (!record.empty() && (record.data() < bytes.data() ||
                            record.data() + record.size() > bytes.data() + size))
      std::abort();
  }
  return 0;
}
