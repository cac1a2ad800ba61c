/*
 * Runs a modal settings sheet: a tree of four labels and four child pages placed in one frame
 * control, with one page shown at a time. m_currentPage holds the index and m_currentText the tree
 * label of the shown page. Apply sends its work to one page, chosen by that label. OK checks every
 * page before it applies any. Cancel lets the pages take back unapplied table changes.
 * RunSysParamSheet seeds the page index and returns it, so the next opening starts on the same
 * page.
 */
#include "settings/sheet/sys_param_sheet.h"

#include "settings/access/password_dialog.h"
#include "settings/common/page_support.h"
#include "shell/language/language.h"
#include "shell/state/app_state.h"

namespace {
constexpr int kTree = 1442, kPageArea = 1443, kSheetOk = 1445, kSheetCancel = 1444, kApply = 1293;
// String ids of the tree labels, in the order of the Page() indices 0 to 3. ShowPage relies on
// this order when it walks the tree's siblings.
constexpr std::array<int, 4> kItemTextIds{32858, 32859, 32860, 32996};
}  // namespace

// Uses the global application state.
CSysParamDlg::CSysParamDlg(CWnd* parent) : CSysParamDlg(g_appState, parent) {}

// All four pages share the one state object that Apply and OK change.
CSysParamDlg::CSysParamDlg(CAppState& state, CWnd* parent)
    : CDialog(IDD, parent),
      m_displayPage(state),
      m_engravePage(state),
      m_machinePage(state),
      m_processPage(state),
      state_(state) {
  MapCommand(kSheetOk, [this] { OnOK(); });
  MapCommand(kSheetCancel, [this] { OnCancel(); });
  MapCommand(kApply, [this] { OnApply(); });
  MapNotify(kTree, TVN_SELCHANGED, [this](NMHDR*, LRESULT*) { OnTreeSelection(); });
}

void CSysParamDlg::LoadTree() {
  // Labels are read again in the current language. PageOfText matches against these same strings,
  // so if two labels are equal, the first one wins.
  for (std::size_t i = 0; i < kItemTextIds.size(); ++i) m_itemTexts[i] = GetLangString(kItemTextIds[i]);
  m_tree.DeleteAllItems();
  for (const std::string& text : m_itemTexts) m_tree.InsertItem(text);
}

// Any other index, including -1, yields the display page.
CWnd* CSysParamDlg::Page(int index) {
  switch (index) {
    case 1:
      return &m_engravePage;
    case 2:
      return &m_machinePage;
    case 3:
      return &m_processPage;
    default:
      return &m_displayPage;
  }
}

// Skips pages whose window does not exist yet.
void CSysParamDlg::HideAll() {
  for (int i = 0; i < 4; ++i)
    if (Page(i)->m_hWnd != nullptr) Page(i)->ShowWindow(SW_HIDE);
}

BOOL CSysParamDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  TranslateDialog(m_hWnd, static_cast<int>(IDD));
  m_tree.SubclassDlgItem(kTree, this);
  LoadTree();
  CWnd* area = GetDlgItem(kPageArea);
  RECT client{};
  area->GetClientRect(&client);
  // Each page fills the frame's client rectangle and starts hidden.
  auto place = [&](CWnd& page) {
    page.MoveWindow(client);
    page.ShowWindow(SW_HIDE);
  };
  m_displayPage.Create(area);
  place(m_displayPage);
  m_engravePage.Create(area);
  place(m_engravePage);
  // The machine page holds the processing page pointer before its Create call.
  m_machinePage.m_processPage = &m_processPage;
  m_machinePage.Create(area);
  place(m_machinePage);
  m_processPage.Create(area);
  place(m_processPage);
  // These windows receive WM_USER + 4 when the display page changes the language; the sheet itself
  // handles it in WindowProc.
  m_displayPage.m_languageListeners = {m_hWnd, m_displayPage.m_hWnd, m_engravePage.m_hWnd,
                                       m_machinePage.m_hWnd, m_processPage.m_hWnd};
  if (m_currentPage < 0 || m_currentPage > 3) m_currentPage = 0;
  ShowPage(m_currentPage);
  return TRUE;
}

void CSysParamDlg::ShowPage(int index) {
  // Walks from the root once per index, so index 2 reaches the third item. SelectItem runs only
  // when another item is selected.
  if (index < 0 || index > 3) index = 0;
  HideAll();
  if (index == 3) m_processPage.Refresh();
  Page(index)->ShowWindow(SW_SHOW);
  m_currentPage = index;
  m_currentText = m_itemTexts[static_cast<std::size_t>(index)];
  HTREEITEM item = m_tree.GetRootItem();
  for (int i = 0; i < index && item != nullptr; ++i) item = m_tree.GetNextSiblingItem(item);
  if (item != nullptr && m_tree.GetSelectedItem() != item) m_tree.SelectItem(item);
}

