// Child windows, texts, styles, geometry, focus and properties.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <string>
#include <utility>

#include "control_class.h"
#include "platform/window/window_backend.h"
#include "window_object.h"

namespace platform::detail {
namespace {

// Focus is process-wide, not per thread, and may still hold a destroyed handle, so readers check
// it with Live.
std::atomic<HWND> g_focus{nullptr};

HWND__* Live(HWND window) {
  return FindWindow(window);
}

}  // namespace

// Adds child positions up the parent chain and stops at the first top-level window, adding its
// screen origin; e.g. a child at (5,5) in a top-level window at (100,200) gives (105,205). A chain
// broken by a missing parent stops with the sum so far.
POINT ClientOrigin(HWND window) {
  POINT origin{0, 0};
  for (HWND__* w = Live(window); w != nullptr; w = Live(w->parent)) {
    if (w->parent == nullptr) {
      origin.x += w->screen_origin.x;
      origin.y += w->screen_origin.y;
      break;
    }
    origin.x += w->position.x;
    origin.y += w->position.y;
  }
  return origin;
}

void ForgetFocus() {
  g_focus = nullptr;
}

// Creation goes to the backend's Created hook; every other change goes to Changed with its kind.
void NotifyChanged(HWND window, WindowChange change) {
  if (change == WindowChange::kCreated) {
    CurrentWindowBackend().Created(window);
  } else {
    CurrentWindowBackend().Changed(window, change);
  }
}

void BackendDestroying(HWND window) {
  CurrentWindowBackend().Destroying(window);
}

void NotifyParentCommand(HWND control, WORD code) {
  HWND__* w = Live(control);
  if (w == nullptr || w->parent == nullptr) return;
  // wparam carries the control id in the low word and the notification code in the high word; a
  // window without a parent notifies no one.
  SendMessage(w->parent, WM_COMMAND, MAKEWPARAM(w->id, code), reinterpret_cast<LPARAM>(control));
}

LRESULT NotifyParent(HWND control, NMHDR& header, UINT code) {
  HWND__* w = Live(control);
  if (w == nullptr || w->parent == nullptr) return 0;
  // The caller's header is filled in place and sent by address; SendMessage calls the handler
  // directly, so the header only has to live through this call.
  header.hwndFrom = control;
  header.idFrom = static_cast<UINT_PTR>(w->id);
  header.code = code;
  return SendMessage(w->parent, WM_NOTIFY, static_cast<WPARAM>(w->id),
                     reinterpret_cast<LPARAM>(&header));
}

// Returns the bytes copied, not counting the terminator, at most size-1.
int CopyText(const std::string& text, char* buffer, int size) {
  if (buffer == nullptr || size <= 0) return 0;
  std::size_t n = std::min(text.size(), static_cast<std::size_t>(size - 1));
  // Never split a UTF-8 sequence.
  while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}

// ASCII-only folding; bytes outside A-Z, UTF-8 bytes included, compare exactly.
static char Lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (prefix.size() > text.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (Lower(text[i]) != Lower(prefix[i])) return false;
  return true;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  // Equal length plus a case-blind prefix match is case-blind equality.
  return a.size() == b.size() && StartsWithNoCase(a, b);
}

LRESULT DefaultWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  HWND__* w = Live(window);
  if (w == nullptr) return 0;
  switch (message) {
    case WM_SETTEXT: {
      const char* text = reinterpret_cast<const char*>(lparam);
      w->text = text ? text : "";
      NotifyChanged(window, WindowChange::kText);
      return TRUE;
    }
    case WM_GETTEXT:
      // wparam is the buffer size in bytes; the result is the count copied, not the full text
      // length.
      return CopyText(w->text, reinterpret_cast<char*>(lparam), static_cast<int>(wparam));
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(w->text.size());
    case WM_SETFONT:
      w->font = reinterpret_cast<HFONT>(wparam);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(w->font);
    case WM_SETICON: {
      // Values above ICON_BIG return 0 without touching the icon slots.
      if (wparam > ICON_BIG) return 0;
      HICON old = w->icons[wparam];
      w->icons[wparam] = reinterpret_cast<HICON>(lparam);
      NotifyChanged(window, WindowChange::kImage);
      return reinterpret_cast<LRESULT>(old);
    }
    case WM_GETICON:
      return wparam <= ICON_BIG ? reinterpret_cast<LRESULT>(w->icons[wparam]) : 0;
    case WM_CLOSE:
      // WM_CLOSE destroys the window, so a handler that passes it on to DefWindowProc closes it.
      DestroyWindow(window);
      return 0;
    default:
      return 0;
  }
}

}  // namespace platform::detail

