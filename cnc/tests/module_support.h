#pragma once
// Shared helpers of the module suites: an editing context with an empty
// drawing and undo recording, and a module whose layer tables are loaded
// with 46 records each, as the document leaves them.
#include <gtest/gtest.h>

#include <memory>

#include "cadcore/curves/lines.h"
#include "cadcore/kernel/drawing.h"
#include "cadcore/kernel/object.h"
#include "cadcore/operation/operation.h"
#include "cnc/module/file_module.h"
#include "platform/base/scoped_value.h"

class ModuleTest : public ::testing::Test {
 protected:
  ModuleTest() {
    module.m_vLayInfo.resize(kLayerCount);
    module.m_vBmpLayInfo.resize(kLayerCount);
    for (LayerInfo& r : module.m_vLayInfo) r.mode = kLayerModeEngrave;
  }
  void SetUp() override {
    op = std::make_unique<Dw_Operation>();
    op->init(nullptr, "module test");
    module.m_pOperation = op.get();
  }
  void TearDown() override {
    op.reset();
    g_temp_list.clear();
  }

  // A two-point polyline on layer 0 in no drawing (the test owns it).
  static std::unique_ptr<Dw_Lines> Line() {
    auto l = std::make_unique<Dw_Lines>(2);
    l->points()[1] = Gk_Pt(1.0, 0.0, 0.0);
    l->build_draw();
    return l;
  }
  // A polyline appended to the drawing by the add rule (the drawing owns it).
  Dw_Lines* DrawingLine() {
    Dw_Lines* l = Line().release();
    op->drawing()->add_object(l);
    return l;
  }

  platform::ScopedValue<int> user_count_{m_iUserCount, 13};
  CFileModule module;
  std::unique_ptr<Dw_Operation> op;
};
