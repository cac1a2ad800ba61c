/*
 * Binds the lead settings command and the lead tool command to the active view, and both refuse to
 * run while two heads share the work. The settings dialog is modeless and is created once, kept on
 * the document and refreshed on each later show. The tool command starts the lead tool, and its
 * update handler checks the button while that tool is active.
 */
#include "view/leads/lead_commands.h"

#include "cadcore/operation/operation.h"
#include "platform/dialogs/message_box.h"
#include "platform/frame/actions.h"
#include "shell/document/document.h"
#include "shell/language/language.h"
#include "shell/state/app_state.h"
#include "view/leads/lead_dialog.h"
#include "view/tools/lead_tool.h"
#include "view/view/quelmark_view.h"

namespace {

constexpr int kTwoHeadRefusedText = 33065;

// The lead functions do not work while two heads share the work.
bool RefusedInTwoHeadMode(CQuelmarkView& view) {
  CAppState& state = view.State();
  // Two-head work means both flags equal 1; any other values let the lead functions run.
  if (state.m_iMulEnable != 1 || state.m_iWorkStyle != 1) return false;
  MessageBox(view.GetSafeHwnd(), GetLangString(kTwoHeadRefusedText), "", MB_OK);
  return true;
}

}  // namespace

bool ShowLeadDialog(CQuelmarkView& view) {
  if (RefusedInTwoHeadMode(view)) return false;
  CQuelmarkDoc* doc = view.GetDocument();
  auto* dialog = static_cast<CLeadDlg*>(doc->m_leadDialog);
  if (dialog == nullptr) {
    auto made = std::make_unique<CLeadDlg>(view.State(), nullptr);
    // On a failed create the unique_ptr frees the dialog and nothing is stored on the document.
    if (!made->CreateModeless(nullptr)) return false;
    dialog = made.release();
    doc->m_leadDialog = dialog;
  } else {
    // An existing dialog is refreshed so that its texts and values follow the current language and
    // settings.
    dialog->Refresh();
  }
  dialog->ShowWindow(SW_SHOW);
  return true;
}

void MapLeadCommands(platform::ActionRegistry& a) {
  a.OnCommand(kLeadSettingsCommand, [] {
    if (g_pActiveView != nullptr) ShowLeadDialog(*g_pActiveView);
  });
  a.OnUpdate(kLeadSettingsCommand,
             [](platform::CommandUi& ui) { ui.Enable(g_pActiveView != nullptr); });
  a.OnCommand(kLeadToolCommand, [] {
    if (g_pActiveView == nullptr || RefusedInTwoHeadMode(*g_pActiveView)) return;
    g_pActiveView->StartTool(kLeadToolTag, "LEAD");
  });
  a.OnUpdate(kLeadToolCommand, [](platform::CommandUi& ui) {
    ui.Enable(g_pActiveView != nullptr);
    ui.SetCheck(g_pActiveView != nullptr &&
                        g_pActiveView->m_operation.get_active_tool_id() == kLeadToolTag
                    ? 1
                    : 0);
  });
}
