// The editable list: cell descriptors, in-place editing, the focus column,
// keys, mouse, owner data, type-ahead, tool tips and the header's right click.
#include <algorithm>
#include <cctype>
#include <vector>

#include "platform/window/window.h"
#include "widgets/editlist/edit_list_ctrl.h"

namespace {

// The control id of the in-place edit box, which is a child of the list.
constexpr int kEditId = 1001;
// EditCell refuses any column this wide or narrower.
constexpr int kMinEditableWidth = 4;

// Compares without case one byte at a time through std::tolower, so only single-byte letters match
// regardless of case. An empty prefix matches any text.
bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
  if (prefix.size() > text.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) !=
        std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  return true;
}

// A half-open test: the right and bottom edges are outside. A zero-size rectangle contains no
// point, so a cell without a check box or image never reports a hit on them.
bool Inside(const RECT& r, POINT p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

}  // namespace

// Returns the shared descriptor to its defaults before each fill, so nothing from an earlier cell
// carries over.
void CListCellInfo::Reset(int item, int sub_item) {
  *this = CListCellInfo();
  item_ = item;
  sub_item_ = sub_item;
}

// Counts UTF-8 characters by their lead bytes and cuts before the one numbered `characters`,
// keeping whole characters. With 2 and "aéb" (é is two bytes), the loop stops at 'b', index 3, and
// returns "aé". Shorter text comes back whole.
std::string CutTooltip(const std::string& text, int characters) {
  std::size_t i = 0;
  for (int seen = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && seen++ == characters) break;
  }
  return text.substr(0, i);
}

// This is the one descriptor that every GetCellInfo call refills and returns.
CEditListCtrl::CEditListCtrl() : m_info(std::make_unique<CListCellInfo>()) {}

CEditListCtrl::~CEditListCtrl() {
  // An open box goes without a notification: the parent may be gone.
  if (m_edit != nullptr) m_edit->DestroyWindow();
  // Puts back the header's earlier handler, because the handler installed in WindowProc captures
  // this object.
  if (header_ != nullptr && IsWindow(header_) && header_previous_)
    platform::SubclassWindow(header_, header_previous_);
}

// Repaints so that the empty-list message appears or changes at once.
void CEditListCtrl::SetEmptyText(std::string text) {
  m_emptyText = std::move(text);
  Invalidate();
}

// The list counts as focused when it or a direct child, such as the edit box, holds the focus. A
// row being edited therefore keeps its focused colours.
bool CEditListCtrl::HasFocus() const {
  HWND focus = ::GetFocus();
  return focus != nullptr && (focus == m_hWnd || ::GetParent(focus) == m_hWnd);
}

RECT CEditListCtrl::SubItemRect(int item, int sub_item) const {
  // With fewer than two columns there is no column 1 to cut at, so column 0 keeps the whole row.
  RECT r{};
  GetSubItemRect(item, sub_item, LVIR_BOUNDS, r);
  // Column 0's bounds are the whole row: cut at column 1.
  if (sub_item == 0 && GetHeaderCtrl() != nullptr && GetHeaderCtrl()->GetItemCount() >= 2) {
    RECT next{};
    GetSubItemRect(item, 1, LVIR_BOUNDS, next);
    r.right = next.left;
  }
  return r;
}

