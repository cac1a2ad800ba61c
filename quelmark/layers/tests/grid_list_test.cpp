// The grid on a headless parent: column widths from percentages, rows and
// their records, the colour codes, the check box's hit test, and the pixels
// of a row in each of its paint states (expected rows written out below,
// one character per pixel).
#include <gmock/gmock.h>

#include <map>
#include <string>
#include <vector>

#include "cadcore/kernel/object.h"
#include "layers/grid/grid_list_ctrl.h"
#include "platform/base/scoped_value.h"
#include "platform/controls/user_input.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/surface_dump.h"
#include "platform/gdi/system_drawing.h"
#include "platform/loop/message_loop.h"
#include "platform/window/window.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// The list view is created with this control id, and PaintRow's DRAWITEMSTRUCT carries the same
// id.
constexpr int kGridId = 1038;

// A dialog-class parent that reflects the grid's owner-draw messages, as
// every dialog of the program does.
class Parent : public CWnd {
 public:
  // A visible 400 by 300 popup of the dialog window class, wrapped by this CWnd so the grid can be
  // created as its child.
  Parent() {
    HWND w = CreateWindowEx(0, WC_DIALOG, "parent", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300,
                            nullptr, nullptr, nullptr, nullptr);
    SubclassWindow(w);
  }
  // The handle is saved, the CWnd unsubclassed and detached from it, and only then is the window
  // destroyed.
  ~Parent() override {
    HWND w = m_hWnd;
    UnsubclassWindow();
    Detach();
    ::DestroyWindow(w);
  }
};

class GridTest : public ::testing::Test {
 protected:
  // Clearing the queue before and after each test keeps messages posted in one test from reaching
  // the next; TearDown destroys the grid's window before freeing its object.
  void SetUp() override { platform::ClearMessageQueue(); }
  void TearDown() override {
    if (grid_ != nullptr && grid_->m_hWnd != nullptr) grid_->DestroyWindow();
    grid_.reset();
    platform::ClearMessageQueue();
  }
  // A report-mode, owner-drawn, single-selection list view under the parent, wrapped by a fresh
  // grid of `columns` columns. The default width of 301 leaves 300 pixels for the percents, so 20
  // percent gives 60.
  CGridListCtrl& Make(int columns, int width = 301, DWORD extra = LVS_SHOWSELALWAYS) {
    grid_ = std::make_unique<CGridListCtrl>(columns);
    HWND list = CreateWindowEx(0, WC_LISTVIEW, "",
                               WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED |
                                   LVS_SINGLESEL | extra,
                               0, 0, width, 200, parent_.m_hWnd,
                               reinterpret_cast<HMENU>(static_cast<std::intptr_t>(kGridId)),
                               nullptr, nullptr);
    grid_->SubclassWindow(list);
    return *grid_;
  }
  std::vector<std::string> Titles(int n, const std::string& stem = "c") {
    std::vector<std::string> t;
    for (int i = 0; i < n; ++i) t.push_back(stem + std::to_string(i));
    return t;
  }
  // Reads the widths through the header, so a grid with no columns gives an empty list.
  std::vector<int> Widths() {
    std::vector<int> w;
    for (int c = 0; c < grid_->GetHeaderCtrl()->GetItemCount(); ++c)
      w.push_back(grid_->GetColumnWidth(c));
    return w;
  }

  Parent parent_;
  std::unique_ptr<CGridListCtrl> grid_;
};

