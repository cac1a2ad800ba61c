// Property sheets and wizards over pages that are child dialogs.
#include "platform/dialogs/property_sheet.h"

#include <algorithm>

// The caption id is not used; the page's title comes from its template through Title().
CPropertyPage::CPropertyPage(UINT template_id, UINT /*caption_id*/) : CDialog(template_id) {}

CPropertyPage::CPropertyPage(const platform::DialogTemplate& page) : CDialog(page, nullptr) {}

// Returning FALSE makes ShowPage pass over this page in the direction of travel, or fail outright
// when a page was asked for by index (direction 0).
BOOL CPropertyPage::OnSetActive() {
  return TRUE;
}

// FALSE here keeps the page active: SetActivePage, Next, Finish, Ok and a tab change
// (TCN_SELCHANGING) all stop when the page's data does not validate.
BOOL CPropertyPage::OnKillActive() {
  return UpdateData(TRUE);
}

// Ok calls this on every page that has a window; a FALSE return stops Ok before the sheet closes
// or the Apply button is disabled.
BOOL CPropertyPage::OnApply() {
  OnOK();
  modified_ = false;
  return TRUE;
}

void CPropertyPage::OnReset() {
  OnCancel();
}

BOOL CPropertyPage::OnQueryCancel() {
  return TRUE;
}

// Next reads the result: 0 moves one page, -1 stays put, and any other value is the template id of
// the page to jump to.
LRESULT CPropertyPage::OnWizardBack() {
  return 0;
}

LRESULT CPropertyPage::OnWizardNext() {
  return 0;
}

BOOL CPropertyPage::OnWizardFinish() {
  return TRUE;
}

// The Apply button exists only in tabbed mode, and only once the sheet window is open; before
// that, only the flag is kept.
void CPropertyPage::SetModified(BOOL changed) {
  modified_ = changed != FALSE;
  if (sheet_ && sheet_->m_hWnd && !sheet_->IsWizardMode())
    ::EnableWindow(::GetDlgItem(sheet_->m_hWnd, ID_APPLY_NOW), modified_ ? TRUE : FALSE);
}

std::string CPropertyPage::Title() const {
  const platform::DialogTemplate* t = Template();
  return t ? t->title : std::string();
}

// select_page is only remembered here; OnInitDialog falls back to page 0 when it is out of range
// for the pages added by then.
CPropertySheet::CPropertySheet(std::string caption, CWnd* parent, UINT select_page)
    : m_strCaption(std::move(caption)),
      m_pParentWnd(parent),
      start_page_(static_cast<int>(select_page)) {}