// Fills what the list itself knows: selection, hot state, the small image list and the alignment
// from the column. It then sends kMsgCellInfo so the parent adds the text, colours and the rest.
// The pointer is to the shared descriptor, which the next call overwrites.
CListCellInfo* CEditListCtrl::GetCellInfo(int item, int sub_item) {
  CListCellInfo& info = *m_info;
  info.Reset(item, sub_item);
  const bool row_selected = GetItemState(item, LVIS_SELECTED) != 0;
  const bool full_row = (GetExtendedStyle() & LVS_EX_FULLROWSELECT) != 0;
  const bool shown = HasFocus() || (GetStyle() & LVS_SHOWSELALWAYS);
  // A row shows as selected only in column 0, or in every column under full-row select. It does so
  // only while the list has the focus or keeps its selection shown.
  info.m_selected = row_selected && (sub_item == 0 || full_row) && shown ? 1 : 0;
  info.m_hot = GetHotItem() == item ? 1 : 0;
  info.m_imageList = reinterpret_cast<HIMAGELIST>(SendMessage(LVM_GETIMAGELIST, LVSIL_SMALL));
  LVCOLUMN col{};
  col.mask = LVCF_FMT;
  int align = 0;
  // Column alignment maps to the format's low bits: centre gives 1, right gives 2, anything else
  // 0. Bit 0x8000 of the format is the one DrawCellText reads to cut with "...".
  if (GetColumn(sub_item, &col)) align = col.fmt == LVCFMT_CENTER ? 1 : col.fmt == LVCFMT_RIGHT ? 2 : 0;
  info.m_textFormat = 0x8024u | static_cast<UINT>(align);
  if (CWnd* parent = GetParent())
    ::SendMessage(parent->m_hWnd, kMsgCellInfo, reinterpret_cast<WPARAM>(m_hWnd),
                  reinterpret_cast<LPARAM>(&info));
  return &info;
}

// Lays out the parts from left to right. The check box is a square as wide as the row is high, the
// image is its list's size clipped to the cell, and the text part takes the rest. For example, a
// cell from x 0 to 100, 16 high, with a check box and a 16-pixel image gives check 0–16, image
// 16–32 and text 32–100.
CEditListCtrl::CellParts CEditListCtrl::PartsOf(const RECT& cell, const CListCellInfo& info) const {
  CellParts p{};
  p.cell = cell;
  const int height = cell.bottom - cell.top;
  int left = cell.left;
  if (info.m_hasCheckBox) {
    const int x = info.m_checkCentred ? (cell.left + cell.right - height) / 2 : cell.left;
    p.check = RECT{x, cell.top, x + height, cell.bottom};
    left = p.check.right;
  }
  if (info.m_image >= 0 && info.m_imageList != nullptr) {
    int cx = 0, cy = 0;
    ImageList_GetIconSize(info.m_imageList, &cx, &cy);
    cx = std::min<int>(cx, cell.right - left);
    cy = std::min(cy, height);
    // Without a check box the image sits one pixel in. A centred image may end left of the check
    // box, so `left` only ever moves right.
    int x = info.m_hasCheckBox ? left : left + 1;
    if (info.m_imageCentred) x = (cell.left + cell.right - cx) / 2;
    const int y = std::max<int>(cell.top, cell.top + (height - cy) / 2);
    p.image = RECT{x, y, x + cx, y + cy};
    left = std::max<int>(left, p.image.right);
  }
  p.text = RECT{left, cell.top, cell.right, cell.bottom};
  // The bar sits in the text part with a 1-pixel margin (2 on the right). With an edge it moves 2
  // further in on each side, leaving room for the SunkenEdge drawn 2 pixels outside it.
  p.progress = RECT{p.text.left + 1, p.text.top + 1, p.text.right - 2, p.text.bottom - 1};
  if (info.m_progressEdge != 0) {
    p.progress.left += 2, p.progress.top += 2, p.progress.right -= 2, p.progress.bottom -= 2;
  }
  return p;
}

CEditListCtrl::CellParts CEditListCtrl::CellGeometry(int item, int sub_item) {
  const RECT cell = SubItemRect(item, sub_item);
  return PartsOf(cell, *GetCellInfo(item, sub_item));
}

