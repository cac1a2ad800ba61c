// List views: report and icon styles, owner data, label editing, custom
// colours per cell, the header, selection marks.
#include <algorithm>
#include <cstring>

#include "control_state.h"
#include "platform/gdi/gdi.h"

namespace platform::detail {
namespace {

// Report rows start this far down; it is also the header window's height and is taken off the page
// size.
constexpr int kHeaderHeight = 20;
// A list 200 wide fits two cells per line, so row 3 sits at (75, 75).
constexpr int kIconCell = 75;  // icon-style grid cell

ListViewState* State(HWND list) {
  return ControlState<ListViewState>(list);
}

// Checked against owner_count for owner-data lists and against stored rows otherwise.
bool ValidRow(HWND list, int row) {
  return row >= 0 && row < ListCount(list);
}

// Grows cells and callback flags together so both index the same columns; a column past the end is
// created empty.
std::string& Cell(ListRow& row, int column) {
  if (static_cast<int>(row.cells.size()) <= column) {
    row.cells.resize(static_cast<std::size_t>(column) + 1);
    row.callback.resize(static_cast<std::size_t>(column) + 1);
  }
  return row.cells[static_cast<std::size_t>(column)];
}

void SetCellText(ListRow& row, int column, const char* text) {
  // The callback marker stores empty text and sets the flag, so ListCellText asks the parent for
  // that cell every time.
  Cell(row, column) = (text == nullptr || text == LPSTR_TEXTCALLBACK) ? "" : text;
  row.callback[static_cast<std::size_t>(column)] = text == LPSTR_TEXTCALLBACK;
}

LRESULT ItemChanged(HWND list, int row, UINT old_state, UINT new_state) {
  NMLISTVIEW nm{};
  nm.iItem = row;
  nm.uOldState = old_state;
  nm.uNewState = new_state;
  nm.uChanged = LVIF_STATE;
  // Owner-data lists keep no per-row data, so lParam stays 0 for them.
  if (!IsOwnerData(list) && row >= 0) nm.lParam = State(list)->rows[row].data;
  return NotifyParent(list, nm.hdr, LVN_ITEMCHANGED);
}

// Owner-data lists hold only a selected set and one focused row, so other state bits are dropped,
// and clearing focus only acts on the row holding it. Stored rows replace just the bits in mask.
void StoreState(ListViewState& s, bool owner, int row, UINT state, UINT mask) {
  if (owner) {
    if (mask & LVIS_SELECTED) {
      if (state & LVIS_SELECTED) {
        s.owner_selected.insert(row);
      } else {
        s.owner_selected.erase(row);
      }
    }
    if (mask & LVIS_FOCUSED) {
      if (state & LVIS_FOCUSED) {
        s.owner_focused = row;
      } else if (s.owner_focused == row) {
        s.owner_focused = -1;
      }
    }
    return;
  }
  UINT& st = s.rows[row].state;
  st = (st & ~mask) | (state & mask);
}

int InsertRow(HWND list, ListViewState& s, const LVITEM& item) {
  ListRow row;
  SetCellText(row, 0, (item.mask & LVIF_TEXT) ? item.pszText : "");
  if (item.mask & LVIF_IMAGE) row.image = item.iImage;
  if (item.mask & LVIF_PARAM) row.data = item.lParam;
  if (item.mask & LVIF_STATE) row.state = item.state & item.stateMask;
  int at = std::clamp(item.iItem, 0, static_cast<int>(s.rows.size()));
  const DWORD style = platform::WindowStyle(list);
  // A sorting style ignores iItem: the row goes after every row whose first cell compares less or
  // equal in bytes, so case matters and equal keys keep insertion order; ascending rows "a","c"
  // take "b" at 1.
  if (style & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) {
    const bool up = style & LVS_SORTASCENDING;
    at = 0;
    while (at < static_cast<int>(s.rows.size()) &&
           (up ? s.rows[at].cells[0] <= row.cells[0] : s.rows[at].cells[0] >= row.cells[0]))
      ++at;
  }
  s.rows.insert(s.rows.begin() + at, std::move(row));
  // The mark follows its row when a row is inserted at or before it.
  if (s.selection_mark >= at) ++s.selection_mark;
  NMLISTVIEW nm{};
  nm.iItem = at;
  NotifyParent(list, nm.hdr, LVN_INSERTITEM);
  NotifyChanged(list, WindowChange::kItems);
  return at;
}

void DeleteRow(HWND list, ListViewState& s, int row) {
  NMLISTVIEW nm{};
  nm.iItem = row;
  // The parent hears before the erase, so it can still read the row's data.
  nm.lParam = s.rows[row].data;
  NotifyParent(list, nm.hdr, LVN_DELETEITEM);
  s.rows.erase(s.rows.begin() + row);
  // Deleting the marked row clears the mark; a mark below it moves up one.
  if (s.selection_mark == row) {
    s.selection_mark = -1;
  } else if (s.selection_mark > row) {
    --s.selection_mark;
  }
  NotifyChanged(list, WindowChange::kItems);
}

void DeleteAll(HWND list, ListViewState& s) {
  NMLISTVIEW nm{};
  nm.iItem = -1;
  // A nonzero reply to LVN_DELETEALLITEMS suppresses the per-row LVN_DELETEITEM notices.
  const bool quiet = NotifyParent(list, nm.hdr, LVN_DELETEALLITEMS) != 0;
  if (!quiet) {
    for (int i = 0; i < static_cast<int>(s.rows.size()); ++i) {
      NMLISTVIEW one{};
      one.iItem = i;
      one.lParam = s.rows[i].data;
      NotifyParent(list, one.hdr, LVN_DELETEITEM);
    }
  }
  // Owner-data state is reset too, so this empties either kind of list.
  s.rows.clear();
  s.owner_count = 0;
  s.owner_selected.clear();
  s.owner_focused = -1;
  s.selection_mark = -1;
  NotifyChanged(list, WindowChange::kItems);
}

// Sums the widths of the columns before `column`; a column past the end sums them all, which
// RowRect uses as the row's width.
int ColumnLeft(const ListViewState& s, int column) {
  int x = 0;
  for (int i = 0; i < column && i < static_cast<int>(s.columns.size()); ++i)
    x += s.columns[i].width;
  return x;
}

RECT RowRect(HWND list, const ListViewState& s, int row) {
  HWND__* w = FindWindow(list);
  // With 16-pixel rows, row 2 spans 52..68 under the header, or 32..48 without one.
  if ((w->style & LVS_TYPEMASK) == LVS_REPORT) {
    const int top = ((w->style & LVS_NOCOLUMNHEADER) ? 0 : kHeaderHeight) + row * s.row_height;
    return RECT{0, top, ColumnLeft(s, static_cast<int>(s.columns.size())), top + s.row_height};
  }
  const int per_row = std::max(1, w->width / kIconCell);
  const int x = (row % per_row) * kIconCell, y = (row / per_row) * kIconCell;
  return RECT{x, y, x + kIconCell, y + kIconCell};
}

int FindRow(HWND list, ListViewState& s, int start, const LVFINDINFO* info) {
  if (info == nullptr) return -1;
  // Owner-data lists leave the search to the parent, passing the index after start.
  if (IsOwnerData(list)) {
    NMLVFINDITEM nm{};
    nm.iStart = start + 1;
    nm.lvfi = *info;
    return static_cast<int>(NotifyParent(list, nm.hdr, LVN_ODFINDITEM));
  }
  const int n = static_cast<int>(s.rows.size());
  const int first = start + 1;
  // The search begins after start, so -1 begins at 0. Without LVFI_WRAP it stops at the last row;
  // with it, it goes round once: five rows from start 3 visit 4,0,1,2,3.
  const int span = (info->flags & LVFI_WRAP) ? n : n - std::max(0, first);
  for (int k = 0; k < span; ++k) {
    const int i = (std::max(0, first) + k) % std::max(1, n);
    // LVFI_PARAM matches row data only; the text flags are not consulted.
    if (info->flags & LVFI_PARAM) {
      if (s.rows[i].data == info->lParam) return i;
      continue;
    }
    const std::string text = ListCellText(list, i, 0);
    const char* want = info->psz ? info->psz : "";
    // Case is ignored; LVFI_PARTIAL matches prefixes.
    if ((info->flags & LVFI_PARTIAL) ? StartsWithNoCase(text, want) : EqualsNoCase(text, want))
      return i;
  }
  return -1;
}

HWND BeginLabelEdit(HWND list, ListViewState& s, int row) {
  // Opening a new edit commits any edit already open.
  if (s.edit != nullptr) EndLabelEdit(list, true);
  if (!ValidRow(list, row)) return nullptr;
  std::string label = ListCellText(list, row, 0);
  // At least 260 bytes, so the parent can rewrite the label in place during LVN_BEGINLABELEDIT.
  std::vector<char> buffer(std::max<std::size_t>(label.size() + 1, 260));
  CopyText(label, buffer.data(), static_cast<int>(buffer.size()));
  NMLVDISPINFO nm{};
  nm.item.mask = LVIF_TEXT;
  nm.item.iItem = row;
  nm.item.pszText = buffer.data();
  nm.item.cchTextMax = static_cast<int>(buffer.size());
  // A nonzero reply cancels before any window exists.
  if (NotifyParent(list, nm.hdr, LVN_BEGINLABELEDIT) != 0) return nullptr;
  const RECT r = RowRect(list, s, row);
  const int right = s.columns.empty() ? r.right : std::min<int>(r.right, s.columns[0].width);
  HWND edit = CreateWindowEx(0, WC_EDIT, nm.item.pszText ? nm.item.pszText : "",
                             WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, r.left, r.top,
                             right - r.left, r.bottom - r.top, list,
                             reinterpret_cast<HMENU>(std::intptr_t{1}), nullptr, nullptr);
  if (edit == nullptr) return nullptr;
  s.edit = edit;
  s.edit_item = row;
  // Losing the focus ends the edit and keeps what was typed.
  WindowHandler base = platform::SubclassWindow(edit, {});
  // base is the edit's previous handler and still gets every message. On WM_KILLFOCUS the edit
  // handles it first, then ends with commit only if it is still the current edit; EndLabelEdit
  // clears s->edit before destroying the edit and moving focus, so the focus loss that causes ends
  // nothing twice.
  platform::SubclassWindow(edit, [list, base](HWND e, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_KILLFOCUS) {
      LRESULT r = base(e, m, w, l);
      if (auto* st = State(list); st && st->edit == e) EndLabelEdit(list, true);
      return r;
    }
    return base(e, m, w, l);
  });
  // An end of -1 selects the whole label before it takes focus.
  SendMessage(edit, EM_SETSEL, 0, -1);
  SetFocus(edit);
  return edit;
}

}  // namespace

