#pragma once
// What every reader target needs: a module with an editing context on an
// empty drawing, made for one input and dropped with everything the read
// added, so that one input never sees what another left.
#include <memory>

#include "cadcore/kernel/drawing.h"
#include "cadcore/kernel/object.h"
#include "cadcore/operation/operation.h"
#include "cnc/module/file_module.h"

class ReaderFuzzContext {
 public:
  ReaderFuzzContext() {
    // The program sets the user-data slots once, before any object exists.
    static const bool slots_set = [] {
      m_iUserCount = 13;
      return true;
    }();
    (void)slots_set;
    operation_.init(nullptr, "fuzz");
    module.m_pOperation = &operation_;
  }
  ~ReaderFuzzContext() { g_temp_list.clear(); }
  ReaderFuzzContext(const ReaderFuzzContext&) = delete;
  ReaderFuzzContext& operator=(const ReaderFuzzContext&) = delete;

  Dw_Operation& operation() { return operation_; }

  CFileModule module;
  bool abort = false;

 private:
  Dw_Operation operation_;
};
