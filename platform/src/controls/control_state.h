#pragma once
// State records of the controls, shared by their procedures, the user-input
// rules and the backends' read-outs.
#include <set>
#include <string>
#include <vector>

#include "control_procs.h"
#include "platform/window/window_backend.h"
#include "platform/window/owner_draw.h"

namespace platform::detail {

struct ButtonState : ControlData {
  int check = BST_UNCHECKED;
  bool pushed = false;
  HANDLE image = nullptr;  // HBITMAP or HICON
  WPARAM image_type = IMAGE_BITMAP;
};

struct StaticState : ControlData {
  HANDLE image = nullptr;
  WPARAM image_type = IMAGE_BITMAP;
};

struct EditState : ControlData {
  int sel_start = 0;  // bytes of the UTF-8 text
  int sel_end = 0;
  int limit = 0;  // 0: no limit (characters)
  bool modified = false;
  char password_char = '\0';
  std::string undo_text;
  bool can_undo = false;
};

struct ListItem {
  std::string text;
  LPARAM data = 0;
  bool selected = false;  // list boxes with several selections
  int image = -1;         // combo boxes with images
  int selected_image = -1;
  int indent = 0;
};

struct ComboState : ControlData {
  std::vector<ListItem> items;
  int current = -1;
  int edit_limit = 0;
  bool dropped = false;
  HIMAGELIST images = nullptr;  // ComboBoxEx32
};

struct ListBoxState : ControlData {
  std::vector<ListItem> items;
  int current = -1;  // single selection; the caret for several
  int top = 0;
  int item_height = 16;
};

struct SliderState : ControlData {
  int min = 0, max = 100, pos = 0;
  int page = 20, line = 1, tic_freq = 1;
  std::vector<int> tics;
};

struct ProgressState : ControlData {
  int low = 0, high = 100, pos = 0, step = 10;
  COLORREF bar = CLR_DEFAULT;
};

struct IpState : ControlData {
  int fields[4] = {-1, -1, -1, -1};  // -1 blank
  int low[4] = {0, 0, 0, 0};
  int high[4] = {255, 255, 255, 255};
};

struct TabItem {
  std::string text;
  int image = -1;
  LPARAM data = 0;
};

struct TabState : ControlData {
  std::vector<TabItem> items;
  int current = -1;
  HIMAGELIST images = nullptr;
};

struct TreeNode {
  HTREEITEM handle = nullptr;
  HTREEITEM parent = nullptr;
  std::vector<HTREEITEM> children;
  std::string text;
  int image = 0, selected_image = 0;
  LPARAM data = 0;
  UINT state = 0;
};

struct TreeState : ControlData {
  std::vector<std::unique_ptr<TreeNode>> nodes;  // owns every node
  std::vector<HTREEITEM> roots;
  HTREEITEM selected = nullptr;
  HIMAGELIST images = nullptr;
  std::uintptr_t next_handle = 1;
  TreeNode* Find(HTREEITEM item) const;
};

struct ListColumn {
  std::string text;
  int width = 60;
  int format = LVCFMT_LEFT;
  int sub_item = 0;
};

struct ListRow {
  std::vector<std::string> cells;  // cell 0 is the label; LPSTR_TEXTCALLBACK cells are asked for
  std::vector<bool> callback;
  int image = -1;
  LPARAM data = 0;
  UINT state = 0;
};

struct ListViewState : ControlData {
  std::vector<ListColumn> columns;
  std::vector<ListRow> rows;  // empty for owner-data lists
  int owner_count = 0;        // LVS_OWNERDATA: the item count
  std::set<int> owner_selected;
  int owner_focused = -1;
  int selection_mark = -1;
  int hot = -1;
  DWORD ex_style = 0;
  COLORREF text_color = 0x000000, text_bk = 0xFFFFFF, bk = 0xFFFFFF;
  HIMAGELIST normal = nullptr, small = nullptr, state_images = nullptr;
  HWND header = nullptr;
  HWND edit = nullptr;  // the open label edit
  int edit_item = -1;
  int row_height = 17;
};

struct HeaderState : ControlData {};

// Characters (not bytes) of UTF-8 text, and the bytes of its first `count` characters.
int CharacterCount(const std::string& text);
std::size_t BytesOfCharacters(const std::string& text, int count);

// List views: the shared rules of their procedure, the user input and the backends.
bool IsOwnerData(HWND list);
int ListCount(HWND list);
// The cell text as shown: stored text, or what LVN_GETDISPINFO answers.
std::string ListCellText(HWND list, int row, int column);
UINT ListItemState(HWND list, int row, UINT mask);
void SetListItemState(HWND list, int row, UINT state, UINT mask);

}  // namespace platform::detail

namespace platform::detail {
// The colours a cell is drawn in, after the parent's custom-draw answers.
CellColors ListCellColors(HWND list, int row, int column);
// Ends the open label edit (LVN_ENDLABELEDIT; the label changes when the
// parent accepts a committed text).
void EndLabelEdit(HWND list, bool commit);
// Selects a tree item with its notifications; false when the parent refused.
bool SelectTreeNode(HWND tree, HTREEITEM item, UINT action);
// Owner-drawn fixed rows of a report list: the row height asked of the
// parent (WM_MEASUREITEM), and one row drawn by the parent (WM_DRAWITEM)
// into `dc` at `r`; false when the list does not draw its rows that way.
bool IsOwnerDrawnReport(HWND list);
void MeasureOwnerRows(HWND list);
bool DrawOwnerRow(HWND list, HDC dc, int row, const RECT& r, UINT action);
int ListRowHeight(HWND list);
int ListColumnLeft(HWND list, int column);
}  // namespace platform::detail
