// The editable list under a parent that records what it hears and answers
// the cell descriptors from a small table.
#include <gmock/gmock.h>

#include <map>
#include <vector>

#include "platform/controls/control_view.h"
#include "platform/controls/user_input.h"
#include "platform/dialogs/dialog.h"
#include "platform/loop/message_loop.h"
#include "platform/window/window.h"
#include "widgets/editlist/edit_list_ctrl.h"

namespace {

using ::testing::ElementsAre;

// The parent: cells "r<row>c<column>" (editable), per-cell extras, and a log.
class RecordingParent : public CWnd {
 public:
  RecordingParent() {
    // The parent is a visible popup of the dialog class; subclassing it routes its messages
    // through WindowProc below, so the list's notifications land in the log.
    HWND w = CreateWindowEx(0, WC_DIALOG, "parent", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300,
                            nullptr, nullptr, nullptr, nullptr);
    SubclassWindow(w);
  }
  ~RecordingParent() override {
    // The handle is kept in w because Detach leaves the object without one, and the window still
    // has to be destroyed after the original procedure is put back.
    HWND w = m_hWnd;
    UnsubclassWindow();
    Detach();
    ::DestroyWindow(w);
  }
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    switch (message) {
      case kMsgCellInfo: {
        auto* info = reinterpret_cast<CListCellInfo*>(lparam);
        // Every cell's text is built from its position, so row 2, column 1 reads "r2c1"; tests
        // compare against these names.
        info->m_text = "r" + std::to_string(info->GetItem()) + "c" + std::to_string(info->GetSubItem());
        // Every cell starts editable; the extras run after this, so a test can turn editing off
        // (as the read-only case does) or add a check box, a progress bar or a tooltip.
        info->m_editable = 1;
        if (auto it = extras.find({info->GetItem(), info->GetSubItem()}); it != extras.end())
          it->second(*info);
        return 0;
      }
      case kMsgFocusColumn: {
        auto* change = reinterpret_cast<FocusColumnChange*>(lparam);
        log.push_back("focus " + std::to_string(change->oldColumn) + ">" +
                      std::to_string(change->newColumn));
        // The parent's answer travels back in the structure, not in the return value; with
        // allow_focus false the move is logged but refused.
        change->allow = allow_focus ? 1 : 0;
        return 0;
      }
      case kMsgCellClick: {
        auto* click = reinterpret_cast<CellClick*>(lparam);
        log.push_back("click " + std::to_string(click->item) + "," + std::to_string(click->subItem));
        return 0;
      }
      case kMsgHeaderRClick:
        log.push_back("header " + std::to_string(reinterpret_cast<HeaderClick*>(lparam)->column));
        return 0;
      case kMsgEditFocusLost:
        log.push_back("focus lost");
        return 0;
      case WM_COMMAND:
        // Only the dialog's OK and Cancel commands are logged, as "command 1" and "command 2";
        // other commands go on to the base procedure.
        if (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL) {
          log.push_back("command " + std::to_string(LOWORD(wparam)));
          return 0;
        }
        break;
      case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lparam);
        if (header->code == LVN_ENDLABELEDIT) {
          auto* end = reinterpret_cast<NMLVDISPINFO*>(lparam);
          log.push_back(std::string("end ") + std::to_string(end->item.iItem) + "," +
                        std::to_string(end->item.iSubItem) + " " +
                        (end->item.pszText ? end->item.pszText : "(null)"));
          return 0;
        }
        if (header->code == LVN_BEGINLABELEDIT) {
          log.push_back("begin");
          // A nonzero answer to the begin notification refuses the edit, so "begin" is logged even
          // for a refused cell.
          return refuse_edit ? 1 : 0;
        }
        break;
      }
      default:
        break;
    }
    return CWnd::WindowProc(message, wparam, lparam);
  }

  // Per-cell hooks keyed by (row, column), applied after the default text and editable flag.
  std::map<std::pair<int, int>, std::function<void(CListCellInfo&)>> extras;
  std::vector<std::string> log;
  bool allow_focus = true;
  bool refuse_edit = false;
};

class EditListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The list is an owner-data report view with control id 77, so it stores no texts and asks the
    // parent for each cell through the cell-info message.
    HWND list = CreateWindowEx(0, WC_LISTVIEW, "",
                               WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS,
                               0, 0, 300, 200, parent_.m_hWnd,
                               reinterpret_cast<HMENU>(std::intptr_t{77}), nullptr, nullptr);
    list_.SubclassWindow(list);
    list_.SetExtendedStyle(LVS_EX_FULLROWSELECT);
    list_.InsertColumn(0, "A", LVCFMT_LEFT, 80);
    list_.InsertColumn(1, "B", LVCFMT_CENTER, 80);
    // Column C is only 4 pixels wide, which is what makes it too narrow to edit.
    list_.InsertColumn(2, "C", LVCFMT_LEFT, 4);
    // Five rows, 0 to 4; row 9 in the refusal test lies outside them.
    list_.SetItemCount(5);
  }
  void TearDown() override {
    // The list goes first; the parent is destroyed afterwards, by its own destructor, when the
    // fixture is torn down.
    list_.DestroyWindow();
    // Messages still queued for these windows are discarded before the next fixture builds new
    // ones.
    platform::ClearMessageQueue();
  }
  // parent_ is declared before list_, so it is constructed first (SetUp needs its handle) and
  // destroyed after the list.
  RecordingParent parent_;
  CEditListCtrl list_;
};

TEST_F(EditListTest, CellTextsComeFromTheParent) {
  EXPECT_EQ(platform::ListViewCellText(list_.m_hWnd, 2, 1), "r2c1");
  EXPECT_EQ(list_.GetCellInfo(3, 0)->m_textFormat, 0x8024u);
  // Column B was inserted centred and column A left-aligned; the two formats differ only in the
  // lowest bit.
  EXPECT_EQ(list_.GetCellInfo(3, 1)->m_textFormat, 0x8025u);  // a centred column
}

TEST_F(EditListTest, ADoubleClickEditsTheTextButNotTheCheckBox) {
  parent_.extras[{1, 0}] = [](CListCellInfo& c) { c.m_hasCheckBox = 1; };
  const auto parts = list_.CellGeometry(1, 0);
  // The middle of the check-box rectangle: a left click and then a double click there must not
  // open an editor.
  const POINT on_box{(parts.check.left + parts.check.right) / 2, (parts.check.top + parts.check.bottom) / 2};
  platform::user::ClickListAt(list_.m_hWnd, on_box, platform::user::Press::kLeft);
  platform::user::ClickListAt(list_.m_hWnd, on_box, platform::user::Press::kDouble);
  EXPECT_EQ(list_.CurrentEdit(), nullptr);
  // Ten pixels into the text part of the same cell, where a double click does open the editor,
  // filled with the cell's text.
  const POINT on_text{parts.text.left + 10, (parts.text.top + parts.text.bottom) / 2};
  platform::user::ClickListAt(list_.m_hWnd, on_text, platform::user::Press::kDouble);
  ASSERT_NE(list_.CurrentEdit(), nullptr);
  EXPECT_EQ(platform::WindowText(list_.CurrentEdit()->m_hWnd), "r1c0");
}

TEST_F(EditListTest, EscEndsTheEditWithANullTextAndKey27) {
  CListCellEdit* edit = list_.EditCell(2, 1);
  ASSERT_NE(edit, nullptr);
  edit->SendMessage(WM_KEYDOWN, VK_ESCAPE);
  EXPECT_EQ(list_.CurrentEdit(), nullptr);
  // 27 is the Escape key's code; Enter gives 13 and an ending by focus loss gives 0.
  EXPECT_EQ(list_.GetLastEditKey(), 27);
  EXPECT_THAT(parent_.log, ElementsAre("begin", "end 2,1 (null)"));
}

TEST_F(EditListTest, EnterCommitsTheTypedText) {
  CListCellEdit* edit = list_.EditCell(0, 0);
  ASSERT_NE(edit, nullptr);
  platform::user::TypeText(edit->m_hWnd, "12.5");
  edit->SendMessage(WM_KEYDOWN, VK_RETURN);
  EXPECT_EQ(list_.GetLastEditKey(), 13);
  EXPECT_THAT(parent_.log, ElementsAre("begin", "end 0,0 12.5"));
}

