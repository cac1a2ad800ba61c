// The halftone command: the selected picture through the picture
// processing dialog.
#include "cadcore/entities/image.h"
#include "cadcore/kernel/object.h"
#include "cadcore/operation/operation.h"
#include "shell/document/document.h"
#include "shell/pictures/bitmap_process_dialog.h"
#include "shell/state/app_state.h"
#include "shell/state/view_interface.h"

void CQuelmarkDoc::OnHalftone() {
  CViewInterface* view = state_.m_pView;
  if (view == nullptr) return;
  Gk_Void_List& selection = view->Operation().selection();
  if (selection.count() != 1) return;
  auto* object = static_cast<Dw_Object*>(selection.first());
  if (object == nullptr || object->object_id() != Dw_Object::kImage) return;
  CBitmapProcessDlg dialog(nullptr);
  dialog.m_pPicture = static_cast<Dw_Image*>(object);
  if (dialog.DoModal() != IDOK) return;
  // The picture was changed in place and nothing records it for undo: the
  // drawing says it was changed, so that the change is not let go unasked.
  SetModifiedFlag(TRUE);
  view->Invalidate();
}
