/*
 * Hooks the light-guide plate command into the main frame: the command opens the dialog modally on
 * the frame's current document, and the update handler enables it only while the state has a view.
 */
#include "lightguide/dialog/light_plate_command.h"

#include "lightguide/dialog/light_plate_dialog.h"
#include "platform/frame/actions.h"
#include "platform/frame/frame.h"
#include "shell/frame/main_frame.h"
#include "shell/state/app_state.h"

void OnLightGuidePlate(CAppState& state, CQuelmarkDoc* document) {
  CLightPlateDlg dialog(state, document, nullptr);
  dialog.DoModal();
}

void InstallLightGuideCommand(CMainFrame& frame, CAppState& state) {
  platform::Frame* window = frame.GetFrame();
  if (window == nullptr) return;
  platform::ActionRegistry& actions = window->Actions();
  // The frame is captured by pointer and its document is read only when the command fires, so the
  // dialog gets whatever document the frame holds at that moment.
  CMainFrame* owner = &frame;
  actions.OnCommand(kCommandLightGuidePlate,
                    [owner, &state] { OnLightGuidePlate(state, owner->m_document); });
  // The dots go into the view's drawing: nothing to do without one.
  actions.OnUpdate(kCommandLightGuidePlate,
                   [&state](platform::CommandUi& ui) { ui.Enable(state.m_pView != nullptr); });
}