// Enter and Esc pressed in a dialog while a cell is edited end the edit;
// the dialog's default and cancel buttons hear them only when the focus
// asks for no keys of its own.
TEST_F(EditListTest, EnterAndEscInADialogEndTheCellEditNotTheDialog) {
  CListCellEdit* edit = list_.EditCell(0, 0);
  ASSERT_NE(edit, nullptr);
  platform::user::TypeText(edit->m_hWnd, "12.5");
  // Enter goes to the dialog while the cell editor has the focus; it ends the edit instead of
  // reaching the dialog's default button.
  platform::user::PressEnter(parent_.m_hWnd);
  EXPECT_EQ(list_.CurrentEdit(), nullptr);
  EXPECT_EQ(list_.GetLastEditKey(), 13);
  ASSERT_NE(list_.EditCell(1, 1), nullptr);
  platform::user::PressEscape(parent_.m_hWnd);
  EXPECT_EQ(list_.CurrentEdit(), nullptr);
  EXPECT_EQ(list_.GetLastEditKey(), 27);
  // With the focus on the dialog itself, Enter and Esc reach the OK and Cancel buttons and appear
  // in the log as commands 1 and 2.
  SetFocus(parent_.m_hWnd);
  platform::user::PressEnter(parent_.m_hWnd);
  platform::user::PressEscape(parent_.m_hWnd);
  EXPECT_THAT(parent_.log, ElementsAre("begin", "end 0,0 12.5", "begin", "end 1,1 (null)",
                                       "command 1", "command 2"));
}

TEST_F(EditListTest, FocusLossWithoutEndingTellsTheParentAndKeepsTheEdit) {
  list_.SetEndEditOnFocusLoss(false);
  ASSERT_NE(list_.EditCell(1, 1), nullptr);
  SetFocus(parent_.m_hWnd);
  EXPECT_NE(list_.CurrentEdit(), nullptr);
  EXPECT_THAT(parent_.log, ElementsAre("begin", "focus lost"));
  // Turns ending on focus loss back on and closes the edit, so the test ends with no editor open.
  list_.SetEndEditOnFocusLoss(true);
  list_.EndOpenEdit();
}

TEST_F(EditListTest, FocusLossEndsTheEditByDefault) {
  ASSERT_NE(list_.EditCell(1, 1), nullptr);
  SetFocus(parent_.m_hWnd);
  EXPECT_EQ(list_.CurrentEdit(), nullptr);
  // Neither Enter nor Esc ended this edit, so the last key is 0, and the cell's unchanged text
  // "r1c1" is committed.
  EXPECT_EQ(list_.GetLastEditKey(), 0);
  EXPECT_THAT(parent_.log, ElementsAre("begin", "end 1,1 r1c1"));
}

TEST_F(EditListTest, ANarrowOrReadOnlyOrRefusedCellIsNotEdited) {
  EXPECT_EQ(list_.EditCell(0, 2), nullptr);  // 4 pixels wide
  parent_.extras[{0, 1}] = [](CListCellInfo& c) { c.m_editable = 0; };
  EXPECT_EQ(list_.EditCell(0, 1), nullptr);
  EXPECT_EQ(list_.EditCell(9, 0), nullptr);  // no such row
  parent_.refuse_edit = true;
  EXPECT_EQ(list_.EditCell(0, 0), nullptr);
  // Only the refused cell reaches the parent's begin notification; the narrow, read-only and
  // missing cells are turned down before the parent is asked.
  EXPECT_THAT(parent_.log, ElementsAre("begin"));
}

TEST_F(EditListTest, TheParentMayRefuseAFocusColumn) {
  list_.SendMessage(WM_KEYDOWN, VK_RIGHT);
  EXPECT_EQ(list_.GetFocusColumn(), 1);
  parent_.allow_focus = false;
  // The parent is asked about the move 1>2, refuses it, and the focus column stays at 1.
  list_.SendMessage(WM_KEYDOWN, VK_RIGHT);
  EXPECT_EQ(list_.GetFocusColumn(), 1);
  EXPECT_THAT(parent_.log, ElementsAre("focus 0>1", "focus 1>2"));
}

