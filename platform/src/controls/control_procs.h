#pragma once
// The window procedures of the control classes and the state they keep.
#include <string_view>

#include "platform/window/window_tree.h"
#include "window_object.h"

namespace platform::detail {

struct ControlClass {
  std::string_view name;
  LRESULT (*proc)(HWND, UINT, WPARAM, LPARAM);
  std::unique_ptr<ControlData> (*make)();
};
// Null for a class name that is no control class (case ignored).
const ControlClass* FindControlClass(std::string_view name);

// The control's state of type T, null when the window is not such a control.
template <class T>
T* ControlState(HWND window) {
  HWND__* w = FindWindow(window);
  return w ? dynamic_cast<T*>(w->control.get()) : nullptr;
}

LRESULT ButtonProc(HWND, UINT, WPARAM, LPARAM);
LRESULT StaticProc(HWND, UINT, WPARAM, LPARAM);
LRESULT EditProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ComboBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ListBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT SliderProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ProgressProc(HWND, UINT, WPARAM, LPARAM);
LRESULT IpAddressProc(HWND, UINT, WPARAM, LPARAM);
LRESULT TabProc(HWND, UINT, WPARAM, LPARAM);
LRESULT TreeProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ListViewProc(HWND, UINT, WPARAM, LPARAM);
LRESULT HeaderProc(HWND, UINT, WPARAM, LPARAM);

std::unique_ptr<ControlData> MakeButton();
std::unique_ptr<ControlData> MakeStatic();
std::unique_ptr<ControlData> MakeEdit();
std::unique_ptr<ControlData> MakeComboBox();
std::unique_ptr<ControlData> MakeListBox();
std::unique_ptr<ControlData> MakeSlider();
std::unique_ptr<ControlData> MakeProgress();
std::unique_ptr<ControlData> MakeIpAddress();
std::unique_ptr<ControlData> MakeTab();
std::unique_ptr<ControlData> MakeTree();
std::unique_ptr<ControlData> MakeListView();
std::unique_ptr<ControlData> MakeHeader();

// The default handling every window gets (text, font, enable, show).
LRESULT DefaultWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// Copies `text` into a caller's buffer of `size` bytes (cut on a UTF-8
// character boundary, always terminated); answers the bytes copied.
int CopyText(const std::string& text, char* buffer, int size);
// Lower-case ASCII compare used by the find-string messages.
bool StartsWithNoCase(std::string_view text, std::string_view prefix);
bool EqualsNoCase(std::string_view a, std::string_view b);

}  // namespace platform::detail
