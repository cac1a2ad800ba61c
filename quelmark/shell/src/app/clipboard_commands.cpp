// Cut, copy and paste through the kernel's copy list, and the start marks.
// They live with the application because they reach the view (selection,
// frame, used layers) and the main frame (the processing order).
#include <cmath>

#include "cadcore/entities/image.h"
#include "cadcore/kernel/drawable.h"
#include "cadcore/kernel/drawing.h"
#include "cadcore/kernel/entity_extents.h"
#include "cadcore/operation/operation.h"
#include "cadcore/undo/undo_redo.h"
#include "shell/document/document.h"
#include "shell/frame/main_frame.h"
#include "shell/state/app_state.h"
#include "shell/state/view_interface.h"

namespace {

// Array marks in the user-data slots: array, row, column.
constexpr int kClipArraySlots[] = {6, 7, 8};
// Beyond this the paste offset starts again near the originals (at 2, as
// the program always did, not at 0).
constexpr double kPasteOffsetLimit = 1000.0;
constexpr double kPasteOffsetRestart = 2.0;

// A copy made the way the clipboard copies: pictures with their pixels.
Dw_Object* ClipCopy(Dw_Object* source) {
  Dw_Object* copy = nullptr;
  if (source->object_id() == Dw_Object::kImage)
    static_cast<Dw_Image*>(source)->copy_to_1(copy);
  else
    source->copy_to(copy);
  if (copy != nullptr) copy->SetColor(source->GetColor(), false);
  return copy;
}

void EmptyCopyList() {
  for (Gk_Void_Node* n = g_copy_list.head(); n != nullptr; n = n->next())
    delete static_cast<Dw_Object*>(n->entity());
  g_copy_list.clear();
}

void ShiftRect(Gk_Rect& r, double dx, double dy) {
  r.lt() = r.lt() + Gk_Vec(dx, dy, 0);
  r.rb() = r.rb() + Gk_Vec(dx, dy, 0);
}

}  // namespace

void CQuelmarkDoc::OnEditCut() {
  m_pasteOffset = 0.0;
  CViewInterface* view = state_.m_pView;
  if (view == nullptr) return;
  Dw_Operation& op = view->Operation();
  Gk_Void_List& selection = op.selection();
  if (selection.is_empty()) return;
  op.rec_cmd_pause();
  EmptyCopyList();
  if (state_.m_pMainFrame != nullptr) state_.m_pMainFrame->InvalidateOrder();
  // Cut copies keep their array marks: a cut cell pasted back is the cell.
  for (Gk_Void_Node* n = selection.head(); n != nullptr; n = n->next())
    if (Dw_Object* copy = ClipCopy(static_cast<Dw_Object*>(n->entity()))) g_copy_list.add(copy);
  op.rec_cmd_continue();
  op.rec_cmd_begin("delete");
  op.delete_selection();
  op.rec_cmd_end();
  op.redraw_all();
}

void CQuelmarkDoc::OnEditCopy() {
  m_pasteOffset = 0.0;
  CViewInterface* view = state_.m_pView;
  if (view == nullptr) return;
  Gk_Void_List& selection = view->Operation().selection();
  if (selection.is_empty()) return;
  if (state_.m_pMainFrame != nullptr) state_.m_pMainFrame->InvalidateOrder();
  EmptyCopyList();
  Dw_Record_Pause paused;
  for (Gk_Void_Node* n = selection.head(); n != nullptr; n = n->next()) {
    Dw_Object* copy = ClipCopy(static_cast<Dw_Object*>(n->entity()));
    if (copy == nullptr) continue;
    // A pasted copy is never part of the array its source belongs to.
    if (copy->object_id() != Dw_Object::kImage && copy->user_data() != nullptr)
      for (int slot : kClipArraySlots)
        if (slot < m_iUserCount) copy->user_data()[slot] = -1;
    g_copy_list.add(copy);
  }
}

void CQuelmarkDoc::OnEditPaste() {
  CViewInterface* view = state_.m_pView;
  if (view == nullptr || g_copy_list.is_empty()) return;
  Dw_Operation& op = view->Operation();
  Dw_Drawing* drawing = op.drawing();
  if (drawing == nullptr) return;
  op.clear_selectlist(false);
  m_pasteOffset += state_.m_dCopyStepMin;
  if (std::fabs(std::trunc(m_pasteOffset)) > kPasteOffsetLimit) m_pasteOffset = kPasteOffsetRestart;
  const Gk_Tran shift = translate_transf(Gk_Vec(m_pasteOffset, m_pasteOffset, 0));
  op.rec_cmd_begin("paste");
  for (Gk_Void_Node* n = g_copy_list.head(); n != nullptr; n = n->next()) {
    auto* source = static_cast<Dw_Object*>(n->entity());
    Dw_Object* copy = nullptr;
    if (source->object_id() == Dw_Object::kGroup) {
      // A group comes back as it was copied, not selected.
      source->copy_to(copy);
      if (copy == nullptr) continue;
      auto* group = static_cast<Dw_Drawable*>(copy);
      group->translate(shift, 1);
      group->build_draw();
      drawing->add_object(group);
      op.redraw_all();
      continue;
    }
    if (source->object_id() == Dw_Object::kImage)
      static_cast<Dw_Image*>(source)->copy_to_1(copy);
    else
      source->copy_to(copy);
    if (copy == nullptr || !copy->is_drawable()) {
      delete copy;
      continue;
    }
    auto* entity = static_cast<Dw_Drawable*>(copy);
    entity->SetColor(source->GetColor(), true);
    m_fileModule.SetColor_one(source->GetColor(), entity);
    entity->translate(shift, 1);
    drawing->add_object(entity);
    op.add_entity_to_selection(entity, false);
    entity->build_draw();
  }
  // The selection frame follows the pasted copies.
  if (!op.selection().is_empty()) {
    Gk_Rect extents, overall;
    api_dw_get_entity_list_rect(op.selection(), extents, overall);
    const Gk_Pt to = extents.center(), from = op.frame_rect().center();
    ShiftRect(op.frame_rect(), to.x() - from.x(), to.y() - from.y());
    ShiftRect(op.select_extents(), to.x() - from.x(), to.y() - from.y());
  }
  op.rec_cmd_end();
  view->Invalidate();
  view->RebuildUsedLayers(0);
}

void CQuelmarkDoc::OnShowStartPoints() {
  CViewInterface* view = state_.m_pView;
  if (view == nullptr) return;
  Dw_Drawing* drawing = view->Operation().drawing();
  if (drawing == nullptr || drawing->object_list().is_empty()) return;
  m_showStartPoints = !m_showStartPoints;
  const std::uint8_t on = m_showStartPoints ? 1 : 0;
  for (Dw_Object* o = drawing->object_list().get_head(); o != nullptr; o = o->next()) {
    o->show_key_points(on);
    if (o->object_type() == Dw_Object::kGeometry) o->show_direction(on);
  }
  view->Operation().redraw_all();
}