TEST_F(EditListTest, EnterAndF2EditTheFocusCell) {
  // Row 3 becomes the selected, focused row, so F2 edits the cell at row 3 and the focus column.
  list_.SetItemState(3, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  list_.SetFocusColumn(1);
  list_.SendMessage(WM_KEYDOWN, VK_F2);
  ASSERT_NE(list_.CurrentEdit(), nullptr);
  EXPECT_EQ(list_.CurrentEdit()->Item(), 3);
  EXPECT_EQ(list_.CurrentEdit()->SubItem(), 1);
  list_.CurrentEdit()->SendMessage(WM_KEYDOWN, VK_ESCAPE);
  list_.SetEditOnEnter(false);
  // With editing on Enter turned off, Enter leaves the list without an editor.
  list_.SendMessage(WM_KEYDOWN, VK_RETURN);
  EXPECT_EQ(list_.CurrentEdit(), nullptr);
}

TEST_F(EditListTest, TheWheelCommitsAnOpenEdit) {
  CListCellEdit* edit = list_.EditCell(4, 0);
  ASSERT_NE(edit, nullptr);
  platform::user::TypeText(edit->m_hWnd, "wheel");
  // The wheel delta of 120 sits in the high word of wparam, as WM_MOUSEWHEEL expects; turning the
  // wheel commits the typed text.
  list_.SendMessage(WM_MOUSEWHEEL, 120 << 16);
  EXPECT_EQ(list_.CurrentEdit(), nullptr);
  EXPECT_THAT(parent_.log, ElementsAre("begin", "end 4,0 wheel"));
}

TEST_F(EditListTest, AClickMovesTheFocusColumnAndTellsTheParent) {
  platform::user::ClickListCell(list_.m_hWnd, 2, 1, platform::user::Press::kLeft);
  EXPECT_EQ(list_.GetFocusColumn(), 1);
  // The focus-column change is reported before the click itself.
  EXPECT_THAT(parent_.log, ElementsAre("focus 0>1", "click 2,1"));
}

TEST_F(EditListTest, AProgressValueAboveItsMaximumFillsTheWholeBar) {
  parent_.extras[{0, 1}] = [](CListCellInfo& c) {
    c.m_text.clear();
    c.m_progressMax = 10;
    c.m_progressValue = 25;
    c.m_progressColour = RGB(255, 0, 0);
  };
  // The picture is 80 by 17 pixels, matching column B's width, so pixel (x, y) is at y*80 + x.
  const platform::ImagePixels cell = platform::ListViewCellPicture(list_.m_hWnd, 0, 1, 80, 17);
  ASSERT_EQ(cell.width, 80);
  const auto parts = list_.PartsOf(RECT{0, 0, 80, 17}, *list_.GetCellInfo(0, 1));
  const int y = (parts.progress.top + parts.progress.bottom) / 2;
  for (int x = parts.progress.left; x < parts.progress.right; ++x)
    EXPECT_EQ(cell.argb[static_cast<std::size_t>(y * 80 + x)] & 0xFFFFFF, 0xFF0000u) << x;
}

TEST_F(EditListTest, AHalfFullBarFillsHalfItsWidth) {
  parent_.extras[{0, 1}] = [](CListCellInfo& c) {
    c.m_text.clear();
    c.m_progressMax = 100;
    c.m_progressValue = 50;
    c.m_progressColour = RGB(0, 0, 255);
  };
  const platform::ImagePixels cell = platform::ListViewCellPicture(list_.m_hWnd, 0, 1, 80, 17);
  const auto parts = list_.PartsOf(RECT{0, 0, 80, 17}, *list_.GetCellInfo(0, 1));
  const int y = (parts.progress.top + parts.progress.bottom) / 2;
  int blue = 0;
  // Counts the pure blue pixels across the whole row; with 50 of 100 they must be half the bar's
  // width, so a 60-pixel bar expects 30 (integer division).
  for (int x = 0; x < 80; ++x) blue += (cell.argb[static_cast<std::size_t>(y * 80 + x)] & 0xFFFFFF) == 0x0000FFu;
  EXPECT_EQ(blue, (parts.progress.right - parts.progress.left) / 2);
}

TEST_F(EditListTest, ATooltipShowsOnlyOnItsCellAndIsCutAtACharacter) {
  std::string long_tip;
  // A hundred copies of a character that takes three bytes in UTF-8, so 300 bytes in all.
  for (int i = 0; i < 100; ++i) long_tip += "汉";
  parent_.extras[{1, 1}] = [&long_tip](CListCellInfo& c) { c.m_tooltip = long_tip; };
  // Tooltips appear only on the cell given one: both the neighbour in the same row and the cell in
  // the same column stay empty.
  EXPECT_EQ(platform::ListViewCellTooltip(list_.m_hWnd, 1, 0), "");
  EXPECT_EQ(platform::ListViewCellTooltip(list_.m_hWnd, 2, 1), "");
  const std::string shown = platform::ListViewCellTooltip(list_.m_hWnd, 1, 1);
  EXPECT_EQ(shown.size(), 78u);  // 26 whole characters of 3 bytes fit 79 bytes
  // CutTooltip keeps the first 80 characters, 240 bytes; a short text passes through unchanged.
  EXPECT_EQ(CutTooltip(long_tip), long_tip.substr(0, 80 * 3));
  EXPECT_EQ(CutTooltip("abc"), "abc");
  const auto parts = list_.CellGeometry(1, 1);
  // The expected tool id, 1002, is built from the hit cell (1, 1).
  EXPECT_EQ(list_.ToolHitTest(POINT{parts.text.left + 3, parts.text.top + 3}), 1 * 1000 + 1 + 1);
}

TEST_F(EditListTest, TypeAheadSearchesTheFocusColumnAndWrapsOnce) {
  parent_.extras[{1, 0}] = [](CListCellInfo& c) { c.m_text = "Apple"; };
  parent_.extras[{3, 0}] = [](CListCellInfo& c) { c.m_text = "apricot"; };
  // Searching from row 2, "AP" matches row 3's "apricot" regardless of letter case.
  EXPECT_EQ(list_.FindTypeAhead(2, "AP"), 3);
  // From row 4 the search wraps round to row 1's "Apple"; a prefix found nowhere gives -1.
  EXPECT_EQ(list_.FindTypeAhead(4, "app"), 1);
  EXPECT_EQ(list_.FindTypeAhead(0, "zz"), -1);
  LVFINDINFO find{};
  find.flags = LVFI_PARTIAL;
  find.psz = "apr";
  EXPECT_EQ(list_.FindItem(&find, -1), 3);
  // After the type-ahead column is set to -2, the same search that found row 1 finds nothing.
  list_.SetTypeAheadColumn(-2);
  EXPECT_EQ(list_.FindTypeAhead(0, "app"), -1);
}

TEST_F(EditListTest, ARightClickOnTheHeaderNamesTheColumn) {
  CHeaderCtrl* header = list_.GetHeaderCtrl();
  ASSERT_NE(header, nullptr);
  header->SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(100, 5));
  // Columns A and B span x 0 to 160 and C ends at 164, so x=100 lies in column 1 and x=290 lies
  // past every column, reported as -1.
  header->SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(290, 5));
  EXPECT_THAT(parent_.log, ElementsAre("header 1", "header -1"));
}

TEST_F(EditListTest, AnEmptyListDrawsItsText) {
  list_.SetItemCount(0);
  list_.SetEmptyText("nothing here");
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = 300;
  // A negative height makes the section top-down, so row y starts at y*300 in the pixel array.
  info.bmiHeader.biHeight = -200;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT all{0, 0, 300, 200};
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  FillRect(dc, &all, white);
  list_.DrawEmptyText(dc);
  int dark = 0;
  const auto* px = static_cast<const std::uint32_t*>(bits);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 300; ++x) dark += (px[y * 300 + x] & 0xFF) < 128 ? 1 : 0;
  EXPECT_GT(dark, 0);
  // The old object is selected back before the section is deleted, since a bitmap still selected
  // into a DC cannot be deleted.
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(bitmap);
  DeleteObject(white);
}

}  // namespace
