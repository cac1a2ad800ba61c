/*
 * The dialog sets a picture's size in one of two ways: the natural size, which comes from the
 * picture's resolution and is shown as read-only text, or a width and height the person types.
 * Clicking a radio button calls ShowMode, which writes the mode into the document at once, keeps
 * the two buttons exclusive and shows only the controls for that mode. On OK, DoDataExchange reads
 * the two edits into m_dWidth and m_dHeight. A given size must be above zero; once it passes, both
 * values are copied into the document, whichever mode is checked.
 */
#include "shell/pictures/image_size_dialog.h"

#include <cstdio>
#include <string>
#include <utility>

#include "shell/document/document.h"
#include "shell/language/language.h"

namespace {

// Language text id for the refusal; OnOK adds " >0" after it.
constexpr int kWrongInputText = 32917;

// Three fixed decimals, so 25.4 shows as "25.400"; snprintf cuts any longer text to fit the 64
// chars.
std::string SizeDecimals(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.3f", value);
  return text;
}

}  // namespace

CImageSizeDlg::CImageSizeDlg(CWnd* parent) : CDialog(IDD, parent) {
  // The checked test lets only the button being turned on change the mode.
  MapCommand(kNaturalSize, [this] {
    if (IsDlgButtonChecked(kNaturalSize) == BST_CHECKED) ShowMode(1);
  });
  MapCommand(kGivenSize, [this] {
    if (IsDlgButtonChecked(kGivenSize) == BST_CHECKED) ShowMode(2);
  });
}

BOOL CImageSizeDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  TranslateDialog(m_hWnd, IDD);
  // The dialog opens on the size the picture's resolution gives.
  ShowMode(1);
  // Without a document the natural-size texts keep whatever the resource gives them.
  if (m_pDoc != nullptr) {
    SetDlgItemText(kNaturalWidth, SizeDecimals(m_pDoc->m_pictureNaturalWidth));
    SetDlgItemText(kNaturalHeight, SizeDecimals(m_pDoc->m_pictureNaturalHeight));
  }
  return TRUE;
}

void CImageSizeDlg::ShowMode(int mode) {
  // The mode reaches the document on the click itself, so Cancel does not undo it.
  if (m_pDoc != nullptr) m_pDoc->m_pictureSizeMode = mode;
  // Any mode other than 2 shows as natural size.
  bool const given = mode == 2;
  CheckDlgButton(kNaturalSize, given ? BST_UNCHECKED : BST_CHECKED);
  CheckDlgButton(kGivenSize, given ? BST_CHECKED : BST_UNCHECKED);
  for (int id : {kWidthEdit, kHeightEdit})
    if (CWnd* c = GetDlgItem(id)) c->ShowWindow(given ? SW_SHOW : SW_HIDE);
  for (int id : {kNaturalWidth, kNaturalHeight})
    if (CWnd* c = GetDlgItem(id)) c->ShowWindow(given ? SW_HIDE : SW_SHOW);
}

void CImageSizeDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Text(dx, kWidthEdit, m_dWidth);
  DDX_Text(dx, kHeightEdit, m_dHeight);
}

void CImageSizeDlg::OnOK() {
  // If a text can't be read as a number, UpdateData returns false and the dialog stays open.
  if (!UpdateData(TRUE)) return;
  // A given size must be one: a picture of no width or height shows
  // nothing and leaves the job with no data to engrave.
  if (IsDlgButtonChecked(kGivenSize) == BST_CHECKED) {
    // Width is checked before height, so when both are zero or less, focus goes to width.
    for (auto [id, value] : {std::pair{kWidthEdit, m_dWidth}, std::pair{kHeightEdit, m_dHeight}}) {
      if (value > 0.0) continue;
      MessageBox(m_hWnd, (std::string(GetLangString(kWrongInputText)) + " >0").c_str(), "", MB_OK);
      if (CWnd* edit = GetDlgItem(id)) {
        edit->SetFocus();
        // Selecting the whole text lets the next typing replace the wrong value.
        edit->SendMessage(EM_SETSEL, 0, -1);
      }
      return;
    }
  }
  if (m_pDoc != nullptr) {
    m_pDoc->m_pictureWidth = m_dWidth;
    m_pDoc->m_pictureHeight = m_dHeight;
  }
  EndDialog(IDOK);
}