bool IsOwnerData(HWND list) {
  return (platform::WindowStyle(list) & LVS_OWNERDATA) != 0;
}

int ListCount(HWND list) {
  ListViewState* s = State(list);
  if (s == nullptr) return 0;
  return IsOwnerData(list) ? s->owner_count : static_cast<int>(s->rows.size());
}

std::string ListCellText(HWND list, int row, int column) {
  ListViewState* s = State(list);
  if (s == nullptr || !ValidRow(list, row)) return {};
  if (!IsOwnerData(list)) {
    const ListRow& r = s->rows[row];
    const bool asked = static_cast<std::size_t>(column) < r.callback.size() && r.callback[column];
    // Ordinary cells give stored text; a column never set reads as empty.
    if (!asked) return static_cast<std::size_t>(column) < r.cells.size() ? r.cells[column] : "";
  }
  // Owner-data rows and callback cells are asked of the parent through LVN_GETDISPINFO, with a
  // 1024-byte buffer.
  std::vector<char> buffer(1024, '\0');
  NMLVDISPINFO nm{};
  nm.item.mask = LVIF_TEXT;
  nm.item.iItem = row;
  nm.item.iSubItem = column;
  nm.item.pszText = buffer.data();
  nm.item.cchTextMax = static_cast<int>(buffer.size());
  if (!IsOwnerData(list)) nm.item.lParam = s->rows[row].data;
  NotifyParent(list, nm.hdr, LVN_GETDISPINFO);
  // The parent may point the record at text of its own.
  return nm.item.pszText && nm.item.pszText != LPSTR_TEXTCALLBACK ? std::string(nm.item.pszText)
                                                                  : std::string();
}

