/*
 * A mouse tool that picks one contour and then, by mode, either moves its start point or adds and
 * removes polyline vertices. A single click selects only the snapped entity and posts WM_USER + 2
 * to the view; a double click makes the edit. Mode 0 edits vertices, any other mode sets the
 * start.
 */
#include "view/tools/start_point_tool.h"

#include "cadcore/curves/lines.h"
#include "cadcore/kernel/drawable.h"
#include "cadcore/operation/operation.h"
#include "platform/loop/message_loop.h"
#include "view/tools/polyline_vertices.h"
#include "view/tools/selection_handles.h"
#include "view/tools/tool_cursors.h"

CStartPointTool::CStartPointTool(long tag, Dw_String title, Dw_Operation* operation,
                                 CQuelmarkDoc* document)
    : Dw_Mouse_Tool(tag, title, operation), document_(document) {
  // New tools begin in start-point mode.
  mode_ = 1;
  cur_pos_ = Gk_Pt();
  snap_pos_ = Gk_Pt();
  mouse_x_ = mouse_y_ = 0;
  is_snap(true);
  if (operation_ != nullptr) bind_render(operation_->cur_draw_render());
  ShowToolCursor(ToolWindow(operation_), "IDC_SETSTART");
}

CStartPointTool::~CStartPointTool() {
  clear_relation_list(new_relation_list_);
  ShowArrowCursor(ToolWindow(operation_));
}

void CStartPointTool::SetMode(int mode) {
  // Only the low byte is kept, so a mode of 256 becomes 0.
  mode_ = static_cast<unsigned char>(mode & 0xFF);
  ShowToolCursor(ToolWindow(operation_), mode_ != 0 ? "IDC_DRAWARC1" : "IDC_ADDPOINT");
}

void CStartPointTool::create_relation() {
  Dw_Mouse_Tool::create_relation();
  // On a handle there is no entity to snap to, so such a click picks nothing.
  SnapToSelectionHandles(*this);
}

void CStartPointTool::lbuttondown(int) {
  Dw_Drawable* snapped = get_snap_entity();
  if (operation_ == nullptr || snapped == nullptr) return;
  rubber_.reset();
  if (mode_ == 0) {
    if (snapped->object_id() != Dw_Object::kLines) return;
    // In vertex mode, a click on an already selected polyline only marks the snapped point and
    // leaves the selection as it is.
    if (snapped->flag() == Dw_Drawable::kSelected) {
      rubber_.draw_begin();
      rubber_.draw_point(snap_pos_, 0, 5);
      rubber_.draw_end();
      return;
    }
  }
  operation_->clear_selectlist(true);
  operation_->add_entity_to_selection_quickly(snapped, false);
  operation_->redraw_all();
  if (HWND view = operation_->wnd(); view != nullptr) PostMessage(view, WM_USER + 2, 0, 0);
}

void CStartPointTool::lbuttondblclk(int) {
  Dw_Drawable* snapped = get_snap_entity();
  if (operation_ == nullptr || snapped == nullptr) return;
  if (mode_ != 0) {
    // A contour with a lead keeps its start: the lead is attached there.
    auto* geom = dynamic_cast<Dw_Geom*>(snapped);
    if (snapped->object_type() != Dw_Object::kGeometry || geom == nullptr ||
        geom->GetLineInfo() > 0)
      return;
    if (snapped->object_id() == Dw_Object::kLines)
      static_cast<Dw_Lines*>(snapped)->set_begin_pos(snap_pos_);
    // Other geometry without a lead is rebuilt and redrawn, but its start is not moved.
    snapped->build_draw();
    operation_->redraw_all();
    return;
  }
  if (snapped->object_id() != Dw_Object::kLines) return;
  // The vertex toggle and the redraw fall inside one recorded command, so a single undo reverts
  // them.
  operation_->rec_cmd_begin("add_point");
  ToggleVertex(*static_cast<Dw_Lines*>(snapped), snap_pos_);
  operation_->redraw_all();
  operation_->rec_cmd_end();
}