TEST_F(GridTest, ColumnsTakeTheirPercentOfTheWidthLessOnePixel) {
  CGridListCtrl& g = Make(5);
  const std::vector<BYTE> uneven{20, 20, 20, 20, 19};
  const std::vector<BYTE> four{25, 25, 25, 25};
  const std::vector<std::string> titles = Titles(5);
  const std::vector<std::string> six = Titles(6);
  struct Refusal {
    const std::vector<std::string>* titles;
    const std::vector<BYTE>* percents;
    int code;
  };
  // Each case breaks one rule: a null titles or percents pointer gives 1, six titles for a
  // five-column grid give 2, four percents for five titles give 3, and percents summing to 99 give
  // 4.
  for (const Refusal& r : {Refusal{nullptr, &uneven, 1}, Refusal{&titles, nullptr, 1},
                           Refusal{&six, &uneven, 2}, Refusal{&titles, &four, 3},
                           Refusal{&titles, &uneven, 4}})
    EXPECT_EQ(g.SetColumns(r.titles, r.percents), r.code);
  EXPECT_TRUE(Widths().empty()) << "a refusal adds no column";
  EXPECT_FALSE(g.ColumnsSet());

  const std::vector<BYTE> percents{20, 20, 23, 22, 15};
  EXPECT_EQ(g.SetColumns(&titles, &percents), 0);
  // 300 pixels times 20, 20, 23, 22 and 15 percent.
  EXPECT_THAT(Widths(), ElementsAre(60, 60, 69, 66, 45));
  EXPECT_TRUE(g.ColumnsSet());

  CGridListCtrl none(0);
  const std::vector<std::string> no_titles;
  const std::vector<BYTE> no_percents;
  // A zero-column grid with empty lists gets code 4, the same as the uneven sum.
  EXPECT_EQ(none.SetColumns(&no_titles, &no_percents), 4);
}

// Once a paint has set the grid up, a second SetColumns renames the five columns, adds none, and
// puts every width back to its percent share, undoing the 50 given to column 4.
TEST_F(GridTest, ColumnsAreRenamedNotAddedOnceARowWasPainted) {
  CGridListCtrl& g = Make(5);
  const std::vector<BYTE> percents{20, 20, 23, 22, 15};
  const std::vector<std::string> first = Titles(5, "a"), second = Titles(5, "b");
  ASSERT_EQ(g.SetColumns(&first, &percents), 0);
  ASSERT_EQ(g.InsertRow({"1", "2", "3", "4", "5"}), 0);
  EXPECT_FALSE(g.IsSetUp());
  g.SendMessage(WM_PAINT);
  EXPECT_TRUE(g.IsSetUp()) << "painting a row sets the grid up";
  g.SetColumnWidth(4, 50);
  ASSERT_EQ(g.SetColumns(&second, &percents), 0);
  ASSERT_EQ(g.GetHeaderCtrl()->GetItemCount(), 5);
  EXPECT_THAT(Widths(), ElementsAre(60, 60, 69, 66, 45));
  char text[16] = {};
  LVCOLUMN col{LVCF_TEXT, 0, 0, text, sizeof(text), 0};
  g.GetColumn(3, &col);
  EXPECT_STREQ(text, "b3");
}

// A column widens to its widest text as the rows' device context measures
// it; one wide enough already, or a column past the last, stays as it is.
TEST_F(GridTest, AColumnWidensToItsWidestTextAndNeverNarrows) {
  CGridListCtrl& g = Make(5);
  const std::vector<BYTE> percents{20, 20, 23, 22, 15};
  const std::vector<std::string> titles = Titles(5);
  ASSERT_EQ(g.SetColumns(&titles, &percents), 0);
  const std::string wide = "Cut after Engraving";
  ASSERT_EQ(g.InsertRow({"", "Cut", "1", "2", ""}), 0);
  ASSERT_EQ(g.InsertRow({"", wide, "1", "2", ""}), 1);
  HDC dc = CreateCompatibleDC(nullptr);
  SIZE size{};
  ASSERT_TRUE(GetTextExtentPoint32(dc, wide.c_str(), static_cast<int>(wide.size()), &size));
  DeleteDC(dc);
  ASSERT_GT(size.cx, 60) << "the text is wider than the column's share";
  // The expected width is the text's extent on a fresh memory DC with its default font, plus six
  // pixels.
  EXPECT_EQ(g.FitColumnToTexts(1), size.cx + 6);
  EXPECT_THAT(Widths(), ElementsAre(60, size.cx + 6, 69, 66, 45));
  // A column already wide enough returns its own width, and column 5 of five returns 0 without
  // changing any width.
  EXPECT_EQ(g.FitColumnToTexts(2), 69) << "\"1\" fits already";
  EXPECT_EQ(g.FitColumnToTexts(5), 0);
  EXPECT_THAT(Widths(), ElementsAre(60, size.cx + 6, 69, 66, 45));
}

