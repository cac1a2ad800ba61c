/*
 * Maps a window class name to its procedure and state factory with a case-ignored linear search:
 * first the static table of twelve classes, then a separate header entry. Returned pointers refer
 * to static storage, and unknown names yield null. ComboBoxEx shares the combo box procedure and
 * factory.
 */
#include <array>

#include "control_procs.h"

namespace platform::detail {

const ControlClass* FindControlClass(std::string_view name) {
  static const std::array<ControlClass, 12> kClasses{{
      {WC_BUTTON, ButtonProc, MakeButton},
      {WC_STATIC, StaticProc, MakeStatic},
      {WC_EDIT, EditProc, MakeEdit},
      {WC_COMBOBOX, ComboBoxProc, MakeComboBox},
      {WC_COMBOBOXEX, ComboBoxProc, MakeComboBox},
      {WC_LISTBOX, ListBoxProc, MakeListBox},
      {TRACKBAR_CLASS, SliderProc, MakeSlider},
      {PROGRESS_CLASS, ProgressProc, MakeProgress},
      {WC_IPADDRESS, IpAddressProc, MakeIpAddress},
      {WC_TABCONTROL, TabProc, MakeTab},
      {WC_TREEVIEW, TreeProc, MakeTree},
      {WC_LISTVIEW, ListViewProc, MakeListView},
  }};
  static const ControlClass kHeader{WC_HEADER, HeaderProc, MakeHeader};
  for (const ControlClass& c : kClasses)
    if (EqualsNoCase(c.name, name)) return &c;
  if (EqualsNoCase(kHeader.name, name)) return &kHeader;
  return nullptr;
}

}  // namespace platform::detail
