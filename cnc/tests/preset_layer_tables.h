#pragma once
// The layer tables as the document leaves them before a job file is saved
// or opened: 46 vector records and 46 bitmap records of the preset values,
// each carrying its layer index. Shared by the job file suites, the job
// file fuzz target and benchmark.
#include "cnc/base/layer_info.h"
#include "cnc/module/file_module.h"

inline void LoadPresetLayerTables(CFileModule& module) {
  module.m_vLayInfo.clear();
  module.m_vBmpLayInfo.clear();
  for (int i = 0; i < kLayerCount; ++i) {
    LayerInfo vector = PresetLayerInfo();
    vector.layer = i;
    module.m_vLayInfo.push_back(vector);
    LayerInfo bitmap = PresetLayerInfo();
    bitmap.layer = i;
    bitmap.mode = kLayerModeBitmap;
    module.m_vBmpLayInfo.push_back(bitmap);
  }
}