TEST_F(GridTest, RowsCarryARecordThatGoesWithTheRow) {
  CGridListCtrl& g = Make(3);
  const std::vector<BYTE> percents{40, 30, 30};
  const std::vector<std::string> titles = Titles(3);
  ASSERT_EQ(g.SetColumns(&titles, &percents), 0);
  // DeleteAllRows returns 1 at once on an empty grid.
  EXPECT_EQ(g.DeleteAllRows(), 1) << "an empty grid is done at once";
  // A row with fewer cells than columns is refused with -1 and nothing is inserted.
  EXPECT_EQ(g.InsertRow({"a", "b"}), -1);
  EXPECT_EQ(g.GetItemCount(), 0);
  EXPECT_EQ(g.InsertRow({"x", "y", "z"}), 0);
  // Position 0 puts the new row on top, so "x y z" becomes row 1; position 99 then appends as row
  // 2.
  EXPECT_EQ(g.InsertRow({"p", "q", "r"}, 0), 0);
  EXPECT_EQ(g.InsertRow({"m", "n", "o"}, 99), 2) << "past the end appends";
  EXPECT_EQ(g.GetItemText(1, 2), "z");
  CGridRowData* row = g.GetRowData(1);
  ASSERT_NE(row, nullptr);
  // A new row's cells start with back code 0, the window colour, and text code 1.
  EXPECT_THAT(row->m_backCodes, ElementsAre(0, 0, 0));
  EXPECT_THAT(row->m_textCodes, ElementsAre(1, 1, 1));
  // SetCellColor gives 1 when the row and cell exist, 0 otherwise.
  EXPECT_EQ(g.SetCellColor(9, 1, 2), 1);
  EXPECT_EQ(row->m_backCodes[2], 9);
  EXPECT_EQ(g.SetCellColor(9, 1, 3), 0) << "no fourth cell";
  EXPECT_EQ(g.SetCellColor(9, 7, 0), 0) << "no eighth row";
  // Check states follow their rows, however many rows there are.
  for (int i = 0; i < 50; ++i) g.InsertRow({"", "", ""});
  // With 53 rows, row 52 is the last; SetRowCheck returns 0 and the state reads back as 1.
  EXPECT_EQ(g.SetRowCheck(52, 1), 0);
  EXPECT_EQ(g.GetRowCheck(52), 1);
  EXPECT_EQ(g.SetRowCheck(1, 1), 0);
  // Deleting row 0 moves row 1, checked just before, up to row 0 with its state.
  EXPECT_EQ(g.DeleteRow(0), 1);
  EXPECT_EQ(g.GetRowCheck(0), 1) << "the checked row moved up with its state";
  EXPECT_EQ(g.DeleteRow(500), 0);
  // A row someone else inserted has no record, whatever its item value.
  const int foreign = g.InsertItem(0, "foreign");
  g.SetItemData(foreign, 0x1234);
  EXPECT_EQ(g.GetRowData(foreign), nullptr);
  EXPECT_EQ(g.SetCellColor(6, foreign, 0), 0);
  g.DeleteAllRows();
  EXPECT_EQ(g.GetItemCount(), 0);
}

