/*
 * Edits a Z-axis feed: whether it runs before or after the work, whether it is a fixed length or a
 * spacing, and the length, the horizontal flag and the press time. The caller sets m_synchronous
 * before the dialog is shown, and it decides which controls appear and which orders are offered.
 * OK stores the edits and both list choices in the members.
 */
#include "machine/coords/z_axis_dialog.h"

#include "platform/window/control_messages.h"
#include "shell/language/language.h"

namespace {

constexpr int kBeforeText = 32880;
constexpr int kAfterText = 32881;
constexpr int kFixedText = 32882;
constexpr int kSpacingText = 32883;
constexpr int kLengthText = 32884;
constexpr int kGapText = 34804;

void AddItem(CWnd& dialog, int id, int text_id) {
  const std::string text = GetLangString(text_id);
  dialog.SendDlgItemMessage(id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

}  // namespace

CZAxisDlg::CZAxisDlg(CWnd* parent) : CDialog(IDD, parent) {
  MapControl(kKind, CBN_SELCHANGE, [this] { OnKindChanged(); });
}

BOOL CZAxisDlg::OnInitDialog() {
  TranslateDialog(m_hWnd, IDD);
  CDialog::OnInitDialog();
  // A synchronous feed hides the horizontal check and shows the press-time row; otherwise the
  // reverse.
  const int show_sync = m_synchronous ? SW_SHOW : SW_HIDE;
  if (CWnd* w = GetDlgItem(kHorizontal)) w->ShowWindow(m_synchronous ? SW_HIDE : SW_SHOW);
  for (int id : {kPressLabel, kPressTime, kPressUnit})
    if (CWnd* w = GetDlgItem(id)) w->ShowWindow(show_sync);
  SendDlgItemMessage(kOrder, CB_RESETCONTENT);
  // Synchronous feed runs only after the work.
  if (m_synchronous) {
    // Only "after" is offered, so its index 0 does not match the order value 1 that OnOK stores.
    AddItem(*this, kOrder, kAfterText);
    SendDlgItemMessage(kOrder, CB_SETCURSEL, 0);
  } else {
    AddItem(*this, kOrder, kBeforeText);
    AddItem(*this, kOrder, kAfterText);
    // m_order is used as the list index directly: 0 is before and 1 is after.
    SendDlgItemMessage(kOrder, CB_SETCURSEL, static_cast<WPARAM>(m_order));
  }
  SendDlgItemMessage(kKind, CB_RESETCONTENT);
  AddItem(*this, kKind, kFixedText);
  AddItem(*this, kKind, kSpacingText);
  SendDlgItemMessage(kKind, CB_SETCURSEL, static_cast<WPARAM>(m_kind));
  OnKindChanged();
  return TRUE;
}

void CZAxisDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, kLength, m_length);
  DDX_Check(dx, kHorizontal, m_horizontal);
  DDX_Text(dx, kPressTime, m_pressTime);
  // A press time outside 0 to 32767 makes UpdateData fail, which keeps the dialog open.
  DDV_MinMaxInt(dx, m_pressTime, 0, 32767);
}

void CZAxisDlg::OnKindChanged() {
  const int kind = static_cast<int>(SendDlgItemMessage(kKind, CB_GETCURSEL));
  // Kind 1 (spacing) labels the field as a gap; any other index, including no selection, labels it
  // as a length.
  SetDlgItemText(kLengthLabel, GetLangString(kind == 1 ? kGapText : kLengthText));
}

void CZAxisDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  m_order = static_cast<int>(SendDlgItemMessage(kOrder, CB_GETCURSEL));
  m_kind = static_cast<int>(SendDlgItemMessage(kKind, CB_GETCURSEL));
  // A synchronous feed forces the horizontal flag off and the order to 1 (after), whatever index
  // the single-entry list showed.
  if (m_synchronous) {
    m_horizontal = 0;
    m_order = 1;
  }
  EndDialog(IDOK);
}
