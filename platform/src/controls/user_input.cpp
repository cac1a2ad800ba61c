// What a person does to the controls, with the notifications that follow.
#include "platform/controls/user_input.h"

#include <algorithm>

#include "control_state.h"

namespace platform::user {
namespace {
using namespace platform::detail;

// A control takes simulated input only when it exists, is enabled and is visible. Every public
// action below checks this first, so a disabled or hidden control ignores the action, as it would
// ignore a real user.
bool Usable(HWND control) {
  return IsWindow(control) && IsWindowEnabled(control) && IsWindowVisible(control);
}

// A focused control of the dialog that asks for every key (a list's cell
// editor, say) takes Enter and Esc itself, as the keyboard rules of a
// dialog give them; its buttons hear nothing.
bool FocusTakesKey(HWND dialog, int key) {
  HWND focus = GetFocus();
  // Only a focused child of the dialog can claim the key. With no focus, focus on the dialog
  // itself, or focus outside it, the caller goes on to its own default-button or cancel handling.
  if (focus == nullptr || focus == dialog || !IsChild(dialog, focus)) return false;
  // The focused control is asked through WM_GETDLGCODE with the key itself. Only the
  // DLGC_WANTALLKEYS flag counts, so a control that wants just arrows or chars still leaves Enter
  // and Esc to the dialog.
  if ((SendMessage(focus, WM_GETDLGCODE, static_cast<WPARAM>(key), 0) & DLGC_WANTALLKEYS) == 0)
    return false;
  // The key goes straight to the control as WM_KEYDOWN. Returning true tells PressEnter and
  // PressEscape to stop there.
  SendMessage(focus, WM_KEYDOWN, static_cast<WPARAM>(key), 0);
  return true;
}

// Replaces the whole text, as if typed over a full selection. A read-only edit refuses. An
// ES_NUMBER edit refuses any text holding a character other than 0 to 9, so "-5" and "1.5" fail,
// while empty text passes because all_of is true on an empty range.
bool TypeIntoEdit(HWND edit, const std::string& text) {
  HWND__* w = FindWindow(edit);
  auto* s = ControlState<EditState>(edit);
  if (w == nullptr || s == nullptr || (w->style & ES_READONLY)) return false;
  if ((w->style & ES_NUMBER) &&
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  std::string taken = text;
  // A positive limit counts characters. The text is cut to the byte length BytesOfCharacters gives
  // for that many characters. A limit of zero or less keeps everything.
  if (s->limit > 0) taken.resize(BytesOfCharacters(taken, s->limit));
  // Typing the text already there reports success without sending anything, so no change
  // notification goes out.
  if (w->text == taken) return true;
  SendMessage(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(taken.c_str()));
  // The state is looked up again rather than reusing `s`, because sending WM_SETTEXT runs the
  // control's handler in between.
  if ((s = ControlState<EditState>(edit)) != nullptr) {
    s->modified = true;
    // The caret ends up after the new text as a byte offset. Typing "abc" gives sel_start =
    // sel_end = 3.
    s->sel_start = s->sel_end = static_cast<int>(taken.size());
  }
  return true;
}

bool TypeIntoCombo(HWND combo, const std::string& text) {
  HWND__* w = FindWindow(combo);
  auto* s = ControlState<ComboState>(combo);
  // The low two style bits select the combo kind. A drop-down list has no edit field to type into,
  // so it refuses.
  if (w == nullptr || s == nullptr || (w->style & 3) == CBS_DROPDOWNLIST) return false;
  // Unlike the edit control, the combo's limit is applied with substr, so it counts bytes.
  w->text = s->edit_limit > 0 ? text.substr(0, static_cast<std::size_t>(s->edit_limit)) : text;
  // Typed text is no longer tied to a list item, so the current selection is cleared.
  s->current = -1;
  // The backend hears of the text first. The parent then gets CBN_EDITUPDATE before
  // CBN_EDITCHANGE, even when the text is the same as before.
  NotifyChanged(combo, WindowChange::kText);
  NotifyParentCommand(combo, CBN_EDITUPDATE);
  NotifyParentCommand(combo, CBN_EDITCHANGE);
  return true;
}

}  // namespace

bool TypeText(HWND control, const std::string& text) {
  if (!Usable(control)) return false;
  // Focus moves before the text changes, so focus messages come first. For a class other than edit
  // or combo, focus still moves but the call returns false.
  Focus(control);
  const std::string cls = ClassName(control);
  if (cls == WC_EDIT) return TypeIntoEdit(control, text);
  if (cls == WC_COMBOBOX || cls == WC_COMBOBOXEX) return TypeIntoCombo(control, text);
  return false;
}

void TypeChars(HWND edit, const std::string& chars) {
  if (!Usable(edit)) return;
  Focus(edit);
  // Each byte is a separate WM_CHAR with repeat count 1, so a multi-byte character arrives as
  // several messages. The unsigned char loop variable keeps bytes above 127 from becoming negative
  // values.
  for (unsigned char c : chars) SendMessage(edit, WM_CHAR, c, 1);
}

void Focus(HWND control) {
  // Already holding the focus means SetFocus is skipped, so no focus-change messages repeat.
  if (Usable(control) && GetFocus() != control) SetFocus(control);
}

void Click(HWND control) {
  if (!Usable(control)) return;
  const std::string cls = ClassName(control);
  if (cls == WC_BUTTON) {
    // A group box does not take focus but still gets BM_CLICK. Any other button is focused first.
    if ((WindowStyle(control) & BS_TYPEMASK) != BS_GROUPBOX) Focus(control);
    SendMessage(control, BM_CLICK, 0, 0);
  } else if (cls == WC_STATIC && (WindowStyle(control) & SS_NOTIFY)) {
    // A static control only tells its parent about the click, and only with SS_NOTIFY. Every other
    // class just takes focus.
    NotifyParentCommand(control, STN_CLICKED);
  } else {
    Focus(control);
  }
}

void SelectIndex(HWND control, int index) {
  if (!Usable(control)) return;
  const std::string cls = ClassName(control);
  if (cls == WC_COMBOBOX || cls == WC_COMBOBOXEX) {
    Focus(control);
    // An out-of-range index makes CB_SETCURSEL return CB_ERR. In that case no notification is
    // sent.
    if (SendMessage(control, CB_SETCURSEL, static_cast<WPARAM>(index), 0) == CB_ERR) return;
    NotifyParentCommand(control, CBN_SELCHANGE);
    // The parent hears CBN_SELCHANGE before CBN_SELENDOK.
    NotifyParentCommand(control, CBN_SELENDOK);
  } else if (cls == WC_LISTBOX) {
    Focus(control);
    if (WindowStyle(control) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) {
      // In a multiple- or extended-selection list a click toggles the row. `on` is true when the
      // row is not selected yet, and LB_SETSEL takes that state with the index in lParam.
      const bool on = SendMessage(control, LB_GETSEL, static_cast<WPARAM>(index), 0) == 0;
      SendMessage(control, LB_SETSEL, on, index);
    } else if (SendMessage(control, LB_SETCURSEL, static_cast<WPARAM>(index), 0) == LB_ERR) {
      return;
    }
    // LBN_SELCHANGE goes out only when the list has LBS_NOTIFY.
    if (WindowStyle(control) & LBS_NOTIFY) NotifyParentCommand(control, LBN_SELCHANGE);
  } else if (cls == WC_TABCONTROL) {
    const int count = static_cast<int>(SendMessage(control, TCM_GETITEMCOUNT, 0, 0));
    const int current = static_cast<int>(SendMessage(control, TCM_GETCURSEL, 0, 0));
    // Indexes outside the tabs and the tab already shown do nothing, so no notifications are sent.
    if (index < 0 || index >= count || index == current) return;
    NMHDR nm{};
    // The parent can veto the switch by answering TCN_SELCHANGING with a nonzero value. The tab
    // then stays as it was.
    if (NotifyParent(control, nm, TCN_SELCHANGING) != 0) return;
    SendMessage(control, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
    NotifyParent(control, nm, TCN_SELCHANGE);
  } else if (cls == WC_LISTVIEW) {
    // For a list view, selecting means a plain left click on the row's first column.
    ClickListCell(control, index, 0, Press::kLeft);
  }
}

void MoveSlider(HWND control, int pos) {
  if (!Usable(control) || ClassName(control) != TRACKBAR_CLASS) return;
  Focus(control);
  // The position is set with redraw requested.
  SendMessage(control, TBM_SETPOS, TRUE, pos);
  // The position is read back, so the parent hears the value the control reports, which can differ
  // from `pos`.
  const int now = static_cast<int>(SendMessage(control, TBM_GETPOS, 0, 0));
  const UINT scroll = (WindowStyle(control) & TBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
  HWND parent = GetParent(control);
  // A vertical slider reports through WM_VSCROLL and a horizontal one through WM_HSCROLL. Each
  // gets TB_THUMBPOSITION with the position, then TB_ENDTRACK, with the slider's handle in lParam.
  SendMessage(parent, scroll, MAKEWPARAM(TB_THUMBPOSITION, now), reinterpret_cast<LPARAM>(control));
  SendMessage(parent, scroll, MAKEWPARAM(TB_ENDTRACK, 0), reinterpret_cast<LPARAM>(control));
}

void TypeAddressField(HWND control, int field, int value) {
  auto* s = ControlState<IpState>(control);
  if (!Usable(control) || s == nullptr || field < 0 || field > 3) return;
  Focus(control);
  // A negative value blanks the field as -1. Any other value is clamped to that field's own range,
  // so with low 0 and high 255, a value of 300 becomes 255.
  s->fields[field] = value < 0 ? -1 : std::clamp(value, s->low[field], s->high[field]);
  NotifyChanged(control, WindowChange::kValue);
  NMIPADDRESS nm{};
  nm.iField = field;
  nm.iValue = s->fields[field];
  // IPN_FIELDCHANGED carries the field and its stored value. EN_CHANGE follows it.
  NotifyParent(control, nm.hdr, IPN_FIELDCHANGED);
  NotifyParentCommand(control, EN_CHANGE);
}

void SelectTreeItem(HWND control, HTREEITEM item) {
  if (!Usable(control)) return;
  Focus(control);
  // The selection is made with the mouse as its cause, as a real click would be.
  SelectTreeNode(control, item, TVC_BYMOUSE);
}

namespace {

// The rows a click on `row` leaves selected. A plain click leaves that row
// alone. Where several rows may be selected, Ctrl adds or takes away the row,
// Shift selects from the selection mark to it, and a right click on a row of
// the selection keeps the selection for the menu it opens.
void SelectClickedRows(HWND list, ListViewState& s, int row, Press press) {
  const int n = ListCount(list);
  const bool several = !(WindowStyle(list) & LVS_SINGLESEL);
  const bool left = press == Press::kLeft;
  // A negative GetKeyState result means the key is held. Ctrl flips the row's selected flag, gives
  // it the focus and makes it the new selection mark.
  if (several && left && GetKeyState(VK_CONTROL) < 0) {
    const UINT selected = ListItemState(list, row, LVIS_SELECTED) ? 0 : LVIS_SELECTED;
    SetListItemState(list, row, selected | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    s.selection_mark = row;
    return;
  }
  if (several && left && GetKeyState(VK_SHIFT) < 0) {
    // Without a usable mark (unset, or beyond the rows) the anchor is the clicked row. With mark 2
    // and a Shift click on row 5, rows 2 to 5 end up selected and all others cleared. The mark
    // stays 2, so the next Shift click extends from the same place.
    const int anchor = s.selection_mark >= 0 && s.selection_mark < n ? s.selection_mark : row;
    const int first = std::min(anchor, row), last = std::max(anchor, row);
    for (int i = 0; i < n; ++i)
      SetListItemState(list, i, i >= first && i <= last ? LVIS_SELECTED : 0, LVIS_SELECTED);
    SetListItemState(list, row, LVIS_FOCUSED, LVIS_FOCUSED);
    s.selection_mark = anchor;
    return;
  }
  // A right click on an already selected row only moves the focus, so the whole selection survives
  // for the menu.
  if (several && press == Press::kRight && ListItemState(list, row, LVIS_SELECTED)) {
    SetListItemState(list, row, LVIS_FOCUSED, LVIS_FOCUSED);
    s.selection_mark = row;
    return;
  }
  // A plain click clears every other selected row, then selects and focuses the clicked one.
  for (int i = 0; i < n; ++i)
    if (i != row && ListItemState(list, i, LVIS_SELECTED)) SetListItemState(list, i, 0, LVIS_SELECTED);
  SetListItemState(list, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  s.selection_mark = row;
}

void ClickList(HWND list, int row, int column, const POINT* at, Press press) {
  if (!Usable(list) || ClassName(list) != WC_LISTVIEW) return;
  // An open label edit is committed before the click acts, as clicking elsewhere would do.
  if (auto* s = ControlState<ListViewState>(list); s && s->edit) EndLabelEdit(list, true);
  Focus(list);
  // The state is fetched again after the label edit ends and focus moves, since both run the
  // list's handlers.
  auto* s = ControlState<ListViewState>(list);
  // A row outside the list changes no selection, and the notification carries iItem -1 and
  // iSubItem 0.
  const bool hit = row >= 0 && row < ListCount(list);
  if (hit) SelectClickedRows(list, *s, row, press);
  NMITEMACTIVATE nm{};
  nm.iItem = hit ? row : -1;
  nm.iSubItem = hit ? column : 0;
  // LVM_GETSUBITEMRECT reads the wanted rectangle kind from `left` and the column from `top`.
  RECT cell{LVIR_BOUNDS, column, 0, 0};
  if (at != nullptr) {
    nm.ptAction = *at;
  } else if (hit && SendMessage(list, LVM_GETSUBITEMRECT, static_cast<WPARAM>(row),
                                reinterpret_cast<LPARAM>(&cell))) {
    // Without a given point, the click lands at the centre of the cell. A cell spanning 10 to 110
    // across and 20 to 40 down gives (60, 30). With no row hit, the point stays (0, 0).
    nm.ptAction = POINT{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
  }
  // A right press sends only NM_RCLICK. A double press sends NM_DBLCLK without a preceding
  // NM_CLICK.
  if (press == Press::kRight) {
    NotifyParent(list, nm.hdr, NM_RCLICK);
    return;
  }
  NotifyParent(list, nm.hdr, press == Press::kDouble ? NM_DBLCLK : NM_CLICK);
}

}  // namespace

void ClickListCell(HWND list, int row, int column, Press press) {
  ClickList(list, row, column, nullptr, press);
}

void ClickListAt(HWND list, POINT client, Press press) {
  LVHITTESTINFO hit{};
  hit.pt = client;
  SendMessage(list, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit));
  // The hit test gives iItem -1 when no row is under the point, and the column counts only when a
  // row was hit. The original point is passed on, so ptAction is exact.
  ClickList(list, hit.iItem, hit.iItem >= 0 ? hit.iSubItem : 0, &client, press);
}

void ClickListCellAt(HWND list, int row, int column, POINT client, Press press) {
  ClickList(list, row, column, &client, press);
}

void FinishLabelEdit(HWND list, bool commit) {
  EndLabelEdit(list, commit);
}

namespace {

// The list view whose label edit has the focus, if any.
HWND LabelEditOwner() {
  HWND focus = GetFocus();
  // A label edit is a child of its list view, so the focus's parent is the candidate owner. It
  // counts only if its state names this very edit window.
  HWND parent = GetParent(focus);
  auto* s = ControlState<ListViewState>(parent);
  return (s && s->edit == focus) ? parent : nullptr;
}

}  // namespace

void PressEnter(HWND dialog) {
  // Enter is tried on each handler in turn: an open label edit, then a focused control that wants
  // all keys, then a multiline edit that takes returns, then a focused push button, then the
  // dialog's default button.
  if (HWND list = LabelEditOwner()) return FinishLabelEdit(list, true);
  if (FocusTakesKey(dialog, VK_RETURN)) return;
  HWND focus = GetFocus();
  if (focus && ClassName(focus) == WC_EDIT &&
      (WindowStyle(focus) & (ES_MULTILINE | ES_WANTRETURN)) == (ES_MULTILINE | ES_WANTRETURN)) {
    // The line break is appended to the end of the whole text through TypeText, not inserted at
    // the caret.
    TypeText(focus, WindowText(focus) + "\r\n");
    return;
  }
  if (focus && IsChild(dialog, focus) && ClassName(focus) == WC_BUTTON) {
    const DWORD kind = WindowStyle(focus) & BS_TYPEMASK;
    if (kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON) return Click(focus);
  }
  const LRESULT def = SendMessage(dialog, DM_GETDEFID, 0, 0);
  // When the high word of the reply is not DC_HASDEFID, the dialog has no default button and IDOK
  // is used.
  const int id = HIWORD(static_cast<std::uintptr_t>(def)) == DC_HASDEFID
                     ? LOWORD(static_cast<std::uintptr_t>(def))
                     : IDOK;
  HWND button = GetDlgItem(dialog, id);
  if (button != nullptr) {
    // A disabled default button swallows Enter, and nothing is sent.
    if (IsWindowEnabled(button)) SendMessage(button, BM_CLICK, 0, 0);
    return;
  }
  // When no control has the ID, the dialog still gets a BN_CLICKED command for it, with no control
  // handle.
  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
}

void PressEscape(HWND dialog) {
  if (HWND list = LabelEditOwner()) return FinishLabelEdit(list, false);
  if (FocusTakesKey(dialog, VK_ESCAPE)) return;
  HWND cancel = GetDlgItem(dialog, IDCANCEL);
  // A disabled Cancel button blocks Escape. A missing one does not, and the command then carries a
  // null handle.
  if (cancel != nullptr && !IsWindowEnabled(cancel)) return;
  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
              reinterpret_cast<LPARAM>(cancel));
}

void Close(HWND window) {
  // For a dialog, DefDlgProc turns WM_CLOSE into a Cancel command.
  SendMessage(window, WM_CLOSE, 0, 0);
}

}  // namespace platform::user