// Owner-data rows report only the selected and focused bits.
UINT ListItemState(HWND list, int row, UINT mask) {
  ListViewState* s = State(list);
  if (s == nullptr || !ValidRow(list, row)) return 0;
  if (!IsOwnerData(list)) return s->rows[row].state & mask;
  UINT st = 0;
  if (s->owner_selected.count(row)) st |= LVIS_SELECTED;
  if (s->owner_focused == row) st |= LVIS_FOCUSED;
  return st & mask;
}

void SetListItemState(HWND list, int row, UINT state, UINT mask) {
  ListViewState* s = State(list);
  if (s == nullptr) return;
  const bool owner = IsOwnerData(list);
  const bool single = platform::WindowStyle(list) & LVS_SINGLESEL;
  const int n = ListCount(list);
  // LVN_ITEMCHANGED goes out only when the row's full state differs before and after.
  auto apply = [&](int i, UINT st, UINT m) {
    const UINT old = ListItemState(list, i, ~0u);
    StoreState(*s, owner, i, st, m);
    const UINT now = ListItemState(list, i, ~0u);
    if (old != now) ItemChanged(list, i, old, now);
  };
  // One selected and one focused item at most where the style asks for it.
  if (row >= 0 && (state & mask & LVIS_SELECTED) && single)
    for (int i = 0; i < n; ++i)
      if (i != row && ListItemState(list, i, LVIS_SELECTED)) apply(i, 0, LVIS_SELECTED);
  // Focus is unique in every style. Both clearing loops run before the target row changes, so the
  // parent hears the old row lose the state before the new one gains it.
  if (row >= 0 && (state & mask & LVIS_FOCUSED))
    for (int i = 0; i < n; ++i)
      if (i != row && ListItemState(list, i, LVIS_FOCUSED)) apply(i, 0, LVIS_FOCUSED);
  // Row -1 applies to every row; a row past the end changes nothing yet still reports a selection
  // change.
  if (row < 0) {
    for (int i = 0; i < n; ++i) apply(i, state, mask);
  } else if (row < n) {
    apply(row, state, mask);
  }
  NotifyChanged(list, WindowChange::kSelection);
}

