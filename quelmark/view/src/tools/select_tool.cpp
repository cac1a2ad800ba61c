// The select tool's clicks, window selection, moves over handles and the
// common end of every release. The drags themselves are in select_drags.cpp
// and drag_preview.cpp.
#include "view/tools/select_tool.h"

#include "cadcore/curves/lines.h"
#include "cadcore/kernel/drawable.h"
#include "cadcore/kernel/drawing.h"
#include "cadcore/kernel/entity_extents.h"
#include "cadcore/operation/operation.h"
#include "cadcore/tools/relation.h"
#include "geomkit/surface/qdc.h"
#include "platform/loop/message_loop.h"
#include "platform/window/window.h"
#include "shell/document/document.h"
#include "shell/state/app_state.h"
#include "view/tools/array_cells.h"
#include "view/tools/selection_handles.h"
#include "view/tools/tool_cursors.h"

namespace {

// The select box is grown by this many pixels, converted to drawing units, so the handles sit just
// outside the geometry at any zoom.
constexpr double kFramePixels = 3.0;  // the frame around the box, in pixels
// Snap relations a vertex marker shows on in edit mode.
bool MarksVertex(int type) {
  return type == Dw_Relation::kStart || type == Dw_Relation::kEnd ||
         type == Dw_Relation::kCentre || type == Dw_Relation::kVertex;
}

bool CtrlOrShift() {
  // GetKeyState is negative while a key is held, as of the message being handled.
  return GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_SHIFT) < 0;
}


}  // namespace

CSelectTool::CSelectTool(long tag, Dw_String title, Dw_Operation* operation, CQuelmarkDoc* document)
    : Dw_Mouse_Tool(tag, title, operation), document_(document) {
  // Snapping lets a press land on an entity, or on a handle through create_relation.
  is_snap(true);
}

CSelectTool::~CSelectTool() {
  clear_relation_list(new_relation_list_);
  window_select_ = 0;
  // The global handle callback must not keep pointing at a destroyed tool; it is cleared only if
  // it still names this one.
  if (g_callback_vobj == this) g_callback_vobj = nullptr;
}

void CSelectTool::create_relation() {
  Dw_Mouse_Tool::create_relation();
  // When a handle lies under the cursor, it replaces the entity candidates the base tool has just
  // built.
  SnapToSelectionHandles(*this);
}

void CSelectTool::lbuttondown(int) {
  if (operation_ == nullptr) return;
  button_down_ = 1;
  push_pos();
  Dw_Drawable* snapped = get_snap_entity();
  // Ctrl or Shift on a selected entity deselects it. Dropping the pressed point means the release
  // runs neither a window selection nor a drag.
  if (snapped != nullptr && CtrlOrShift() && snapped->flag() == Dw_Drawable::kSelected) {
    operation_->selection().removeValue(snapped);
    snapped->flag(Dw_Drawable::kShown);
    operation_->redraw_all();
    clear_pos_list();
    return;
  }
  // In start-point display, a press on a selected polyline moves its start to the snapped point,
  // and a press on anything else selects it. Either way it falls through, and the now-selected
  // entity starts a drag below.
  if (snapped != nullptr && document_ != nullptr && document_->m_showStartPoints) {
    if (snapped->flag() == Dw_Drawable::kSelected) {
      if (snapped->object_id() == Dw_Object::kLines) {
        static_cast<Dw_Lines*>(snapped)->set_begin_pos(snap_pos_);
        snapped->build_draw();
      }
    } else {
      operation_->add_entity_to_selection(snapped, true);
    }
  }
  if (snapped != nullptr && window_select_ == 0) {
    if (snapped->flag() == Dw_Drawable::kSelected) {
      RefreshHandles();  // a drag of the selection starts
    } else {
      operation_->add_entity_to_selection_quickly(snapped, true);
      // A press that only selects leaves no point, so the release goes straight to AfterRelease.
      clear_pos_list();
    }
    return;
  }
  // A snap with no entity, such as a handle, keeps its single point, so the next moves run
  // DragPreview rather than a window.
  if (snapped == nullptr && get_relation() != nullptr && pos_list_.count() == 1) return;
  window_select_ = 1;
  // Without Ctrl or Shift the window replaces the selection; with either, the old selection is
  // kept.
  if (!CtrlOrShift()) operation_->clear_selectlist(true);
}

void CSelectTool::mousemove(int) {
  if (operation_ == nullptr) return;
  UpdateCursor();
  // Moves within resabs of the last handled position are ignored.
  if (same_point(cur_pos_, last_pos_, resabs)) return;
  last_pos_ = cur_pos_;
  if (pos_list_.count() == 1 && window_select_ != 0) {
    const Gk_Pt first = pos_list_.head()->point();
    rubber_.draw_begin();
    // Style 0 for a box dragged rightwards, 2 for leftwards, so the two directions look different.
    rubber_.set_style(cur_pos_.x() >= first.x() ? 0 : 2);
    rubber_.draw_rect(first, cur_pos_);
    rubber_.set_style(0);
    rubber_.draw_end();
  } else if (pos_list_.count() == 1) {
    DragPreview();
  } else if (pos_list_.is_empty()) {
    // Hovering with nothing pressed, in edit mode, marks a snapped start, end, centre or vertex.
    Dw_Relation* r = get_relation();
    rubber_.draw_begin();
    if (r != nullptr && MarksVertex(r->type()) && operation_->edit_mode())
      rubber_.draw_point(snap_pos_, 0, 5);
    rubber_.draw_end();
  }
}

