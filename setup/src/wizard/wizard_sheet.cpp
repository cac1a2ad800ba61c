/*
 * Gives both wizards a sheet base that ends with an exit code, shows message boxes under its
 * caption and removes the standard wizard buttons so the pages' own buttons take over.
 * PageProgress drives one progress bar on a page, found by control id.
 */
#include "setup/wizard/wizard_sheet.h"

#include "platform/dialogs/message_box.h"

namespace setup {
namespace {
// The height of the sheet's button row, less a margin below the pages.
constexpr int kButtonRowHeight = 33;
}  // namespace

// Stores the code for ExitCode and ends the modal loop: a code of 0 ends as IDCANCEL and any other
// code as -1.
void WizardSheet::EndWithExitCode(int code) {
  exit_code_ = code;
  ::EndDialog(m_hWnd, code == 0 ? IDCANCEL : -1);
}

void WizardSheet::ShowMessage(const std::string& text) const {
  MessageBox(m_hWnd, text.c_str(), m_strCaption.c_str(), MB_OK);
}

void WizardSheet::RemoveOwnButtons() {
  // Each button is looked up first because it may not exist. The sheet is then made
  // kButtonRowHeight pixels shorter while keeping its position and z-order.
  for (int id : {ID_WIZBACK, ID_WIZNEXT, ID_WIZFINISH, IDCANCEL})
    if (HWND button = ::GetDlgItem(m_hWnd, id)) ::DestroyWindow(button);
  RECT r{};
  ::GetWindowRect(m_hWnd, &r);
  ::SetWindowPos(m_hWnd, nullptr, 0, 0, r.right - r.left, r.bottom - r.top - kButtonRowHeight,
                 SWP_NOMOVE | SWP_NOZORDER);
}

void PageProgress::SetRange(int range, int step) const {
  // The range runs from 0 to range, and the bar goes back to 0. With range 200 and step 10, twenty
  // Step calls fill it.
  page_->SendDlgItemMessage(id_, PBM_SETRANGE32, 0, range);
  page_->SendDlgItemMessage(id_, PBM_SETPOS, 0);
  page_->SendDlgItemMessage(id_, PBM_SETSTEP, static_cast<WPARAM>(step));
}

void PageProgress::Step() const {
  page_->SendDlgItemMessage(id_, PBM_STEPIT);
}

void PageProgress::SetPosition(int position) const {
  page_->SendDlgItemMessage(id_, PBM_SETPOS, static_cast<WPARAM>(position));
}

}  // namespace setup