// Runs only the custom-draw stages the parent asks for: prepaint, then item prepaint when
// CDRF_NOTIFYITEMDRAW comes back, then subitem prepaint when CDRF_NOTIFYSUBITEMDRAW does. The last
// stage's colours win, and CLR_DEFAULT falls back to the list's own.
CellColors ListCellColors(HWND list, int row, int column) {
  ListViewState* s = State(list);
  // With no state, black text on white.
  if (s == nullptr) return {0, 0xFFFFFF};
  NMLVCUSTOMDRAW nm{};
  nm.nmcd.dwDrawStage = CDDS_PREPAINT;
  const LRESULT first = NotifyParent(list, nm.nmcd.hdr, NM_CUSTOMDRAW);
  COLORREF text = CLR_DEFAULT, back = CLR_DEFAULT;
  if (first & CDRF_NOTIFYITEMDRAW) {
    nm = NMLVCUSTOMDRAW{};
    nm.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
    nm.nmcd.dwItemSpec = static_cast<DWORD_PTR>(row);
    nm.nmcd.rc = RowRect(list, *s, row);
    nm.nmcd.uItemState = ListItemState(list, row, LVIS_SELECTED) ? CDIS_SELECTED : 0;
    if (!IsOwnerData(list) && ValidRow(list, row)) nm.nmcd.lItemlParam = s->rows[row].data;
    nm.clrText = CLR_DEFAULT;
    nm.clrTextBk = CLR_DEFAULT;
    const LRESULT item = NotifyParent(list, nm.nmcd.hdr, NM_CUSTOMDRAW);
    text = nm.clrText, back = nm.clrTextBk;
    if (item & CDRF_NOTIFYSUBITEMDRAW) {
      // The record is reused, so colours set at item stage carry over unless the parent changes
      // them.
      nm.nmcd.dwDrawStage = CDDS_ITEMPREPAINT | CDDS_SUBITEM;
      nm.iSubItem = column;
      NotifyParent(list, nm.nmcd.hdr, NM_CUSTOMDRAW);
      text = nm.clrText, back = nm.clrTextBk;
    }
  }
  return CellColors{text == CLR_DEFAULT ? s->text_color : text,
                    back == CLR_DEFAULT ? s->text_bk : back};
}

void EndLabelEdit(HWND list, bool commit) {
  ListViewState* s = State(list);
  if (s == nullptr || s->edit == nullptr) return;
  // State is cleared before the edit is destroyed and focus moves, so a re-entry through the
  // edit's WM_KILLFOCUS finds nothing to end.
  HWND edit = std::exchange(s->edit, nullptr);
  const int row = std::exchange(s->edit_item, -1);
  std::string text = platform::WindowText(edit);
  DestroyWindow(edit);
  SetFocus(list);
  NMLVDISPINFO nm{};
  nm.item.mask = LVIF_TEXT;
  nm.item.iItem = row;
  // A cancel sends a null pszText; the text was read before DestroyWindow, while the edit still
  // existed.
  nm.item.pszText = commit ? text.data() : nullptr;
  nm.item.cchTextMax = static_cast<int>(text.size() + 1);
  const LRESULT accepted = NotifyParent(list, nm.hdr, LVN_ENDLABELEDIT);
  // The label changes only on commit with a nonzero reply and a row that still exists; owner-data
  // lists leave storing it to the parent.
  if (commit && accepted && !IsOwnerData(list) && ValidRow(list, row)) {
    SetCellText(s->rows[row], 0, text.c_str());
    NotifyChanged(list, WindowChange::kItems);
  }
}

// Limited to report lists with stored rows, which lets DrawOwnerRow read row data.
bool IsOwnerDrawnReport(HWND list) {
  const DWORD style = platform::WindowStyle(list);
  return State(list) != nullptr && (style & LVS_TYPEMASK) == LVS_REPORT &&
         (style & LVS_OWNERDRAWFIXED) != 0 && !IsOwnerData(list);
}

// Asks the parent for one row height for all rows; a zero reply keeps the current one.
void MeasureOwnerRows(HWND list) {
  ListViewState* s = State(list);
  if (s == nullptr || !IsOwnerDrawnReport(list)) return;
  MEASUREITEMSTRUCT mi{};
  mi.CtlType = ODT_LISTVIEW;
  mi.CtlID = static_cast<UINT>(GetDlgCtrlID(list));
  mi.itemWidth = static_cast<UINT>(std::max(0, FindWindow(list)->width));
  mi.itemHeight = static_cast<UINT>(s->row_height);
  SendMessage(GetParent(list), WM_MEASUREITEM, mi.CtlID, reinterpret_cast<LPARAM>(&mi));
  if (mi.itemHeight > 0 && static_cast<int>(mi.itemHeight) != s->row_height) {
    s->row_height = static_cast<int>(mi.itemHeight);
    NotifyChanged(list, WindowChange::kItems);
  }
}

bool DrawOwnerRow(HWND list, HDC dc, int row, const RECT& r, UINT action) {
  ListViewState* s = State(list);
  if (s == nullptr || !IsOwnerDrawnReport(list) || !ValidRow(list, row)) return false;
  DRAWITEMSTRUCT di{};
  di.CtlType = ODT_LISTVIEW;
  di.CtlID = static_cast<UINT>(GetDlgCtrlID(list));
  di.itemID = static_cast<UINT>(row);
  di.itemAction = action;
  // Maps the selected and focused bits to ODS_SELECTED and ODS_FOCUS.
  const UINT state = ListItemState(list, row, LVIS_SELECTED | LVIS_FOCUSED);
  di.itemState = ((state & LVIS_SELECTED) ? ODS_SELECTED : 0) | ((state & LVIS_FOCUSED) ? ODS_FOCUS : 0);
  di.hwndItem = list;
  di.hDC = dc;
  di.rcItem = r;
  di.itemData = static_cast<DWORD_PTR>(s->rows[row].data);
  SendMessage(GetParent(list), WM_DRAWITEM, di.CtlID, reinterpret_cast<LPARAM>(&di));
  return true;
}

