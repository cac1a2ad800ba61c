/*
 * Asks whether a picture keeps its natural size or takes a typed width and height. The dialog
 * opens in natural mode, showing the document's natural size. ShowMode records the chosen mode in
 * the document and swaps which pair of fields is visible. OK copies the typed width and height
 * into the document.
 */
#include "shell/document/image_size_dialog.h"

#include <cstdio>
#include <string>

#include "platform/window/control_messages.h"
#include "shell/document/document.h"
#include "shell/language/language.h"

namespace {

constexpr int kNaturalSize = 1245;
constexpr int kGivenSize = 1243;
constexpr int kNaturalWidth = 1239;
constexpr int kNaturalHeight = 1241;
constexpr int kWidthEdit = 1235;
constexpr int kHeightEdit = 1237;

std::string Millimetres(double value) {
  char text[64];
  // Three decimals, so 12.5 shows as "12.500".
  std::snprintf(text, sizeof text, "%.3f", value);
  return text;
}

}  // namespace

CImageSizeDlg::CImageSizeDlg(CWnd* parent) : CDialog(IDD, parent) {}

void CImageSizeDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, kHeightEdit, m_dHeight);
  DDX_Text(dx, kWidthEdit, m_dWidth);
}

BOOL CImageSizeDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  TranslateDialog(m_hWnd, static_cast<int>(IDD));
  CheckDlgButton(kNaturalSize, BST_CHECKED);
  CheckDlgButton(kGivenSize, BST_UNCHECKED);
  if (m_pDoc != nullptr) {
    SetDlgItemText(kNaturalWidth, Millimetres(m_pDoc->m_pictureNaturalWidth));
    SetDlgItemText(kNaturalHeight, Millimetres(m_pDoc->m_pictureNaturalHeight));
  }
  ShowMode(1);
  return TRUE;
}

void CImageSizeDlg::ShowMode(int mode) {
  if (m_pDoc != nullptr) m_pDoc->m_pictureSizeMode = mode;
  const bool given = mode == 2;
  for (int id : {kWidthEdit, kHeightEdit})
    if (CWnd* c = GetDlgItem(id)) c->ShowWindow(given ? SW_SHOW : SW_HIDE);
  for (int id : {kNaturalWidth, kNaturalHeight})
    if (CWnd* c = GetDlgItem(id)) c->ShowWindow(given ? SW_HIDE : SW_SHOW);
  // Clears the other mode's radio button; the clicked one is already checked.
  CheckDlgButton(given ? kNaturalSize : kGivenSize, BST_UNCHECKED);
}

BOOL CImageSizeDlg::OnCommand(WPARAM wparam, LPARAM lparam) {
  const int id = LOWORD(wparam);
  // Only a click that leaves one of the two radio buttons checked switches mode; every other
  // command goes to the base class.
  if ((id == kNaturalSize || id == kGivenSize) && HIWORD(wparam) == BN_CLICKED &&
      IsDlgButtonChecked(id) == BST_CHECKED) {
    ShowMode(id == kNaturalSize ? 1 : 2);
    return TRUE;
  }
  return CDialog::OnCommand(wparam, lparam);
}

void CImageSizeDlg::OnOK() {
  // When UpdateData fails nothing is copied and the dialog stays open.
  if (!UpdateData(TRUE)) return;
  if (m_pDoc != nullptr) {
    m_pDoc->m_pictureWidth = m_dWidth;
    m_pDoc->m_pictureHeight = m_dHeight;
  }
  EndDialog(IDOK);
}
