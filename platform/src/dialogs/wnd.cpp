// CWnd: a window bound to an object, with mapped and virtual handlers.
#include <mutex>
#include <unordered_map>

#include "platform/dialogs/dialog.h"
#include "platform/window/owner_draw.h"
#include "window/window_object.h"

namespace {

// Two handle-to-object maps: `permanent` points at objects bound by Attach or SubclassWindow,
// which the map does not own; `temporary` owns the placeholder objects FromHandle makes for
// handles with no bound object.
struct WndMaps {
  std::mutex mutex;
  std::unordered_map<HWND, CWnd*> permanent;
  std::unordered_map<HWND, std::unique_ptr<CWnd>> temporary;
};

WndMaps& Maps() {
  static WndMaps maps;
  return maps;
}

}  // namespace

namespace platform::detail {
// Called as a window goes away: its temporary object goes with it.
void ForgetWindowObjects(HWND window) {
  // Declared before the lock, so the temporary object is destroyed only after the mutex is
  // released.
  std::unique_ptr<CWnd> temp;
  std::lock_guard lock(Maps().mutex);
  // Objects merely attached (not handling messages) are unbound here.
  if (auto it = Maps().permanent.find(window); it != Maps().permanent.end()) {
    it->second->m_hWnd = nullptr;
    Maps().permanent.erase(it);
  }
  auto it = Maps().temporary.find(window);
  if (it == Maps().temporary.end()) return;
  temp = std::move(it->second);
  Maps().temporary.erase(it);
  // With its handle cleared, the object's destructor skips all window cleanup when `temp` goes out
  // of scope.
  temp->m_hWnd = nullptr;
}
}  // namespace platform::detail

CWnd::CWnd() = default;

// Only an object still bound to a live window does anything here; one that subclassed its window
// (previous_ set) destroys the window first.
CWnd::~CWnd() {
  if (m_hWnd != nullptr && IsWindow(m_hWnd)) {
    HWND window = m_hWnd;
    if (previous_) {
      ::DestroyWindow(window);  // a window we handle must not outlive us
    }
    // Unbind returns at once if destroying the window has already cleared m_hWnd.
    Unbind();
  }
}

// Overwrites any object already recorded for this handle.
void CWnd::Bind(HWND window) {
  m_hWnd = window;
  std::lock_guard lock(Maps().mutex);
  Maps().permanent[window] = this;
}

void CWnd::Unbind() {
  if (m_hWnd == nullptr) return;
  {
    std::lock_guard lock(Maps().mutex);
    auto it = Maps().permanent.find(m_hWnd);
    // Erases only if the entry still points to this object, so another object since bound to the
    // same handle keeps its entry.
    if (it != Maps().permanent.end() && it->second == this) Maps().permanent.erase(it);
  }
  m_hWnd = nullptr;
}

BOOL CWnd::Attach(HWND window) {
  // Refuses a null handle, a handle that is not a live window, and an object already bound to a
  // window.
  if (window == nullptr || m_hWnd != nullptr || !IsWindow(window)) return FALSE;
  Bind(window);
  return TRUE;
}

HWND CWnd::Detach() {
  HWND window = m_hWnd;
  Unbind();
  return window;
}

BOOL CWnd::SubclassWindow(HWND window) {
  if (!Attach(window)) return FALSE;
  // The window's messages now go to WindowProc; the replaced procedure is kept in previous_, which
  // DefWindowProc calls for anything left unhandled.
  previous_ = platform::SubclassWindow(
      window, [this](HWND, UINT m, WPARAM w, LPARAM l) { return WindowProc(m, w, l); });
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
  // A null parent gives FALSE, and so does an id with no child, because Attach refuses the null
  // handle GetDlgItem returns.
  return parent ? SubclassWindow(::GetDlgItem(parent->m_hWnd, static_cast<int>(id))) : FALSE;
}

HWND CWnd::UnsubclassWindow() {
  HWND window = m_hWnd;
  // Puts the saved procedure back and empties previous_, so DefWindowProc falls back to
  // ::DefWindowProc afterwards.
  if (previous_) platform::SubclassWindow(window, std::exchange(previous_, {}));
  return Detach();
}

