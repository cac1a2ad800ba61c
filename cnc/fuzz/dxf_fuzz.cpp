// DXF bytes from anywhere: the reader must read or refuse them without a
// crash, a leak or undefined behaviour, and the import must put what it
// read into a drawing the same way. The ceilings are lowered so that a few
// bytes cannot ask for millions of entities within the fuzzer's time.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "cadcore/kernel/drawing.h"
#include "cadcore/operation/operation.h"
#include "cnc/module/file_module.h"
#include "dxf/dxf_limits.h"
#include "dxf/dxf_reader.h"

// Texts of TrueType faces start fontconfig, whose loading of its own XML
// configuration keeps blocks that nothing frees or points to; only leaks
// allocated inside that library are let through.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    m_iUserCount = 13;
    dxf_limits().objects = 20'000;
    dxf_limits().expanded = 20'000;
    return true;
  }();
  (void)ready;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  bool abort = false;
  {
    DxfReader reader;
    const bool read = reader.ReadBytes(bytes, abort, true);
    if (read != reader.report().ok()) std::abort();
  }
  Dw_Operation op;
  op.init(nullptr, "fuzz");
  CFileModule module;
  module.m_pOperation = &op;
  if (module.ReadDxfBytes(bytes, abort, false, true) != 1) std::abort();
  if (module.m_report.ok()) {
    // What was read whole is in the drawing and selected.
    std::size_t added = 0;
    for (Dw_Object* o = op.drawing()->object_list().get_head(); o != nullptr; o = o->next())
      ++added;
    if (static_cast<int>(added) != op.selection().count()) std::abort();
  }
  g_temp_list.clear();
  return 0;
}
