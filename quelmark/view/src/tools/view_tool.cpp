/*
 * One tool for both panning and window zoom, chosen by zooming(). Panning follows the press point
 * while the button is down; moves shorter than kPanThreshold leave the view where it is. Zoom
 * takes two clicks: the second zooms to the box, redraws and records the view transform.
 */
#include "view/tools/view_tool.h"

#include <algorithm>

#include "cadcore/display/draw_render.h"
#include "cadcore/operation/operation.h"
#include "view/tools/tool_cursors.h"

namespace {

// A pan drag shorter than this (drawing units) does not move the view.
constexpr double kPanThreshold = 0.2;

}  // namespace

CViewTool::CViewTool(long tag, Dw_String title, Dw_Operation* operation)
    : Dw_Mouse_Tool(tag, title, operation) {
  // A pan tool sets no cursor here; mousemove sets it.
  if (zooming()) ShowToolCursor(ViewWindow(), "IDC_ZOOM_WINDOW_CUR");
}

CViewTool::~CViewTool() {
  ShowArrowCursor(ViewWindow());
}

HWND CViewTool::ViewWindow() const {
  if (operation_ == nullptr) return nullptr;
  Dw_Draw_Render* render = operation_->cur_draw_render();
  return render != nullptr ? render->wnd() : operation_->wnd();
}

int CViewTool::process_keyboard_event(int, unsigned, unsigned, unsigned) {
  // Every key is ignored.
  return 0;
}

void CViewTool::lbuttondown(int) {
  push_pos();
  // Nothing happens until the second corner is pushed; the first click only stores its point.
  if (!zooming() || pos_list_.count() != 2 || operation_ == nullptr) return;
  Dw_Draw_Render* render = operation_->cur_draw_render();
  rubber_.reset();
  const Gk_Pt a = pos_list_.head()->point();
  const Gk_Pt b = cur_pos_;
  clear_pos_list();
  if (render == nullptr) return;
  // The corner with the smaller x first: the same zoom whichever way it was picked.
  const bool a_first = a.x() <= b.x();
  render->zoom_window(a_first ? a : b, a_first ? b : a, false);
  render->redraw_all();
  // The new view transform is recorded after the zoom.
  operation_->record_trans();
}

void CViewTool::lbuttonup(int) {
  // Releasing ends a pan by dropping the press point, while zoom corners survive button releases.
  if (!zooming()) clear_pos_list();
}

void CViewTool::rbuttondown(int) {
  // The tool goes; the context frees it once this handler has returned.
  if (operation_ != nullptr) operation_->clear_all_tools();
}

void CViewTool::mousemove(int) {
  if (operation_ == nullptr) return;
  if (!zooming()) {
    if (pos_list_.count() == 1) {
      const Gk_Pt p0 = pos_list_.head()->point();
      // The pan runs by cur_pos_ minus the press point; e.g. a move of 0.1 from the press point
      // pans nothing, and 0.3 pans.
      if ((cur_pos_ - p0).len() >= kPanThreshold) {
        operation_->changed(true);
        if (Dw_Draw_Render* render = operation_->cur_draw_render()) {
          render->pan_view(cur_pos_ - p0);
          render->redraw_all();
        }
      }
      ShowToolCursor(ViewWindow(), "IDC_PAN_VIEW1");
    } else {
      ShowToolCursor(ViewWindow(), "IDC_PAN_VIEW0");
    }
    return;
  }
  if (pos_list_.is_empty()) return;
  rubber_.draw_begin();
  // The rubber box runs from the first corner to the snapped cursor point.
  rubber_.draw_rect(pos_list_.head()->point(), snap_pos_);
  rubber_.draw_end();
}