// ScopedValue points the layer colour table at the local array for this test. Code 6 reads entry 0
// and code 51 entry 45; the top byte is dropped, so 0x7F0000FF gives red RGB(255, 0, 0) and
// 0x0100FF00 gives green. Codes 0, 2 and 5 give system colours.
TEST_F(GridTest, CodesFromSixAreTheLayerColoursWithoutTheirTopByte) {
  long colours[kColorTableSize] = {};
  colours[0] = 0x7F0000FF;
  colours[45] = 0x0100FF00;
  platform::ScopedValue<long*> table(m_lIcolor_List, colours);
  EXPECT_EQ(GridColorFromCode(6), RGB(255, 0, 0));
  EXPECT_EQ(GridColorFromCode(51), RGB(0, 255, 0));
  EXPECT_EQ(GridColorFromCode(0), GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(GridColorFromCode(2), GetSysColor(COLOR_ACTIVECAPTION));
  EXPECT_EQ(GridColorFromCode(5), GetSysColor(COLOR_INACTIVECAPTIONTEXT));
}

// Three 4-pixel columns, rows 4 pixels high, cell 0 in layer colour 'L'.
class RowPaintTest : public GridTest {
 protected:
  // Pixels still holding this colour after DrawItem read as 'P': the paint left them untouched.
  static constexpr COLORREF kBefore = RGB(1, 2, 3);  // what the DC held before
  void SetUp() override {
    GridTest::SetUp();
    // A 13-pixel-wide list gives percent widths 4, 3 and 3 from 12 pixels; columns 1 and 2 are
    // then widened to 4 so the row spans 12 pixels. Code 6 on cell 0 reads table entry 0, which
    // PaintRow sets to RGB(200, 0, 0), the 'L'.
    CGridListCtrl& g = Make(3, 13);
    const std::vector<BYTE> percents{34, 33, 33};
    const std::vector<std::string> titles = Titles(3);
    ASSERT_EQ(g.SetColumns(&titles, &percents), 0);
    ASSERT_THAT(Widths(), ElementsAre(4, 3, 3));
    g.SetColumnWidth(1, 4);
    g.SetColumnWidth(2, 4);
    g.SetRowHeight(4);
    g.InsertRow({"", "", ""});
    g.SetCellColor(6, 0, 0);
  }
  std::vector<std::string> PaintRow(UINT action) {
    long colours[kColorTableSize] = {static_cast<long>(RGB(200, 0, 0))};
    platform::ScopedValue<long*> table(m_lIcolor_List, colours);
    BITMAPINFO info{};
    // A 12 by 4, 32-bit DIB; the negative height makes it top-down, so the first pixel row is the
    // top of the grid row.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 12, -4, 1, 32, 0, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    HBRUSH before = CreateSolidBrush(kBefore);
    const RECT all{0, 0, 12, 4};
    FillRect(dc, &all, before);
    DeleteObject(before);
    // itemState is 0 in every case, so the selected and focused differences between the cases come
    // from the list view item state set by Arrange.
    DRAWITEMSTRUCT di{ODT_LISTVIEW, kGridId, 0, action, 0, grid_->m_hWnd, dc, all, 0};
    grid_->DrawItem(&di);
    // DrawFocusRect works by XOR, so an inverted highlight pixel has every colour bit of the
    // highlight flipped.
    const COLORREF focus_mark = GetSysColor(COLOR_ACTIVECAPTION) ^ 0xFFFFFF;
    // Each pixel of the row becomes the letter of its colour in this map.
    std::vector<std::string> rows = platform::PixelRows(
        dc, all,
        {{kBefore, 'P'},
         {RGB(200, 0, 0), 'L'},
         {GetSysColor(COLOR_WINDOW), 'W'},
         {GetSysColor(COLOR_ACTIVECAPTION), 'H'},
         {GetSysColor(COLOR_INACTIVECAPTION), 'I'},
         {GetSysColor(COLOR_INACTIVECAPTIONTEXT), 'G'},
         {focus_mark, 'F'}});
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
    return rows;
  }
  // Row 0 selected (and focused) or not; the grid holds the focus or not.
  void Arrange(bool selected, bool focused, bool has_focus) {
    grid_->SetItemState(0, (selected ? LVIS_SELECTED : 0) | (focused ? LVIS_FOCUSED : 0),
                        LVIS_SELECTED | LVIS_FOCUSED);
    ::SetFocus(has_focus ? grid_->m_hWnd : parent_.m_hWnd);
  }
};

// DrawFocusRect inverts the border pixels whose x + y is even: on the
// highlight 'H' they show as 'F'.
TEST_F(RowPaintTest, EachStatePaintsItsRowAsExpected) {
  struct Case {
    const char* name;
    int focus_column;
    bool selected, focused, has_focus, borders;
    UINT action;
    std::vector<std::string> rows;
  };
  // With focus column 0 the colour cell keeps 'L' when the row is the focused item, but is left as
  // 'P' when the row is highlighted without being focused; with no focus column the highlight
  // covers cell 0 too. A grid without focus paints its selection in the inactive caption colour
  // 'I'.
  const std::vector<Case> cases = {
      {"normal", 0, false, false, true, false, ODA_DRAWENTIRE,
       {"LLLLWWWWWWWW", "LLLLWWWWWWWW", "LLLLWWWWWWWW", "LLLLWWWWWWWW"}},
      {"normal, cell borders", 0, false, false, true, true, ODA_DRAWENTIRE,
       {"GGGGGGGGGGGG", "GLLGGWWGGWWG", "GLLGGWWGGWWG", "GGGGGGGGGGGG"}},
      {"focused, colour cell kept", 0, true, true, true, false, ODA_DRAWENTIRE,
       {"LLLLFHFHFHFH", "LLLLHHHHHHHF", "LLLLFHHHHHHH", "LLLLHFHFHFHF"}},
      {"focused, no focus column", -1, true, true, true, false, ODA_DRAWENTIRE,
       {"FHFHFHFHFHFH", "HHHHHHHHHHHF", "FHHHHHHHHHHH", "HFHFHFHFHFHF"}},
      {"highlighted, colour cell left alone", 0, true, false, true, false, ODA_DRAWENTIRE,
       {"PPPPHHHHHHHH", "PPPPHHHHHHHH", "PPPPHHHHHHHH", "PPPPHHHHHHHH"}},
      {"highlighted by a selection change", -1, true, false, true, false, ODA_SELECT,
       {"HHHHHHHHHHHH", "HHHHHHHHHHHH", "HHHHHHHHHHHH", "HHHHHHHHHHHH"}},
      {"without focus", 0, true, false, false, false, ODA_DRAWENTIRE,
       {"LLLLIIIIIIII", "LLLLIIIIIIII", "LLLLIIIIIIII", "LLLLIIIIIIII"}},
      {"without focus, cell borders", -1, true, false, false, true, ODA_DRAWENTIRE,
       {"IIIIIIIIIIII", "IIIIIIIIIIII", "IIIIIIIIIIII", "IIIIIIIIIIII"}},
      {"focus change while the grid lacks focus", 0, false, false, false, false, ODA_FOCUS,
       {"LLLLIIIIIIII", "LLLLIIIIIIII", "LLLLIIIIIIII", "LLLLIIIIIIII"}},
      {"selection cleared", 0, false, true, true, false, ODA_SELECT,
       {"LLLLWWWWWWWW", "LLLLWWWWWWWW", "LLLLWWWWWWWW", "LLLLWWWWWWWW"}},
  };
  // The cases share one grid in order, each setting its focus column, borders and state anew; a
  // focus column of -1 needs a fresh grid.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.focus_column >= 0) {
      grid_->SetFocusColumn(c.focus_column);
    } else {
      // Only the constructor's -1 means "none"; a fresh grid has it.
      TearDown();
      SetUp();
    }
    grid_->SetCellBorders(c.borders);
    Arrange(c.selected, c.focused, c.has_focus);
    EXPECT_THAT(PaintRow(c.action), ElementsAreArray(c.rows));
  }
}

