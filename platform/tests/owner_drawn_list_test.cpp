// Report lists with owner-drawn fixed rows: the row height their parent
// gives, a WM_DRAWITEM per row when they paint, cells cut from the drawn
// row for the backends, keys told to the parent; and the small standard
// drawings such parents use.
#include <gmock/gmock.h>

#include <vector>

#include "platform/controls/control_view.h"
#include "platform/dialogs/dialog.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/system_drawing.h"
#include "platform/loop/message_loop.h"
#include "platform/window/owner_draw.h"
#include "platform/window/window.h"

namespace {

// One WM_DRAWITEM as the owner received it, kept in arrival order so a test can check which rows
// were painted, in what order, with what action, state and rectangle.
struct Drawn {
  UINT row;
  UINT action;
  UINT state;
  RECT rect;
};

// Answers the row height and paints each row in a colour of its own.
class Owner : public CWnd {
 public:
  // Creates a visible 300 by 200 dialog-class popup and subclasses it, so measure, draw and notify
  // messages from the lists made as its children reach WindowProc below.
  Owner() {
    HWND w = CreateWindowEx(0, WC_DIALOG, "owner", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200,
                            nullptr, nullptr, nullptr, nullptr);
    SubclassWindow(w);
  }
  // The handle is kept before unsubclassing and detaching, so the window can still be destroyed
  // once this object no longer holds it.
  ~Owner() override {
    HWND w = m_hWnd;
    UnsubclassWindow();
    Detach();
    ::DestroyWindow(w);
  }
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    if (message == WM_MEASUREITEM) {
      auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(lparam);
      EXPECT_EQ(mi->CtlType, ODT_LISTVIEW);
      // The height is read at each request, so a test that changes `height` sees the new value
      // only after the list asks again.
      mi->itemHeight = static_cast<UINT>(height);
      ++measured;
      return TRUE;
    }
    if (message == WM_DRAWITEM) {
      auto* di = reinterpret_cast<DRAWITEMSTRUCT*>(lparam);
      drawn.push_back({di->itemID, di->itemAction, di->itemState, di->rcItem});
      // The red level is 10 × (row + 1), so row 1 is RGB(20, 0, 0), which the first test reads
      // back as a pixel and as 0x140000 in a cell.
      HBRUSH brush = CreateSolidBrush(RGB(10 * (di->itemID + 1), 0, 0));
      FillRect(di->hDC, &di->rcItem, brush);
      DeleteObject(brush);
      // A mark from the row's left edge into its second column.
      const RECT mark{di->rcItem.left + 35, di->rcItem.top, di->rcItem.left + 45, di->rcItem.bottom};
      HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
      FillRect(di->hDC, &mark, blue);
      DeleteObject(blue);
      return TRUE;
    }
    // Key notifications are recorded and then passed on, like every other message, to the default
    // handling.
    if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lparam)->code == LVN_KEYDOWN)
      keys.push_back(reinterpret_cast<NMLVKEYDOWN*>(lparam)->wVKey);
    return CWnd::WindowProc(message, wparam, lparam);
  }
  // The first test expects the list to start with this height of 12.
  int height = 12;
  int measured = 0;
  std::vector<Drawn> drawn;
  std::vector<WORD> keys;
};

