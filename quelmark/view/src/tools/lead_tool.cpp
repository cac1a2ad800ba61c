/*
 * Places a lead on a contour where the user clicks. FindLeadTouch scans the polyline's segments: a
 * vertex within reach is taken and the reach halved to look for a closer hit, while a segment foot
 * within reach is taken at once. The click handler checks that the contours are classified and no
 * simulation is running, and takes the snapped entity only if it is a polyline. It then records
 * AddContourLead as one undoable command. A right click ends the tool.
 */
#include "view/tools/lead_tool.h"

#include <algorithm>
#include <cmath>

#include "cadcore/curves/lines.h"
#include "cadcore/operation/operation.h"
#include "pathprep/leads/contour_leads.h"
#include "shell/document/document.h"
#include "shell/state/app_state.h"
#include "shell/state/view_interface.h"
#include "view/tools/selection_handles.h"
#include "view/tools/tool_cursors.h"

namespace {

constexpr double kLeadReach = 0.2;        // mm: farther clicks place nothing
constexpr double kLeadReachFloor = 0.02;  // a vertex hit below this reach ends the search

double LeadTouchDistance(const Gk_Pt& a, const Gk_Pt& b) {
  return std::hypot(a.x() - b.x(), a.y() - b.y());
}

bool InLeadReachBox(const Gk_Pt& c, const Gk_Pt& a, const Gk_Pt& b, double grow) {
  return c.x() >= std::min(a.x(), b.x()) - grow && c.x() <= std::max(a.x(), b.x()) + grow &&
         c.y() >= std::min(a.y(), b.y()) - grow && c.y() <= std::max(a.y(), b.y()) + grow;
}

bool WithinSpan(double v, double a, double b) {
  return v >= std::min(a, b) && v <= std::max(a, b);
}

}  // namespace

// Returns the segment index of the hit, or -1 with touch unchanged. Example: a click exactly on a
// vertex hits at reach 0.2, 0.1, 0.05, 0.025 and 0.0125; since 0.0125 is below the floor, the
// search stops there with that vertex.
int FindLeadTouch(Gk_Pt const* p, int n, const Gk_Pt& c, Gk_Pt& touch) {
  double reach = kLeadReach;
  int found = -1;
  for (int a = 0; a + 1 < n;) {
    Gk_Pt const& pa = p[a];
    Gk_Pt const& pb = p[a + 1];
    // Segments whose bounds, grown by the current reach, do not hold the click are skipped.
    if (!InLeadReachBox(c, pa, pb, reach)) {
      ++a;
      continue;
    }
    bool const at_a = LeadTouchDistance(c, pa) < reach;
    if (at_a || LeadTouchDistance(c, pb) < reach) {
      // When both ends are within reach, the segment's start is preferred.
      touch = at_a ? pa : pb;
      found = a;
      if (reach < kLeadReachFloor) break;
      reach /= 2;  // the same segment again, with the smaller reach
      continue;
    }
    double const dx = pb.x() - pa.x(), dy = pb.y() - pa.y();
    double const len2 = dx * dx + dy * dy;
    // A zero-length segment skips the foot test.
    if (len2 > 0.0) {
      double const t = ((c.x() - pa.x()) * dx + (c.y() - pa.y()) * dy) / len2;
      Gk_Pt const foot(pa.x() + t * dx, pa.y() + t * dy, 0.0);
      // The foot must lie inside the segment's bounds, so a click beyond either end finds nothing
      // here.
      if (LeadTouchDistance(c, foot) < reach && WithinSpan(foot.x(), pa.x(), pb.x()) &&
          WithinSpan(foot.y(), pa.y(), pb.y())) {
        touch = foot;
        return a;
      }
    }
    ++a;
  }
  // found holds the last vertex hit, which a later segment can replace at the smaller reach.
  return found;
}

CLeadTool::CLeadTool(long tag, Dw_String title, Dw_Operation* operation, CQuelmarkDoc* document)
    : Dw_Mouse_Tool(tag, title, operation), document_(document) {
  ShowToolCursor(ToolWindow(operation_), "IDC_LEAD");
  cur_pos_ = Gk_Pt();
  snap_pos_ = Gk_Pt();
  mouse_x_ = mouse_y_ = 0;
  is_snap(true);
  if (operation_ != nullptr) bind_render(operation_->cur_draw_render());
}

CLeadTool::~CLeadTool() {
  clear_relation_list(new_relation_list_);
  ShowArrowCursor(ToolWindow(operation_));
}

void CLeadTool::create_relation() {
  Dw_Mouse_Tool::create_relation();
  SnapToSelectionHandles(*this);
}

void CLeadTool::lbuttondown(int) {
  if (operation_ == nullptr || document_ == nullptr) return;
  CAppState& state = document_->State();
  // Leads are placed only once the path order has classified the contours.
  if (!state.m_pathOrder.ClassifyContours()) return;
  if (state.m_pView != nullptr && state.m_pView->IsSimulating()) return;
  Dw_Drawable* picked = get_snap_entity();
  if (picked == nullptr || picked->object_id() != Dw_Object::kLines) return;
  auto* lines = static_cast<Dw_Lines*>(picked);
  if (lines->count() < 2) return;
  Gk_Pt touch;
  int const k = FindLeadTouch(lines->points(), lines->count(), snap_pos_, touch);
  if (k < 0) return;
  // The begin/end pair makes the lead a single undo step.
  operation_->rec_cmd_begin("Lead");
  AddContourLead(lines, touch, k);
  operation_->rec_cmd_end();
  operation_->redraw_all();
}

void CLeadTool::rbuttondown(int) {
  if (operation_ == nullptr) return;
  // This tool never stores a point, so the right click always ends it; the
  // context frees it once this handler has returned.
  operation_->clear_all_tools();
}