void CSelectTool::UpdateCursor() {
  HWND window = ToolWindow(operation_);
  if (!operation_->selection().is_empty()) {
    // The handle lookup runs even while a button is down, and it also sets the kernel's recording
    // context.
    const int code = HandleUnder(*operation_, cur_pos_);
    if (button_down_ != 0) return;
    cursor_set_ = 1;
    ShowToolCursor(window, HandleCursor(code));
  } else if (cursor_set_ != 0) {
    ShowToolCursor(window, "IDC_OBJSELECT");
    cursor_set_ = 0;
  }
}

void CSelectTool::lbuttonup(int) {
  if (operation_ == nullptr) return;
  button_down_ = 0;
  if (window_select_ != 0) {
    EndWindowSelection();
  } else if (pos_list_.count() == 1) {
    // When ReleaseDrag returns false, the handles and the selection message are skipped.
    if (!ReleaseDrag()) return;
  }
  AfterRelease();
}

void CSelectTool::EndWindowSelection() {
  // The selection from before the box is copied and added back after rect_select, so a box drawn
  // with a modifier adds to it. The pushed release point becomes the tail corner.
  const Gk_Void_List before(operation_->selection());
  push_pos();
  rubber_.reset();
  const HCURSOR previous = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  const Gk_Pt first = pos_list_.head()->point();
  const Gk_Pt last = pos_list_.tail()->point();
  operation_->rect_select(first, last, true);
  for (Gk_Void_Node* n = before.head(); n != nullptr; n = n->next())
    operation_->add_entity_to_selection(static_cast<Dw_Drawable*>(n->entity()), false);
  clear_pos_list();
  window_select_ = 0;
  SetCursor(previous);
}

void CSelectTool::AfterRelease() {
  if (document_ != nullptr && document_->m_templateGroup != 0) ReduceToTemplateCells();
  RefreshHandles();
  if (!operation_->selection().is_empty()) PostSelectionChanged(operation_->select_box());
  rubber_.reset();
}

// Kept entities are collected first, because clearing the selection list would empty the list
// being walked.
void CSelectTool::ReduceToTemplateCells() {
  Gk_Void_List kept;
  for (Gk_Void_Node* n = operation_->selection().head(); n != nullptr; n = n->next())
    if (IsTemplateCell(*static_cast<Dw_Drawable*>(n->entity()))) kept.add(n->entity());
  operation_->clear_selectlist(false);
  for (Gk_Void_Node* n = kept.head(); n != nullptr; n = n->next())
    operation_->add_entity_to_selection_quickly(static_cast<Dw_Drawable*>(n->entity()), false);
}

void CSelectTool::PostSelectionChanged(const Gk_Rect& box) {
  if (document_ != nullptr) document_->State().m_selectionBox.set_rect(box.lt(), box.rb());
  // The message is posted, so the view reacts to the new box after this handler returns.
  if (HWND view = operation_->wnd(); view != nullptr) PostMessage(view, WM_USER + 2, 0, 0);
}

void CSelectTool::lbuttondblclk(int) {
  if (operation_ == nullptr) return;
  Dw_Drawable* snapped = get_snap_entity();
  if (snapped == nullptr || snapped->object_id() != Dw_Object::kLines) return;
  // The insert or removal, with tolerance 0.02, is one recorded command, so a single undo reverses
  // it.
  operation_->rec_cmd_begin("add_point");
  static_cast<Dw_Lines*>(snapped)->add_or_remove_pt(snap_pos_, 0.02);
  snapped->build_draw();
  operation_->rec_cmd_end();
  operation_->redraw_all();
}

void CSelectTool::rbuttondown(int) {
  clear_pos_list();
  if (operation_ == nullptr || !operation_->edit_mode()) return;
  operation_->edit_mode(false);
  // Leaving edit mode hides the key points of every object in the drawing.
  if (Dw_Drawing* d = operation_->drawing())
    for (Dw_Object* o = d->object_list().get_head(); o != nullptr; o = o->next())
      o->show_key_points(0);
  operation_->redraw_all();
}

void CSelectTool::RefreshHandles() {
  // With the selection-box setting off, no box or handles are kept.
  if (operation_ == nullptr || operation_->system_setting().get_bool_val(kSelectionBoxSetting) == 0)
    return;
  if (operation_->selection().is_empty()) {
    g_draw_callback = nullptr;
    g_callback_vobj = nullptr;
    operation_->redraw_all();
    return;
  }
  Gk_Rect extents, overall;
  api_dw_get_entity_list_rect(operation_->selection(), extents, overall);
  operation_->select_box().set_two_points(overall.lt(), overall.rb());
  Gk_Rect frame = operation_->select_box();
  // At 0.5 units per pixel the frame is offset by 1.5 units.
  frame.offset(kFramePixels * PixelLength(*operation_));
  operation_->frame_rect() = frame;
  g_active_operation1 = operation_;
  g_callback_vobj = this;
  // The global callback draws the handles after each redraw until the selection empties or another
  // tool replaces it.
  g_draw_callback = DrawToolHandles;
  operation_->redraw_all();
}

void DrawToolHandles(HDC dc, void*) {
  // The callback receives no tool, so it reads the operation from the global and checks it against
  // g_operation_list before use.
  Dw_Operation* op = g_active_operation1;
  // The context may be gone since the tool stored it.
  if (op == nullptr || !g_operation_list.contains(op) || op->selection().is_empty()) return;
  DrawHandleMarkers(dc, op->frame_rect(), op->drawing_to_screen());
}
