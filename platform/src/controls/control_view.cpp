#include "platform/controls/control_view.h"

#include "control_state.h"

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

}  // namespace platform
