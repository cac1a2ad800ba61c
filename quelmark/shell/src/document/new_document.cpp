// "New": an empty drawing and a fresh job state.
#include "cadcore/kernel/drawing.h"
#include "cadcore/kernel/object.h"
#include "cadcore/text/text_style.h"
#include "platform/dialogs/message_box.h"
#include "shell/document/document.h"
#include "shell/frame/main_frame.h"
#include "shell/language/language.h"
#include "shell/panes/drawing_view.h"
#include "shell/state/app_state.h"

BOOL CQuelmarkDoc::OnNewDocument() {
  // Nothing is cleared while the active view is simulating: the message is shown and New is
  // refused.
  if (g_activeView != nullptr && g_activeView->m_simulating) {
    const std::string text = GetLangString(33055);
    MessageBox(g_activeView->GetSafeHwnd(), text.c_str(), "", MB_OK);
    return FALSE;
  }
  g_temp_list.emptyYourself();
  delete g_text_style;
  g_text_style = nullptr;
  // Copied objects are freed one by one before the list is emptied, so the list keeps no pointers
  // to freed objects.
  for (int i = 0, n = g_copy_list.size(); i < n; ++i)
    delete static_cast<Dw_Object*>(g_copy_list.get(i));
  g_copy_list.emptyYourself();

  if (g_activeView != nullptr) {
    Dw_Operation& op = g_activeView->m_operation;
    // Tools and selection are dropped before create_drawing replaces the drawing they work on.
    op.clear_all_tools();
    op.clear_selectlist(false);
    // A new drawing: every entity and table gone, an empty undo history.
    op.create_drawing("no name");
    if (state_.m_hMachinePanel != nullptr) PostMessage(state_.m_hMachinePanel, WM_USER + 1, 0, 0);
    g_activeView->Invalidate();
  }
  if (state_.m_pMainFrame != nullptr) state_.m_pMainFrame->InvalidateOrder();
  m_templateGroup = 1;
  // The title is picked by the language setting.
  m_title = state_.m_language == 2052 ? "无标题" : "Untitled";
  SetModifiedFlag(FALSE);
  return TRUE;
}
