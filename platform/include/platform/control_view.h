#pragma once
// What a list view shows, for backends and drivers: texts asked of the parent
// for owner data and callback cells, colours after custom drawing.
#include <string>

#include "platform/window/window_backend.h"

namespace platform {
int ListViewRowCount(HWND list);
std::string ListViewCellText(HWND list, int row, int column);
CellColors ListViewCellColors(HWND list, int row, int column);
bool ListViewRowSelected(HWND list, int row);
}  // namespace platform
