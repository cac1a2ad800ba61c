// The grid's rows, cells, columns and check boxes; its painting is in
// grid_paint.cpp.
#include <algorithm>
#include <numeric>

#include "cadcore/kernel/object.h"
#include "layers/grid/grid_list_ctrl.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/system_drawing.h"

// Codes 0 to 5 map to system colours. Codes 6 to 51 index m_lIcolor_List from its first entry
// (code 6 reads entry 0), keeping only the low 24 bits. Any other code, or a missing list, gives
// black.
COLORREF GridColorFromCode(int code) {
  switch (code) {
    case 0:
      return GetSysColor(COLOR_WINDOW);
    case 1:
      return GetSysColor(COLOR_WINDOWTEXT);
    case 2:
      return GetSysColor(COLOR_ACTIVECAPTION);
    case 3:
      return GetSysColor(COLOR_HIGHLIGHTTEXT);
    case 4:
      return GetSysColor(COLOR_INACTIVECAPTION);
    case 5:
      return GetSysColor(COLOR_INACTIVECAPTIONTEXT);
    default:
      break;
  }
  if (code >= 6 && code <= 51 && m_lIcolor_List != nullptr)
    return static_cast<COLORREF>(m_lIcolor_List[code - 6]) & 0x00FFFFFF;
  return RGB(0, 0, 0);
}

// Each cell gets a background code and a text code, starting as 0 (window colour) and 1 (window
// text); a negative count gives no cells.
CGridRowData::CGridRowData(int cells)
    : m_backCodes(static_cast<std::size_t>(std::max(0, cells)), 0),
      m_textCodes(static_cast<std::size_t>(std::max(0, cells)), 1),
      m_cellCount(std::max(0, cells)) {}

CGridListCtrl::CGridListCtrl(int columns) : m_nColumns(columns) {}

// Rows still in the window are deleted, which releases their records through WindowProc; any
// records left over are freed here.
CGridListCtrl::~CGridListCtrl() {
  if (m_hWnd != nullptr && ::IsWindow(m_hWnd)) DeleteAllRows();
  for (const CGridRowData* data : owned_) delete data;
  owned_.clear();
}

// Returns 0 on success, 1 for a null vector, 2 when the titles don't match the column count, 3
// when the percent count differs, and 4 when there are no columns or the percents don't sum to
// 100.
int CGridListCtrl::SetColumns(const std::vector<std::string>* titles,
                              const std::vector<BYTE>* percents) {
  if (titles == nullptr || percents == nullptr) return 1;
  if (static_cast<int>(titles->size()) != m_nColumns) return 2;
  if (percents->size() != titles->size()) return 3;
  const int sum = std::accumulate(percents->begin(), percents->end(), 0);
  if (m_nColumns <= 0 || sum != 100) return 4;
  RECT window{};
  GetWindowRect(&window);
  const int width = window.right - window.left;
  for (int i = 0; i < m_nColumns; ++i) {
    // Widths come from the window width less one pixel; for example, a 401-pixel window and 25
    // percent give 100 pixels. Rounding down can leave a few pixels unused.
    const int column_width = (width - 1) * (*percents)[static_cast<std::size_t>(i)] / 100;
    const std::string& title = (*titles)[static_cast<std::size_t>(i)];
    // Until DrawItem has set m_bSetUp, columns are inserted; after that, the existing ones are
    // retitled and resized.
    if (!m_bSetUp) {
      InsertColumn(i, title, LVCFMT_LEFT, column_width, i);
      continue;
    }
    LVCOLUMN col{};
    col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    col.fmt = LVCFMT_LEFT;
    col.cx = column_width;
    col.pszText = const_cast<char*>(title.c_str());
    SetColumn(i, &col);
  }
  m_bColumnsSet = 1;
  return 0;
}

// Returns the widest of the title and every row's text in this column, plus a margin. It returns 0
// for a bad column, no window, or all texts empty. A widest text of 80 pixels gives 86.
int CGridListCtrl::TextWidth(int column) const {
  if (m_hWnd == nullptr || column < 0 || column >= m_nColumns) return 0;
  char title[256] = {};
  LVCOLUMN col{};
  col.mask = LVCF_TEXT;
  col.pszText = title;
  col.cchTextMax = static_cast<int>(sizeof title);
  GetColumn(column, &col);
  std::vector<std::string> texts{title};
  for (int row = 0; row < GetItemCount(); ++row) texts.push_back(GetItemText(row, column));
  // Rows are drawn with a memory device context's own font, so the texts
  // are measured on one; the title too, near enough for the header's font.
  HDC dc = CreateCompatibleDC(nullptr);
  int widest = 0;
  for (const std::string& text : texts) {
    SIZE size{};
    if (!text.empty() && GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size))
      widest = std::max(widest, static_cast<int>(size.cx));
  }
  DeleteDC(dc);
  constexpr int kMargin = 6;  // the cell's border and a little air after the text
  return widest > 0 ? widest + kMargin : 0;
}