// Focus rectangle style 1 draws a dotted frame instead of the XOR frame of the cases above.
TEST_F(RowPaintTest, TheDottedFocusStyleFramesInHighlightText) {
  grid_->SetFocusColumn(0);
  grid_->SetFocusRectStyle(1);
  Arrange(true, true, true);
  const std::vector<std::string> rows = PaintRow(ODA_DRAWENTIRE);
  ASSERT_EQ(rows.size(), 4u);
  // The colour cell keeps its colour; inside the frame the highlight; the
  // frame's pixels are dots of highlight text ('W') with highlight between.
  int dots = 0;
  for (int y = 0; y < 4; ++y) {
    EXPECT_EQ(rows[y].substr(0, 4), "LLLL") << y;
    for (int x = 4; x < 12; ++x) {
      // The frame is the ring of the 8 by 4 area right of the colour cell: 20 pixels.
      const bool border = y == 0 || y == 3 || x == 4 || x == 11;
      const char c = rows[y][x];
      if (!border) { EXPECT_EQ(c, 'H') << x << "," << y; }
      if (border) { EXPECT_TRUE(c == 'W' || c == 'H') << x << "," << y; }
      dots += c == 'W';
    }
  }
  // At least 6 and fewer than all 20 ring pixels are dots, so the frame is there and not solid.
  EXPECT_GE(dots, 6) << rows[0] << "/" << rows[1] << "/" << rows[2] << "/" << rows[3];
  EXPECT_LT(dots, 20) << "dotted, not solid";
}

