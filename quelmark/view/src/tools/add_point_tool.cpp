/*
 * Lets the user edit polyline vertices. A press on a snapped entity selects it, and on a polyline
 * also records one grab point. Each mouse move with that grab point previews the vertex edit over
 * the selection. On release the edit is committed as one undoable command, but only if a preview
 * was drawn, which `moved_` records. A double click toggles a vertex of the snapped polyline at
 * the snap position. After each selection or committed drag the entity's box is stored in the
 * document's state and the view is sent a posted message; vertex markers are hidden again when the
 * tool goes.
 */
#include "view/tools/add_point_tool.h"

#include "cadcore/curves/lines.h"
#include "cadcore/kernel/drawable.h"
#include "cadcore/kernel/drawing.h"
#include "cadcore/operation/operation.h"
#include "geomkit/surface/qdc.h"
#include "platform/loop/message_loop.h"
#include "shell/document/document.h"
#include "shell/state/app_state.h"
#include "view/tools/polyline_vertices.h"
#include "view/tools/selection_handles.h"
#include "view/tools/tool_cursors.h"
#include "view/tools/vertex_edits.h"

namespace {

// Undo name recorded for a committed vertex drag.
constexpr const char* kDragCommand = "托动";
constexpr const char* kVertexCommand = "add_point";

// Walks every object of the drawing and switches its key-point markers; with no drawing nothing
// happens. Here it is only called to hide them.
void ShowVertexMarkers(Dw_Operation& op, bool on) {
  if (Dw_Drawing* d = op.drawing())
    for (Dw_Object* o = d->object_list().get_head(); o != nullptr; o = o->next())
      o->show_key_points(on ? 1 : 0);
}

}  // namespace

CAddPointTool::CAddPointTool(long tag, Dw_String title, Dw_Operation* operation,
                             CQuelmarkDoc* document)
    : Dw_Mouse_Tool(tag, title, operation), document_(document) {
  // Snapping stays on so that presses and double clicks land on vertices and entities found by
  // `get_snap_entity`.
  is_snap(true);
  moved_ = 0;
  // The vertices are what this tool works on: no selection handles meanwhile.
  g_draw_callback = nullptr;
  g_callback_vobj = nullptr;
  cur_pos_ = Gk_Pt();
  snap_pos_ = Gk_Pt();
  mouse_x_ = mouse_y_ = 0;
  // Any earlier selection is dropped and the view repainted before the tool binds itself to the
  // current render.
  if (operation_ != nullptr) {
    operation_->clear_selectlist(true);
    operation_->redraw_all();
    bind_render(operation_->cur_draw_render());
  }
  ShowToolCursor(ToolWindow(operation_), "IDC_ADDPOINT");
}

CAddPointTool::~CAddPointTool() {
  // In edit mode the markers and the selection are left as they are; otherwise both are cleared
  // and the view repainted.
  if (operation_ != nullptr && !operation_->edit_mode()) {
    ShowVertexMarkers(*operation_, false);
    operation_->clear_selectlist(true);
    operation_->redraw_all();
  }
  // The relations the tool created for snapping are released here, whatever the mode.
  clear_relation_list(new_relation_list_);
  ShowArrowCursor(ToolWindow(operation_));
}

// Adds the selection handles to the base snap relations, so a press can grab a handle as well as a
// vertex.
void CAddPointTool::create_relation() {
  Dw_Mouse_Tool::create_relation();
  SnapToSelectionHandles(*this);
}

void CAddPointTool::ReportBox(Dw_Drawable& entity) {
  // all_rect() takes the extents when no overall rectangle was ever set.
  const Gk_Rect& box = entity.all_rect();
  // Needs a non-null `operation_`, which every caller has already checked. The posted message
  // reaches the view only after the current mouse handler has returned.
  if (document_ != nullptr) document_->State().m_selectionBox.set_rect(box.lt(), box.rb());
  if (HWND view = operation_->wnd(); view != nullptr) PostMessage(view, WM_USER + 2, 0, 0);
}