// Returns null when the row cannot be scrolled into view, the column is out of range or too
// narrow, the cell is not editable, or the parent answers LVN_BEGINLABELEDIT with 1. The parent
// may also rewrite the start text in the buffer.
CListCellEdit* CEditListCtrl::EditCell(int item, int sub_item) {
  if (!EnsureVisible(item, TRUE)) return nullptr;
  CHeaderCtrl* header = GetHeaderCtrl();
  if (header == nullptr || sub_item < 0 || sub_item >= header->GetItemCount()) return nullptr;
  if (GetColumnWidth(sub_item) <= kMinEditableWidth) return nullptr;
  const CListCellInfo& info = *GetCellInfo(item, sub_item);
  if (!info.m_editable) return nullptr;
  // Text and format are copied out of the shared descriptor, which any later GetCellInfo call
  // refills.
  const std::string initial = info.m_text;
  const CellParts parts = PartsOf(SubItemRect(item, sub_item), info);
  const UINT format = info.m_textFormat;

  // The buffer holds at least 2048 bytes, or four times the text, so the parent has room to write
  // something longer. It starts zero-filled, so the copied text is terminated.
  std::vector<char> buffer(std::max<std::size_t>(4 * initial.size(), 2048), '\0');
  std::copy(initial.begin(), initial.end(), buffer.begin());
  NMLVDISPINFO begin{};
  begin.hdr.hwndFrom = m_hWnd;
  begin.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
  begin.hdr.code = LVN_BEGINLABELEDIT;
  begin.item.mask = LVIF_TEXT;
  begin.item.iItem = item;
  begin.item.iSubItem = sub_item;
  begin.item.pszText = buffer.data();
  begin.item.cchTextMax = static_cast<int>(buffer.size());
  CWnd* parent = GetParent();
  if (parent != nullptr && ::SendMessage(parent->m_hWnd, WM_NOTIFY, begin.hdr.idFrom,
                                         reinterpret_cast<LPARAM>(&begin)) == 1)
    return nullptr;
  // If the parent sets pszText to null, the box starts empty.
  const std::string text = begin.item.pszText ? begin.item.pszText : "";

  RECT client{};
  GetClientRect(&client);
  // The box covers only the text part, clipped at the client area's right edge. It reaches 1 pixel
  // above and 2 below the cell.
  RECT r = parts.text;
  r.right = std::min(r.right, client.right);
  r.top -= 1;
  r.bottom += 2;
  // A box that is still open is committed first, so only one box exists and m_edit points to the
  // new one.
  if (m_edit != nullptr) m_edit->EndEdit(true, 0);

  DWORD style = WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL;
  if ((format & 3) == 1) style |= ES_CENTER;
  if ((format & 3) == 2) style |= ES_RIGHT;
  HWND box = CreateWindowEx(0, WC_EDIT, text.c_str(), style, r.left, r.top, r.right - r.left,
                            r.bottom - r.top, m_hWnd,
                            reinterpret_cast<HMENU>(static_cast<std::intptr_t>(kEditId)), nullptr,
                            nullptr);
  if (box == nullptr) return nullptr;
  // The object is made with new. In PostNcDestroy it calls ForgetEdit and then deletes itself.
  auto* edit = new CListCellEdit(this, item, sub_item, text, m_endOnFocusLoss);
  edit->SubclassWindow(box);
  m_edit = edit;
  edit->SetFont(GetFont());
  edit->SetFocus();
  // All the text is selected, so typing replaces it.
  edit->SetSel(0, -1);
  return edit;
}

void CEditListCtrl::EndOpenEdit() {
  if (m_edit != nullptr) m_edit->EndEdit(true, 0);
}

// The box is destroyed and focus goes back to the list before the parent gets LVN_ENDLABELEDIT. A
// cancelled edit sends null text; a committed one sends a copy, and cchTextMax counts its
// terminator. The key the box reports (13, 27 or 0) stays in m_lastEditKey.
void CEditListCtrl::OnEditEnded(CListCellEdit* edit, bool commit, int key,
                                const std::string& text) {
  const int item = edit->Item(), sub_item = edit->SubItem();
  if (m_edit == edit) m_edit = nullptr;
  edit->DestroyWindow();  // frees the box
  m_lastEditKey = key;
  SetFocus();
  std::string copy = text;
  NMLVDISPINFO end{};
  end.hdr.hwndFrom = m_hWnd;
  end.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
  end.hdr.code = LVN_ENDLABELEDIT;
  end.item.mask = LVIF_TEXT;
  end.item.iItem = item;
  end.item.iSubItem = sub_item;
  end.item.pszText = commit ? copy.data() : nullptr;
  end.item.cchTextMax = static_cast<int>(copy.size() + 1);
  if (CWnd* parent = GetParent())
    ::SendMessage(parent->m_hWnd, WM_NOTIFY, end.hdr.idFrom, reinterpret_cast<LPARAM>(&end));
  // The parent may have removed rows or destroyed the list while it handled the notification. Both
  // are checked before the text part is repainted.
  if (IsWindow(m_hWnd) && item < GetItemCount()) InvalidateCells(item, item, sub_item, 3, false);
}