class OwnerDrawnListTest : public ::testing::Test {
 protected:
  // Gives a 120 by 100 report list, child 7 of the owner, with columns 30 and 40 wide (rows 70
  // wide) and three empty rows whose item data are 100 to 102; `style` is added to LVS_REPORT.
  HWND MakeList(DWORD style) {
    HWND list = CreateWindowEx(0, WC_LISTVIEW, "", WS_CHILD | WS_VISIBLE | LVS_REPORT | style, 0, 0,
                               120, 100, owner_.m_hWnd, reinterpret_cast<HMENU>(std::intptr_t{7}),
                               nullptr, nullptr);
    LVCOLUMN col{LVCF_WIDTH, 0, 30, nullptr, 0, 0};
    SendMessage(list, LVM_INSERTCOLUMN, 0, reinterpret_cast<LPARAM>(&col));
    col.cx = 40;
    SendMessage(list, LVM_INSERTCOLUMN, 1, reinterpret_cast<LPARAM>(&col));
    for (int i = 0; i < 3; ++i) {
      LVITEM item{};
      item.mask = LVIF_TEXT | LVIF_PARAM;
      item.iItem = i;
      item.pszText = const_cast<char*>("");
      item.lParam = 100 + i;
      SendMessage(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
    }
    return list;
  }
  Owner owner_;
};

TEST_F(OwnerDrawnListTest, RowsTakeTheOwnersHeightAndAreDrawnByIt) {
  HWND list = MakeList(LVS_OWNERDRAWFIXED);
  EXPECT_EQ(owner_.measured, 1) << "asked when the list was made";
  EXPECT_EQ(platform::ListViewOwnerRowHeight(list), 12);
  owner_.height = 15;
  WINDOWPOS pos{list, nullptr, 0, 0, 120, 100, SWP_NOMOVE | SWP_NOZORDER};
  SendMessage(list, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
  EXPECT_EQ(owner_.measured, 2) << "asked again when its position changes";
  // LVM_GETITEMRECT reads the kind of rectangle wanted from `left` and writes the result over the
  // whole struct.
  RECT row{LVIR_BOUNDS, 0, 0, 0};
  SendMessage(list, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&row));
  EXPECT_EQ(row.bottom - row.top, 15);

  LVITEM state{};
  state.state = state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessage(list, LVM_SETITEMSTATE, 2, reinterpret_cast<LPARAM>(&state));
  SendMessage(list, WM_PAINT, 0, 0);
  ASSERT_EQ(owner_.drawn.size(), 3u);
  for (UINT i = 0; i < 3; ++i) {
    EXPECT_EQ(owner_.drawn[i].row, i);
    EXPECT_EQ(owner_.drawn[i].action, ODA_DRAWENTIRE);
    // This expects a 20-pixel header above the first row, then 15 pixels per row.
    EXPECT_EQ(owner_.drawn[i].rect.top, 20 + 15 * static_cast<int>(i)) << "below the header";
    EXPECT_EQ(owner_.drawn[i].rect.right, 70) << "as wide as the columns";
  }
  EXPECT_EQ(owner_.drawn[2].state, ODS_SELECTED | ODS_FOCUS);
  EXPECT_EQ(owner_.drawn[0].state, 0u);
  HDC dc = GetDC(list);
  // (5, 38) lies in row 1 (35 to 49) and left of the mark, so it shows the row's own red.
  EXPECT_EQ(GetPixel(dc, 5, 20 + 15 + 3), RGB(20, 0, 0));
  ReleaseDC(list, dc);

  // The backends show a cell cut from the row as drawn: the second column
  // starts at 30, so the mark (35..45 of the row) lies at 5..15 of the cell.
  const platform::ImagePixels cell = platform::ListViewCellPicture(list, 1, 1, 40, 15);
  ASSERT_EQ(cell.width, 40);
  // The cell is 40 wide, so index x is column x of its top line; the mask drops the alpha byte.
  const auto pixel = [&](int x) { return cell.argb[static_cast<std::size_t>(x)] & 0xFFFFFF; };
  // Cell x 4 is row x 34, just left of the mark; cell x 15 is row x 45, where the mark's exclusive
  // right edge ends.
  EXPECT_EQ(pixel(4), 0x140000u);
  EXPECT_EQ(pixel(5), 0x0000FFu);
  EXPECT_EQ(pixel(14), 0x0000FFu);
  EXPECT_EQ(pixel(15), 0x140000u);
}

// Without LVS_OWNERDRAWFIXED the owner is never asked for a height nor to draw, yet key presses
// still reach it as LVN_KEYDOWN.
TEST_F(OwnerDrawnListTest, OtherListsAreNotOwnerDrawnAndKeysReachTheParent) {
  HWND list = MakeList(0);
  EXPECT_EQ(owner_.measured, 0);
  EXPECT_EQ(platform::ListViewOwnerRowHeight(list), 0);
  SendMessage(list, WM_PAINT, 0, 0);
  EXPECT_TRUE(owner_.drawn.empty());
  SendMessage(list, WM_KEYDOWN, VK_DELETE, 0);
  EXPECT_THAT(owner_.keys, ::testing::ElementsAre(VK_DELETE));
}

TEST(SystemDrawing, AFocusFrameDrawnTwiceLeavesNoTraceAndOnlyCheckBoxesAreDrawn) {
  HDC dc = CreateCompatibleDC(nullptr);
  BITMAPINFO info{};
  // A negative height makes the 8 by 6, 32-bit DIB top-down.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 8, -6, 1, 32, 0, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, bitmap);
  const RECT all{0, 0, 8, 6};
  HBRUSH grey = CreateSolidBrush(RGB(100, 100, 100));
  FillRect(dc, &all, grey);
  DeleteObject(grey);
  ASSERT_TRUE(DrawFocusRect(dc, &all));
  // The frame inverts alternate pixels, so grey 100 becomes 155 where x + y is even; a second call
  // inverts them back.
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(155, 155, 155)) << "x + y even: inverted";
  EXPECT_EQ(GetPixel(dc, 1, 0), RGB(100, 100, 100));
  EXPECT_EQ(GetPixel(dc, 3, 3), RGB(100, 100, 100)) << "inside untouched";
  DrawFocusRect(dc, &all);
  for (int x = 0; x < 8; ++x) EXPECT_EQ(GetPixel(dc, x, 0), RGB(100, 100, 100)) << x;

  RECT box{0, 0, 6, 6};
  // A type other than DFC_BUTTON is refused and leaves the grey untouched.
  EXPECT_FALSE(DrawFrameControl(dc, &box, 3, DFCS_BUTTONCHECK));
  EXPECT_EQ(GetPixel(dc, 3, 3), RGB(100, 100, 100));
  ASSERT_TRUE(DrawFrameControl(dc, &box, DFC_BUTTON, DFCS_BUTTONCHECK));
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(128, 128, 128));
  EXPECT_EQ(GetPixel(dc, 2, 3), RGB(255, 255, 255)) << "an empty box";
  int black = 0;
  // Checking the box adds black pixels inside its 1..4 interior; more than two are taken as a
  // tick.
  DrawFrameControl(dc, &box, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED);
  for (int y = 1; y < 5; ++y)
    for (int x = 1; x < 5; ++x) black += GetPixel(dc, x, y) == RGB(0, 0, 0);
  EXPECT_GT(black, 2) << "a tick";
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

}  // namespace
