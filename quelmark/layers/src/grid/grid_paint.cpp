// How the grid paints a row by its state, its check box and the dotted grid
// lines over the list.
#include <algorithm>

#include "layers/grid/grid_list_ctrl.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/system_drawing.h"

namespace {

// Empty or inverted rectangles are skipped; the brush is made and freed on each call.
void FillCode(HDC dc, const RECT& r, int code) {
  if (r.right <= r.left || r.bottom <= r.top) return;
  HBRUSH brush = CreateSolidBrush(GridColorFromCode(code));
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

// A rectangle's outline in the selected pen, nothing filled; the gaps of a
// dotted pen show what is below.
void Outline(HDC dc, const RECT& r) {
  // The hollow brush and transparent mode are restored afterwards, so later fills and text are
  // unaffected.
  HGDIOBJ old = SelectObject(dc, GetStockObject(HOLLOW_BRUSH));
  const int old_mode = SetBkMode(dc, TRANSPARENT);
  Rectangle(dc, r.left, r.top, r.right, r.bottom);
  SetBkMode(dc, old_mode);
  SelectObject(dc, old);
}

// One line of text, vertically centred and clipped to `r`.
void CellText(HDC dc, const RECT& r, const std::string& text) {
  // Text starts at the cell's left edge; a top of 10, a height of 20 and text 14 high give y = 13.
  // The clip region is removed and freed before returning.
  if (text.empty() || r.right <= r.left || r.bottom <= r.top) return;
  SIZE size{};
  GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
  const POINT corners[4] = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
  const INT count = 4;
  HRGN clip = CreatePolyPolygonRgn(corners, &count, 1, ALTERNATE);
  SelectClipRgn(dc, clip);
  const int old_mode = SetBkMode(dc, TRANSPARENT);
  TextOut(dc, r.left, r.top + (r.bottom - r.top - size.cy) / 2, text.c_str(),
          static_cast<int>(text.size()));
  SetBkMode(dc, old_mode);
  SelectClipRgn(dc, nullptr);
  DeleteObject(clip);
}

RECT Inner(const RECT& r) {
  return RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
}

}  // namespace

// Picks one of four paints from the draw action and the row state. A row counts as selected when
// drop-highlighted, or when selected while the list has focus or keeps its selection shown. A
// selected row drawn whole in an unfocused list with LVS_SHOWSELALWAYS gets kWithoutFocus; with
// focus, and not being the focused row, it gets kHighlighted.
CGridListCtrl::Paint CGridListCtrl::ChoosePaint(UINT action, int row) const {
  const bool has_focus = ::GetFocus() == m_hWnd && m_hWnd != nullptr;
  const UINT state = GetItemState(row, LVIS_SELECTED | LVIS_FOCUSED | LVIS_DROPHILITED);
  const bool focused = (state & LVIS_FOCUSED) != 0;
  const bool selected = (state & LVIS_DROPHILITED) != 0 ||
                        ((state & LVIS_SELECTED) != 0 &&
                         (has_focus || (GetStyle() & LVS_SHOWSELALWAYS) != 0));
  if (action == ODA_SELECT) {
    if (!selected) return Paint::kNormal;
    return has_focus ? Paint::kHighlighted : Paint::kWithoutFocus;
  }
  // A focus change while the list lacks focus paints kWithoutFocus even for an unselected row;
  // with focus, it falls through to the rules below.
  if (action == ODA_FOCUS) {
    if (!has_focus) return Paint::kWithoutFocus;
  } else if (!has_focus) {
    return selected ? Paint::kWithoutFocus : Paint::kNormal;
  }
  if (focused) return Paint::kFocused;
  return selected ? Paint::kHighlighted : Paint::kNormal;
}

std::vector<RECT> CGridListCtrl::CellRects(const RECT& row) const {
  std::vector<RECT> cells;
  int left = row.left;
  for (int c = 0; c < m_nColumns; ++c) {
    const int width = GetColumnWidth(c);
    cells.push_back(RECT{left, row.top, left + width, row.bottom});
    left += width;
  }
  return cells;
}

// Returns the whole row when the focus column is out of range. Otherwise it returns the stretch
// left of the focus cell and the stretch right of it, leaving the cell itself out. With 4 columns,
// focus 0 at the row's left edge leaves only the right stretch, and focus 3 only the left one.
std::vector<RECT> CGridListCtrl::HighlightParts(const RECT& row,
                                                const std::vector<RECT>& cells) const {
  const int focus = m_nFocusColumn;
  if (focus < 0 || focus >= static_cast<int>(cells.size())) return {row};
  std::vector<RECT> parts;
  const RECT& cell = cells[static_cast<std::size_t>(focus)];
  if (cell.left > row.left) parts.push_back(RECT{row.left, row.top, cell.left, row.bottom});
  if (m_nColumns - focus >= 2) parts.push_back(RECT{cell.right, row.top, row.right, row.bottom});
  return parts;
}

void CGridListCtrl::PaintCells(HDC dc, Paint paint, const CGridRowData& data, const RECT& row,
                               int index) {
  const std::vector<RECT> cells = CellRects(row);
  const std::vector<RECT> parts = HighlightParts(row, cells);
  // Cells beyond the record's cell count are neither filled nor given text.
  const int n = std::min<int>(static_cast<int>(cells.size()), data.m_cellCount);
  const bool has_focus_cell = m_nFocusColumn >= 0 && m_nFocusColumn < n;
  // Paints the focus cell in its own codes, so it keeps its colours among the highlighted parts.
  auto focus_cell = [&] {
    if (!has_focus_cell) return;
    const auto f = static_cast<std::size_t>(m_nFocusColumn);
    FillCode(dc, cells[f], data.m_backCodes[f]);
    ::SetTextColor(dc, GridColorFromCode(data.m_textCodes[f]));
  };
  switch (paint) {
    case Paint::kNormal: {
      // Code 5 is the inactive caption text colour, used for the cell borders.
      HPEN pen = CreatePen(PS_SOLID, 1, GridColorFromCode(5));
      HGDIOBJ old = SelectObject(dc, pen);
      for (int c = 0; c < n; ++c) {
        const auto i = static_cast<std::size_t>(c);
        FillCode(dc, cells[i], data.m_backCodes[i]);
        ::SetTextColor(dc, GridColorFromCode(data.m_textCodes[i]));
        if (m_bCellBorders) Outline(dc, cells[i]);
      }
      SelectObject(dc, old);
      DeleteObject(pen);
      break;
    }
    case Paint::kFocused: {
      focus_cell();
      HPEN dotted = CreatePen(PS_DOT, 1, GridColorFromCode(3));
      for (const RECT& part : parts) {
        // Code 2 is the active caption colour and text code 3 the highlight text colour, as
        // GridColorFromCode maps them.
        FillCode(dc, part, 2);
        ::SetTextColor(dc, GridColorFromCode(3));
        // Style 1 gives a dotted outline; any other style uses the system focus rectangle.
        if (m_nFocusRectStyle == 1) {
          HGDIOBJ old = SelectObject(dc, dotted);
          Outline(dc, part);
          SelectObject(dc, old);
        } else {
          DrawFocusRect(dc, &part);
        }
      }
      DeleteObject(dotted);
      break;
    }
    case Paint::kHighlighted:
      for (const RECT& part : parts) {
        FillCode(dc, part, 2);
        ::SetTextColor(dc, GridColorFromCode(3));
      }
      break;
    // Code 4 is the inactive caption colour; the text takes the sixth cell's text code when there
    // is one, and window text otherwise.
    case Paint::kWithoutFocus: {
      for (const RECT& part : parts) FillCode(dc, part, 4);
      ::SetTextColor(dc, GridColorFromCode(data.m_cellCount > 5 ? data.m_textCodes[5] : 1));
      HPEN dotted = CreatePen(PS_DOT, 1, GridColorFromCode(4));
      HGDIOBJ old = SelectObject(dc, dotted);
      // The dotted outlines are drawn only when the cells have no borders of their own.
      if (!m_bCellBorders)
        for (const RECT& part : parts) Outline(dc, part);
      SelectObject(dc, old);
      DeleteObject(dotted);
      focus_cell();
      break;
    }
  }
  // Texts are drawn last, over the fills, each inset by a pixel within its cell.
  for (int c = 0; c < n; ++c)
    CellText(dc, Inner(cells[static_cast<std::size_t>(c)]), GetItemText(index, c));
}

// The box sits at the last column's header left, offset by the row's left. A 20-pixel row gives an
// 18 by 18 box. The rectangle is kept for HitCheckBox.
void CGridListCtrl::DrawCheckBox(HDC dc, const CGridRowData& data, const RECT& row) {
  RECT item{};
  CHeaderCtrl* header = GetHeaderCtrl();
  if (header == nullptr || !header->GetItemRect(m_nColumns - 1, &item)) return;
  const int height = m_nRowHeight > 0 ? m_nRowHeight : row.bottom - row.top;
  const int left = row.left + item.left;
  m_rcCheckBox = RECT{left, row.top + 1, left + height - 2, row.bottom - 1};
  RECT box = m_rcCheckBox;
  DrawFrameControl(dc, &box, DFC_BUTTON, DFCS_BUTTONCHECK | (data.m_check ? DFCS_CHECKED : 0));
}

void CGridListCtrl::DrawItem(LPDRAWITEMSTRUCT item) {
  // Set on every draw, even for a null item; SetColumns, SetFocusRectStyle and the WM_SIZE handler
  // act differently once it is set.
  m_bSetUp = 1;
  if (item == nullptr) return;
  const int row = static_cast<int>(item->itemID);
  CGridRowData* data = GetRowData(row);
  // Rows without a record of this control are not painted.
  if (data == nullptr) return;
  const Paint paint = ChoosePaint(item->itemAction, row);
  PaintCells(item->hDC, paint, *data, item->rcItem, row);
  if (m_bCheckColumn) DrawCheckBox(item->hDC, *data, item->rcItem);
}

void CGridListCtrl::DrawGridLines() {
  if (!m_bGridLines || (GetStyle() & LVS_TYPEMASK) != LVS_REPORT || m_hWnd == nullptr) return;
  RECT client{};
  GetClientRect(&client);
  RECT header_rect{};
  if (CHeaderCtrl* header = GetHeaderCtrl(); header != nullptr && header->m_hWnd != nullptr &&
                                             !(GetStyle() & LVS_NOCOLUMNHEADER))
    header->GetWindowRect(&header_rect);
  // This is the header's height, or 0 when there is no header or LVS_NOCOLUMNHEADER hides it.
  const int header_bottom = header_rect.bottom - header_rect.top;
  HDC dc = ::GetDC(m_hWnd);
  const int rows = GetItemCount();
  RECT first{0, header_bottom, client.right, header_bottom};
  // Without rows, the first row is taken as an empty band at the header's bottom.
  if (rows > 0) GetRowRect(0, &first, true);
  const int height = m_nRowHeight > 0 ? m_nRowHeight : first.bottom - first.top;
  // The area below the last row is wiped of any row paint left there.
  const RECT below{first.left, first.top + rows * height, first.right, client.bottom};
  // For example, 3 rows of 20 pixels from a top of 24 leave the area from y = 84 down to be
  // filled.
  if (below.bottom > below.top && below.right > below.left) {
    HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(SendMessage(LVM_GETBKCOLOR)));
    FillRect(dc, &below, brush);
    DeleteObject(brush);
  }
  HPEN pen = CreatePen(PS_DOT, 1, GridColorFromCode(5));
  HGDIOBJ old = SelectObject(dc, pen);
  int x = 0;
  // Vertical lines run one pixel left of each column's right edge, from the header down, stopping
  // once past the client area.
  for (int c = 0; c < m_nColumns; ++c) {
    x += GetColumnWidth(c);
    MoveToEx(dc, x - 1, header_bottom, nullptr);
    LineTo(dc, x - 1, client.bottom);
    if (x - 1 > client.right) break;
  }
  // Horizontal lines fall at each multiple of the row height from the first row's top, 100 of
  // them, and are drawn only when there is a row.
  if (rows > 0)
    for (int i = 0; i < 100; ++i) {
      MoveToEx(dc, first.left, first.top + i * height, nullptr);
      LineTo(dc, first.right, first.top + i * height);
    }
  SelectObject(dc, old);
  DeleteObject(pen);
  ::ReleaseDC(m_hWnd, dc);
}