int ListRowHeight(HWND list) {
  ListViewState* s = State(list);
  return s == nullptr ? 0 : s->row_height;
}

int ListColumnLeft(HWND list, int column) {
  ListViewState* s = State(list);
  return s == nullptr ? 0 : ColumnLeft(*s, column);
}

std::unique_ptr<ControlData> MakeListView() {
  return std::make_unique<ListViewState>();
}

std::unique_ptr<ControlData> MakeHeader() {
  return std::make_unique<HeaderState>();
}

// Answers the item messages and returns -2 for any other, so ListViewProc can try the next group.
static LRESULT ItemMessage(HWND list, ListViewState& s, UINT message, WPARAM wparam,
                           LPARAM lparam) {
  const int index = static_cast<int>(static_cast<INT_PTR>(wparam));
  LVITEM* item = reinterpret_cast<LVITEM*>(lparam);
  const bool owner = IsOwnerData(list);
  switch (message) {
    case LVM_INSERTITEM:
      // Owner-data lists hold no rows, so inserting is refused.
      if (item == nullptr || owner) return -1;
      return InsertRow(list, s, *item);
    case LVM_DELETEITEM:
      if (owner) {
        // For owner data only the count drops; the items belong to the parent.
        if (!ValidRow(list, index)) return FALSE;
        --s.owner_count;
        NotifyChanged(list, WindowChange::kItems);
        return TRUE;
      }
      if (!ValidRow(list, index)) return FALSE;
      DeleteRow(list, s, index);
      return TRUE;
    case LVM_DELETEALLITEMS:
      DeleteAll(list, s);
      return TRUE;
    case LVM_SETITEMCOUNT:
      if (owner) {
        // A negative count becomes 0; selections and the mark at or beyond the new count are
        // dropped.
        s.owner_count = std::max(0, index);
        std::erase_if(s.owner_selected, [&](int i) { return i >= s.owner_count; });
        if (s.selection_mark >= s.owner_count) s.selection_mark = -1;
      }
      NotifyChanged(list, WindowChange::kItems);
      return TRUE;
    case LVM_GETITEMCOUNT:
      return ListCount(list);
    case LVM_GETITEM:
    case LVM_SETITEM: {
      if (item == nullptr || !ValidRow(list, item->iItem)) return FALSE;
      if (message == LVM_GETITEM) {
        if (item->mask & LVIF_TEXT) {
          CopyText(ListCellText(list, item->iItem, item->iSubItem), item->pszText,
                   item->cchTextMax);
        }
        if (item->mask & LVIF_STATE)
          item->state = ListItemState(list, item->iItem, item->stateMask);
        // Image and data exist only for stored rows.
        if (!owner && (item->mask & LVIF_IMAGE)) item->iImage = s.rows[item->iItem].image;
        if (!owner && (item->mask & LVIF_PARAM)) item->lParam = s.rows[item->iItem].data;
        return TRUE;
      }
      // State applies to both kinds of list; text, image and data only to stored rows.
      if (item->mask & LVIF_STATE)
        SetListItemState(list, item->iItem, item->state, item->stateMask);
      if (owner) return TRUE;
      ListRow& row = s.rows[item->iItem];
      if (item->mask & LVIF_TEXT) SetCellText(row, item->iSubItem, item->pszText);
      if (item->mask & LVIF_IMAGE) row.image = item->iImage;
      if (item->mask & LVIF_PARAM) row.data = item->lParam;
      NotifyChanged(list, WindowChange::kItems);
      return TRUE;
    }
    case LVM_SETITEMTEXT:
      if (item == nullptr || owner || !ValidRow(list, index)) return FALSE;
      SetCellText(s.rows[index], item->iSubItem, item->pszText);
      NotifyChanged(list, WindowChange::kItems);
      return TRUE;
    case LVM_GETITEMTEXT:
      if (item == nullptr || !ValidRow(list, index)) return 0;
      return CopyText(ListCellText(list, index, item->iSubItem), item->pszText, item->cchTextMax);
    case LVM_SETITEMSTATE:
      if (item == nullptr) return FALSE;
      SetListItemState(list, index, item->state, item->stateMask);
      return TRUE;
    case LVM_GETITEMSTATE:
      return ListItemState(list, index, static_cast<UINT>(lparam));
    case LVM_GETNEXTITEM: {
      // Only the selected and focused flags count, passed straight as a mask to ListItemState, so
      // this relies on the LVNI_ and LVIS_ bits for these two matching. The scan starts after
      // index, so -1 starts at 0, and with no flags the next row is returned.
      const UINT want = static_cast<UINT>(lparam) & (LVNI_SELECTED | LVNI_FOCUSED);
      for (int i = index + 1; i < ListCount(list); ++i)
        if (want == 0 || (ListItemState(list, i, want) & want) == want) return i;
      return -1;
    }
    case LVM_GETSELECTEDCOUNT: {
      int n = 0;
      for (int i = 0; i < ListCount(list); ++i) n += ListItemState(list, i, LVIS_SELECTED) ? 1 : 0;
      return n;
    }
    case LVM_GETSELECTIONMARK:
      return s.selection_mark;
    case LVM_SETSELECTIONMARK:
      // Returns the previous mark.
      return std::exchange(s.selection_mark, static_cast<int>(lparam));
    case LVM_FINDITEM:
      return FindRow(list, s, index, reinterpret_cast<const LVFINDINFO*>(lparam));
    case LVM_ENSUREVISIBLE:
      // Only validates the row; nothing scrolls.
      return ValidRow(list, index) ? TRUE : FALSE;
    case LVM_EDITLABEL:
      // A negative index cancels an open edit without committing.
      if (index < 0) {
        EndLabelEdit(list, false);
        return 0;
      }
      return reinterpret_cast<LRESULT>(BeginLabelEdit(list, s, index));
    case LVM_GETEDITCONTROL:
      return reinterpret_cast<LRESULT>(s.edit);
    default:
      return -2;  // not an item message
  }
}