// The tab wrapper lets go of its handle first, because that control goes away with the sheet
// window destroyed next.
CPropertySheet::~CPropertySheet() {
  tab_.Detach();
  if (m_hWnd != nullptr && IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
}

// A null page is ignored. The page gets its sheet back-pointer, but its window is created only
// when it is first shown; a tab is added at once only if the sheet is open in tabbed mode.
void CPropertySheet::AddPage(CPropertyPage* page) {
  if (page == nullptr) return;
  page->sheet_ = this;
  pages_.push_back(page);
  if (m_hWnd && !wizard_) tab_.InsertItem(GetPageCount() - 1, page->Title());
}

// Removing the active page activates the one that slides into its index, or the new last page.
// Example: three pages, active 1, remove 1 → the old page 2 becomes index 1 and is shown. Removing
// an earlier page decrements active_ so it still names the same page.
void CPropertySheet::RemovePage(int index) {
  CPropertyPage* page = GetPage(index);
  if (page == nullptr) return;
  if (page->m_hWnd) page->DestroyWindow();
  pages_.erase(pages_.begin() + index);
  if (m_hWnd && !wizard_) tab_.DeleteItem(index);
  if (active_ == index) {
    active_ = -1;
    if (!pages_.empty()) SetActivePage(std::min(index, GetPageCount() - 1));
  } else if (active_ > index) {
    --active_;
  }
}

CPropertyPage* CPropertySheet::GetPage(int index) const {
  return (index >= 0 && index < GetPageCount()) ? pages_[index] : nullptr;
}

int CPropertySheet::GetPageIndex(const CPropertyPage* page) const {
  auto it = std::find(pages_.begin(), pages_.end(), page);
  return it == pages_.end() ? -1 : static_cast<int>(it - pages_.begin());
}

// The margins match DoModal's layout: 7 pixels at the sides, 28 at the top to leave room for the
// tabs (7 in a wizard), and 40 at the bottom for the button row.
RECT CPropertySheet::PageArea() const {
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  const int top = wizard_ ? 7 : 28;
  return RECT{7, top, client.right - 7, client.bottom - 40};
}

// Pages are created on first show from a copy of their template, turned from a pop-up into a child
// control of the sheet; a page that already has a window is left as is.
bool CPropertySheet::CreatePage(int index) {
  CPropertyPage* page = GetPage(index);
  if (page == nullptr) return false;
  if (page->m_hWnd) return true;
  const platform::DialogTemplate* t = page->Template();
  if (t == nullptr) return false;
  platform::DialogTemplate child = *t;
  child.style = (child.style & ~(WS_POPUP | WS_CAPTION | WS_VISIBLE)) | WS_CHILD | DS_CONTROL;
  const RECT area = PageArea();
  const platform::DialogUnits du = platform::DialogUnitsFor(child.font_points);
  // Place it at the page area's corner: the template's own x and y are 0 there.
  child.x = (area.left * 4 + du.base_x / 2) / du.base_x;
  child.y = (area.top * 8 + du.base_y / 2) / du.base_y;
  if (!page->CreateFromTemplate(child, m_hWnd, false)) return false;
  ::SetWindowPos(page->m_hWnd, nullptr, area.left, area.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  return true;
}

// Direction 0 tries only `index`; +1 or -1 walks on past pages whose OnSetActive refuses, and
// fails off either end. The old page is hidden only after the new one has accepted. In a wizard
// the stored button flags are applied again, so flags a page set in OnSetActive take effect.
bool CPropertySheet::ShowPage(int index, int direction) {
  // A page that refuses to show is passed over in the direction of travel.
  for (int i = index; i >= 0 && i < GetPageCount(); i += direction) {
    if (!CreatePage(i)) return false;
    CPropertyPage* page = pages_[i];
    if (!page->OnSetActive()) {
      if (direction == 0) return false;
      continue;
    }
    if (CPropertyPage* old = GetActivePage(); old && old != page && old->m_hWnd)
      old->ShowWindow(SW_HIDE);
    active_ = i;
    page->ShowWindow(SW_SHOW);
    if (!wizard_ && tab_.m_hWnd) tab_.SetCurSel(i);
    if (wizard_) SetWizardButtons(wizard_buttons_);
    return true;
  }
  return false;
}

// Before the sheet window exists this only records the start page. The current page's OnKillActive
// may veto the switch.
BOOL CPropertySheet::SetActivePage(int index) {
  if (index < 0 || index >= GetPageCount()) return FALSE;
  if (!m_hWnd) {
    start_page_ = index;
    return TRUE;
  }
  if (index == active_) return TRUE;
  if (CPropertyPage* old = GetActivePage(); old && !old->OnKillActive()) return FALSE;
  return ShowPage(index, 0) ? TRUE : FALSE;
}

// The flags are stored even without a window, so ShowPage can apply them later. Next and Finish
// share a slot in the button row, so exactly one of them is shown: any Finish flag shows Finish,
// and PSWIZB_DISABLEDFINISH alone shows it disabled.
void CPropertySheet::SetWizardButtons(DWORD flags) {
  wizard_buttons_ = flags;
  if (!m_hWnd || !wizard_) return;
  const bool finish = flags & (PSWIZB_FINISH | PSWIZB_DISABLEDFINISH);
  ::EnableWindow(::GetDlgItem(m_hWnd, ID_WIZBACK), (flags & PSWIZB_BACK) ? TRUE : FALSE);
  ::ShowWindow(::GetDlgItem(m_hWnd, ID_WIZNEXT), finish ? SW_HIDE : SW_SHOW);
  ::EnableWindow(::GetDlgItem(m_hWnd, ID_WIZNEXT), (flags & PSWIZB_NEXT) ? TRUE : FALSE);
  ::ShowWindow(::GetDlgItem(m_hWnd, ID_WIZFINISH), finish ? SW_SHOW : SW_HIDE);
  ::EnableWindow(::GetDlgItem(m_hWnd, ID_WIZFINISH), (flags & PSWIZB_FINISH) ? TRUE : FALSE);
}

void CPropertySheet::SetFinishText(const std::string& text) {
  if (m_hWnd) ::SetDlgItemText(m_hWnd, ID_WIZFINISH, text.c_str());
}

void CPropertySheet::SetTitle(const std::string& title) {
  m_strCaption = title;
  if (m_hWnd) ::SetWindowText(m_hWnd, title.c_str());
}

// When several pages share the returned template id, the last one wins. If no page has it, or the
// target is past either end, nothing happens. Example: active 2, Next(1), hook returns 0 → target
// 3; if page 3 refuses, ShowPage goes on to 4. If no page can be shown, the page that was active
// is shown again.
void CPropertySheet::Next(int direction) {
  CPropertyPage* page = GetActivePage();
  if (page == nullptr) return;
  const LRESULT r = direction > 0 ? page->OnWizardNext() : page->OnWizardBack();
  if (r == -1) return;
  int target = active_ + direction;
  if (r != 0) {
    target = -1;
    for (int i = 0; i < GetPageCount(); ++i)
      if (static_cast<LRESULT>(pages_[i]->m_nIDTemplate) == r) target = i;
    if (target < 0) return;
  }
  if (target < 0 || target >= GetPageCount()) return;
  if (!page->OnKillActive()) return;
  const int from = active_;
  if (!ShowPage(target, direction)) ShowPage(from, 0);
}

// ID_WIZFINISH becomes the result of DoModal's modal run.
void CPropertySheet::Finish() {
  CPropertyPage* page = GetActivePage();
  if (page == nullptr || !page->OnKillActive() || !page->OnWizardFinish()) return;
  ::EndDialog(m_hWnd, ID_WIZFINISH);
}

// Only pages that were ever shown have a window, so only they are applied. A page whose OnApply
// returns FALSE stops the loop, leaves the sheet open and keeps Apply enabled.
void CPropertySheet::Ok(bool close) {
  CPropertyPage* page = GetActivePage();
  if (page && !page->OnKillActive()) return;
  for (CPropertyPage* p : pages_)
    if (p->m_hWnd && !p->OnApply()) return;
  if (close) ::EndDialog(m_hWnd, IDOK);
  ::EnableWindow(::GetDlgItem(m_hWnd, ID_APPLY_NOW), FALSE);
}

// Only the active page can veto; then every page with a window is reset before the sheet ends with
// IDCANCEL.
void CPropertySheet::Cancel() {
  CPropertyPage* page = GetActivePage();
  if (page && !page->OnQueryCancel()) return;
  for (CPropertyPage* p : pages_)
    if (p->m_hWnd) p->OnReset();
  ::EndDialog(m_hWnd, IDCANCEL);
}

BOOL CPropertySheet::PressButton(int button) {
  switch (button) {
    case PSBTN_BACK:
      Next(-1);
      return TRUE;
    case PSBTN_NEXT:
      Next(1);
      return TRUE;
    case PSBTN_FINISH:
      Finish();
      return TRUE;
    case PSBTN_OK:
      Ok(true);
      return TRUE;
    case PSBTN_APPLYNOW:
      Ok(false);
      return TRUE;
    case PSBTN_CANCEL:
      Cancel();
      return TRUE;
    default:
      return FALSE;
  }
}

// Enter (IDOK) means Next in a wizard. Only BN_CLICKED notifications are handled, and only after
// the base class has declined the command.
BOOL CPropertySheet::OnCommand(WPARAM wparam, LPARAM lparam) {
  if (CWnd::OnCommand(wparam, lparam)) return TRUE;
  if (HIWORD(wparam) != BN_CLICKED) return FALSE;
  switch (LOWORD(wparam)) {
    case ID_WIZBACK:
      return PressButton(PSBTN_BACK);
    case ID_WIZNEXT:
      return PressButton(PSBTN_NEXT);
    case ID_WIZFINISH:
      return PressButton(PSBTN_FINISH);
    case IDOK:
      return PressButton(wizard_ ? PSBTN_NEXT : PSBTN_OK);
    case ID_APPLY_NOW:
      return PressButton(PSBTN_APPLYNOW);
    case IDCANCEL:
      return PressButton(PSBTN_CANCEL);
    default:
      return FALSE;
  }
}

// For TCN_SELCHANGING, a result of TRUE tells the tab control to refuse the change. If the chosen
// page then refuses to show, the tab highlight is put back on the active page.
BOOL CPropertySheet::OnNotify(WPARAM wparam, LPARAM lparam, LRESULT* result) {
  auto* header = reinterpret_cast<NMHDR*>(lparam);
  if (header && header->idFrom == static_cast<UINT_PTR>(AFX_IDC_TAB_CONTROL)) {
    if (header->code == TCN_SELCHANGING) {
      CPropertyPage* page = GetActivePage();
      *result = (page && !page->OnKillActive()) ? TRUE : FALSE;
      return TRUE;
    }
    if (header->code == TCN_SELCHANGE) {
      const int want = tab_.GetCurSel();
      if (!ShowPage(want, 0)) tab_.SetCurSel(active_);
      return TRUE;
    }
  }
  return CWnd::OnNotify(wparam, lparam, result);
}

// WM_INITDIALOG is taken here so that the tabs and the first page are set up before the base
// window procedure sees the message.
LRESULT CPropertySheet::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) return OnInitDialog();
  return CWnd::WindowProc(message, wparam, lparam);
}