// Works only in focus-cell mode with a column in range. The parent gets kMsgFocusColumn and may
// refuse by clearing allow, or redirect by changing newColumn, which is checked again. Only
// selected rows are repainted, in the old and the new column.
void CEditListCtrl::SetFocusColumn(int column) {
  CHeaderCtrl* header = GetHeaderCtrl();
  if (!m_focusCellMode || header == nullptr || column < 0 || column >= header->GetItemCount())
    return;
  FocusColumnChange change{m_focusColumn, column, 1};
  if (CWnd* parent = GetParent())
    ::SendMessage(parent->m_hWnd, kMsgFocusColumn, reinterpret_cast<WPARAM>(m_hWnd),
                  reinterpret_cast<LPARAM>(&change));
  if (!change.allow || change.newColumn < 0 || change.newColumn >= header->GetItemCount()) return;
  const int old = m_focusColumn;
  m_focusColumn = change.newColumn;
  for (int i = 0; i < GetItemCount(); ++i) {
    if (!GetItemState(i, LVIS_SELECTED)) continue;
    InvalidateCells(i, i, old, 0, false);
    InvalidateCells(i, i, m_focusColumn, 0, false);
  }
}

// `part` picks the rectangle: 1 is the check box, 2 the image, 3 the text, anything else the whole
// cell. Rows are clamped to the range 0 to count-1, so `last` may run past the end.
void CEditListCtrl::InvalidateCells(int first, int last, int column, int part, bool erase) {
  for (int i = std::max(0, first); i <= last && i < GetItemCount(); ++i) {
    const CellParts p = CellGeometry(i, column);
    const RECT* r = part == 1 ? &p.check : part == 2 ? &p.image : part == 3 ? &p.text : &p.cell;
    InvalidateRect(r, erase ? TRUE : FALSE);
  }
}

// Gives no tool while a box is open. Each cell gets its own id, item*1000 + sub_item + 1, so id 0
// is never used; row 4, column 2 gives 4003.
int CEditListCtrl::ToolHitTest(POINT point) const {
  if (m_edit != nullptr) return -1;
  LVHITTESTINFO hit{};
  hit.pt = point;
  const_cast<CEditListCtrl*>(this)->SubItemHitTest(&hit);
  if (hit.iItem < 0) return -1;
  return hit.iItem * 1000 + hit.iSubItem + 1;
}

std::string CEditListCtrl::TooltipAt(POINT point) {
  const int tool = ToolHitTest(point);
  if (tool < 0) return {};
  // Undoes the id: 4003 - 1 = 4002, so the row is 4002/1000 = 4 and the column is 4002%1000 = 2.
  return CutTooltip(GetCellInfo((tool - 1) / 1000, (tool - 1) % 1000)->m_tooltip);
}

// A type-ahead column of -2 turns the search off, and -1 follows the focus column. The search
// wraps once round the list and returns the first row whose text starts with `typed`, ignoring
// case. An out-of-range start begins at row 0. For example, with 5 rows and start 3 it checks rows
// 3, 4, 0, 1, 2.
int CEditListCtrl::FindTypeAhead(int start, const std::string& typed) {
  if (m_typeAheadColumn == -2) return -1;
  const int column = m_typeAheadColumn == -1 ? m_focusColumn : m_typeAheadColumn;
  const int n = GetItemCount();
  if (n == 0) return -1;
  if (start < 0 || start >= n) start = 0;
  for (int k = 0; k < n; ++k) {
    const int row = (start + k) % n;
    if (StartsWithNoCase(GetCellInfo(row, column)->m_text, typed)) return row;
  }
  return -1;
}