// `text` measured in the list's font, as the list draws its texts.
static int ListTextWidth(HWND list, const char* text) {
  if (text == nullptr || *text == '\0') return 0;
  // A memory DC with the list's font selected; the DC's old font is restored before it is deleted.
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessage(list, WM_GETFONT, 0, 0));
  HGDIOBJ old = font != nullptr ? SelectObject(dc, font) : nullptr;
  SIZE size{};
  GetTextExtentPoint32(dc, text, static_cast<int>(std::strlen(text)), &size);
  if (old != nullptr) SelectObject(dc, old);
  DeleteDC(dc);
  return size.cx;
}

static LRESULT ColumnMessage(HWND list, ListViewState& s, UINT message, WPARAM wparam,
                             LPARAM lparam) {
  const int index = static_cast<int>(static_cast<INT_PTR>(wparam));
  const bool valid = index >= 0 && index < static_cast<int>(s.columns.size());
  LVCOLUMN* col = reinterpret_cast<LVCOLUMN*>(lparam);
  switch (message) {
    case LVM_INSERTCOLUMN: {
      if (col == nullptr) return -1;
      ListColumn c;
      if (col->mask & LVCF_TEXT && col->pszText) c.text = col->pszText;
      if (col->mask & LVCF_WIDTH) c.width = col->cx;
      // Only the justification bits of the format are kept.
      if (col->mask & LVCF_FMT) c.format = col->fmt & LVCFMT_JUSTIFYMASK;
      const int at = std::clamp(index, 0, static_cast<int>(s.columns.size()));
      // Without LVCF_SUBITEM the column shows the subitem matching its position.
      c.sub_item = (col->mask & LVCF_SUBITEM) ? col->iSubItem : at;
      s.columns.insert(s.columns.begin() + at, std::move(c));
      NotifyChanged(list, WindowChange::kItems);
      return at;
    }
    case LVM_DELETECOLUMN:
      if (!valid) return FALSE;
      s.columns.erase(s.columns.begin() + index);
      NotifyChanged(list, WindowChange::kItems);
      return TRUE;
    case LVM_GETCOLUMN:
    case LVM_SETCOLUMN: {
      if (!valid || col == nullptr) return FALSE;
      ListColumn& c = s.columns[index];
      if (message == LVM_GETCOLUMN) {
        if (col->mask & LVCF_TEXT) CopyText(c.text, col->pszText, col->cchTextMax);
        if (col->mask & LVCF_WIDTH) col->cx = c.width;
        if (col->mask & LVCF_FMT) col->fmt = c.format;
        if (col->mask & LVCF_SUBITEM) col->iSubItem = c.sub_item;
        return TRUE;
      }
      if (col->mask & LVCF_TEXT && col->pszText) c.text = col->pszText;
      if (col->mask & LVCF_WIDTH) c.width = col->cx;
      if (col->mask & LVCF_FMT) c.format = col->fmt & LVCFMT_JUSTIFYMASK;
      NotifyChanged(list, WindowChange::kItems);
      return TRUE;
    }
    case LVM_GETCOLUMNWIDTH:
      return valid ? s.columns[index].width : 0;
    case LVM_GETSTRINGWIDTH:
      return ListTextWidth(list, reinterpret_cast<const char*>(lparam));
    case LVM_SETCOLUMNWIDTH: {
      if (!valid) return FALSE;
      int width = static_cast<int>(lparam);
      // Widest cell text in the column's subitem, and with USEHEADER its heading too: 10 bytes
      // gives 10*7+12 = 82.
      if (width == LVSCW_AUTOSIZE || width == LVSCW_AUTOSIZE_USEHEADER) {
        // Widest text at the layer's nominal 7 pixels a byte, plus margins.
        std::size_t widest = width == LVSCW_AUTOSIZE_USEHEADER ? s.columns[index].text.size() : 0;
        for (int r = 0; r < ListCount(list); ++r)
          widest = std::max(widest, ListCellText(list, r, s.columns[index].sub_item).size());
        width = static_cast<int>(widest) * 7 + 12;
      }
      // Negative widths are stored as 0.
      s.columns[index].width = std::max(0, width);
      NotifyChanged(list, WindowChange::kItems);
      return TRUE;
    }
    default:
      return -2;
  }
}

