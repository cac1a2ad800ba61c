#pragma once
// What every reader target needs: a module with an editing context on an
// empty drawing, made for one input and dropped with everything the read
// added, so that one input never sees what another left; and the checks
// that what a read added stays within its budget and is all numbers.
#include <memory>

#include "cadcore/curves/lines.h"
#include "cadcore/kernel/drawing.h"
#include "cadcore/kernel/object.h"
#include "cadcore/operation/operation.h"
#include "cnc/base/finite_values.h"
#include "cnc/base/import_budget.h"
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

  // Whether the drawing holds no more entities, and its polylines no more
  // points, than `budget` allows one read to make.
  bool WithinBudget(const ImportBudget& budget) {
    std::size_t entities = 0;
    std::size_t points = 0;
    for (Dw_Object* o = operation_.drawing()->object_list().get_head(); o != nullptr;
         o = o->next()) {
      ++entities;
      if (o->object_id() == Dw_Object::kLines) points += static_cast<Dw_Lines*>(o)->count();
    }
    return entities <= budget.entities && points <= budget.points;
  }

  // Whether every point, place and size of the drawing's entities is a
  // finite number: no reader puts anything else into a drawing.
  bool AllFinite() {
    for (Dw_Object* o = operation_.drawing()->object_list().get_head(); o != nullptr;
         o = o->next())
      if (o->is_drawable() && !EntityFinite(*static_cast<Dw_Drawable*>(o))) return false;
    return true;
  }

  CFileModule module;
  bool abort = false;

 private:
  Dw_Operation operation_;
};
