/*
 * Runs the smoothing command. It refuses an empty selection, or one holding hatches, groups or
 * pictures, with a message from the language table. Otherwise it opens the modal smoothing preview
 * dialog on the view's operation and state, then repaints.
 */
#include "view/commands/smooth_command.h"

#include "cadcore/kernel/drawable.h"
#include "platform/dialogs/message_box.h"
#include "platform/frame/actions.h"
#include "shell/language/language.h"
#include "view/smoothing/smooth_preview_dialog.h"
#include "view/view/quelmark_view.h"

namespace {

constexpr unsigned kSmoothingCommandId = 32852;
constexpr int kSmoothNothingSelectedText = 33053;
constexpr int kSmoothPicturesText = 33054;

// Hatches, groups and pictures are the object ids that stop the whole command; a single such
// entity anywhere in the selection is enough.
bool SmoothingRefuses(const Dw_Drawable& e) {
  const int id = e.object_id();
  return id == Dw_Object::kHatch || id == Dw_Object::kGroup || id == Dw_Object::kImage;
}

}  // namespace

void CQuelmarkView::OnSmooth() {
  Gk_Void_List& selection = m_operation.selection();
  if (selection.is_empty()) {
    MessageBox(m_hWnd, GetLangString(kSmoothNothingSelectedText), "", MB_OK);
    return;
  }
  for (Gk_Void_Node* n = selection.head(); n != nullptr; n = n->next()) {
    if (SmoothingRefuses(*static_cast<Dw_Drawable*>(n->entity()))) {
      MessageBox(m_hWnd, GetLangString(kSmoothPicturesText), "", MB_OK);
      return;
    }
  }
  CSmoothPreviewDlg dialog(m_operation, state_, CWnd::FromHandle(m_hWnd));
  dialog.DoModal();
  Invalidate();
}

void MapSmoothingCommand(platform::ActionRegistry& actions) {
  actions.OnCommand(kSmoothingCommandId, [] {
    if (g_pActiveView != nullptr) g_pActiveView->OnSmooth();
  });
  actions.OnUpdate(kSmoothingCommandId, [](platform::CommandUi& ui) {
    // The menu item is disabled while there is no active view or the selection is empty.
    ui.Enable(g_pActiveView != nullptr && !g_pActiveView->m_operation.selection().is_empty());
  });
}
