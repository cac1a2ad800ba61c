// Push buttons, check boxes, radio buttons and group boxes.
#include "control_state.h"
#include "platform/dialogs/dialog_calls.h"

namespace platform::detail {
namespace {

// Masks the style with BS_TYPEMASK so that other style bits such as WS_GROUP never disturb
// comparisons of the button kind.
DWORD Kind(HWND button) {
  return platform::WindowStyle(button) & BS_TYPEMASK;
}

// True for the six kinds that keep a check state. SetCheck ignores push buttons, group boxes and
// any other kind.
bool IsCheckable(DWORD kind) {
  return kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_RADIOBUTTON ||
         kind == BS_3STATE || kind == BS_AUTO3STATE || kind == BS_AUTORADIOBUTTON;
}

// Stores a check state and notifies a selection change only when the value differs. Indeterminate
// on a kind other than the two three-state kinds becomes checked, so BST_INDETERMINATE sent to a
// BS_AUTOCHECKBOX stores BST_CHECKED.
void SetCheck(HWND button, int check) {
  auto* s = ControlState<ButtonState>(button);
  if (s == nullptr || !IsCheckable(Kind(button))) return;
  if (check == BST_INDETERMINATE && Kind(button) != BS_3STATE && Kind(button) != BS_AUTO3STATE)
    check = BST_CHECKED;
  if (s->check == check) return;
  s->check = check;
  NotifyChanged(button, WindowChange::kSelection);
}

// The auto radio buttons of `button`'s group: from the last sibling with
// WS_GROUP at or before it up to the next one.
std::vector<HWND> RadioGroup(HWND button) {
  const std::vector<HWND> siblings = platform::ChildWindows(GetParent(button));
  std::size_t at = 0;
  while (at < siblings.size() && siblings[at] != button) ++at;
  // When the button is not among its parent's children, the group is the button alone, so a click
  // still checks it.
  if (at == siblings.size()) return {button};
  std::size_t first = at;
  while (first > 0 && !(platform::WindowStyle(siblings[first]) & WS_GROUP)) --first;
  std::vector<HWND> group;
  for (std::size_t i = first; i < siblings.size(); ++i) {
    // Only the next WS_GROUP sibling ends the group. Siblings in between that are not auto radio
    // buttons, such as a label, are skipped but do not end it.
    if (i > first && (platform::WindowStyle(siblings[i]) & WS_GROUP)) break;
    if (platform::ClassName(siblings[i]) == WC_BUTTON && Kind(siblings[i]) == BS_AUTORADIOBUTTON)
      group.push_back(siblings[i]);
  }
  return group;
}

// A disabled button, or a window without button state, does nothing. Otherwise the check changes
// by kind and the parent gets BN_CLICKED, except for group boxes, which return before notifying.
void ClickButton(HWND button) {
  if (!IsWindowEnabled(button)) return;
  auto* s = ControlState<ButtonState>(button);
  if (s == nullptr) return;
  switch (Kind(button)) {
    case BS_AUTOCHECKBOX:
      SetCheck(button, s->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
      break;
    case BS_AUTO3STATE:
      // Cycles through the states unchecked (0), checked (1), indeterminate (2) and back: for
      // example, (2 + 1) % 3 gives 0.
      SetCheck(button, (s->check + 1) % 3);
      break;
    case BS_AUTORADIOBUTTON:
      // The others in the group are unchecked before this one is checked, so the group ends with
      // this button checked.
      for (HWND other : RadioGroup(button))
        if (other != button) SetCheck(other, BST_UNCHECKED);
      SetCheck(button, BST_CHECKED);
      break;
    case BS_GROUPBOX:
      return;
    default:
      break;
  }
  NotifyParentCommand(button, BN_CLICKED);
}

}  // namespace

std::unique_ptr<ControlData> MakeButton() {
  return std::make_unique<ButtonState>();
}

LRESULT ButtonProc(HWND button, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* s = ControlState<ButtonState>(button);
  if (s == nullptr) return DefaultWindowProc(button, message, wparam, lparam);
  switch (message) {
    case BM_GETCHECK:
      return s->check;
    case BM_SETCHECK:
      SetCheck(button, static_cast<int>(wparam));
      return 0;
    case BM_GETSTATE:
      // The answer combines the check bits with BST_PUSHED while BM_SETSTATE has marked the button
      // pushed.
      return s->check | (s->pushed ? BST_PUSHED : 0);
    case BM_SETSTATE:
      s->pushed = wparam != 0;
      return 0;
    case BM_SETSTYLE: {
      // Replaces only the low word, which holds the button kind and button styles. The high word,
      // with window styles such as WS_VISIBLE and WS_GROUP, is kept.
      const DWORD style = (platform::WindowStyle(button) & ~0xFFFFu) | (wparam & 0xFFFFu);
      SetWindowLongPtr(button, GWL_STYLE, static_cast<LONG_PTR>(style));
      return 0;
    }
    case BM_CLICK:
      ClickButton(button);
      return 0;
    case BM_SETIMAGE: {
      // Answers the previous handle. The type is stored too, so that BM_GETIMAGE answers null when
      // asked for another image type.
      HANDLE old = s->image;
      s->image = reinterpret_cast<HANDLE>(lparam);
      s->image_type = wparam;
      NotifyChanged(button, WindowChange::kImage);
      return reinterpret_cast<LRESULT>(old);
    }
    case BM_GETIMAGE:
      return s->image_type == wparam ? reinterpret_cast<LRESULT>(s->image) : 0;
    default:
      return DefaultWindowProc(button, message, wparam, lparam);
  }
}

std::unique_ptr<ControlData> MakeStatic() {
  return std::make_unique<StaticState>();
}

LRESULT StaticProc(HWND label, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* s = ControlState<StaticState>(label);
  if (s == nullptr) return DefaultWindowProc(label, message, wparam, lparam);
  switch (message) {
    case STM_SETIMAGE:
    // STM_SETICON is handled as STM_SETIMAGE with IMAGE_ICON and the handle in wparam instead of
    // lparam.
    case STM_SETICON: {
      HANDLE old = s->image;
      s->image_type = message == STM_SETICON ? IMAGE_ICON : wparam;
      s->image = reinterpret_cast<HANDLE>(message == STM_SETICON ? wparam : lparam);
      NotifyChanged(label, WindowChange::kImage);
      return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETIMAGE:
      return s->image_type == wparam ? reinterpret_cast<LRESULT>(s->image) : 0;
    case STM_GETICON:
      return s->image_type == IMAGE_ICON ? reinterpret_cast<LRESULT>(s->image) : 0;
    default:
      return DefaultWindowProc(label, message, wparam, lparam);
  }
}

}  // namespace platform::detail

// Answers FALSE only when the dialog has no child with that id. The value goes through
// BM_SETCHECK, so SetCheck's rules apply.
BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  HWND b = GetDlgItem(dialog, id);
  if (b == nullptr) return FALSE;
  SendMessage(b, BM_SETCHECK, check, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
  return static_cast<UINT>(SendMessage(GetDlgItem(dialog, id), BM_GETCHECK, 0, 0));
}

// Checks only the child whose id equals `check` and unchecks every other child with an id in
// [first, last], across all children of the dialog, not one group. Answers TRUE even when no id
// matched.
BOOL CheckRadioButton(HWND dialog, int first, int last, int check) {
  if (dialog == nullptr) return FALSE;
  for (HWND child : platform::ChildWindows(dialog)) {
    const int id = GetDlgCtrlID(child);
    if (id >= first && id <= last)
      SendMessage(child, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  return TRUE;
}
