// The document's editing commands: undo and redo, edit mode, and putting
// entities on layers. They live with the application because they reach the
// view (through its interface) and the main frame.
#include <unordered_set>
#include <vector>

#include "cadcore/entities/group.h"
#include "cadcore/kernel/drawable.h"
#include "cadcore/kernel/drawing.h"
#include "cadcore/operation/operation.h"
#include "platform/dialogs/message_box.h"
#include "shell/document/document.h"
#include "shell/frame/main_frame.h"
#include "shell/language/language.h"
#include "shell/state/app_state.h"
#include "shell/state/view_interface.h"

namespace {

// Texts of a step that could not be taken back (brought back) whole.
constexpr int kUndoRefused = 33190;
constexpr int kRedoRefused = 33191;

// The user-data slots of a layout grid entity: template index, row, column.
constexpr int kCellIndexSlot = 6;
constexpr int kCellRowSlot = 7;
constexpr int kCellColumnSlot = 8;

void CollectLiveEntities(Gk_Void_List& list, std::unordered_set<void const*>& live) {
  for (Gk_Void_Node* n = list.head(); n != nullptr; n = n->next()) {
    live.insert(n->entity());
    if (auto* c = dynamic_cast<Dw_Container*>(static_cast<Dw_Object*>(n->entity())))
      CollectLiveEntities(c->object_list(), live);
  }
}

bool IsGridCellEntity(Dw_Object const& o) {
  return o.user_value(kCellIndexSlot) > 0 && o.user_value(kCellRowSlot) == 0 &&
         o.user_value(kCellColumnSlot) == 0;
}

// Undo and redo do not know the grid record, but they take its cell
// entities out of the drawing and bring them back, and a later step frees
// what the history dropped. The record keeps only what the drawing still
// holds, and takes up the cell entities a step brought back, so that the
// two-head order and the size commands never read a freed entity.
void KeepGridCellWithDrawing(CFileModule& module, Dw_Drawing* drawing) {
  ArrayLayout& grid = module.m_ArrayLayout;
  if (drawing == nullptr) return;
  std::unordered_set<void const*> live;
  for (Dw_Object* o = drawing->object_list().get_head(); o != nullptr; o = o->next()) {
    live.insert(o);
    if (auto* c = dynamic_cast<Dw_Container*>(o)) CollectLiveEntities(c->object_list(), live);
  }
  std::vector<Dw_Drawable*> cell;
  std::vector<int> ids;
  std::unordered_set<void const*> kept;
  bool const paired = grid.vTemplateId.size() == grid.vTemplateObj.size();
  for (std::size_t i = 0; i < grid.vTemplateObj.size(); ++i) {
    Dw_Drawable* e = grid.vTemplateObj[i];
    if (live.count(e) == 0) continue;
    cell.push_back(e);
    kept.insert(e);
    if (paired) ids.push_back(grid.vTemplateId[i]);
  }
  if (module.m_iArrayRows >= 1 && module.m_iArrayCols >= 1) {
    for (Dw_Object* o = drawing->object_list().get_head(); o != nullptr; o = o->next()) {
      if (!o->is_drawable() || !IsGridCellEntity(*o) || kept.count(o) != 0) continue;
      cell.push_back(static_cast<Dw_Drawable*>(o));
      if (paired) ids.push_back(o->user_value(kCellIndexSlot));
    }
  }
  grid.vTemplateObj = std::move(cell);
  if (paired) grid.vTemplateId = std::move(ids);
}

}  // namespace

void CQuelmarkDoc::OnEditUndo() {
  CViewInterface* view = state_.m_pView;
  if (view == nullptr) return;
  Dw_Operation& op = view->Operation();
  if (!op.is_can_undo()) return;
  op.clear_all_tools();
  op.clear_selectlist(false);
  Gk_Void_List changed;
  const bool done = op.undo(changed);
  AfterHistoryStep(done, kUndoRefused);
}

void CQuelmarkDoc::OnEditRedo() {
  CViewInterface* view = state_.m_pView;
  if (view == nullptr) return;
  Dw_Operation& op = view->Operation();
  if (!op.is_can_redo()) return;
  op.clear_all_tools();
  op.clear_selectlist(false);
  Gk_Void_List changed;
  const bool done = op.redo(changed);
  AfterHistoryStep(done, kRedoRefused);
}

void CQuelmarkDoc::AfterHistoryStep(bool done, int refused_text) {
  // No modified flag here: whether the drawing is modified follows the
  // history's state, so undo back to the state last saved leaves nothing
  // to save.
  CViewInterface* view = state_.m_pView;
  view->Operation().changed(true);
  KeepGridCellWithDrawing(m_fileModule, view->Operation().drawing());
  state_.m_bReclassify = true;
  state_.m_bOrderValid = false;
  if (state_.m_pMainFrame != nullptr) state_.m_pMainFrame->InvalidateOrder();
  view->RebuildUsedLayers(0);
  view->Operation().redraw_all();
  if (done) return;
  const std::string text = GetLangString(refused_text);
  MessageBox(view->GetSafeHwnd(), text.c_str(), "", MB_OK | MB_ICONWARNING);
}

void CQuelmarkDoc::OnEditMode() {
  CViewInterface* view = state_.m_pView;
  if (view == nullptr) return;
  Dw_Operation& op = view->Operation();
  op.edit_mode(!op.edit_mode());
  if (Dw_Drawing* d = op.drawing())
    for (Dw_Object* o = d->object_list().get_head(); o != nullptr; o = o->next())
      o->show_key_points(op.edit_mode() ? 1 : 0);
  op.redraw_all();
}

void CQuelmarkDoc::PutSelectionOnLayer(int layer) {
  if (state_.m_iMulEnable == 1 && state_.m_iWorkStyle == 1) {
    state_.m_workArray.rows = 1;
    state_.m_workArray.cols = 1;
    if (state_.m_pView != nullptr)
      if (Dw_Draw_Render* render = state_.m_pView->Operation().cur_draw_render()) {
        render->array_rows = 1;
        render->array_cols = 1;
      }
  }
  if (layer < 0 || layer > 15 || state_.m_pView == nullptr) return;
  state_.m_pView->AssignSelectionToLayer(layer, false);
}

void CQuelmarkDoc::SetEntityLayer(int layer, Dw_Drawable* entity) {
  m_fileModule.SetColor_one(layer, entity);
}