static LRESULT GeometryMessage(HWND list, ListViewState& s, UINT message, WPARAM wparam,
                               LPARAM lparam) {
  const int index = static_cast<int>(static_cast<INT_PTR>(wparam));
  switch (message) {
    case LVM_GETITEMRECT:
    case LVM_GETSUBITEMRECT: {
      RECT* r = reinterpret_cast<RECT*>(lparam);
      if (r == nullptr || !ValidRow(list, index)) return FALSE;
      RECT row = RowRect(list, s, index);
      // The column comes in through r->top; a top of 0 gives the whole row.
      if (message == LVM_GETSUBITEMRECT && r->top > 0) {
        const int column = r->top;
        if (column >= static_cast<int>(s.columns.size())) return FALSE;
        row.left = ColumnLeft(s, column);
        row.right = row.left + s.columns[column].width;
      } else if (message == LVM_GETITEMRECT && r->left == LVIR_LABEL && !s.columns.empty()) {
        row.right = s.columns[0].width;
      }
      *r = row;
      return TRUE;
    }
    case LVM_HITTEST:
    case LVM_SUBITEMHITTEST: {
      auto* hit = reinterpret_cast<LVHITTESTINFO*>(lparam);
      if (hit == nullptr) return -1;
      hit->iItem = hit->iSubItem = -1;
      hit->flags = LVHT_NOWHERE;
      for (int i = 0; i < ListCount(list); ++i) {
        const RECT r = RowRect(list, s, i);
        if (hit->pt.y < r.top || hit->pt.y >= r.bottom || hit->pt.x < r.left ||
            hit->pt.x >= r.right)
          continue;
        hit->iItem = i;
        hit->iSubItem = 0;
        hit->flags = LVHT_ONITEMLABEL;
        // The subitem is the last column whose left edge is at or before the point.
        for (int c = 0; c < static_cast<int>(s.columns.size()); ++c)
          if (hit->pt.x >= ColumnLeft(s, c)) hit->iSubItem = c;
        return i;
      }
      return -1;
    }
    case LVM_GETTOPINDEX:
      // Nothing scrolls, so the top row is always 0.
      return 0;
    case LVM_GETCOUNTPERPAGE: {
      HWND__* w = FindWindow(list);
      // Rows that fit under the header, at least 1: height 200 with 16-pixel rows gives 11.
      return std::max(1, (w->height - kHeaderHeight) / std::max(1, s.row_height));
    }
    default:
      return -2;
  }
}

LRESULT ListViewProc(HWND list, UINT message, WPARAM wparam, LPARAM lparam) {
  ListViewState* s = State(list);
  if (s == nullptr) return DefaultWindowProc(list, message, wparam, lparam);
  // Each group returns -2 for messages it does not answer, handing them on in turn to the switch
  // below.
  LRESULT r = ItemMessage(list, *s, message, wparam, lparam);
  if (r == -2) r = ColumnMessage(list, *s, message, wparam, lparam);
  if (r == -2) r = GeometryMessage(list, *s, message, wparam, lparam);
  if (r != -2) return r;
  switch (message) {
    case WM_CREATE:
      // The header spans the list's width at creation and reads its columns from this list's
      // state.
      s->header =
          CreateWindowEx(0, WC_HEADER, "", WS_CHILD | WS_VISIBLE, 0, 0, FindWindow(list)->width,
                         kHeaderHeight, list, nullptr, nullptr, nullptr);
      // Row height is measured at creation and again whenever the window moves or resizes.
      MeasureOwnerRows(list);
      return 0;
    case WM_KEYDOWN: {
      // The parent hears keys pressed in the list.
      NMLVKEYDOWN nm{};
      nm.wVKey = static_cast<WORD>(wparam);
      NotifyParent(list, nm.hdr, LVN_KEYDOWN);
      return 0;
    }
    case WM_WINDOWPOSCHANGED:
      MeasureOwnerRows(list);
      return DefaultWindowProc(list, message, wparam, lparam);
    case WM_PAINT: {
      if (!IsOwnerDrawnReport(list)) return DefaultWindowProc(list, message, wparam, lparam);
      // Every row is the parent's to draw, in the list's own coordinates.
      PAINTSTRUCT ps{};
      HDC dc = BeginPaint(list, &ps);
      for (int i = 0; i < ListCount(list); ++i) DrawOwnerRow(list, dc, i, RowRect(list, *s, i), ODA_DRAWENTIRE);
      EndPaint(list, &ps);
      return 0;
    }
    case WM_DESTROY:
      // An open edit is cancelled, not committed, then every row is deleted so the parent hears
      // about each one.
      if (s->edit) EndLabelEdit(list, false);
      DeleteAll(list, *s);
      return 0;
    case LVM_GETHEADER:
      return reinterpret_cast<LRESULT>(s->header);
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
      // A zero wparam lets every bit change; the previous extended style is returned.
      const DWORD mask = wparam ? static_cast<DWORD>(wparam) : ~0u;
      const DWORD old = s->ex_style;
      s->ex_style = (s->ex_style & ~mask) | (static_cast<DWORD>(lparam) & mask);
      NotifyChanged(list, WindowChange::kStyle);
      return old;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE:
      return s->ex_style;
    case LVM_SETTEXTCOLOR:
    case LVM_SETTEXTBKCOLOR:
    case LVM_SETBKCOLOR: {
      COLORREF& c = message == LVM_SETTEXTCOLOR     ? s->text_color
                    : message == LVM_SETTEXTBKCOLOR ? s->text_bk
                                                    : s->bk;
      c = static_cast<COLORREF>(lparam);
      NotifyChanged(list, WindowChange::kItems);
      return TRUE;
    }
    case LVM_GETTEXTCOLOR:
      return s->text_color;
    case LVM_GETTEXTBKCOLOR:
      return s->text_bk;
    case LVM_GETBKCOLOR:
      return s->bk;
    case LVM_SETIMAGELIST: {
      // Any type other than LVSIL_NORMAL or LVSIL_SMALL goes to the state slot; the image list it
      // replaces is returned.
      HIMAGELIST& slot = wparam == LVSIL_NORMAL  ? s->normal
                         : wparam == LVSIL_SMALL ? s->small
                                                 : s->state_images;
      HIMAGELIST old = std::exchange(slot, reinterpret_cast<HIMAGELIST>(lparam));
      NotifyChanged(list, WindowChange::kItems);
      return reinterpret_cast<LRESULT>(old);
    }
    case LVM_GETIMAGELIST:
      return reinterpret_cast<LRESULT>(wparam == LVSIL_NORMAL  ? s->normal
                                       : wparam == LVSIL_SMALL ? s->small
                                                               : s->state_images);
    case LVM_SETHOTITEM:
      // Returns the previous hot item.
      return std::exchange(s->hot, static_cast<int>(static_cast<INT_PTR>(wparam)));
    case LVM_GETHOTITEM:
      return s->hot;
    case LVM_REDRAWITEMS:
    case LVM_UPDATE:
      NotifyChanged(list, WindowChange::kItems);
      return TRUE;
    case LVM_ARRANGE:
      return TRUE;
    default:
      return DefaultWindowProc(list, message, wparam, lparam);
  }
}

