#pragma once
// What a person does to a control, applied to the model with the
// notifications Windows sends for it. The headless driver calls these
// directly; the Qt backend calls them from widget signals, so both backends
// share one set of rules.
#include <string>

#include "platform/window/window_tree.h"

namespace platform::user {

// Replaces the text of an edit (or of a combo box's edit) as typing does:
// refused on read-only edits and, for ES_NUMBER edits, when a character is not
// a digit; cut to the text limit; then EN_UPDATE and EN_CHANGE (CBN_EDITUPDATE
// and CBN_EDITCHANGE). Answers whether the text was taken.
bool TypeText(HWND control, const std::string& text);
// Types characters one by one into the focused edit, each as WM_CHAR (code
// 8 is backspace), so that a window that filters keys sees every one.
void TypeChars(HWND edit, const std::string& chars);
// Sets the focus as a click or Tab would (EN_SETFOCUS / EN_KILLFOCUS ...).
void Focus(HWND control);
// A click on a button, check box, radio button or notifying static.
void Click(HWND control);
// Picks an item of a combo box, list box or tab (CBN_SELCHANGE, LBN_SELCHANGE,
// TCN_SELCHANGING then TCN_SELCHANGE).
void SelectIndex(HWND control, int index);
void MoveSlider(HWND control, int pos);
// Types one field of an IP-address control (-1: blank); IPN_FIELDCHANGED.
void TypeAddressField(HWND control, int field, int value);
// Selects a tree item (TVN_SELCHANGING, TVN_SELCHANGED).
void SelectTreeItem(HWND control, HTREEITEM item);
// A click on a list-view cell: selects the row, sets the selection mark and
// focus (LVN_ITEMCHANGED), then NM_CLICK (NM_RCLICK). kDouble is the second
// click of a double click, which follows a kLeft: NM_DBLCLK.
enum class Press { kLeft, kDouble, kRight };
void ClickListCell(HWND control, int row, int column, Press press);
// The same at a point of the list's client area (the cell under it is hit).
void ClickListAt(HWND control, POINT client, Press press);
// A click on a cell the caller hit itself, at a point of the list's client
// area: an icon view, whose items are laid out where the model does not know.
void ClickListCellAt(HWND control, int row, int column, POINT client, Press press);
// Ends the open label edit of a list view with Enter (commit) or Esc.
void FinishLabelEdit(HWND list, bool commit);
// Enter and Esc in a dialog: the default button, or IDCANCEL.
void PressEnter(HWND dialog);
void PressEscape(HWND dialog);
// The title bar's close button (WM_CLOSE).
void Close(HWND window);

}  // namespace platform::user
