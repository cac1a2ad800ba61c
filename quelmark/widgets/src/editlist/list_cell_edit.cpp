#include <utility>

#include "widgets/editlist/edit_list_ctrl.h"

namespace {
constexpr UINT kVkReturn = 0x0D;
constexpr UINT kVkEscape = 0x1B;
constexpr UINT kVkDelete = 0x2E;
}  // namespace

CListCellEdit::CListCellEdit(CEditListCtrl* list, int item, int sub_item, std::string text,
                             bool end_on_focus_loss)
    : list_(list),
      item_(item),
      sub_item_(sub_item),
      initial_(std::move(text)),
      end_on_focus_loss_(end_on_focus_loss) {}

void CListCellEdit::EndEdit(bool commit, int key) {
  if (ended_) return;
  ended_ = true;
  const std::string text = GetWindowText();
  // The list destroys this box; nothing of it may be touched afterwards.
  list_->OnEditEnded(this, commit, key, text);
}

LRESULT CListCellEdit::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_GETDLGCODE:
      // Enter and Esc end the edit, never press the dialog's buttons.
      return CEdit::WindowProc(message, wparam, lparam) | DLGC_WANTARROWS | DLGC_WANTALLKEYS;
    case WM_KEYDOWN:
      // Taken here so that the dialog's default and cancel buttons do not fire.
      if (wparam == kVkReturn) {
        EndEdit(true, 13);
        return 0;
      }
      if (wparam == kVkEscape) {
        EndEdit(false, 27);
        return 0;
      }
      if (wparam == kVkDelete) {
        SendMessage(WM_CLEAR);
        return 0;
      }
      break;
    case WM_KILLFOCUS: {
      const LRESULT r = CEdit::WindowProc(message, wparam, lparam);
      if (ended_) return r;
      if (end_on_focus_loss_) {
        EndEdit(true, 0);
      } else if (CWnd* owner = list_->GetParent()) {
        ::SendMessage(owner->m_hWnd, kMsgEditFocusLost, reinterpret_cast<WPARAM>(list_->m_hWnd), 0);
      }
      return r;
    }
    default:
      break;
  }
  return CEdit::WindowProc(message, wparam, lparam);
}

void CListCellEdit::PostNcDestroy() {
  list_->ForgetEdit(this);
  delete this;
}
