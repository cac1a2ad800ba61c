/*
 * ReaderScope points the global active operation, and on request the undo operation, at the
 * module's operation for one read, then restores both when the scope ends. It resets the module's
 * report to a plain read. It sets a cannot-open report when there is no operation, or no drawing
 * where one is needed. ReaderAxisTransform builds the reflections that the axis direction settings
 * call for.
 */
#include "cnc/module/reader_scope.h"

#include "base/report_texts.h"
#include "cadcore/operation/operation.h"
#include "cadcore/undo/undo_redo.h"
#include "cnc/module/file_module.h"
#include "geomkit/values/axis_flags.h"

ReaderScope::ReaderScope(CFileModule& module, unsigned needs)
    : operation_(module.m_pOperation),
      saved_active_(g_active_operation),
      saved_undo_(g_Undo_Redo_operation) {
  module.m_report = ReadReport::Read();
  if (operation_ == nullptr || ((needs & kDrawing) != 0 && operation_->drawing() == nullptr)) {
    module.m_report = ReadReport::CannotOpen("no drawing to read into");
    module.m_report.Tell(0, report_text::kNoDrawing);
    return;
  }
  g_active_operation = operation_;
  if ((needs & kUndoContext) != 0) {
    g_Undo_Redo_operation = operation_;
    set_undo_ = true;
  }
  ok_ = true;
}

ReaderScope::~ReaderScope() {
  // A refused scope changed no global, so there is nothing to restore.
  if (!ok_) return;
  g_active_operation = saved_active_;
  if (set_undo_) g_Undo_Redo_operation = saved_undo_;
}

Dw_Drawing* ReaderScope::drawing() const {
  return operation_ != nullptr ? operation_->drawing() : nullptr;
}

Gk_Tran ReaderAxisTransform(bool preview) {
  // A preview always mirrors y and never x. Otherwise each axis is mirrored when its direction
  // flag is false.
  const bool mirror_x = !preview && !g_x_dir;
  const bool mirror_y = preview || !g_y_dir;
  Gk_Tran t;
  if (mirror_x) t *= reflect_transf(Gk_Vec(1.0, 0.0, 0.0));
  if (mirror_y) t *= reflect_transf(Gk_Vec(0.0, 1.0, 0.0));
  return t;
}
