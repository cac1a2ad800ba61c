#pragma once
// What a list view shows, for backends and drivers: texts asked of the parent
// for owner data and callback cells, colours after custom drawing.
#include <string>

#include "platform/controls/image_list.h"
#include "platform/window/window_backend.h"

namespace platform {
int ListViewRowCount(HWND list);
std::string ListViewCellText(HWND list, int row, int column);
CellColors ListViewCellColors(HWND list, int row, int column);
bool ListViewRowSelected(HWND list, int row);
// A cell its list draws itself (custom drawing that answers CDRF_SKIPDEFAULT
// for the sub-item): the cell drawn into a `width` x `height` picture, the
// cell's rectangle at the picture's origin. Empty when the list leaves the
// cell to the default drawing.
ImagePixels ListViewCellPicture(HWND list, int row, int column, int width, int height);
// Lists with owner-drawn fixed rows (LVS_OWNERDRAWFIXED, report view) have
// each cell cut from the row their parent drew with WM_DRAWITEM; their row
// height is the one the parent gave (0 for other lists).
int ListViewOwnerRowHeight(HWND list);
// The tool tip of a cell: TTN_NEEDTEXT sent to the list itself with the tool
// id row x 1000 + column + 1; empty when the list gives none.
std::string ListViewCellTooltip(HWND list, int row, int column);
}  // namespace platform