// The header shows the columns of the list view it belongs to.
LRESULT HeaderProc(HWND header, UINT message, WPARAM wparam, LPARAM lparam) {
  // The header keeps no columns of its own; it reads and writes its parent list's.
  ListViewState* s = State(GetParent(header));
  if (s == nullptr) return DefaultWindowProc(header, message, wparam, lparam);
  const int index = static_cast<int>(static_cast<INT_PTR>(wparam));
  const bool valid = index >= 0 && index < static_cast<int>(s->columns.size());
  switch (message) {
    case HDM_GETITEMCOUNT:
      return static_cast<LRESULT>(s->columns.size());
    case HDM_GETITEM: {
      auto* item = reinterpret_cast<HDITEM*>(lparam);
      if (!valid || item == nullptr) return FALSE;
      if (item->mask & HDI_WIDTH) item->cxy = s->columns[index].width;
      if (item->mask & HDI_TEXT) CopyText(s->columns[index].text, item->pszText, item->cchTextMax);
      if (item->mask & HDI_FORMAT) item->fmt = s->columns[index].format;
      return TRUE;
    }
    case HDM_SETITEM: {
      auto* item = reinterpret_cast<HDITEM*>(lparam);
      if (!valid || item == nullptr) return FALSE;
      if (item->mask & HDI_WIDTH) s->columns[index].width = item->cxy;
      // Only width and text are written; the format HDM_GETITEM reports is not set here.
      if (item->mask & HDI_TEXT && item->pszText) s->columns[index].text = item->pszText;
      // The change is reported on the list, which owns the columns.
      NotifyChanged(GetParent(header), WindowChange::kItems);
      return TRUE;
    }
    case HDM_GETITEMRECT: {
      auto* r = reinterpret_cast<RECT*>(lparam);
      if (!valid || r == nullptr) return FALSE;
      const int left = ColumnLeft(*s, index);
      *r = RECT{left, 0, left + s->columns[index].width, kHeaderHeight};
      return TRUE;
    }
    case HDM_HITTEST: {
      auto* hit = reinterpret_cast<HDHITTESTINFO*>(lparam);
      if (hit == nullptr) return -1;
      hit->iItem = -1;
      hit->flags = HHT_NOWHERE;
      // Gives the column under the point or -1; a point outside the header's height matches none.
      for (int c = 0; c < static_cast<int>(s->columns.size()); ++c) {
        const int left = ColumnLeft(*s, c);
        if (hit->pt.x >= left && hit->pt.x < left + s->columns[c].width && hit->pt.y >= 0 &&
            hit->pt.y < kHeaderHeight) {
          hit->iItem = c;
          hit->flags = HHT_ONHEADER;
        }
      }
      return hit->iItem;
    }
    default:
      return DefaultWindowProc(header, message, wparam, lparam);
  }
}

}  // namespace platform::detail