// Leaves the entity as the only selected one, then repaints and reports its box.
void CAddPointTool::SelectOnly(Dw_Drawable& entity) {
  operation_->clear_selectlist(true);
  operation_->add_entity_to_selection_quickly(&entity, false);
  operation_->redraw_all();
  ReportBox(entity);
}

void CAddPointTool::lbuttondown(int) {
  // Reset first, so a press followed by a release without a move never commits a stale preview.
  moved_ = 0;
  Dw_Drawable* snapped = get_snap_entity();
  if (operation_ == nullptr || snapped == nullptr) return;
  rubber_.reset();
  const bool selected = snapped->flag() == Dw_Drawable::kSelected;
  if (snapped->object_id() == Dw_Object::kLines) {
    // For an already selected polyline, a dot marks the grab point and earlier positions are
    // dropped, so that `push_pos` below leaves exactly one.
    if (selected) {
      rubber_.draw_begin();
      rubber_.draw_point(snap_pos_, 0, 5);
      rubber_.draw_end();
      clear_pos_list();
    } else {
      SelectOnly(*snapped);
    }
    push_pos();  // the grab point of a vertex drag
  } else if (!selected) {
    SelectOnly(*snapped);  // picked, but only polylines are dragged
  }
}

void CAddPointTool::mousemove(int) {
  // Previews only while exactly one grab point exists and something is selected.
  if (operation_ == nullptr || pos_list_.count() != 1 || operation_->selection().is_empty())
    return;
  const Gk_Pt grab = pos_list_.head()->point();
  const int grab_type = pos_list_.head()->flag();
  const Gk_Tran to_screen = operation_->drawing_to_screen();
  bool drawn = false;
  rubber_.draw_begin();
  // The loop stops at the first selected entity for which the edit preview could be drawn.
  for (Gk_Void_Node* n = operation_->selection().head(); n != nullptr && !drawn; n = n->next())
    drawn = PreviewVertexEdit(rubber_, *static_cast<Dw_Drawable*>(n->entity()), grab, grab_type,
                              snap_pos_, true, 1, to_screen);
  rubber_.draw_end();
  moved_ = drawn ? 1 : 0;
}

void CAddPointTool::lbuttonup(int) {
  if (operation_ != nullptr && !pos_list_.is_empty() && moved_ != 0 &&
      !operation_->selection().is_empty()) {
    moved_ = 0;
    const Gk_Pt grab = pos_list_.head()->point();
    const int grab_type = pos_list_.head()->flag();
    // The edit is applied to the head of the selection, with the same grab point and snap position
    // as the preview.
    auto& entity = *static_cast<Dw_Drawable*>(operation_->selection().head()->entity());
    rubber_.reset();
    operation_->rec_cmd_begin(kDragCommand);
    // The document is marked changed only when `EditVertex` reports that it edited something; the
    // command is closed either way.
    if (EditVertex(entity, grab, grab_type, snap_pos_, true, 1)) operation_->changed(true);
    operation_->rec_cmd_end();
    operation_->redraw_all();
    ReportBox(entity);
  }
  // Runs on every release, so the next press starts with an empty position list.
  clear_pos_list();
}

void CAddPointTool::lbuttondblclk(int) {
  Dw_Drawable* snapped = get_snap_entity();
  // Only polylines have vertices to toggle; any other entity, or no snap, ignores the double
  // click.
  if (operation_ == nullptr || snapped == nullptr || snapped->object_id() != Dw_Object::kLines)
    return;
  rubber_.reset();
  operation_->rec_cmd_begin(kVertexCommand);
  // Adds or removes a vertex at the snap position inside its own undo command.
  ToggleVertex(*static_cast<Dw_Lines*>(snapped), snap_pos_);
  operation_->redraw_all();
  operation_->rec_cmd_end();
  clear_pos_list();
}

void CAddPointTool::rbuttondown(int) {
  clear_pos_list();
  rubber_.reset();
  // The tool goes; the context frees it once this handler has returned.
  if (operation_ != nullptr) operation_->clear_all_tools();
}