// In focus-cell mode, Left and Right only move the focus column, and never reach the list's own
// handling. Enter and F2, when enabled, edit the focused row's focus-column cell. Every other key
// goes to the list with lparam 0.
LRESULT CEditListCtrl::OnKeyDown(WPARAM key) {
  const int row = GetNextItem(-1, LVNI_FOCUSED);
  if (m_focusCellMode && (key == static_cast<WPARAM>(VK_LEFT) || key == static_cast<WPARAM>(VK_RIGHT))) {
    SetFocusColumn(m_focusColumn + (key == static_cast<WPARAM>(VK_LEFT) ? -1 : 1));
    return 0;
  }
  if (row >= 0 && ((key == static_cast<WPARAM>(VK_RETURN) && m_editOnEnter) ||
                   (key == static_cast<WPARAM>(VK_F2) && m_editOnF2))) {
    EditCell(row, m_focusColumn);
    return 0;
  }
  return CListCtrl::WindowProc(WM_KEYDOWN, key, 0);
}

// A double click edits unless it lands on the image or the check box. A single click moves the
// focus column. It then reports to the parent through kMsgCellClick, including clicks off any row
// (item -1).
void CEditListCtrl::OnClick(const NMITEMACTIVATE* click, bool dbl) {
  CellClick c{click->iItem, click->iSubItem, 0, 0};
  if (click->iItem >= 0) {
    const CellParts p = CellGeometry(click->iItem, click->iSubItem);
    c.onImage = Inside(p.image, click->ptAction) ? 1 : 0;
    c.onCheckBox = Inside(p.check, click->ptAction) ? 1 : 0;
  }
  if (dbl) {
    if (m_editOnDblClick && c.item >= 0 && !c.onImage && !c.onCheckBox) EditCell(c.item, c.subItem);
    return;
  }
  if (c.item >= 0) SetFocusColumn(c.subItem);
  if (CWnd* parent = GetParent())
    ::SendMessage(parent->m_hWnd, kMsgCellClick, reinterpret_cast<WPARAM>(m_hWnd),
                  reinterpret_cast<LPARAM>(&c));
}

// Answers owner-data requests from the descriptor. Text is cut to fit cchTextMax with its
// terminator, so 10 bytes into a buffer of 4 gives 3 bytes and the end mark. Check-box cells
// report state image 2 when bit 0x400 is set and state image 1 when it is not.
void CEditListCtrl::OnGetDispInfo(NMLVDISPINFO* info) {
  LVITEM& item = info->item;
  const CListCellInfo& cell = *GetCellInfo(item.iItem, item.iSubItem);
  if ((item.mask & LVIF_TEXT) && item.pszText != nullptr && item.cchTextMax > 0) {
    const std::size_t n = std::min<std::size_t>(cell.m_text.size(), item.cchTextMax - 1);
    std::copy_n(cell.m_text.data(), n, item.pszText);
    item.pszText[n] = '\0';
  }
  if (item.mask & LVIF_IMAGE) {
    item.iImage = cell.m_image;
    if (cell.m_hasCheckBox) {
      item.mask |= LVIF_STATE;
      item.stateMask |= LVIS_STATEIMAGEMASK;
      item.state = (item.state & ~LVIS_STATEIMAGEMASK) | ((cell.m_checkState & 0x400) ? 0x2000u : 0x1000u);
    }
  }
}

