// Hatch loop texts come from plotter and job files: any bytes must read into
// point runs and make a hatch (loops, scan lines) without a crash, a hang or
// unbounded memory. The first byte chooses the points per loop.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "cadcore/kernel/drawing.h"
#include "cadcore/kernel/object.h"
#include "cadcore/kernel/system_setting.h"
#include "cadcore/operation/operation.h"
#include "cnc/module/file_module.h"

namespace {

struct Scratch {
  Scratch() {
    op.system_setting().set_long_val(Dw_System_Setting::kUndoRecording, 0);
    op.init(nullptr, "fuzz");
    module.m_pOperation = &op;
  }
  Dw_Operation op;
  CFileModule module;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Scratch scratch;
  if (size == 0) return 0;
  const int points = data[0] % 64;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  g_active_operation = &scratch.op;
  scratch.module.DrawHatch(text, "ANSI31", 45.0, 1.0, "SP2", points);
  scratch.op.drawing()->object_list().kill_all();
  g_temp_list.clear();
  return 0;
}
