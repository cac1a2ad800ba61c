// The position tool bar: the X, Y, width and height edits show the
// selection box at its reference point; typing into them moves or scales
// the selection (with the other cells of its arrays), each as one undo step.
#include <cstdio>
#include <string>

#include "cadcore/entities/image.h"
#include "cadcore/kernel/drawable.h"
#include "cadcore/kernel/drawing.h"
#include "cadcore/kernel/entity_extents.h"
#include "cnc/base/leading_number.h"
#include "cnc/module/file_module.h"
#include "geomkit/values/axis_flags.h"
#include "platform/frame/frame.h"
#include "platform/resources/resources.h"
#include "platform/window/control_messages.h"
#include "shell/document/document.h"
#include "shell/frame/main_frame.h"
#include "shell/state/app_state.h"
#include "view/commands/reference_point.h"
#include "view/tools/add_point_tool.h"
#include "view/tools/array_cells.h"
#include "view/tools/selection_handles.h"
#include "view/view/quelmark_view.h"

namespace {

// A factor below this would flatten the selection: the edit is refused.
constexpr double kMinFactor = 0.001;

std::string Format(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

double EditValue(CBarEdit* edit) {
  return edit != nullptr ? LeadingNumber(edit->GetWindowText()) : 0.0;
}

void SetEdit(CBarEdit* edit, const std::string& text) {
  if (edit != nullptr) edit->SetWindowText(text);
}

void MapRect(Gk_Rect& r, const Gk_Tran& t) {
  r.set_two_points(r.lt() * t, r.rb() * t);
}

// The box the tools give a selection: the extents of all it shows; empty
// for no selection.
Gk_Rect SelectionBox(Gk_Void_List& selection) {
  Gk_Rect extents, overall;
  if (!selection.is_empty()) api_dw_get_entity_list_rect(selection, extents, overall);
  return overall;
}

bool SameBox(const Gk_Rect& a, const Gk_Rect& b) {
  return a.lt().x() == b.lt().x() && a.lt().y() == b.lt().y() && a.rb().x() == b.rb().x() &&
         a.rb().y() == b.rb().y();
}

}  // namespace

void CQuelmarkView::OnSelectionChanged() {
  // What the edits show now is what FollowSelection compares with.
  followed_ = true;
  followed_box_ = SelectionBox(m_operation.selection());
  const Gk_Rect& box = state_.m_selectionBox;
  const Gk_Pt p = ReferencePoint(box, state_.m_iSelectPos);
  SetEdit(state_.m_pEditX, Format("%.3f", p.x()));
  SetEdit(state_.m_pEditY, Format("%.3f", p.y()));
  SetEdit(state_.m_pEditWidth, Format("%.3f", box.rb().x() - box.lt().x()));
  SetEdit(state_.m_pEditHeight, Format("%.3f", box.lt().y() - box.rb().y()));
  platform::Frame* frame = Frame();
  if (frame == nullptr || frame->IsDockClosed(kPaneOrder)) return;
  HWND list = GetDlgItem(state_.m_pMainFrame->m_orderList.m_hWnd, COrderListPane::kList);
  const std::vector<Dw_Drawable*>& order = state_.m_orderedEntities;
  for (Gk_Void_Node* n = m_operation.selection().head(); n != nullptr; n = n->next()) {
    for (std::size_t j = 0; j < order.size(); ++j) {
      if (order[j] != n->entity()) continue;
      SendMessage(list, LB_SETCURSEL, j, 0);
      return;
    }
  }
}

void CQuelmarkView::FollowSelection() {
  // The count pane says how many are selected whatever selected them (an
  // import, a layer, undo), not only after a click.
  m_nSelectedCount = m_operation.selection().count();
  Gk_Rect extents, box;
  if (!m_operation.selection().is_empty()) {
    api_dw_get_entity_list_rect(m_operation.selection(), extents, box);
    g_active_operation = &m_operation;
    // The vertex tool shows vertices instead of handles, and scales nothing.
    if (m_operation.get_active_tool_id() != kAddPointToolTag)
      FollowSelectionFrame(m_operation, extents, box);
  }
  // Only a changed box is shown again: what a person types into the edits
  // stays until the selection changes.
  if (followed_ && SameBox(box, followed_box_)) return;
  state_.m_selectionBox = box;
  OnSelectionChanged();
}

void CQuelmarkView::OnEditX() {
  if (m_operation.selection().is_empty()) return;
  const Gk_Pt p = ReferencePoint(state_.m_selectionBox, state_.m_iSelectPos);
  MoveSelection(Gk_Vec(EditValue(state_.m_pEditX) - p.x(), 0.0, 0.0), "MOVE");
}

void CQuelmarkView::OnEditY() {
  if (m_operation.selection().is_empty()) return;
  const Gk_Pt p = ReferencePoint(state_.m_selectionBox, state_.m_iSelectPos);
  MoveSelection(Gk_Vec(0.0, EditValue(state_.m_pEditY) - p.y(), 0.0), "MOVE");
}

void CQuelmarkView::MoveSelection(const Gk_Vec& by, const char* command) {
  const Gk_Tran t = translate_transf(by);
  m_operation.rec_cmd_begin(command);
  RecordSelectionTransform(m_operation, t);
  for (Gk_Void_Node* n = m_operation.selection().head(); n != nullptr; n = n->next())
    static_cast<Dw_Drawable*>(n->entity())->translate(t, 1);
  m_operation.rec_cmd_end();
  MapRect(m_operation.frame_rect(), t);
  MapRect(m_operation.select_extents(), t);
  MapRect(state_.m_selectionBox, t);
  if (state_.m_pMainFrame != nullptr) state_.m_pMainFrame->InvalidateOrder();
  // The other cells of the selection's arrays follow, not recorded.
  if (Dw_Drawing* d = m_operation.drawing()) {
    Gk_Void_List cells;
    EntitiesOfGroups(*d, ArrayGroupsOf(m_operation.selection()), cells);
    for (Gk_Void_Node* n = cells.head(); n != nullptr; n = n->next()) {
      auto* e = static_cast<Dw_Drawable*>(n->entity());
      if (IsOtherCell(*e) && !e->is_selected()) e->translate(t, 1);
    }
  }
  Invalidate();
}

void CQuelmarkView::OnEditWidth() {
  ScaleSelection(true);
}

void CQuelmarkView::OnEditHeight() {
  ScaleSelection(false);
}

void CQuelmarkView::ScaleSelection(bool width_edit) {
  Gk_Void_List& selection = m_operation.selection();
  if (selection.is_empty()) return;
  const double w = std::max(EditValue(state_.m_pEditWidth), 0.0);
  const double h = std::max(EditValue(state_.m_pEditHeight), 0.0);
  Gk_Rect extents, overall;
  api_dw_get_entity_list_rect(selection, extents, overall);
  const double side = width_edit ? extents.width() : extents.heigh();
  double sx = width_edit && side > 0.0 ? w / side : 1.0;
  double sy = !width_edit && side > 0.0 ? h / side : 1.0;
  // A flat selection has no size to scale; a size of about 0 is refused.
  // Either way the edits show the selection's size again, not the refused one.
  if (side <= 0.0 || (width_edit ? sx : sy) < kMinFactor) {
    OnSelectionChanged();
    return;
  }
  if (m_bKeepRatio) {
    CBarEdit* other = width_edit ? state_.m_pEditHeight : state_.m_pEditWidth;
    const double factor = width_edit ? sx : sy;
    (width_edit ? sy : sx) = factor;
    SetEdit(other, Format("%.7f", EditValue(other) * factor));
  }
  const Gk_Tran m = ScaleAbout(BoxCentre(extents), sx, sy);

  Gk_Void_List kept(selection);
  Gk_Void_List cells;
  if (Dw_Drawing* d = m_operation.drawing()) EntitiesOfGroups(*d, ArrayGroupsOf(selection), cells);
  for (Gk_Void_Node* n = cells.head(); n != nullptr; n = n->next())
    m_operation.add_entity_to_selection(static_cast<Dw_Drawable*>(n->entity()), false);

  m_operation.rec_cmd_begin(width_edit ? "WIDTH_X" : "HEIGHT_Y");
  RecordSelectionTransform(m_operation, m);
  for (Gk_Void_Node* n = selection.head(); n != nullptr; n = n->next()) {
    auto* e = static_cast<Dw_Drawable*>(n->entity());
    if (e->object_id() == Dw_Object::kImage) static_cast<Dw_Image*>(e)->scale_factors(sx, sy);
    e->translate(m, 1);
    e->build_draw();
  }
  m_operation.rec_cmd_end();
  m_operation.changed(true);
  MapRect(m_operation.frame_rect(), m);
  MapRect(m_operation.select_extents(), m);
  MapRect(state_.m_selectionBox, m);
  if (state_.m_pMainFrame != nullptr) state_.m_pMainFrame->InvalidateOrder();
  if (document_.m_templateGroup != 0 && !cells.is_empty()) {
    m_operation.clear_selectlist(false);
    for (Gk_Void_Node* n = kept.head(); n != nullptr; n = n->next())
      m_operation.add_entity_to_selection(static_cast<Dw_Drawable*>(n->entity()), false);
  }
  CFileModule& module = document_.m_fileModule;
  if ((module.m_iArrayRows > 1 || module.m_iArrayCols > 1) && !cells.is_empty()) {
    ArrayLayout& layout = module.m_ArrayLayout;
    const Gk_Rect cell = UnionExtents(layout.vTemplateObj);
    layout.dCellWidth = cell.width();
    layout.dCellHeight = cell.heigh();
    layout.dColGap *= sx;
    layout.dEvenColGap *= sx;
    layout.dColShift *= sx;
    layout.dRowGap *= sy;
    layout.dEvenRowGap *= sy;
    layout.dRowShift *= sy;
  }
  Invalidate();
}

void CQuelmarkView::OnKeepRatio() {
  constexpr UINT kKeepRatio = 32806;
  // The button's two faces, loaded once: 116 pressed (ratio kept), 117 released.
  static HICON const kept = LoadIcon(nullptr, 116);
  static HICON const free = LoadIcon(nullptr, 117);
  platform::Frame* frame = Frame();
  const platform::BarControl* button = frame != nullptr ? frame->FindControl(kKeepRatio) : nullptr;
  const bool pressed = button != nullptr ? button->checked : m_bKeepRatio;
  m_bKeepRatio = !pressed;
  if (frame == nullptr) return;
  frame->SetControlChecked(kKeepRatio, m_bKeepRatio);
  if (HICON icon = m_bKeepRatio ? kept : free) frame->SetControlIcon(kKeepRatio, icon);
}
