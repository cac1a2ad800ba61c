/*
 * Maps three editing commands onto the active view: the add-point tool, the break tool and a modal
 * centre-circle dialog followed by a repaint. The add-point tool clears the selection, starts,
 * shows every object's key points and redraws. The break tool invalidates the cutting order before
 * starting. Each command handler does nothing without an active view. The two tools get update
 * handlers that check them while their tag is the active tool; the dialog command is only enabled
 * or disabled.
 */
#include "view/commands/edit_tool_commands.h"

#include "cadcore/kernel/drawing.h"
#include "platform/frame/actions.h"
#include "shell/frame/main_frame.h"
#include "shell/state/app_state.h"
#include "view/commands/centre_circle_dialog.h"
#include "view/tools/add_point_tool.h"
#include "view/tools/break_tool.h"
#include "view/view/quelmark_view.h"

namespace {

constexpr unsigned kAddPointCommand = 32937;
constexpr unsigned kBreakCommand = 32860;
constexpr unsigned kCentreCircleCommand = 32947;

void OnAddPointTool() {
  Dw_Operation& op = g_pActiveView->m_operation;
  op.clear_selectlist(true);
  g_pActiveView->StartTool(kAddPointToolTag, "添加点");
  // Every vertex shows while the tool is active.
  if (Dw_Drawing* d = op.drawing())
    for (Dw_Object* o = d->object_list().get_head(); o != nullptr; o = o->next())
      o->show_key_points(1);
  op.redraw_all();
}

void OnBreakTool() {
  // A break changes the contours the order was made of: the order goes first.
  if (CMainFrame* frame = g_pActiveView->State().m_pMainFrame) frame->InvalidateOrder();
  g_pActiveView->StartTool(kBreakToolTag, "BREAK");
}

void OnCentreCircle() {
  CCenterCircleDlg dialog(*g_pActiveView->GetDocument(), g_pActiveView->m_operation);
  dialog.DoModal();
  g_pActiveView->Invalidate();
}

// Shared update handler: enabled only with an active view, checked only while the view's active
// tool id equals the captured tag.
void Checked(platform::ActionRegistry& actions, unsigned command, long tag) {
  actions.OnUpdate(command, [tag](platform::CommandUi& ui) {
    ui.Enable(g_pActiveView != nullptr);
    ui.SetCheck(g_pActiveView != nullptr &&
                        g_pActiveView->m_operation.get_active_tool_id() == tag
                    ? 1
                    : 0);
  });
}

}  // namespace

void MapEditToolCommands(platform::ActionRegistry& actions) {
  actions.OnCommand(kAddPointCommand, [] {
    if (g_pActiveView != nullptr) OnAddPointTool();
  });
  Checked(actions, kAddPointCommand, kAddPointToolTag);
  actions.OnCommand(kBreakCommand, [] {
    if (g_pActiveView != nullptr) OnBreakTool();
  });
  Checked(actions, kBreakCommand, kBreakToolTag);
  actions.OnCommand(kCentreCircleCommand, [] {
    if (g_pActiveView != nullptr) OnCentreCircle();
  });
  actions.OnUpdate(kCentreCircleCommand,
                   [](platform::CommandUi& ui) { ui.Enable(g_pActiveView != nullptr); });
}