// Direction 1 means that when the start page refuses OnSetActive, the next page after it is shown
// instead.
BOOL CPropertySheet::OnInitDialog() {
  if (!wizard_) {
    tab_.Attach(::GetDlgItem(m_hWnd, AFX_IDC_TAB_CONTROL));
    for (int i = 0; i < GetPageCount(); ++i) tab_.InsertItem(i, pages_[i]->Title());
  }
  const int first = (start_page_ >= 0 && start_page_ < GetPageCount()) ? start_page_ : 0;
  ShowPage(first, 1);
  return TRUE;
}

// Returns -1 when there are no pages, when the sheet is already open, or when a page has no
// template. The page area fits the largest page, using the font of the last page. Example: cx 200
// units with base_x 8 gives page_w 400, w 414, and sheet.cx = (1656 + 7) / 8 = 207; the size
// rounds up so the page always fits.
INT_PTR CPropertySheet::DoModal() {
  if (pages_.empty() || m_hWnd != nullptr) return -1;
  // The sheet's own template: room for the largest page, the tabs and the buttons.
  int cx = 0, cy = 0;
  platform::DialogTemplate sheet;
  for (CPropertyPage* p : pages_) {
    const platform::DialogTemplate* t = p->Template();
    if (t == nullptr) return -1;
    cx = std::max(cx, t->cx);
    cy = std::max(cy, t->cy);
    sheet.font_face = t->font_face;
    sheet.font_points = t->font_points;
  }
  const platform::DialogUnits du = platform::DialogUnitsFor(sheet.font_points);
  const int top = wizard_ ? 7 : 28, px = 7;  // pixels around the page area
  const int page_w = cx * du.base_x / 4, page_h = cy * du.base_y / 8;
  const int w = page_w + 2 * px, h = top + page_h + 40;
  sheet.id = 0;
  sheet.title = m_strCaption;
  sheet.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  sheet.cx = (w * 4 + du.base_x - 1) / du.base_x;
  sheet.cy = (h * 8 + du.base_y - 1) / du.base_y;
  // Buttons are right-aligned in 54-unit steps (50 wide plus a 4-unit gap), with slot 0 at the far
  // right.
  auto button = [&](int id, const char* text, int slot, DWORD extra) {
    platform::ControlTemplate c;
    c.id = id;
    c.class_name = WC_BUTTON;
    c.text = text;
    c.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | extra;
    c.cx = 50, c.cy = 14;
    c.x = sheet.cx - 7 - (slot + 1) * 54;
    c.y = sheet.cy - 21;
    sheet.controls.push_back(c);
  };
  if (wizard_) {
    button(IDCANCEL, "Cancel", 0, BS_PUSHBUTTON);
    button(ID_WIZFINISH, "Finish", 1, BS_PUSHBUTTON);
    button(ID_WIZNEXT, "Next >", 1, BS_DEFPUSHBUTTON);
    button(ID_WIZBACK, "< Back", 2, BS_PUSHBUTTON);
  } else {
    platform::ControlTemplate tab;
    tab.id = AFX_IDC_TAB_CONTROL;
    tab.class_name = WC_TABCONTROL;
    tab.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    tab.x = 4, tab.y = 4, tab.cx = sheet.cx - 8, tab.cy = sheet.cy - 30;
    sheet.controls.push_back(tab);
    button(ID_APPLY_NOW, "Apply", 0, BS_PUSHBUTTON | WS_DISABLED);
    button(IDCANCEL, "Cancel", 1, BS_PUSHBUTTON);
    button(IDOK, "OK", 2, BS_DEFPUSHBUTTON);
  }
  HWND owner = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
  HWND window = platform::CreateDialogWindow(sheet, owner, [this](HWND d) { SubclassWindow(d); });
  if (window == nullptr) return -1;
  const INT_PTR result = platform::RunModalDialog(window);
  // Page windows and the tab handle are released, and active_ is cleared, so no page is taken as
  // active once the modal run is over.
  for (CPropertyPage* p : pages_)
    if (p->m_hWnd) p->DestroyWindow();
  tab_.Detach();
  if (IsWindow(window)) ::DestroyWindow(window);
  active_ = -1;
  return result;
}