TEST_F(GridTest, OnlyAClickInsideTheCheckBoxTogglesIt) {
  CGridListCtrl& g = Make(5);
  const std::vector<BYTE> percents{20, 20, 23, 22, 15};
  const std::vector<std::string> titles = Titles(5);
  ASSERT_EQ(g.SetColumns(&titles, &percents), 0);
  g.SetCheckColumn(true);
  g.SetRowHeight(20);
  g.InsertRow({"", "", "", "", ""});
  g.InsertRow({"", "", "", "", ""});
  g.SendMessage(WM_PAINT);
  const RECT box = g.CheckBoxRect();
  // The last column starts at 60 + 60 + 69 + 66; the box is one row high
  // less two pixels.
  EXPECT_EQ(box.left, 255);
  // 255 plus the 18-pixel box gives 273.
  EXPECT_EQ(box.right, 273);
  RECT row{};
  ASSERT_TRUE(g.GetRowRect(1, &row));
  struct Click {
    int x;
    int column;
    bool toggles;
  };
  int toggled = 0;
  // x 256 and 273 lie in the box, its right edge counting as inside; 274 and 290 do not, and a
  // click in column 3 never hits. Each hit toggles, so the check reads 1 after the first hit and 0
  // after the second.
  for (const Click& c : {Click{256, 4, true}, Click{273, 4, true}, Click{274, 4, false},
                         Click{290, 4, false}, Click{256, 3, false}}) {
    NMITEMACTIVATE nm{};
    nm.iItem = 1;
    nm.iSubItem = c.column;
    nm.ptAction = POINT{c.x, (row.top + row.bottom) / 2};
    EXPECT_EQ(g.HitCheckBox(&nm), c.toggles) << c.x << " in column " << c.column;
    toggled += c.toggles ? 1 : 0;
    EXPECT_EQ(g.GetRowCheck(1), toggled % 2);
  }
  // Row 2 does not exist, so no hit.
  NMITEMACTIVATE past{};
  past.iItem = 2;
  past.iSubItem = 4;
  past.ptAction = POINT{260, 0};
  EXPECT_FALSE(g.HitCheckBox(&past));
  // With the check column off, no click is a hit.
  g.SetCheckColumn(false);
  NMITEMACTIVATE off{};
  off.iItem = 0;
  off.iSubItem = 4;
  off.ptAction = POINT{260, 0};
  EXPECT_FALSE(g.HitCheckBox(&off));
}

TEST_F(GridTest, PaintDrawsRowsThenDottedColumnAndRowLines) {
  // 101 pixels wide gives two columns of 50, so the line between them falls at x 49.
  CGridListCtrl& g = Make(2, 101, LVS_SHOWSELALWAYS);
  const std::vector<BYTE> percents{50, 50};
  const std::vector<std::string> titles = Titles(2);
  ASSERT_EQ(g.SetColumns(&titles, &percents), 0);
  g.SetRowHeight(10);
  g.InsertRow({"", ""});
  g.InsertRow({"", ""});
  g.SetCellColor(2, 0, 1);  // the highlight colour, as a plain cell colour
  g.SendMessage(WM_PAINT);
  HDC dc = GetDC(g.m_hWnd);
  // With a 20-pixel header and 10-pixel rows, row 0 spans y 20 to 29, y 25 lies inside it, y 30 is
  // where the row line is counted and y 45 lies below both rows.
  const COLORREF grid = GetSysColor(COLOR_INACTIVECAPTIONTEXT);
  // Rows start below the 20-pixel header; lines are dotted (3 on, 3 off).
  int on_vertical = 0;
  // Dotted 3 on, 3 off over 180 pixels gives about 90 on; the bounds 60 and 120 allow for where
  // the pattern starts.
  for (int y = 20; y < 200; ++y) on_vertical += GetPixel(dc, 49, y) == grid ? 1 : 0;
  EXPECT_GT(on_vertical, 60);
  EXPECT_LT(on_vertical, 120);
  int on_row_line = 0;
  for (int x = 0; x < 100; ++x) on_row_line += GetPixel(dc, x, 30) == grid ? 1 : 0;
  EXPECT_GT(on_row_line, 30);
  EXPECT_EQ(GetPixel(dc, 70, 25), GetSysColor(COLOR_ACTIVECAPTION)) << "row 0, cell 1";
  // Below the rows the window background shows, read here as white.
  EXPECT_EQ(GetPixel(dc, 70, 45), RGB(255, 255, 255)) << "below the rows";
  ReleaseDC(g.m_hWnd, dc);
}

}  // namespace