// Only ever widens: a column already wider than its texts keeps its width, and the width in effect
// is returned.
int CGridListCtrl::FitColumnToTexts(int column) {
  const int wanted = TextWidth(column);
  if (wanted > GetColumnWidth(column)) SetColumnWidth(column, wanted);
  return GetColumnWidth(column);
}

// Returns the new row's index, or -1 when the text count differs from the column count or the
// insert fails.
int CGridListCtrl::InsertRow(const std::vector<std::string>& texts, int row) {
  if (static_cast<int>(texts.size()) != m_nColumns) return -1;
  const int count = GetItemCount();
  // A negative row, or one past the end, appends; with 5 rows, row -1 or row 9 inserts at 5.
  const int at = row < 0 || row > count ? count : row;
  const int index = InsertItem(at, "");
  if (index < 0) return -1;
  for (int c = 0; c < m_nColumns; ++c) SetItemText(index, c, texts[static_cast<std::size_t>(c)]);
  // Clears every state bit, so the new row starts unselected and unfocused.
  SetItemState(index, 0, ~0u);
  auto* data = new CGridRowData(m_nColumns);
  // The row's item data is swapped for its record; the old value is kept in m_callerData and given
  // back on release. owned_ lists the records this control made.
  data->m_callerData = GetItemData(index);
  owned_.insert(data);
  SetItemData(index, reinterpret_cast<DWORD_PTR>(data));
  return index;
}

// Puts the caller's item data back before deleting the record, so the row is never left holding
// the freed pointer.
void CGridListCtrl::ReleaseRecord(int row) {
  CGridRowData* data = GetRowData(row);
  if (data == nullptr) return;
  owned_.erase(data);
  SetItemData(row, data->m_callerData);
  delete data;
}

int CGridListCtrl::DeleteRow(int row) {
  if (row < 0 || row >= GetItemCount()) return 0;
  return DeleteItem(row) ? 1 : 0;
}

// Deletes from the top until the list is empty or a delete fails; it returns 1 either way.
int CGridListCtrl::DeleteAllRows() {
  while (GetItemCount() > 0)
    if (!DeleteItem(0)) break;
  return 1;
}

// An item data value counts as a record only if it is in owned_, so rows that were released or
// whose data was replaced give null.
CGridRowData* CGridListCtrl::GetRowData(int row) const {
  if (m_hWnd == nullptr || row < 0 || row >= GetItemCount()) return nullptr;
  auto* data = reinterpret_cast<CGridRowData*>(GetItemData(row));
  return owned_.count(data) != 0 ? data : nullptr;
}

// Returns 1 and repaints just that row, or 0 for an unknown row or cell.
int CGridListCtrl::SetCellColor(int code, int row, int cell) {
  CGridRowData* data = GetRowData(row);
  if (data == nullptr || cell < 0 || cell >= data->m_cellCount) return 0;
  data->m_backCodes[static_cast<std::size_t>(cell)] = code;
  InvalidateRow(row, FALSE);
  return 1;
}

// Returns the previous state, or 0 for an unknown row; any int is stored, not only 0 and 1.
int CGridListCtrl::SetRowCheck(int row, int state) {
  CGridRowData* data = GetRowData(row);
  if (data == nullptr) return 0;
  const int previous = data->m_check;
  data->m_check = state;
  Invalidate();
  return previous;
}

int CGridListCtrl::GetRowCheck(int row) const {
  const CGridRowData* data = GetRowData(row);
  return data == nullptr ? 0 : data->m_check;
}

// Toggles the check when a click lands in the last column within the horizontal span of
// m_rcCheckBox. DrawCheckBox records that span at each draw, so a box must have been drawn first.
// The vertical position is not tested.
bool CGridListCtrl::HitCheckBox(const NMITEMACTIVATE* click) {
  if (click == nullptr || !m_bCheckColumn || click->iSubItem != m_nColumns - 1) return false;
  if (click->iItem < 0 || click->iItem >= GetItemCount()) return false;
  if (click->ptAction.x < m_rcCheckBox.left || click->ptAction.x > m_rcCheckBox.right)
    return false;
  CGridRowData* data = GetRowData(click->iItem);
  if (data == nullptr) return false;
  data->m_check = data->m_check == 0 ? 1 : 0;
  Invalidate();
  return true;
}

