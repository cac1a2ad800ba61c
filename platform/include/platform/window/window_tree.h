#pragma once
// Windows in a tree: child windows (controls) with an id, a class, a text,
// styles, a position in their parent, enable and show state and the focus.
// The state lives here; a window backend (headless by default, Qt on screen)
// is told of every change and shows it.
#include <functional>
#include <string>
#include <string_view>

#include "platform/window/control_messages.h"
#include "platform/window/window.h"

using LONG_PTR = std::intptr_t;
struct HMENU__;
using HMENU = HMENU__*;
using HANDLE = void*;

inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOWMINIMIZED = 2;
inline constexpr int SW_MAXIMIZE = 3;
inline constexpr int SW_SHOWNOACTIVATE = 4;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_MINIMIZE = 6;
inline constexpr int SW_SHOWNA = 8;
inline constexpr int SW_RESTORE = 9;

inline constexpr UINT SWP_NOSIZE = 0x0001;
inline constexpr UINT SWP_NOMOVE = 0x0002;
inline constexpr UINT SWP_NOZORDER = 0x0004;
inline constexpr UINT SWP_NOACTIVATE = 0x0010;
inline constexpr UINT SWP_SHOWWINDOW = 0x0040;
inline constexpr UINT SWP_HIDEWINDOW = 0x0080;

inline constexpr UINT GW_HWNDFIRST = 0;
inline constexpr UINT GW_HWNDLAST = 1;
inline constexpr UINT GW_HWNDNEXT = 2;
inline constexpr UINT GW_HWNDPREV = 3;
inline constexpr UINT GW_OWNER = 4;
inline constexpr UINT GW_CHILD = 5;

inline constexpr int GWL_STYLE = -16;
inline constexpr int GWL_EXSTYLE = -20;
inline constexpr int GWL_ID = -12;
inline constexpr int GWLP_USERDATA = -21;
// Values of a window class, shared by every window of the class.
inline constexpr int GCLP_HCURSOR = -12;

// Class names of the standard and common controls.
inline constexpr const char* WC_BUTTON = "Button";
inline constexpr const char* WC_STATIC = "Static";
inline constexpr const char* WC_EDIT = "Edit";
inline constexpr const char* WC_COMBOBOX = "ComboBox";
inline constexpr const char* WC_COMBOBOXEX = "ComboBoxEx32";
inline constexpr const char* WC_LISTBOX = "ListBox";
inline constexpr const char* TRACKBAR_CLASS = "msctls_trackbar32";
inline constexpr const char* PROGRESS_CLASS = "msctls_progress32";
inline constexpr const char* WC_IPADDRESS = "SysIPAddress32";
inline constexpr const char* WC_TABCONTROL = "SysTabControl32";
inline constexpr const char* WC_TREEVIEW = "SysTreeView32";
inline constexpr const char* WC_LISTVIEW = "SysListView32";
inline constexpr const char* WC_HEADER = "SysHeader32";
inline constexpr const char* WC_DIALOG = "#32770";

// Creates a window of a registered control class (the names above), or a
// plain window with no handler for any other class name. `menu` carries the
// control id of a child window. Sends WM_CREATE. Null for a dead parent.
HWND CreateWindowEx(DWORD ex_style, const char* class_name, const char* text, DWORD style, int x,
                    int y, int width, int height, HWND parent, HMENU menu, void* instance,
                    void* param);

HWND GetParent(HWND window);
HWND SetParent(HWND window, HWND parent);
HWND GetWindow(HWND window, UINT relation);
BOOL IsChild(HWND parent, HWND window);
HWND GetDlgItem(HWND dialog, int id);  // a direct child with that id
int GetDlgCtrlID(HWND window);
int GetClassName(HWND window, char* buffer, int size);

using WNDENUMPROC = BOOL (*)(HWND, LPARAM);
// Every descendant, depth first in creation order; stops when `proc` answers FALSE.
BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM param);

BOOL SetWindowText(HWND window, const char* text);  // sends WM_SETTEXT
int GetWindowText(HWND window, char* buffer, int size);
int GetWindowTextLength(HWND window);
inline BOOL SetWindowTextA(HWND window, const char* text) {
  return SetWindowText(window, text);
}

