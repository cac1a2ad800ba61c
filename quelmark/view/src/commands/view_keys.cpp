// The view's keys: undo and redo, select all, and on a selection: reverse
// direction (Ctrl+F), delete, cancel (Esc) and the arrow moves by the step
// as seen on screen.
#include "cadcore/curves/line.h"
#include "cadcore/curves/lines.h"
#include "cadcore/kernel/drawable.h"
#include "cadcore/kernel/drawing.h"
#include "geomkit/values/axis_flags.h"
#include "platform/window/window.h"
#include "shell/document/document.h"
#include "shell/frame/main_frame.h"
#include "shell/state/app_state.h"
#include "view/tools/array_cells.h"
#include "view/tools/select_tool.h"
#include "view/tools/selection_handles.h"
#include "view/view/quelmark_view.h"

namespace {

bool IsArrow(UINT key) {
  return key == VK_LEFT || key == VK_UP || key == VK_RIGHT || key == VK_DOWN;
}

// The drawing vector of an arrow key: what moves left, right, up and down
// on screen.
Gk_Vec ArrowStep(UINT key, double step) {
  // g_x_dir and g_y_dir flip the drawing axes so that the step follows the screen. With g_x_dir
  // true, left is -step in x; with it false, left is +step. Down, the default case, is always the
  // opposite of up.
  switch (key) {
    case VK_LEFT:
      return Gk_Vec(g_x_dir ? -step : step, 0, 0);
    case VK_RIGHT:
      return Gk_Vec(g_x_dir ? step : -step, 0, 0);
    case VK_UP:
      return Gk_Vec(0, g_y_dir ? step : -step, 0);
    default:
      return Gk_Vec(0, g_y_dir ? -step : step, 0);
  }
}

// Only polylines and single lines are reversed: a polyline's point array is reversed in place and
// a line swaps its ends. Every other entity is skipped without a rebuild.
void ReverseDirections(Gk_Void_List& selection) {
  for (Gk_Void_Node* n = selection.head(); n != nullptr; n = n->next()) {
    auto* e = static_cast<Dw_Drawable*>(n->entity());
    if (e->object_id() == Dw_Object::kLines) {
      auto* lines = static_cast<Dw_Lines*>(e);
      std::reverse(lines->points(), lines->points() + lines->count());
    } else if (e->object_id() == Dw_Object::kLine) {
      auto* line = static_cast<Dw_Line*>(e);
      // The start is copied first because setting the start overwrites it.
      const Gk_Pt start = line->start();
      line->start(line->end());
      line->end(start);
    } else {
      continue;
    }
    e->build_draw();
  }
}

}  // namespace

// Ctrl+Y, Ctrl+Z and Ctrl+A work without a selection; every other key returns at once when nothing
// is selected.
void CQuelmarkView::OnKeyDown(UINT key) {
  const bool ctrl = GetKeyState(VK_CONTROL) < 0;
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  if (ctrl && (key == 'Y' || key == 'Z')) {
    if (key == 'Y' && m_operation.is_can_redo()) document_.OnEditRedo();
    if (key == 'Z' && m_operation.is_can_undo()) document_.OnEditUndo();
    return;
  }
  if (ctrl && key == 'A') {
    if (m_operation.drawing() == nullptr || m_operation.drawing()->object_list().is_empty()) return;
    OnSelectAll();
    return;
  }
  if (m_operation.selection().is_empty()) return;
  // Example: an m_dMoveStepMin of 1.0 gives 0.1 with Shift, 10 with Ctrl, and 1.0 with both, since
  // both factors apply.
  double step = state_.m_dMoveStepMin;
  if (shift) step *= 0.1;
  if (ctrl) step *= 10.0;
  // Ctrl on its own is only a step factor for the arrows; together with F it reverses directions
  // instead.
  if (ctrl && key == 'F') {
    ReverseDirections(m_operation.selection());
    m_operation.changed(true);
    m_operation.redraw_all();
  } else if (key == VK_DELETE) {
    OnDeleteKey();
  } else if (key == VK_ESCAPE) {
    StartTool(kSelectToolTag, "select");
    m_operation.clear_selectlist(true);
    Invalidate();
  } else if (IsArrow(key)) {
    OnMoveKey(key, step);
  }
  // Delete and Esc leave the selection empty, so this return skips the follow-up. Any other key
  // with a selection, even one not handled above, still marks the drawing changed and refreshes
  // the frame.
  if (m_operation.selection().is_empty()) return;
  m_operation.changed(true);
  if (state_.m_pMainFrame != nullptr) state_.m_pMainFrame->InvalidateOrder();
  g_active_operation = &m_operation;
  UpdateSelectionFrame();
  // The selection box is shifted by the same vector that OnMoveKey applied to the entities, so it
  // stays over them.
  if (IsArrow(key)) {
    const Gk_Vec by = ArrowStep(key, step);
    state_.m_selectionBox.set_rect(state_.m_selectionBox.lt() + by, state_.m_selectionBox.rb() + by);
  }
  OnSelectionChanged();
  Invalidate();
}

// With a template group set, the other cells of the selection's arrays are added to the selection,
// so they are deleted with it inside the same recorded command.
void CQuelmarkView::OnDeleteKey() {
  m_operation.rec_cmd_begin("delete");
  if (document_.m_templateGroup != 0 && m_operation.drawing() != nullptr) {
    Gk_Void_List cells;
    EntitiesOfGroups(*m_operation.drawing(), ArrayGroupsOf(m_operation.selection()), cells);
    for (Gk_Void_Node* n = cells.head(); n != nullptr; n = n->next())
      m_operation.add_entity_to_selection(static_cast<Dw_Drawable*>(n->entity()), false);
  }
  m_operation.delete_selection();
  m_operation.clear_selectlist(false);
  m_operation.rec_cmd_end();
  m_operation.redraw_all();
  if (state_.m_pMainFrame != nullptr) state_.m_pMainFrame->InvalidateOrder();
  RebuildUsedLayers(0);
  m_operation.changed(true);
  // Nothing is selected any more, so the cached extents, the frame and the selection box are reset
  // to default rectangles.
  m_operation.select_extents() = Gk_Rect();
  m_operation.frame_rect() = Gk_Rect();
  state_.m_selectionBox = Gk_Rect();
}

void CQuelmarkView::OnMoveKey(UINT key, double step) {
  // The transform is recorded once, before the selection is translated, so the undo record and the
  // move use the same vector.
  const Gk_Tran t = translate_transf(ArrowStep(key, step));
  m_operation.rec_cmd_begin("key_move");
  RecordSelectionTransform(m_operation, t);
  for (Gk_Void_Node* n = m_operation.selection().head(); n != nullptr; n = n->next())
    static_cast<Dw_Drawable*>(n->entity())->translate(t, 1);
  // The other cells of the moved arrays follow, not recorded.
  if (document_.m_templateGroup == 1 && m_operation.drawing() != nullptr) {
    // Unlike delete, which only needs a non-zero value, the cells follow only when m_templateGroup
    // is 1. Cells that are themselves selected are skipped, so they move only once.
    Gk_Void_List cells;
    EntitiesOfGroups(*m_operation.drawing(), ArrayGroupsOf(m_operation.selection()), cells);
    for (Gk_Void_Node* n = cells.head(); n != nullptr; n = n->next()) {
      auto* e = static_cast<Dw_Drawable*>(n->entity());
      if (IsOtherCell(*e) && !e->is_selected()) e->translate(t, 1);
    }
  }
  m_operation.rec_cmd_end();
}