CWnd* CWnd::FromHandlePermanent(HWND window) {
  std::lock_guard lock(Maps().mutex);
  auto it = Maps().permanent.find(window);
  return it == Maps().permanent.end() ? nullptr : it->second;
}

// A window with no bound object gets a temporary CWnd, made once per handle and reused until
// ForgetWindowObjects drops it; null or dead handles give null.
CWnd* CWnd::FromHandle(HWND window) {
  if (window == nullptr || !IsWindow(window)) return nullptr;
  if (CWnd* bound = FromHandlePermanent(window)) return bound;
  std::lock_guard lock(Maps().mutex);
  auto& slot = Maps().temporary[window];
  if (!slot) {
    slot = std::make_unique<CWnd>();
    slot->m_hWnd = window;
  }
  return slot.get();
}

BOOL CWnd::DestroyWindow() {
  return m_hWnd ? ::DestroyWindow(m_hWnd) : FALSE;
}

CWnd* CWnd::GetDlgItem(int id) const {
  return FromHandle(::GetDlgItem(m_hWnd, id));
}

CWnd* CWnd::GetParent() const {
  return FromHandle(::GetParent(m_hWnd));
}

int CWnd::GetDlgCtrlID() const {
  return ::GetDlgCtrlID(m_hWnd);
}

DWORD CWnd::GetStyle() const {
  return platform::WindowStyle(m_hWnd);
}

DWORD CWnd::GetExStyle() const {
  return platform::WindowExStyle(m_hWnd);
}

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT /*flags*/) {
  const DWORD old = GetStyle();
  // Example: old 0x30, remove 0x10, add 0x01 gives 0x21 and a write; when the result equals the
  // old style nothing is written and FALSE comes back. `flags` is ignored.
  const DWORD now = (old & ~remove) | add;
  if (now == old) return FALSE;
  SetWindowLongPtr(m_hWnd, GWL_STYLE, static_cast<LONG_PTR>(now));
  return TRUE;
}

void CWnd::SetWindowText(const std::string& text) {
  ::SetWindowText(m_hWnd, text.c_str());
}

std::string CWnd::GetWindowText() const {
  return platform::WindowText(m_hWnd);
}

int CWnd::GetWindowTextLength() const {
  return ::GetWindowTextLength(m_hWnd);
}

BOOL CWnd::EnableWindow(BOOL enable) {
  return ::EnableWindow(m_hWnd, enable);
}

BOOL CWnd::IsWindowEnabled() const {
  return ::IsWindowEnabled(m_hWnd);
}

BOOL CWnd::ShowWindow(int command) {
  return ::ShowWindow(m_hWnd, command);
}

BOOL CWnd::IsWindowVisible() const {
  return ::IsWindowVisible(m_hWnd);
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) {
  ::MoveWindow(m_hWnd, x, y, width, height, repaint);
}

void CWnd::MoveWindow(const RECT& r, BOOL repaint) {
  ::MoveWindow(m_hWnd, r.left, r.top, r.right - r.left, r.bottom - r.top, repaint);
}

BOOL CWnd::SetWindowPos(const CWnd* after, int x, int y, int width, int height, UINT flags) {
  // A null `after` passes a null handle, which Windows reads as HWND_TOP.
  return ::SetWindowPos(m_hWnd, after ? after->m_hWnd : nullptr, x, y, width, height, flags);
}

void CWnd::GetWindowRect(RECT* rect) const {
  ::GetWindowRect(m_hWnd, rect);
}

void CWnd::GetClientRect(RECT* rect) const {
  ::GetClientRect(m_hWnd, rect);
}

void CWnd::ClientToScreen(POINT* point) const {
  ::ClientToScreen(m_hWnd, point);
}

void CWnd::ClientToScreen(RECT* rect) const {
  // Both corners are converted separately, so the rectangle keeps its width and height.
  POINT a{rect->left, rect->top}, b{rect->right, rect->bottom};
  ::ClientToScreen(m_hWnd, &a);
  ::ClientToScreen(m_hWnd, &b);
  *rect = RECT{a.x, a.y, b.x, b.y};
}