BOOL EnableWindow(HWND window, BOOL enable);  // answers whether it was disabled
BOOL IsWindowEnabled(HWND window);
BOOL ShowWindow(HWND window, int command);  // answers whether it was visible
BOOL IsWindowVisible(HWND window);          // itself and every ancestor
// SW_MINIMIZE, SW_MAXIMIZE and SW_RESTORE set the window's state; a restored
// minimised window goes back to the state it had before.
BOOL IsIconic(HWND window);
BOOL IsZoomed(HWND window);
// Raises and activates a top-level window (the backend shows it).
BOOL SetForegroundWindow(HWND window);
HWND GetForegroundWindow();
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
BOOL SetWindowPos(HWND window, HWND after, int x, int y, int width, int height, UINT flags);
BOOL GetWindowRect(HWND window, RECT* rect);  // screen coordinates
BOOL UpdateWindow(HWND window);
HWND SetFocus(HWND window);  // answers the window that had it
HWND GetFocus();

LONG GetWindowLong(HWND window, int index);
LONG SetWindowLong(HWND window, int index, LONG value);
LONG_PTR GetWindowLongPtr(HWND window, int index);
LONG_PTR SetWindowLongPtr(HWND window, int index, LONG_PTR value);

// The class values of the window's class (GCLP_HCURSOR: the cursor shown
// over its windows, an HCURSOR; 0 for the arrow); 0 for other indexes.
LONG_PTR GetClassLongPtr(HWND window, int index);
LONG_PTR SetClassLongPtr(HWND window, int index, LONG_PTR value);

BOOL SetProp(HWND window, const char* name, HANDLE value);
HANDLE GetProp(HWND window, const char* name);
HANDLE RemoveProp(HWND window, const char* name);

// The default handling of a window: text, font, WM_CLOSE destroys it.
LRESULT DefWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CallWindowProc(const std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>& proc, HWND window,
                       UINT message, WPARAM wparam, LPARAM lparam);

namespace platform {

// The program's main window (the first frame made while none lives): a
// dialog without an owner is placed over it.
void SetMainWindow(HWND window);
HWND MainWindow();

// What changed in a window, for the backend that shows it.
enum class WindowChange {
  kCreated,
  kText,
  kStyle,
  kVisible,
  kEnabled,
  kGeometry,
  kItems,      // list contents: items, columns, tree nodes, tabs
  kSelection,  // selection, check state, current item
  kValue,      // slider and progress positions, IP address, edit selection
  kImage,      // image of a static or a button, image lists
  kFocus,
  kPixels,  // the client area was invalidated: it is to be painted
  kDrawn,   // a window DC was released: what it drew is to be shown
  kCursor,  // the cursor of the window's class changed
};

// The window's handler is replaced; the old one is answered, so the new one
// can pass messages on (subclassing).
WindowHandler SubclassWindow(HWND window, WindowHandler handler);
// The class's own handler of a control class, empty for unknown classes.
WindowHandler ClassHandler(std::string_view class_name);

// A filter of the characters typed into an edit, for the window backends
// whose edits take typing themselves (and so never send the model WM_CHAR):
// true means the character is swallowed. It reads the edit's text and
// selection, which the backend brings up to date first. An empty filter
// removes it.
using CharFilter = std::function<bool(HWND edit, UINT character)>;
void SetCharFilter(HWND edit, CharFilter filter);
bool HasCharFilter(HWND edit);
// Whether the edit's filter swallows the character (false without one).
bool RefusesChar(HWND edit, UINT character);

std::string WindowText(HWND window);
std::string ClassName(HWND window);
DWORD WindowStyle(HWND window);
DWORD WindowExStyle(HWND window);
// The children of `window` in creation order.
std::vector<HWND> ChildWindows(HWND window);
// The window's rectangle in its parent's client area (screen for top-level).
RECT WindowRectInParent(HWND window);
// The top-level window that holds `window` (itself when it has no parent).
HWND TopLevelWindow(HWND window);

}  // namespace platform