// Handles only notifications that the list reflected from itself. Clicks return FALSE so that the
// parent still gets them. A non-zero LVN_HOTTRACK answer keeps the control from its own
// track-select handling.
BOOL CEditListCtrl::OnChildNotify(UINT message, WPARAM /*wparam*/, LPARAM lparam,
                                  LRESULT* result) {
  auto* header = reinterpret_cast<NMHDR*>(lparam);
  if (message != WM_NOTIFY || header == nullptr || header->hwndFrom != m_hWnd) return FALSE;
  switch (header->code) {
    case NM_CUSTOMDRAW:
      *result = OnCustomDraw(reinterpret_cast<NMLVCUSTOMDRAW*>(lparam));
      return TRUE;
    case NM_CLICK:
      OnClick(reinterpret_cast<NMITEMACTIVATE*>(lparam), false);
      return FALSE;
    case NM_DBLCLK:
      OnClick(reinterpret_cast<NMITEMACTIVATE*>(lparam), true);
      return FALSE;
    case LVN_HOTTRACK:
      *result = -1;
      return TRUE;
    case LVN_GETDISPINFO:
      OnGetDispInfo(reinterpret_cast<NMLVDISPINFO*>(lparam));
      *result = 0;
      return TRUE;
    case LVN_ODFINDITEM: {
      auto* find = reinterpret_cast<NMLVFINDITEM*>(lparam);
      // With type-ahead off, or with no search string, FALSE leaves the find to default handling.
      if (m_typeAheadColumn == -2 || find->lvfi.psz == nullptr) return FALSE;
      *result = FindTypeAhead(find->iStart, find->lvfi.psz);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

LRESULT CEditListCtrl::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_KEYDOWN:
      return OnKeyDown(wparam);
    case WM_GETDLGCODE:
      // Enter belongs to the list, not to the dialog's default button.
      return CListCtrl::WindowProc(message, wparam, lparam) | DLGC_WANTALLKEYS;
    // Scrolling commits an open box, because the box stays at fixed client coordinates while the
    // cells move.
    case WM_MOUSEWHEEL:
    case WM_VSCROLL:
    case WM_HSCROLL:
      EndOpenEdit();
      break;
    // Mouse moves are swallowed, so the control does no hover handling of its own.
    case WM_MOUSEMOVE:
      return 0;
    case WM_DESTROY:
      // An open box is destroyed here rather than ended through EndEdit.
      if (m_edit != nullptr) m_edit->DestroyWindow();
      break;
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lparam);
      if (header != nullptr && header->code == TTN_NEEDTEXT) {
        auto* tip = reinterpret_cast<NMTTDISPINFO*>(lparam);
        // The tooltip id is the cell id from ToolHitTest. An id for a row no longer in the list
        // gives an empty text.
        const int tool = static_cast<int>(header->idFrom) - 1;
        tip->lpszText = nullptr;
        tip->szText[0] = '\0';
        if (tool < 0 || tool / 1000 >= GetItemCount()) return 0;
        std::string text = CutTooltip(GetCellInfo(tool / 1000, tool % 1000)->m_tooltip);
        // The buffer holds 79 bytes and the end mark: a character that does
        // not fit whole is left out.
        std::size_t k = std::min(text.size(), sizeof(tip->szText) - 1);
        while (k < text.size() && k > 0 && (static_cast<unsigned char>(text[k]) & 0xC0) == 0x80) --k;
        std::copy_n(text.data(), k, tip->szText);
        tip->szText[k] = '\0';
        return 0;
      }
      break;
    }
    case WM_PAINT: {
      // The empty-list message is drawn after the control's own painting, on a window DC, so it
      // lies over the painted background.
      const LRESULT r = CListCtrl::WindowProc(message, wparam, lparam);
      if (GetItemCount() == 0 && !m_emptyText.empty()) {
        HDC dc = ::GetDC(m_hWnd);
        DrawEmptyText(dc);
        ::ReleaseDC(m_hWnd, dc);
      }
      return r;
    }
    default:
      break;
  }
  // The header's right click: offered to the parent with the column under it.
  if (!header_tried_ && m_hWnd != nullptr) {
    // This is tried once, on the first message that reaches here, even when no header exists at
    // that moment.
    header_tried_ = true;
    if (CHeaderCtrl* header = GetHeaderCtrl(); header != nullptr && header->m_hWnd != nullptr) {
      header_ = header->m_hWnd;
      HWND list = m_hWnd;
      header_previous_ = platform::SubclassWindow(
          header_, [this, list](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
            if (m == WM_RBUTTONUP && IsWindow(list)) {
              HDHITTESTINFO hit{};
              hit.pt = POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
              ::SendMessage(h, HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
              HeaderClick click{hit.iItem, hit.pt};
              ::ClientToScreen(h, &click.screen);
              if (HWND parent = ::GetParent(list))
                ::SendMessage(parent, kMsgHeaderRClick, reinterpret_cast<WPARAM>(list),
                              reinterpret_cast<LPARAM>(&click));
            }
            // Every message, the right click included, then goes on to the earlier handler.
            return header_previous_ ? header_previous_(h, m, w, l) : ::DefWindowProc(h, m, w, l);
          });
    }
  }
  return CListCtrl::WindowProc(message, wparam, lparam);
}