using namespace platform::detail;
using platform::WindowChange;

LRESULT DefWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return DefaultWindowProc(window, message, wparam, lparam);
}

HWND CreateWindowEx(DWORD ex_style, const char* class_name, const char* text, DWORD style, int x,
                    int y, int width, int height, HWND parent, HMENU menu, void* /*instance*/,
                    void* /*param*/) {
  // A non-null parent must be live, or nothing is created.
  if (parent != nullptr && Live(parent) == nullptr) return nullptr;
  auto w = std::make_unique<HWND__>();
  w->class_name = class_name ? class_name : "";
  w->text = text ? text : "";
  w->style = style;
  w->ex_style = ex_style;
  w->position = POINT{x, y};
  // For a child the parent argument is its parent and menu carries its id; for any other window
  // the argument is only its owner and x, y are its screen origin.
  if (style & WS_CHILD) {
    w->parent = parent;
    w->id = static_cast<int>(reinterpret_cast<std::intptr_t>(menu));
  } else {
    w->owner = parent;
    w->screen_origin = POINT{x, y};
  }
  // A known control class is stored under its table spelling and gets that class's procedure and
  // control data; any other name falls back to DefaultWindowProc.
  if (const ControlClass* cls = FindControlClass(w->class_name)) {
    w->class_name = std::string(cls->name);
    w->handler = cls->proc;
    w->control = cls->make();
  } else {
    w->handler = DefaultWindowProc;
  }
  // Only the size is recorded here; CreateWindowEx makes no surface itself.
  w->width = std::max(0, width);
  w->height = std::max(0, height);
  // A child takes its parent's font when the parent has one.
  if (HWND__* p = Live(parent); p && p->font && (style & WS_CHILD)) w->font = p->font;
  HWND handle = RegisterWindow(std::move(w));
  NotifyChanged(handle, WindowChange::kCreated);
  // A WM_CREATE result of -1 aborts creation: the window is destroyed, WM_DESTROY included, and
  // null is returned.
  if (SendMessage(handle, WM_CREATE, 0, 0) == -1) {
    DestroyWindow(handle);
    return nullptr;
  }
  return handle;
}

HWND GetParent(HWND window) {
  HWND__* w = Live(window);
  if (w == nullptr) return nullptr;
  // A child reports its parent; a top-level window reports its owner, which may be null.
  return w->parent ? w->parent : w->owner;
}

HWND SetParent(HWND window, HWND parent) {
  HWND__* w = Live(window);
  if (w == nullptr || (parent != nullptr && Live(parent) == nullptr)) return nullptr;
  HWND old = w->parent;
  // Unlinks from the old parent first and appends the window last among the new parent's children.
  // A null parent detaches it but leaves its style bits and screen origin as they were.
  if (HWND__* p = Live(old)) std::erase(p->children, window);
  w->parent = parent;
  if (parent != nullptr) {
    w->style = (w->style & ~WS_POPUP) | WS_CHILD;
    Live(parent)->children.push_back(window);
  }
  NotifyChanged(window, WindowChange::kGeometry);
  return old;
}