int CSysParamDlg::PageOfText(const std::string& text) const {
  for (int i = 0; i < 4; ++i)
    if (text == m_itemTexts[static_cast<std::size_t>(i)]) return i;
  return -1;
}

// A label matching no page falls back to page 0 and its label.
void CSysParamDlg::OnTreeSelection() {
  HTREEITEM item = m_tree.GetSelectedItem();
  if (item == nullptr) return;
  m_currentText = m_tree.GetItemText(item);
  const int page = PageOfText(m_currentText);
  HideAll();
  if (page == 3) m_processPage.Refresh();
  Page(page < 0 ? 0 : page)->ShowWindow(SW_SHOW);
  m_currentPage = page < 0 ? 0 : page;
  if (page < 0) m_currentText = m_itemTexts[0];
}

void CSysParamDlg::OnApply() {
  // The flag is cleared on every Apply, even when no page matches.
  state_.m_bOrderValid = false;
  switch (PageOfText(m_currentText)) {
    case 0:
      m_displayPage.OnApply();
      break;
    case 1:
      m_engravePage.OnApply();
      break;
    case 2:
      // The processing page is refreshed only when the machine page's apply succeeds.
      if (m_machinePage.OnApply(true, true)) m_processPage.Refresh();
      break;
    case 3:
      m_processPage.OnApply();
      break;
    default:
      break;
  }
}

// Returns the first page in order whose values are refused, or -1 when all four pass.
int CSysParamDlg::FirstRefusingPage() {
  if (!m_displayPage.CheckValues()) return 0;
  if (!m_engravePage.CheckValues()) return 1;
  if (!m_machinePage.CheckValues()) return 2;
  if (!m_processPage.CheckValues()) return 3;
  return -1;
}

void CSysParamDlg::OnOK() {
  // A refused password keeps the sheet open with nothing applied.
  if (!AskAccessPassword(state_, false, this)) return;
  CWaitCursor wait;
  // Every page is checked before any is applied: a refused value leaves
  // everything as it was, so a Cancel after it changes nothing.
  int failed = FirstRefusingPage();
  // Applying stops at the first page that fails; pages before it stay applied.
  if (failed < 0) {
    state_.m_bOrderValid = false;
    if (m_displayPage.OnApply() != 0) {
      failed = 0;
    } else if (m_engravePage.OnApply() != 0) {
      failed = 1;
    } else if (!m_machinePage.OnApply(false, true)) {
      failed = 2;
    } else if (m_processPage.OnApply() != 0) {
      failed = 3;
    }
  }
  // Shows the failing page and sets its index and label so that a later Apply reaches it.
  if (failed >= 0) {
    HideAll();
    Page(failed)->ShowWindow(SW_SHOW);
    m_currentPage = failed;
    m_currentText = m_itemTexts[static_cast<std::size_t>(failed)];
    return;
  }
  EndDialog(IDOK);
}

void CSysParamDlg::OnCancel() {
  // Opening the pages may have shown the controller's table in the view;
  // what was not applied goes back, and the view frames it again.
  const bool display = m_displayPage.TakeBackUnappliedTable();
  // Both calls are made into separate constants before the test, so neither is skipped.
  const bool machine = m_machinePage.TakeBackUnapplied();
  if (display || machine) settings::PostToView(state_, WM_USER + 3);
  EndDialog(IDCANCEL);
}

// WM_USER + 4 translates the sheet again, rebuilds the tree and relabels the current page in the
// new language so PageOfText still finds it. WM_CLOSE goes through OnCancel, so closing from the
// title bar also takes changes back.
LRESULT CSysParamDlg::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_USER + 4) {
    TranslateDialog(m_hWnd, static_cast<int>(IDD));
    LoadTree();
    m_currentText = m_itemTexts[static_cast<std::size_t>(m_currentPage)];
    return 0;
  }
  if (message == WM_CLOSE) {
    OnCancel();
    return 0;
  }
  return CDialog::WindowProc(message, wparam, lparam);
}

// Returns the last shown page index, which the caller keeps for the next opening.
int RunSysParamSheet(CAppState& state, int remembered, CWnd* parent) {
  CSysParamDlg sheet(state, parent);
  sheet.m_currentPage = remembered;
  sheet.DoModal();
  return sheet.m_currentPage;
}
