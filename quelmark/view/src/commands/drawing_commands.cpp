/*
 * Registers a command handler and an update handler for each entry of the shape table. The command
 * handler starts that shape's creation tool on the active view. The update handler enables the
 * command only while a view is active and checks it while that tool is running. Entries flagged to
 * invalidate the order also tell the main frame to drop the current cutting order.
 */
#include "view/commands/drawing_commands.h"

#include "platform/frame/actions.h"
#include "shell/frame/main_frame.h"
#include "shell/state/app_state.h"
#include "view/tools/create_tool.h"
#include "view/view/quelmark_view.h"

namespace {

struct ShapeCommand {
  unsigned command;
  long tag;
  const char* title;
  bool invalidates_order;  // a new shape changes the processing order
};

// Both spline entries leave the order as it is; every other entry invalidates it after its tool
// starts.
constexpr ShapeCommand kShapeCommands[] = {
    {32795, kCreateRectTag, "Create rect", true},
    {32782, kCreateLinesTag, "Create Lines", true},
    {32789, kCreateCircleTag, "Create Circle", true},
    {32791, kCreateArcCseTag, "Create arc(center point, start point ,end point)", true},
    {32792, kCreateArc3ptTag, "Create arc by 3 points(start point,end point, arc point)", true},
    {32793, kCreateSplineTag, "Create spline", false},
    {32796, kCreateClosedSplineTag, "Create close spline", false},
    {32794, kCreateEllipseTag, "Create ellipse", true},
};

}  // namespace

void MapDrawingCommands(platform::ActionRegistry& actions) {
  for (const ShapeCommand& c : kShapeCommands) {
    // The entry is captured by value, so each handler keeps its own tag and title after the loop
    // moves on.
    actions.OnCommand(c.command, [c] {
      if (g_pActiveView == nullptr) return;
      g_pActiveView->StartTool(c.tag, c.title);
      CMainFrame* frame = g_pActiveView->State().m_pMainFrame;
      // The frame is reached through the view's state and may be absent, in which case the order
      // is left alone.
      if (c.invalidates_order && frame != nullptr) frame->InvalidateOrder();
    });
    actions.OnUpdate(c.command, [c](platform::CommandUi& ui) {
      ui.Enable(g_pActiveView != nullptr);
      ui.SetCheck(g_pActiveView != nullptr &&
                          g_pActiveView->m_operation.get_active_tool_id() == c.tag
                      ? 1
                      : 0);
    });
  }
}
