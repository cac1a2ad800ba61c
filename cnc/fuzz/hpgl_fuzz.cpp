// Plotter files come from any program. Any bytes must read without a crash,
// in time linear in their size, and every entity the read made must be in
// the drawing on one of the pen layers.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "cadcore/kernel/drawing.h"
#include "reader_fuzz_context.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ReaderFuzzContext context;
  context.module.SetPltUnit(1016);
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (context.module.ReadPltData(bytes, context.abort, size % 2 == 1) != 1) std::abort();
  for (Dw_Object* o = context.operation().drawing()->object_list().get_head(); o != nullptr;
       o = o->next())
    if (o->GetColor() < 0 || o->GetColor() > kUnknownPenLayer) std::abort();
  if (!context.AllFinite()) std::abort();
  // The command scanner on its own: every command lies inside the buffer and
  // the position only moves forward.
  long position = 0;
  std::string_view command;
  while (position < static_cast<long>(size)) {
    const long before = position;
    context.module.ReadOneRowPltData_new(bytes, command, position);
    if (position <= before || position > static_cast<long>(size)) std::abort();
    if (!command.empty() && (command.data() < bytes.data() ||
                             command.data() + command.size() > bytes.data() + size))
      std::abort();
  }
  return 0;
}