HWND GetWindow(HWND window, UINT relation) {
  HWND__* w = Live(window);
  if (w == nullptr) return nullptr;
  // GW_CHILD gives the oldest child, since children are appended as they are created.
  if (relation == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
  if (relation == GW_OWNER) return w->owner;
  HWND__* p = Live(w->parent);
  // Sibling relations need a live parent, so a top-level window has none.
  if (p == nullptr) return nullptr;
  auto& sib = p->children;
  auto it = std::find(sib.begin(), sib.end(), window);
  switch (relation) {
    case GW_HWNDFIRST:
      return sib.front();
    case GW_HWNDLAST:
      return sib.back();
    case GW_HWNDNEXT:
      // it is end only when the window is missing from its parent's list; NEXT and PREV then give
      // null.
      return (it == sib.end() || std::next(it) == sib.end()) ? nullptr : *std::next(it);
    case GW_HWNDPREV:
      return (it == sib.begin() || it == sib.end()) ? nullptr : *std::prev(it);
    default:
      return nullptr;
  }
}

BOOL IsChild(HWND parent, HWND window) {
  for (HWND__* w = Live(window); w != nullptr; w = Live(w->parent))
    if (w->parent == parent && parent != nullptr) return TRUE;
  return FALSE;
}

HWND GetDlgItem(HWND dialog, int id) {
  HWND__* d = Live(dialog);
  if (d == nullptr) return nullptr;
  // Only direct children are searched, in creation order, so with duplicate ids the oldest wins.
  for (HWND child : d->children)
    if (HWND__* c = Live(child); c && c->id == id) return child;
  return nullptr;
}

int GetDlgCtrlID(HWND window) {
  HWND__* w = Live(window);
  // A top-level window reports 0 even if an id is stored.
  return (w && w->parent) ? w->id : 0;
}

int GetClassName(HWND window, char* buffer, int size) {
  HWND__* w = Live(window);
  return w ? CopyText(w->class_name, buffer, size) : 0;
}

static bool EnumDescendants(HWND parent, WNDENUMPROC proc, LPARAM param) {
  // Walks a copy of each child list, so the callback may create or destroy windows; children
  // destroyed meanwhile are skipped. The order is depth-first, parent before its children, and a
  // false from the callback ends the whole walk.
  for (HWND child : platform::ChildWindows(parent)) {
    if (Live(child) == nullptr) continue;
    if (!proc(child, param)) return false;
    if (!EnumDescendants(child, proc, param)) return false;
  }
  return true;
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM param) {
  if (proc == nullptr || Live(parent) == nullptr) return FALSE;
  return EnumDescendants(parent, proc, param) ? TRUE : FALSE;
}

BOOL SetWindowText(HWND window, const char* text) {
  HWND__* w = Live(window);
  if (w == nullptr) return FALSE;
  // A window without a handler has its text set here, since SendMessage would only return 0 for
  // it.
  if (!w->handler) {
    w->text = text ? text : "";
    NotifyChanged(window, WindowChange::kText);
    return TRUE;
  }
  return SendMessage(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE
                                                                                        : FALSE;
}

int GetWindowText(HWND window, char* buffer, int size) {
  // A negative size is sent as 0, which CopyText treats as no buffer.
  return static_cast<int>(SendMessage(window, WM_GETTEXT, static_cast<WPARAM>(std::max(0, size)),
                                      reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLength(HWND window) {
  return static_cast<int>(SendMessage(window, WM_GETTEXTLENGTH, 0, 0));
}

BOOL EnableWindow(HWND window, BOOL enable) {
  HWND__* w = Live(window);
  if (w == nullptr) return FALSE;
  const BOOL was_disabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
  // Nothing to change: the previous state comes back without a notice or WM_ENABLE. The result is
  // nonzero when the window was disabled before the call.
  if (static_cast<bool>(enable) == !was_disabled) return was_disabled;
  if (enable) {
    w->style &= ~WS_DISABLED;
  } else {
    w->style |= WS_DISABLED;
    // Disabling the focused window moves focus to nothing through SetFocus, which sends
    // WM_KILLFOCUS.
    if (GetFocus() == window) SetFocus(nullptr);
  }
  NotifyChanged(window, WindowChange::kEnabled);
  SendMessage(window, WM_ENABLE, enable ? TRUE : FALSE, 0);
  return was_disabled;
}

BOOL IsWindowEnabled(HWND window) {
  HWND__* w = Live(window);
  return (w && !(w->style & WS_DISABLED)) ? TRUE : FALSE;
}

BOOL ShowWindow(HWND window, int command) {
  HWND__* w = Live(window);
  if (w == nullptr) return FALSE;
  const BOOL was = (w->style & WS_VISIBLE) ? TRUE : FALSE;
  // Every command but SW_HIDE shows the window, SW_MINIMIZE included.
  const bool show = command != SW_HIDE;
  // Minimised and maximised states. A minimised window keeps WS_MAXIMIZE as
  // the state it is restored to.
  DWORD state = w->style & (WS_MINIMIZE | WS_MAXIMIZE);
  switch (command) {
    case SW_MAXIMIZE:
      state = WS_MAXIMIZE;
      break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
      // Minimising keeps WS_MAXIMIZE, so a later SW_RESTORE returns to maximised.
      state |= WS_MINIMIZE;
      break;
    case SW_RESTORE:
      // Restore from minimised goes back to the kept state, e.g. WS_MAXIMIZE|WS_MINIMIZE becomes
      // WS_MAXIMIZE; restore from maximised or normal gives normal.
      state = (state & WS_MINIMIZE) ? (state & ~WS_MINIMIZE) : 0;
      break;
    case SW_SHOWNORMAL:
      state = 0;
      break;
    default:
      break;
  }
  const bool state_changed = state != (w->style & (WS_MINIMIZE | WS_MAXIMIZE));
  w->style = (w->style & ~(WS_MINIMIZE | WS_MAXIMIZE)) | state;
  // Visibility unchanged: a state change is reported only as kStyle and no WM_SHOWWINDOW is sent.
  if (show == static_cast<bool>(was)) {
    if (state_changed) NotifyChanged(window, WindowChange::kStyle);
    return was;
  }
  if (show) {
    w->style |= WS_VISIBLE;
  } else {
    w->style &= ~WS_VISIBLE;
  }
  NotifyChanged(window, WindowChange::kVisible);
  SendMessage(window, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
  return was;
}

BOOL IsIconic(HWND window) {
  HWND__* w = Live(window);
  return (w && (w->style & WS_MINIMIZE)) ? TRUE : FALSE;
}

BOOL IsZoomed(HWND window) {
  HWND__* w = Live(window);
  // A minimised window that keeps WS_MAXIMIZE is not zoomed.
  return (w && (w->style & WS_MAXIMIZE) && !(w->style & WS_MINIMIZE)) ? TRUE : FALSE;
}

namespace {
// A plain global, unlike g_focus; GetForegroundWindow filters out destroyed handles with Live.
HWND g_foreground = nullptr;
}

BOOL SetForegroundWindow(HWND window) {
  if (Live(window) == nullptr) return FALSE;
  g_foreground = window;
  platform::CurrentWindowBackend().BringToFront(window);
  return TRUE;
}

HWND GetForegroundWindow() {
  return Live(g_foreground) ? g_foreground : nullptr;
}

namespace {
HWND g_main_window = nullptr;
}

void platform::SetMainWindow(HWND window) {
  g_main_window = window;
}

HWND platform::MainWindow() {
  return Live(g_main_window) ? g_main_window : nullptr;
}

BOOL IsWindowVisible(HWND window) {
  HWND__* w = Live(window);
  if (w == nullptr) return FALSE;
  // Visible only when the window and every live ancestor have WS_VISIBLE.
  for (; w != nullptr; w = Live(w->parent))
    if (!(w->style & WS_VISIBLE)) return FALSE;
  return TRUE;
}

BOOL SetWindowPos(HWND window, HWND /*after*/, int x, int y, int width, int height, UINT flags) {
  HWND__* w = Live(window);
  if (w == nullptr) return FALSE;
  if (!(flags & SWP_NOMOVE)) {
    w->position = POINT{x, y};
    // A top-level window keeps its screen origin and position equal.
    if (w->parent == nullptr) w->screen_origin = w->position;
  }
  // An unchanged size skips the resize and WM_SIZE; WM_SIZE carries the stored, clamped size
  // rather than the arguments.
  const bool resize = !(flags & SWP_NOSIZE) && (width != w->width || height != w->height);
  if (resize) ResizeWindow(window, width, height);
  NotifyChanged(window, WindowChange::kGeometry);
  if (!(flags & SWP_NOMOVE)) SendMessage(window, WM_MOVE, 0, MAKELPARAM(x, y));
  if (resize) SendMessage(window, WM_SIZE, 0, MAKELPARAM(w->width, w->height));
  // SW_SHOWNA leaves the minimised and maximised state as it is.
  if (flags & SWP_SHOWWINDOW) ShowWindow(window, SW_SHOWNA);
  if (flags & SWP_HIDEWINDOW) ShowWindow(window, SW_HIDE);
  return TRUE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL /*repaint*/) {
  return SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL GetWindowRect(HWND window, RECT* rect) {
  HWND__* w = Live(window);
  if (w == nullptr || rect == nullptr) return FALSE;
  const POINT o = ClientOrigin(window);
  *rect = RECT{o.x, o.y, o.x + w->width, o.y + w->height};
  return TRUE;
}

BOOL UpdateWindow(HWND window) {
  // Paints nothing; it only reports whether the window is live.
  return Live(window) != nullptr ? TRUE : FALSE;
}

HWND SetFocus(HWND window) {
  if (window != nullptr && Live(window) == nullptr) return nullptr;
  HWND old = g_focus.load();
  // Setting the current focus again sends nothing.
  if (old == window) return old;
  // A destroyed previous focus gets no WM_KILLFOCUS and is reported as null.
  if (Live(old) == nullptr) old = nullptr;
  if (old != nullptr) SendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
  g_focus = window;
  if (window != nullptr) {
    NotifyChanged(window, WindowChange::kFocus);
    SendMessage(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  }
  return old;
}

HWND GetFocus() {
  HWND f = g_focus.load();
  return Live(f) ? f : nullptr;
}

LONG_PTR GetWindowLongPtr(HWND window, int index) {
  HWND__* w = Live(window);
  if (w == nullptr) return 0;
  switch (index) {
    case GWL_STYLE:
      return static_cast<LONG_PTR>(w->style);
    case GWL_EXSTYLE:
      return static_cast<LONG_PTR>(w->ex_style);
    case GWL_ID:
      return w->id;
    case GWLP_USERDATA:
      return w->user_data;
    default:
      return 0;
  }
}

LONG_PTR SetWindowLongPtr(HWND window, int index, LONG_PTR value) {
  HWND__* w = Live(window);
  if (w == nullptr) return 0;
  // The old value is read first; an unknown index returns 0 and changes nothing.
  LONG_PTR old = GetWindowLongPtr(window, index);
  switch (index) {
    case GWL_STYLE: {
      const DWORD before = w->style;
      w->style = static_cast<DWORD>(value);
      NotifyChanged(window, WindowChange::kStyle);
      // A style write reports kStyle, plus kVisible or kEnabled when those bits flipped, but sends
      // neither WM_SHOWWINDOW nor WM_ENABLE.
      if ((before ^ w->style) & WS_VISIBLE) NotifyChanged(window, WindowChange::kVisible);
      if ((before ^ w->style) & WS_DISABLED) NotifyChanged(window, WindowChange::kEnabled);
      break;
    }
    case GWL_EXSTYLE:
      w->ex_style = static_cast<DWORD>(value);
      NotifyChanged(window, WindowChange::kStyle);
      break;
    case GWL_ID:
      w->id = static_cast<int>(value);
      break;
    case GWLP_USERDATA:
      w->user_data = value;
      break;
    default:
      return 0;
  }
  return old;
}

LONG GetWindowLong(HWND window, int index) {
  return static_cast<LONG>(GetWindowLongPtr(window, index));
}

LONG SetWindowLong(HWND window, int index, LONG value) {
  // Styles are 32-bit patterns: keep the bits, not the sign.
  const LONG_PTR bits = (index == GWL_STYLE || index == GWL_EXSTYLE)
                            ? static_cast<LONG_PTR>(static_cast<DWORD>(value))
                            : static_cast<LONG_PTR>(value);
  return static_cast<LONG>(SetWindowLongPtr(window, index, bits));
}

namespace {

// Class cursors by class name (the UI thread's).
std::map<std::string, LONG_PTR>& ClassCursors() {
  static std::map<std::string, LONG_PTR> cursors;
  return cursors;
}

}  // namespace

LONG_PTR GetClassLongPtr(HWND window, int index) {
  HWND__* w = Live(window);
  if (w == nullptr || index != GCLP_HCURSOR) return 0;
  // Cursors are shared by every window with the same class name; a class never set gives 0.
  const auto it = ClassCursors().find(w->class_name);
  return it == ClassCursors().end() ? 0 : it->second;
}

LONG_PTR SetClassLongPtr(HWND window, int index, LONG_PTR value) {
  HWND__* w = Live(window);
  if (w == nullptr || index != GCLP_HCURSOR) return 0;
  LONG_PTR& slot = ClassCursors()[w->class_name];
  const LONG_PTR old = std::exchange(slot, value);
  // Only a real change is reported, and only for the window passed in, not for the class's other
  // windows.
  if (old != value) NotifyChanged(window, WindowChange::kCursor);
  return old;
}

BOOL SetProp(HWND window, const char* name, HANDLE value) {
  HWND__* w = Live(window);
  if (w == nullptr || name == nullptr) return FALSE;
  // Stores the handle's bits; setting an existing name replaces its value.
  w->props[name] = reinterpret_cast<std::intptr_t>(value);
  return TRUE;
}

HANDLE GetProp(HWND window, const char* name) {
  HWND__* w = Live(window);
  if (w == nullptr || name == nullptr) return nullptr;
  auto it = w->props.find(name);
  return it == w->props.end() ? nullptr : reinterpret_cast<HANDLE>(it->second);
}

HANDLE RemoveProp(HWND window, const char* name) {
  // The old value, or null when the name was not set.
  HANDLE old = GetProp(window, name);
  if (HWND__* w = Live(window); w && name) w->props.erase(name);
  return old;
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wparam, LPARAM lparam) {
  // An unknown id gives a null window, so the send returns 0.
  return SendMessage(GetDlgItem(dialog, id), message, wparam, lparam);
}

LRESULT CallWindowProc(const std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>& proc, HWND window,
                       UINT message, WPARAM wparam, LPARAM lparam) {
  return proc ? proc(window, message, wparam, lparam) : 0;
}

namespace platform {

namespace {

// The typing filters by edit; all windows live on the user-interface thread.
std::map<HWND, CharFilter>& CharFilters() {
  static std::map<HWND, CharFilter> filters;
  return filters;
}

}  // namespace

void SetCharFilter(HWND edit, CharFilter filter) {
  if (filter) {
    // An empty filter removes the entry, so HasCharFilter turns false; DestroyWindow clears a
    // handle's filter this way.
    CharFilters()[edit] = std::move(filter);
  } else {
    CharFilters().erase(edit);
  }
}

bool HasCharFilter(HWND edit) {
  return CharFilters().contains(edit);
}

bool RefusesChar(HWND edit, UINT character) {
  if (Live(edit) == nullptr) return false;
  const auto it = CharFilters().find(edit);
  // True only for a live edit with a filter that refuses the character.
  return it != CharFilters().end() && it->second(edit, character);
}

WindowHandler SubclassWindow(HWND window, WindowHandler handler) {
  HWND__* w = Live(window);
  if (w == nullptr) return {};
  // Returns the previous handler; a dead window stores nothing and gives an empty one.
  return std::exchange(w->handler, std::move(handler));
}

WindowHandler ClassHandler(std::string_view class_name) {
  const ControlClass* cls = FindControlClass(class_name);
  return cls ? WindowHandler(cls->proc) : WindowHandler{};
}

std::string WindowText(HWND window) {
  HWND__* w = Live(window);
  if (w == nullptr) return {};
  const int n = GetWindowTextLength(window);
  // With no length reported, a window with a handler gives an empty string and one without a
  // handler gives its stored text, since SendMessage answers 0 for it.
  if (n <= 0) return w->handler ? std::string() : w->text;
  // One extra byte for CopyText's terminator; the string is then cut to the count the handler
  // reports copying.
  std::string text(static_cast<std::size_t>(n) + 1, '\0');
  text.resize(static_cast<std::size_t>(GetWindowText(window, text.data(), n + 1)));
  return text;
}

std::string ClassName(HWND window) {
  HWND__* w = Live(window);
  return w ? w->class_name : std::string();
}

DWORD WindowStyle(HWND window) {
  HWND__* w = Live(window);
  return w ? w->style : 0;
}

DWORD WindowExStyle(HWND window) {
  HWND__* w = Live(window);
  return w ? w->ex_style : 0;
}

std::vector<HWND> ChildWindows(HWND window) {
  HWND__* w = Live(window);
  // A copy, so callers may change the tree while going through it.
  return w ? w->children : std::vector<HWND>{};
}

RECT WindowRectInParent(HWND window) {
  HWND__* w = Live(window);
  if (w == nullptr) return RECT{0, 0, 0, 0};
  // A child uses its parent-relative position, a top-level window its screen origin.
  const POINT p = w->parent ? w->position : w->screen_origin;
  return RECT{p.x, p.y, p.x + w->width, p.y + w->height};
}

HWND TopLevelWindow(HWND window) {
  HWND__* w = Live(window);
  while (w != nullptr && w->parent != nullptr) {
    window = w->parent;
    w = Live(window);
  }
  // The last window of the chain of live parents; a parent missing along the way, or a dead
  // window, gives null.
  return w ? window : nullptr;
}

}  // namespace platform
