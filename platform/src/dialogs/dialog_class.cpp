// CDialog: modal and modeless dialogs from templates.
#include <atomic>

#include "platform/dialogs/dialog.h"
#include "window_object.h"

CDialog::CDialog(UINT template_id, CWnd* parent)
    : m_nIDTemplate(template_id), m_pParentWnd(parent) {}

// The copied template wins over any resource of the same ID whenever Template is asked.
CDialog::CDialog(const platform::DialogTemplate& dialog, CWnd* parent)
    : m_nIDTemplate(static_cast<UINT>(dialog.id)),
      m_pParentWnd(parent),
      inline_template_(std::make_unique<platform::DialogTemplate>(dialog)) {}

CDialog::~CDialog() {
  if (m_hWnd != nullptr && IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
}

const platform::DialogTemplate* CDialog::Template() const {
  if (inline_template_) return inline_template_.get();
  return platform::FindDialogTemplate(static_cast<int>(m_nIDTemplate));
}

BOOL CDialog::CreateFromTemplate(const platform::DialogTemplate& dialog, HWND parent, bool modal) {
  platform::DialogTemplate t = dialog;
  // A modal dialog is forced to be an invisible pop-up. RunModalDialog shows it.
  if (modal) t.style = (t.style & ~(WS_CHILD | WS_VISIBLE)) | WS_POPUP;
  // The object is bound to the window through the attach step, before WM_INITDIALOG, so
  // OnInitDialog runs on this object.
  HWND window = platform::CreateDialogWindow(t, parent, [this](HWND d) { SubclassWindow(d); });
  return window != nullptr ? TRUE : FALSE;
}

INT_PTR CDialog::DoModal() {
  const platform::DialogTemplate* t = Template();
  // A missing template, or an object that already has a window, gives -1.
  if (t == nullptr || m_hWnd != nullptr) return -1;
  HWND owner = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
  if (!CreateFromTemplate(*t, owner, true)) return -1;
  HWND window = m_hWnd;
  const INT_PTR result = platform::RunModalDialog(window);
  // The window is destroyed here because EndDialog only hides it.
  if (IsWindow(window)) ::DestroyWindow(window);
  return result;
}

BOOL CDialog::Create(UINT template_id, CWnd* parent) {
  m_nIDTemplate = template_id;
  // The previous parent stays when none is given.
  if (parent) m_pParentWnd = parent;
  const platform::DialogTemplate* t = Template();
  if (t == nullptr || m_hWnd != nullptr) return FALSE;
  return CreateFromTemplate(*t, m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr, false);
}

BOOL CDialog::Create(const platform::DialogTemplate& dialog, CWnd* parent) {
  // The copy is stored before Create looks up the template, so it is used instead of any resource
  // with the same ID.
  inline_template_ = std::make_unique<platform::DialogTemplate>(dialog);
  return Create(static_cast<UINT>(dialog.id), parent);
}

void CDialog::EndDialog(INT_PTR result) {
  ::EndDialog(m_hWnd, result);
}

BOOL CDialog::UpdateData(BOOL save_and_validate) {
  CDataExchange dx(this, save_and_validate);
  DoDataExchange(&dx);
  // The result reflects only the first failure, since later steps do nothing after it.
  return dx.Failed() ? FALSE : TRUE;
}

void CDialog::DoDataExchange(CDataExchange* /*dx*/) {}

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  if (!UpdateData(TRUE)) return;  // the dialog stays open on the bad value
  EndDialog(IDOK);
}

void CDialog::OnCancel() {
  EndDialog(IDCANCEL);
}

void CDialog::GotoDlgCtrl(CWnd* control) {
  if (control == nullptr) return;
  ::SetFocus(control->m_hWnd);
  if (platform::ClassName(control->m_hWnd) == WC_EDIT)
    ::SendMessage(control->m_hWnd, EM_SETSEL, 0, -1);
}

void CDialog::NextDlgCtrl() const {
  ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 0, 0);
}

void CDialog::PrevDlgCtrl() const {
  ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 1, 0);
}

void CDialog::SetDefID(UINT id) {
  ::SendMessage(m_hWnd, DM_SETDEFID, id, 0);
}

DWORD CDialog::GetDefID() const {
  return static_cast<DWORD>(::SendMessage(m_hWnd, DM_GETDEFID, 0, 0));
}

BOOL CDialog::MapDialogRect(RECT* rect) const {
  return ::MapDialogRect(m_hWnd, rect);
}

BOOL CDialog::OnCommand(WPARAM wparam, LPARAM lparam) {
  // The base class gets the command first. Only an unhandled click on IDOK or IDCANCEL reaches
  // OnOK or OnCancel.
  if (CWnd::OnCommand(wparam, lparam)) return TRUE;
  const UINT id = LOWORD(wparam);
  if (HIWORD(wparam) != BN_CLICKED) return FALSE;
  if (id == IDOK) {
    OnOK();
    return TRUE;
  }
  if (id == IDCANCEL) {
    OnCancel();
    return TRUE;
  }
  return FALSE;
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  // OnInitDialog's TRUE asks the creator to put the focus on the first tab stop.
  if (message == WM_INITDIALOG) return OnInitDialog();
  return CWnd::WindowProc(message, wparam, lparam);
}

namespace {
// The depth counts nested wait requests across threads.
std::atomic<int> g_wait_depth{0};
}

void BeginWaitCursor() {
  // Only the outermost request shows the wait cursor.
  if (g_wait_depth++ == 0) platform::CurrentWindowBackend().SetWaitCursor(true);
}

void EndWaitCursor() {
  // An EndWaitCursor without a matching begin is ignored, so the depth never drops below zero.
  if (g_wait_depth.load() <= 0) return;
  if (--g_wait_depth == 0) platform::CurrentWindowBackend().SetWaitCursor(false);
}

namespace platform {
int WaitCursorDepth() {
  return g_wait_depth.load();
}
}  // namespace platform
