// Grouping through the kernel's block group, the template-group switch, the
// count unit and selecting everything. They live with the application
// because they reach the view and the main frame.
#include "cadcore/entities/group.h"
#include "cadcore/kernel/drawable.h"
#include "cadcore/kernel/drawing.h"
#include "cadcore/operation/operation.h"
#include "shell/document/document.h"
#include "shell/frame/main_frame.h"
#include "shell/state/app_state.h"
#include "shell/state/view_interface.h"

namespace {

// The main frame can be absent; then there is no order to invalidate.
void InvalidateOrderOf(CAppState& state) {
  if (state.m_pMainFrame != nullptr) state.m_pMainFrame->InvalidateOrder();
}

bool IsBlockGroup(void* entity) {
  return static_cast<Dw_Object*>(entity)->object_id() == Dw_Object::kBlockNew;
}

// Selects the dissolved block groups and deletes them (recorded).
void DeleteBlockGroups(Dw_Operation& op, Gk_Void_List& blocks) {
  // The selection is cleared first so that only the block groups are deleted, and cleared again
  // afterwards.
  op.clear_selectlist(false);
  for (Gk_Void_Node* n = blocks.head(); n != nullptr; n = n->next())
    op.add_entity_to_selection_quickly(static_cast<Dw_Drawable*>(n->entity()), false);
  if (!op.selection().is_empty()) op.delete_selection();
  op.clear_selectlist(false);
}

}  // namespace

// Each block group in input is broken, added to output, and then its own member list is walked, so
// nested groups are broken too. Outer groups come before inner ones in output. Entities that are
// not block groups are skipped.
void ExplodeGroupsRecursive(Gk_Void_List& input, Gk_Void_List& output) {
  for (Gk_Void_Node* n = input.head(); n != nullptr; n = n->next()) {
    if (!IsBlockGroup(n->entity())) continue;
    auto* block = static_cast<Dw_BlockNew*>(n->entity());
    block->back_break();
    output.add(block);
    ExplodeGroupsRecursive(block->object_list(), output);
  }
}

void CQuelmarkDoc::OnTemplateGroup() {
  // This toggles the value between 0 and 1.
  m_templateGroup = 1 - m_templateGroup;
}

void CQuelmarkDoc::OnCountUnit() {
  CViewInterface* view = state_.m_pView;
  if (view == nullptr || view->Operation().selection().is_empty()) return;
  m_countUnit = true;
  // The number of selected entities is kept in a global.
  g_countUnitObjects = view->Operation().selection().count();
}

void CQuelmarkDoc::OnGroup() {
  CViewInterface* view = state_.m_pView;
  if (view == nullptr) return;
  Dw_Operation& op = view->Operation();
  Dw_Drawing* drawing = op.drawing();
  // At least two entities must be selected; otherwise the method only clears the selection and
  // redraws.
  if (drawing != nullptr && op.selection().count() > 1) {
    op.rec_cmd_begin("BlockNew");
    auto* block = new Dw_BlockNew();
    for (Gk_Void_Node* n = op.selection().head(); n != nullptr; n = n->next()) {
      auto* member = static_cast<Dw_Drawable*>(n->entity());
      // Members are hidden and moved from the drawing's list into the block, which draws them from
      // then on.
      member->flag(Dw_Drawable::kHidden);
      block->object_list().add(member);
      drawing->object_list().remove(member);
    }
    // The members are no longer in the drawing's list: the selection must
    // not show them again when it is cleared.
    op.selection().clear();
    block->build_draw();
    block->SetColor(-1, true);
    block->flag(Dw_Drawable::kShown);
    drawing->add_object(block);
    op.rec_cmd_end();
  }
  op.clear_selectlist(false);
  op.redraw_all();
  InvalidateOrderOf(state_);
}

void CQuelmarkDoc::OnUngroup() {
  CViewInterface* view = state_.m_pView;
  if (view == nullptr) return;
  Dw_Operation& op = view->Operation();
  op.rec_cmd_begin("Break");
  Gk_Void_List blocks;
  for (Gk_Void_Node* n = op.selection().head(); n != nullptr; n = n->next()) {
    // Only groups selected at top level are broken here; groups nested inside stay whole, unlike
    // in OnUngroupAll.
    if (!IsBlockGroup(n->entity())) continue;
    static_cast<Dw_BlockNew*>(n->entity())->back_break();
    blocks.add(n->entity());
  }
  op.clear_selectlist(false);
  DeleteBlockGroups(op, blocks);
  op.redraw_all();
  op.rec_cmd_end();
  InvalidateOrderOf(state_);
}

void CQuelmarkDoc::OnUngroupAll() {
  CViewInterface* view = state_.m_pView;
  if (view == nullptr) return;
  Dw_Operation& op = view->Operation();
  op.rec_cmd_begin("All Break");
  // The selection is copied because clear_selectlist empties it before the walk.
  Gk_Void_List selected(op.selection());
  op.clear_selectlist(false);
  Gk_Void_List blocks;
  ExplodeGroupsRecursive(selected, blocks);
  DeleteBlockGroups(op, blocks);
  op.redraw_all();
  op.rec_cmd_end();
  InvalidateOrderOf(state_);
}

void CQuelmarkDoc::SelectAllEntities() {
  CViewInterface* view = state_.m_pView;
  if (view == nullptr) return;
  Dw_Operation& op = view->Operation();
  op.clear_selectlist(false);
  if (Dw_Drawing* drawing = op.drawing())
    for (Dw_Object* o = drawing->object_list().get_head(); o != nullptr; o = o->next())
      if (o->is_drawable()) op.add_entity_to_selection_quickly(static_cast<Dw_Drawable*>(o), false);
  op.redraw_all();
}
