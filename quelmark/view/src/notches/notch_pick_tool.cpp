/*
 * A mouse tool that picks a polyline contour for the size-notch dialog. A left click on a snapped
 * lines entity hands that entity and the snap point to the dialog, and a right click redraws and
 * clears every tool. Snapping also takes in the selection handles, and the tool shows its own
 * cursor until it is destroyed.
 */
#include "view/notches/notch_pick_tool.h"

#include "cadcore/curves/lines.h"
#include "cadcore/operation/operation.h"
#include "cadcore/tools/relation.h"
#include "view/notches/size_notch_dialog.h"
#include "view/tools/selection_handles.h"
#include "view/tools/tool_cursors.h"

CNotchPickTool::CNotchPickTool(long tag, Dw_String title, Dw_Operation* operation,
                               CQuelmarkDoc* document, CSizeNotchDlg* dialog)
    : Dw_Mouse_Tool(tag, title, operation), dialog_(dialog), document_(document) {
  cur_pos_ = Gk_Pt();
  snap_pos_ = Gk_Pt();
  is_snap(true);
  if (operation_ != nullptr) bind_render(operation_->cur_draw_render());
  ShowToolCursor(ToolWindow(operation_), "IDC_ADDPOINT");
}

CNotchPickTool::~CNotchPickTool() {
  clear_relation_list(new_relation_list_);
  ShowArrowCursor(ToolWindow(operation_));
}

void CNotchPickTool::create_relation() {
  Dw_Mouse_Tool::create_relation();
  SnapToSelectionHandles(*this);
}

void CNotchPickTool::lbuttondown(int) {
  Dw_Drawable* entity = get_snap_entity();
  // A click away from any entity, or on anything other than a lines entity, does nothing.
  if (dialog_ == nullptr || entity == nullptr || entity->object_id() != Dw_Object::kLines) return;
  // The tool stays for the next contour.
  dialog_->ApplyToContour(*static_cast<Dw_Lines*>(entity), snap_pos_);
}

void CNotchPickTool::rbuttondown(int) {
  if (operation_ == nullptr) return;
  operation_->redraw_all();
  // The tool goes; the context frees it once this handler has returned.
  operation_->clear_all_tools();
}
