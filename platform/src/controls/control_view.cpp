/*
 * Gives a backend read-outs of list view cells. Row count, text, colours and selection forward to
 * the list-view rules in detail. A cell picture comes from owner drawing or custom draw. An
 * owner-drawn report row is drawn whole by the parent into an offscreen 32-bit bitmap and the cell
 * copied out; otherwise the parent is walked through the custom-draw stages, and only a sub-item
 * it paints itself becomes a picture. Tooltip text is asked of the list itself with TTN_NEEDTEXT.
 */
#include "platform/controls/control_view.h"

#include <algorithm>

#include "control_state.h"
#include "platform/gdi/gdi.h"

namespace platform {

int ListViewRowCount(HWND list) {
  return detail::ListCount(list);
}

std::string ListViewCellText(HWND list, int row, int column) {
  return detail::ListCellText(list, row, column);
}

CellColors ListViewCellColors(HWND list, int row, int column) {
  return detail::ListCellColors(list, row, column);
}

bool ListViewRowSelected(HWND list, int row) {
  return detail::ListItemState(list, row, LVIS_SELECTED) != 0;
}

namespace {

HBITMAP PictureBitmap(int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  // A negative height makes a top-down DIB, so pixel row 0 is the top.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
}

// An owner-drawn row is drawn whole, as the list's own paint would, and the
// cell cut out of it: the parent's drawing may cross cell edges.
ImagePixels OwnerDrawnCell(HWND list, int row, int column, int width, int height) {
  const int left = detail::ListColumnLeft(list, column);
  // Takes the larger of the cell's right edge and the offset ListColumnLeft gives for column 1 <<
  // 20, so the cell cut out at `left` always fits inside the row bitmap.
  const int row_width = std::max(left + width, detail::ListColumnLeft(list, 1 << 20));
  HBITMAP whole = PictureBitmap(row_width, height);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, whole);
  detail::DrawOwnerRow(list, dc, row, RECT{0, 0, row_width, height}, ODA_DRAWENTIRE);
  HBITMAP cell = PictureBitmap(width, height);
  HDC cell_dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old_cell = SelectObject(cell_dc, cell);
  BitBlt(cell_dc, 0, 0, width, height, dc, left, 0, SRCCOPY);
  // Each bitmap is deselected before its DC is deleted, and the cell bitmap is free of any DC
  // before BitmapImage reads it.
  SelectObject(cell_dc, old_cell);
  DeleteDC(cell_dc);
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(whole);
  ImagePixels pixels = BitmapImage(cell);
  DeleteObject(cell);
  return pixels;
}

}  // namespace

int ListViewOwnerRowHeight(HWND list) {
  return detail::IsOwnerDrawnReport(list) ? detail::ListRowHeight(list) : 0;
}

ImagePixels ListViewCellPicture(HWND list, int row, int column, int width, int height) {
  // An empty picture for a dead window, a non-positive size or a row out of range.
  if (!IsWindow(list) || width <= 0 || height <= 0 || row < 0 || row >= ListViewRowCount(list))
    return {};
  if (detail::IsOwnerDrawnReport(list)) return OwnerDrawnCell(list, row, column, width, height);
  HWND parent = GetParent(list);
  NMLVCUSTOMDRAW nm{};
  nm.nmcd.hdr.hwndFrom = list;
  nm.nmcd.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(list));
  nm.nmcd.hdr.code = NM_CUSTOMDRAW;
  nm.nmcd.dwDrawStage = CDDS_PREPAINT;
  auto send = [&] {
    return SendMessage(parent, WM_NOTIFY, nm.nmcd.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
  };
  // Unless the prepaint answer asks for item notifications, there is no picture.
  if (!(send() & CDRF_NOTIFYITEMDRAW)) return {};
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  nm.nmcd.hdc = dc;
  nm.nmcd.rc = RECT{0, 0, width, height};
  nm.nmcd.dwItemSpec = static_cast<DWORD_PTR>(row);
  nm.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
  nm.clrText = nm.clrTextBk = CLR_DEFAULT;
  bool drawn = false;
  // The sub-item stage is sent only when the item stage asks for it. The picture is kept only when
  // the parent answers CDRF_SKIPDEFAULT, meaning it drew the cell itself.
  if (send() & CDRF_NOTIFYSUBITEMDRAW) {
    nm.nmcd.dwDrawStage = CDDS_ITEMPREPAINT | CDDS_SUBITEM;
    nm.iSubItem = column;
    drawn = (send() & CDRF_SKIPDEFAULT) != 0;
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  ImagePixels pixels = drawn ? BitmapImage(bitmap) : ImagePixels{};
  DeleteObject(bitmap);
  return pixels;
}

std::string ListViewCellTooltip(HWND list, int row, int column) {
  if (!IsWindow(list)) return {};
  NMTTDISPINFO info{};
  info.hdr.hwndFrom = list;
  // The id encodes the cell as row * 1000 + column + 1: row 2, column 3 gives 2004.
  info.hdr.idFrom = static_cast<UINT_PTR>(row) * 1000 + static_cast<UINT_PTR>(column) + 1;
  info.hdr.code = TTN_NEEDTEXT;
  SendMessage(list, WM_NOTIFY, info.hdr.idFrom, reinterpret_cast<LPARAM>(&info));
  // A text pointer set by the handler comes first. Otherwise the inline buffer is used, which
  // stays empty when nothing filled it because the record was zero-initialised.
  if (info.lpszText != nullptr) return info.lpszText;
  return info.szText;
}

}  // namespace platform
