// "New": an empty drawing and a fresh job state. It lives with the
// application because it reaches the view and the main frame.
#include "cadcore/kernel/drawing.h"
#include "cadcore/kernel/object.h"
#include "cadcore/operation/operation.h"
#include "cadcore/text/text_style.h"
#include "platform/dialogs/message_box.h"
#include "shell/document/document.h"
#include "shell/frame/main_frame.h"
#include "shell/language/language.h"
#include "shell/state/app_state.h"
#include "shell/state/view_interface.h"

bool CQuelmarkDoc::RefuseWhileSimulating() {
  CViewInterface* view = state_.m_pView;
  if (view == nullptr || !view->IsSimulating()) return false;
  const std::string text = GetLangString(33055);
  MessageBox(view->GetSafeHwnd(), text.c_str(), "", MB_OK);
  return true;
}

void CQuelmarkDoc::ClearDrawing() {
  if (m_arrivingName.empty()) ++m_personsDrawings;
  g_temp_list.emptyYourself();
  delete g_text_style;
  g_text_style = nullptr;
  for (int i = 0, n = g_copy_list.size(); i < n; ++i)
    delete static_cast<Dw_Object*>(g_copy_list.get(i));
  g_copy_list.emptyYourself();
  // The cutting order points at the entities that go now.
  state_.m_orderedEntities.clear();
  CViewInterface* view = state_.m_pView;
  if (view == nullptr) return;
  Dw_Operation& op = view->Operation();
  op.clear_all_tools();
  op.clear_selectlist(false);
  // Every entity and table gone, an empty undo history, the renderer made
  // anew (and the table fitted into it again).
  op.create_drawing("no name");
  view->OnTableChanged();
  // The position edits showed the box of something that went with the
  // drawing: nothing is selected in the next one.
  state_.m_selectionBox = Gk_Rect();
  view->OnSelectionChanged();
}

BOOL CQuelmarkDoc::OnNewDocument() {
  if (RefuseWhileSimulating()) return FALSE;
  ClearDrawing();
  m_fileModule.m_ArrayLayout.vTemplateId.clear();
  m_fileModule.m_ArrayLayout.vTemplateObj.clear();
  m_fileModule.m_iArrayRows = -1;
  m_fileModule.m_iArrayCols = -1;

  CViewInterface* view = state_.m_pView;
  if (view != nullptr) {
    view->RebuildUsedLayers(0);
  } else if (state_.m_hMachinePanel != nullptr) {
    PostMessage(state_.m_hMachinePanel, WM_USER + 1, 0, 0);
  }
  if (state_.m_pMainFrame != nullptr) state_.m_pMainFrame->InvalidateOrder();
  m_templateGroup = 1;
  m_arrayCounter = 1;
  // A new drawing starts without array machining: the stored grid goes with
  // the shown one, or the next job would still be repeated. The renderer was
  // made anew above and repeats nothing.
  state_.m_workArray = ArrayValues{};
  state_.m_workArrayPreview = ArrayValues{};
  m_pathName.clear();
  m_openedInPart = false;
  SetModifiedFlag(FALSE);
  SetTitle({});  // untitled
  return TRUE;
}
