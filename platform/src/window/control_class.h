#pragma once
// The control classes (Button, Edit, SysListView32, ...) a window can be made
// of. The window tree looks a class up by name when it makes a window; the
// controls define the table.
#include <memory>
#include <string_view>

#include "window_object.h"

namespace platform::detail {

struct ControlClass {
  std::string_view name;
  LRESULT (*proc)(HWND, UINT, WPARAM, LPARAM);
  std::unique_ptr<ControlData> (*make)();
};
// Null for a class name that is no control class (case ignored).
const ControlClass* FindControlClass(std::string_view name);

}  // namespace platform::detail