void CWnd::ScreenToClient(POINT* point) const {
  ::ScreenToClient(m_hWnd, point);
}

void CWnd::ScreenToClient(RECT* rect) const {
  POINT a{rect->left, rect->top}, b{rect->right, rect->bottom};
  ::ScreenToClient(m_hWnd, &a);
  ::ScreenToClient(m_hWnd, &b);
  *rect = RECT{a.x, a.y, b.x, b.y};
}

CWnd* CWnd::SetFocus() {
  return FromHandle(::SetFocus(m_hWnd));
}

CWnd* CWnd::GetFocus() {
  return FromHandle(::GetFocus());
}

void CWnd::Invalidate(BOOL erase) {
  ::InvalidateRect(m_hWnd, nullptr, erase);
}

void CWnd::InvalidateRect(const RECT* rect, BOOL erase) {
  ::InvalidateRect(m_hWnd, rect, erase);
}

void CWnd::UpdateWindow() {
  ::UpdateWindow(m_hWnd);
}

void CWnd::SetFont(HFONT font, BOOL redraw) {
  ::SendMessage(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw);
}

HFONT CWnd::GetFont() const {
  return reinterpret_cast<HFONT>(::SendMessage(m_hWnd, WM_GETFONT, 0, 0));
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wparam, LPARAM lparam) const {
  return ::SendMessage(m_hWnd, message, wparam, lparam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wparam, LPARAM lparam) const {
  return ::PostMessage(m_hWnd, message, wparam, lparam);
}

void CWnd::SetDlgItemText(int id, const std::string& text) {
  ::SetDlgItemText(m_hWnd, id, text.c_str());
}

std::string CWnd::GetDlgItemText(int id) const {
  return platform::WindowText(::GetDlgItem(m_hWnd, id));
}

void CWnd::SetDlgItemInt(int id, UINT value, BOOL is_signed) {
  ::SetDlgItemInt(m_hWnd, id, value, is_signed);
}

UINT CWnd::GetDlgItemInt(int id, BOOL* translated, BOOL is_signed) const {
  return ::GetDlgItemInt(m_hWnd, id, translated, is_signed);
}

void CWnd::CheckDlgButton(int id, UINT check) {
  ::CheckDlgButton(m_hWnd, id, check);
}

UINT CWnd::IsDlgButtonChecked(int id) const {
  return ::IsDlgButtonChecked(m_hWnd, id);
}

void CWnd::CheckRadioButton(int first, int last, int check) {
  ::CheckRadioButton(m_hWnd, first, last, check);
}

int CWnd::GetCheckedRadioButton(int first, int last) const {
  // Scans first..last inclusively and returns the first checked id; 0 when none is checked or when
  // first > last.
  for (int id = first; id <= last; ++id)
    if (::IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED) return id;
  return 0;
}

LRESULT CWnd::SendDlgItemMessage(int id, UINT message, WPARAM wparam, LPARAM lparam) const {
  return ::SendDlgItemMessage(m_hWnd, id, message, wparam, lparam);
}

void CWnd::MapCommand(UINT id, std::function<void()> handler) {
  commands_[id] = std::move(handler);
}

void CWnd::MapCommandRange(UINT first, UINT last, std::function<void(UINT)> handler) {
  // Ranges are tried in the order added, and the first containing the id wins; a single command
  // mapped by MapCommand is checked before any range.
  ranges_.emplace_back(first, last, std::move(handler));
}

void CWnd::MapControl(UINT id, WORD code, std::function<void()> handler) {
  controls_[{id, code}] = std::move(handler);
}

void CWnd::MapNotify(UINT id, UINT code, std::function<void(NMHDR*, LRESULT*)> handler) {
  notifies_[{id, code}] = std::move(handler);
}

void CWnd::MapMessage(UINT message, std::function<LRESULT(WPARAM, LPARAM)> handler) {
  messages_[message] = std::move(handler);
}

// A handler mapped for the exact (id, code) pair wins over everything else. Only code BN_CLICKED,
// which is 0 just as for menu commands, reaches single commands and then ranges; FALSE lets
// WindowProc pass the message on.
BOOL CWnd::OnCommand(WPARAM wparam, LPARAM /*lparam*/) {
  const UINT id = LOWORD(wparam);
  const WORD code = HIWORD(wparam);
  // Copies: a handler may replace the maps or destroy the object's window.
  if (auto it = controls_.find({id, code}); it != controls_.end()) {
    auto handler = it->second;
    handler();
    return TRUE;
  }
  if (code == BN_CLICKED) {
    if (auto it = commands_.find(id); it != commands_.end()) {
      auto handler = it->second;
      handler();
      return TRUE;
    }
    for (const auto& [first, last, fn] : ranges_) {
      if (id < first || id > last) continue;
      auto handler = fn;
      handler(id);
      return TRUE;
    }
  }
  return FALSE;
}

BOOL CWnd::OnNotify(WPARAM /*wparam*/, LPARAM lparam, LRESULT* result) {
  auto* header = reinterpret_cast<NMHDR*>(lparam);
  if (header == nullptr) return FALSE;
  // Looked up by the sender's control id and notification code; the handler may set *result, which
  // WindowProc then returns.
  auto it = notifies_.find({static_cast<UINT>(header->idFrom), header->code});
  if (it == notifies_.end()) return FALSE;
  auto handler = it->second;
  handler(header, result);
  return TRUE;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  // A subclassed window passes messages on to the procedure it replaced; otherwise the system
  // default handles them.
  if (previous_) return previous_(m_hWnd, message, wparam, lparam);
  return ::DefWindowProc(m_hWnd, message, wparam, lparam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_COMMAND:
      if (OnCommand(wparam, lparam)) return 0;
      break;
    case WM_NOTIFY: {
      LRESULT result = 0;
      if (auto* header = reinterpret_cast<NMHDR*>(lparam); header != nullptr) {
        // The sending child's own bound object gets the message first through OnChildNotify; only
        // if it declines do this window's OnNotify and default handling see it.
        CWnd* child = FromHandlePermanent(header->hwndFrom);
        if (child != nullptr && child != this &&
            child->OnChildNotify(message, wparam, lparam, &result))
          return result;
      }
      if (OnNotify(wparam, lparam, &result)) return result;
      break;
    }
    case WM_DRAWITEM:
    case WM_MEASUREITEM: {
      // Owner-drawn controls draw and measure themselves when their object
      // takes the reflected message.
      HWND from = nullptr;
      // DRAWITEMSTRUCT names the control's handle directly; MEASUREITEMSTRUCT carries only CtlID,
      // so that child is looked up among this window's dialog items.
      if (lparam != 0)
        from = message == WM_DRAWITEM
                   ? reinterpret_cast<DRAWITEMSTRUCT*>(lparam)->hwndItem
                   : ::GetDlgItem(m_hWnd, static_cast<int>(
                                              reinterpret_cast<MEASUREITEMSTRUCT*>(lparam)->CtlID));
      LRESULT result = 0;
      CWnd* child = from != nullptr ? FromHandlePermanent(from) : nullptr;
      // A child that handles it makes the message return TRUE; otherwise a handler from
      // MapMessage, and then default processing, gets it.
      if (child != nullptr && child != this &&
          child->OnChildNotify(message, wparam, lparam, &result))
        return TRUE;
      if (auto it = messages_.find(message); it != messages_.end()) {
        auto handler = it->second;
        return handler(wparam, lparam);
      }
      break;
    }
    case WM_NCDESTROY: {
      // Default processing runs first while the previous procedure is still set, so it sees the
      // final message; only then is the procedure dropped, the object unbound and PostNcDestroy
      // called.
      const LRESULT r = DefWindowProc(message, wparam, lparam);
      previous_ = {};
      Unbind();
      PostNcDestroy();
      return r;
    }
    default:
      // Any other message goes to its MapMessage handler, copied before the call as in OnCommand;
      // unmapped messages reach DefWindowProc.
      if (auto it = messages_.find(message); it != messages_.end()) {
        auto handler = it->second;
        return handler(wparam, lparam);
      }
      break;
  }
  return DefWindowProc(message, wparam, lparam);
}