// Non-positive heights are refused and leave the height unchanged.
bool CGridListCtrl::SetRowHeight(int height) {
  if (height <= 0) return false;
  m_nRowHeight = height;
  // The list asks its row height again when its position changes.
  RECT r{};
  GetWindowRect(&r);
  WINDOWPOS pos{};
  pos.hwnd = m_hWnd;
  pos.cx = r.right - r.left;
  pos.cy = r.bottom - r.top;
  pos.flags = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
  SendMessage(WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
  return true;
}

// Only negative columns are refused; a column past the end makes HighlightParts treat the whole
// row as one part.
bool CGridListCtrl::SetFocusColumn(int column) {
  if (column < 0) return false;
  m_nFocusColumn = column;
  return true;
}

// Before the first draw, only the style is stored.
void CGridListCtrl::SetFocusRectStyle(int style) {
  m_nFocusRectStyle = style;
  if (!m_bSetUp || m_hWnd == nullptr) return;
  UpdateWindow();
  Invalidate(TRUE);
}

bool CGridListCtrl::GetRowRect(int row, RECT* rect, bool outer) const {
  if (rect == nullptr || !GetItemRect(row, rect, LVIR_BOUNDS)) return false;
  // The inner rectangle loses one pixel on each side for the border.
  if (!outer) *rect = RECT{rect->left + 1, rect->top + 1, rect->right - 1, rect->bottom - 1};
  return true;
}

bool CGridListCtrl::GetCellRect(int row, int column, RECT* rect, bool outer) const {
  if (rect == nullptr || column < 0 || column >= m_nColumns || !GetRowRect(row, rect, true))
    return false;
  int left = rect->left;
  // A cell's left edge is the row's left plus the widths before it; columns 50 and 70 wide put
  // column 2 at row.left + 120.
  for (int c = 0; c < column; ++c) left += GetColumnWidth(c);
  *rect = RECT{left, rect->top, left + GetColumnWidth(column), rect->bottom};
  if (!outer) *rect = RECT{rect->left + 1, rect->top + 1, rect->right - 1, rect->bottom - 1};
  return true;
}

void CGridListCtrl::InvalidateRow(int row, BOOL erase) {
  RECT r{};
  if (GetRowRect(row, &r, true)) InvalidateRect(&r, erase);
}

// Repaints the focused row, and also the selected rows when the list keeps its selection shown
// without focus.
void CGridListCtrl::RedrawFocusAndSelection() {
  const int focused = GetNextItem(-1, LVNI_FOCUSED);
  if (focused >= 0) InvalidateRow(focused, FALSE);
  if (GetStyle() & LVS_SHOWSELALWAYS)
    for (int i = GetNextItem(-1, LVNI_SELECTED); i >= 0; i = GetNextItem(i, LVNI_SELECTED))
      InvalidateRow(i, FALSE);
  UpdateWindow();
}

void CGridListCtrl::MeasureItem(LPMEASUREITEMSTRUCT item) {
  if (item != nullptr && m_nRowHeight > 0) item->itemHeight = static_cast<UINT>(m_nRowHeight);
}

// Owner-draw messages reflected from the parent are handled here and reported as handled.
BOOL CGridListCtrl::OnChildNotify(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
  if (message == WM_DRAWITEM) {
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lparam));
    if (result != nullptr) *result = TRUE;
    return TRUE;
  }
  if (message == WM_MEASUREITEM) {
    MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lparam));
    if (result != nullptr) *result = TRUE;
    return TRUE;
  }
  return CListCtrl::OnChildNotify(message, wparam, lparam, result);
}

LRESULT CGridListCtrl::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case LVM_DELETEITEM:
      // The record goes before the row, whoever deletes it.
      if (static_cast<int>(wparam) >= 0 && static_cast<int>(wparam) < GetItemCount())
        ReleaseRecord(static_cast<int>(wparam));
      break;
    case LVM_DELETEALLITEMS:
      // ReleaseRecord keeps the rows in place, so counting up from 0 visits each row before the
      // base class removes them all.
      for (int i = 0; i < GetItemCount(); ++i) ReleaseRecord(i);
      break;
    case WM_DESTROY:
      // Rows are removed while the window still exists, so each record is released through
      // LVM_DELETEITEM.
      DeleteAllRows();
      break;
    case WM_PAINT: {
      const LRESULT r = CListCtrl::WindowProc(message, wparam, lparam);
      // The grid lines are drawn over whatever the base painting left.
      DrawGridLines();
      return r;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      OnFocusChange(message, wparam, lparam);
      return 0;
    case WM_SIZE: {
      const LRESULT r = CListCtrl::WindowProc(message, wparam, lparam);
      // After the first draw, a resize repaints the whole list, grid lines included.
      if (m_bSetUp) Invalidate(TRUE);
      return r;
    }
    default:
      break;
  }
  return CListCtrl::WindowProc(message, wparam, lparam);
}

void CGridListCtrl::OnFocusChange(UINT message, WPARAM wparam, LPARAM lparam) {
  // On losing focus, the rows are painted first and the base class then handles the message.
  if (message == WM_KILLFOCUS) SendMessage(WM_PAINT);
  CListCtrl::WindowProc(message, wparam, lparam);
  HWND other = reinterpret_cast<HWND>(wparam);
  // Focus moving to or from one of the list's own child windows causes no repaint.
  if (other != nullptr && ::IsChild(m_hWnd, other)) return;
  if ((GetStyle() & LVS_TYPEMASK) == LVS_REPORT) RedrawFocusAndSelection();
}
