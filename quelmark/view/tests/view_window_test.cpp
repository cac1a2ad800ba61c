// The view's window: the table fitted by the origin corner, the wheel zoom
// about the cursor, the keys (moves by the step as seen on screen, undo and
// redo, delete, reverse), the default tool and the status panes.
#include <gmock/gmock.h>

#include "cadcore/undo/undo_redo.h"
#include "motionlink/motion_mgr.h"
#include "platform/frame/frame.h"
#include "shell/state/program_folder.h"
#include "view/tools/select_tool.h"
#include "view_test_support.h"

namespace {

using view_test::ViewTest;

::testing::AssertionResult Near(POINT a, POINT b) {
  // Passes when both coordinates differ by at most one pixel, which is the slack Pixel's rounding
  // allows; on failure it prints both points.
  if (std::abs(a.x - b.x) <= 1 && std::abs(a.y - b.y) <= 1) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "(" << a.x << ", " << a.y << ") vs (" << b.x << ", " << b.y << ")";
}

TEST_F(ViewTest, TheTableIsFittedByItsOriginCorner) {
  struct Case {
    int pos;
    bool x_dir, y_dir;
    POINT origin, far;
  };
  // 1000 × 800 in 1200 × 800: the height fills; 0.95 pixels per millimetre
  // once the kernel's margins are off.
  const Case cases[] = {
      {0, true, false, {130, 30}, {1080, 790}},
      {1, false, false, {1100, 30}, {150, 790}},
      {2, true, true, {130, 800}, {1080, 40}},
      {3, false, true, {1100, 800}, {150, 40}},
  };
  // Each case ends by dropping the view and its window, so the next MakeView fits the table anew.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pos);
    state_.m_iPos = c.pos;
    state_.m_iVirual = 0;
    state_.m_dWidth = 1000;
    state_.m_dHeight = 800;
    MakeView();
    EXPECT_TRUE(view_->m_bTableFitted) << "a first paint fits the table";
    EXPECT_EQ(g_x_dir, c.x_dir);
    EXPECT_EQ(g_y_dir, c.y_dir);
    EXPECT_TRUE(Near(Pixel(Gk_Pt(0, 0, 0)), c.origin));
    EXPECT_TRUE(Near(Pixel(Gk_Pt(1000, 800, 0)), c.far));
    // The render's stored origin must match the expected pixel exactly, not merely within Near's
    // one pixel.
    EXPECT_EQ(Op().cur_draw_render()->GetOriPt().x, c.origin.x);
    EXPECT_EQ(Op().cur_draw_render()->coor_lines().table_width, 1000);
    EXPECT_EQ(document_->m_tableWidth, 1000);
    view_.reset();
    DestroyWindow(window_);
    // Cleared so that TearDown does not destroy the same window a second time.
    window_ = nullptr;
  }
}

// m_iVirual 1 makes the fit use m_dWidthReal and m_dHeightReal, so the document's table becomes
// 600 × 300; at 2 pixels per millimetre that is 1200 × 600 pixels.
TEST_F(ViewTest, TheRealTableIsFittedWhenTheSettingAsksForIt) {
  state_.m_iPos = 0;
  state_.m_iVirual = 1;
  state_.m_dWidthReal = 600;
  state_.m_dHeightReal = 300;
  MakeView();
  EXPECT_EQ(document_->m_tableWidth, 600);
  EXPECT_EQ(document_->m_tableHeight, 300);
  // The width fills: 1200 pixels wide, 600 high, centred below the rulers.
  EXPECT_TRUE(Near(Pixel(Gk_Pt(0, 0, 0)), POINT{30, 130}));
  state_.m_iPos = 3;
  // Changing m_iPos alone has no visible effect; the WM_USER + 3 message makes the view refit and
  // flip its axes. Position 3 clears g_x_dir and puts the origin at the right edge.
  SendMessage(Window(), WM_USER + 3, 0, 0);
  EXPECT_FALSE(g_x_dir);
  EXPECT_TRUE(Near(Pixel(Gk_Pt(0, 0, 0)), POINT{1200, 700}));
}

// The first paint may come before the window has its laid-out size: while
// the table is shown as fitted, a new size fits it again; once a person
// zoomed, a new size keeps their view.
TEST_F(ViewTest, ANewSizeFitsTheTableAgainUntilAPersonZooms) {
  state_.m_iPos = 0;
  state_.m_iVirual = 0;
  state_.m_dWidth = 1000;
  state_.m_dHeight = 800;
  MakeView();
  // The view is still shown as fitted, so this resize refits it. The limits on far only require
  // the whole table to sit inside 600 × 500, with the width nearly filled.
  platform::SetClientSize(Window(), 600, 500);
  // 1000 x 800 in 600 x 500: the width fills, the whole table in the window
  // after the rulers' margin.
  const POINT near = Pixel(Gk_Pt(0, 0, 0)), far = Pixel(Gk_Pt(1000, 800, 0));
  EXPECT_TRUE(Near(near, POINT{30, 40}));
  EXPECT_TRUE(far.x <= 600 && far.y <= 500 && far.x >= 560) << far.x << ", " << far.y;

  // One wheel notch at the window's centre counts as a person's zoom. From here on a resize to 900
  // × 700 must keep both the scale and the origin's pixel.
  SendMessage(Window(), WM_MOUSEWHEEL, MAKEWPARAM(0, 120), MAKELPARAM(300, 250));
  const Gk_Tran zoomed = Op().drawing_to_screen();
  const POINT origin = Pixel(Gk_Pt(0, 0, 0));
  platform::SetClientSize(Window(), 900, 700);
  EXPECT_NEAR(Op().drawing_to_screen().scaling(), zoomed.scaling(), 1e-9);
  EXPECT_TRUE(Near(Pixel(Gk_Pt(0, 0, 0)), origin));
}

// The expected factors: +120 zooms by 1.2 and -120 by 0.8, while +60 and -240 both leave the scale
// unchanged.
TEST_F(ViewTest, TheWheelZoomsAboutTheCursorByWholeNotchesOnly) {
  MakeView();
  const POINT cursor{400, 300};
  struct Case {
    int delta;
    double factor;
  };
  for (const Case& c : {Case{120, 1.2}, Case{-120, 0.8}, Case{60, 1.0}, Case{-240, 1.0}}) {
    const double before = Op().drawing_to_screen().scaling();
    // The drawing point under the cursor before the wheel; the same pixel must map back to it
    // within 1e-6 afterwards.
    const Gk_Pt under = At(cursor);
    SendMessage(Window(), WM_MOUSEWHEEL, MAKEWPARAM(0, c.delta), MAKELPARAM(cursor.x, cursor.y));
    EXPECT_NEAR(Op().drawing_to_screen().scaling(), before * c.factor, 1e-9) << c.delta;
    EXPECT_NEAR((At(cursor) - under).len(), 0.0, 1e-6) << "the point under the cursor stays";
  }
}

// MakeView leaves no active tool. The first mouse move installs the select tool and writes the
// cursor's X into the status text, which is parsed after its prefix and allowed about a pixel of
// error.
TEST_F(ViewTest, AMouseMoveWithoutAToolStartsTheSelectTool) {
  MakeView();
  EXPECT_EQ(Op().get_active_tool(), nullptr);
  MoveTo(Gk_Pt(10, 10, 0));
  EXPECT_EQ(Op().get_active_tool_id(), kSelectToolTag);
  EXPECT_STREQ(Op().get_active_tool_title(), "选择");
  const std::string prefix = "光标X:";
  ASSERT_EQ(view_->m_strCursorX.rfind(prefix, 0), 0u) << view_->m_strCursorX;
  EXPECT_NEAR(std::stod(view_->m_strCursorX.substr(prefix.size())), 10.0, 1.1) << "within a pixel";
}

// The modifier cases are: no key gives a step of 1.0, Shift 0.1, Ctrl 10, and Shift with Ctrl
// together gives 1.0 again. Steps are expected relative to the screen, so when g_x_dir is false,
// VK_RIGHT moves the rectangle by -1 in drawing x.
TEST_F(ViewTest, ArrowsMoveByTheStepAsSeenOnScreen) {
  struct Modifiers {
    std::vector<int> keys;
    double step;
  };
  const Modifiers modifiers[] = {{{}, 1.0}, {{VK_SHIFT}, 0.1}, {{VK_CONTROL}, 10.0},
                                 {{VK_SHIFT, VK_CONTROL}, 1.0}};
  for (int pos = 0; pos < 4; ++pos) {
    state_.m_iPos = pos;
    state_.m_dMoveStepMin = 1.0;
    MakeView();
    // On screen: x grows to the right when g_x_dir, y grows upwards when g_y_dir.
    const double right = g_x_dir ? 1.0 : -1.0, up = g_y_dir ? 1.0 : -1.0;
    Dw_Lines* rect = AddRect(100, 100, 110, 120);
    Op().add_entity_to_selection(rect, false);
    for (const Modifiers& m : modifiers) {
      platform::ScopedKeys held(m.keys);
      struct Move {
        UINT key;
        Gk_Vec expected;
      };
      for (const Move& k : {Move{VK_LEFT, {-right, 0, 0}}, Move{VK_RIGHT, {right, 0, 0}},
                            Move{VK_UP, {0, up, 0}}, Move{VK_DOWN, {0, -up, 0}}}) {
        // The first vertex stands for the whole rectangle; its change per key is compared with
        // direction times step.
        const Gk_Pt before = rect->points()[0];
        Key(k.key);
        const Gk_Vec moved = rect->points()[0] - before;
        EXPECT_NEAR(moved.x(), k.expected.x() * m.step, 1e-9) << pos << " " << k.key;
        EXPECT_NEAR(moved.y(), k.expected.y() * m.step, 1e-9) << pos << " " << k.key;
      }
    }
    // Every move is one undo step "key_move".
    EXPECT_STREQ(Op().undo_redo()->cmd_list().cur()->name(), "key_move");
    Gk_Void_List changed;
    const Gk_Pt now = rect->points()[0];
    // The undo must move the vertex away from its last position, which shows that the final key
    // move was recorded.
    ASSERT_TRUE(Op().undo(changed));
    EXPECT_NE((rect->points()[0] - now).len(), 0.0);
    view_.reset();
    DestroyWindow(window_);
    window_ = nullptr;
  }
}

// Ctrl stays held for the whole test. Resetting changed first lets the test see whether Ctrl+Z did
// anything at all when the undo list is empty.
TEST_F(ViewTest, CtrlZAndCtrlYRunOnlyWhenThereIsAStep) {
  MakeView();
  platform::ScopedKeys ctrl({VK_CONTROL});
  Dw_Lines* rect = AddRect(0, 0, 10, 10);
  Op().add_entity_to_selection(rect, false);
  Op().changed(false);
  Key('Z');
  EXPECT_FALSE(Op().changed()) << "nothing to undo: nothing happens";
  EXPECT_EQ(Op().selection().count(), 1);
  // rec_cmd_begin and rec_cmd_end turn the second rectangle's creation into one undo step, so
  // Ctrl+Z removes it and Ctrl+Y puts it back at the tail.
  Op().rec_cmd_begin("create");
  Dw_Lines* second = AddRect(20, 20, 30, 30);
  Op().rec_cmd_end();
  Key('Y');
  EXPECT_EQ(Drawing().object_list().get_tail(), second) << "nothing to redo";
  Key('Z');
  EXPECT_EQ(Drawing().object_list().get_tail(), rect);
  EXPECT_TRUE(Op().selection().is_empty()) << "undo clears the selection";
  Key('Y');
  EXPECT_EQ(Drawing().object_list().get_tail(), second);
}

// user_data slots 6, 7 and 8 hold group, row and column. Three cells share group 7; with
// m_templateGroup set to 1, deleting the selected template cell removes all three and leaves only
// other. The selection box is reset to zero, and a single undo restores all four objects with
// nothing left to undo.
TEST_F(ViewTest, DeleteTakesTheWholeArrayGroupInOneStep) {
  MakeView();
  auto cell = [&](double x, int group, int row, int column) {
    Dw_Lines* l = AddRect(x, 0, x + 5, 5);
    l->user_data()[6] = group;
    l->user_data()[7] = row;
    l->user_data()[8] = column;
    return l;
  };
  Dw_Lines* tmpl = cell(0, 7, 0, 0);
  cell(10, 7, 1, 0);
  cell(20, 7, 0, 1);
  Dw_Lines* other = cell(30, 0, -1, -1);
  document_->m_templateGroup = 1;
  Op().add_entity_to_selection(tmpl, false);
  Key(VK_DELETE);
  EXPECT_EQ(Drawing().object_list().count(), 1);
  EXPECT_EQ(Drawing().object_list().get_head(), other);
  EXPECT_TRUE(state_.m_selectionBox.lt().x() == 0 && state_.m_selectionBox.rb().x() == 0);
  Gk_Void_List changed;
  ASSERT_TRUE(Op().undo(changed));
  EXPECT_EQ(Drawing().object_list().count(), 4) << "one step brings all three back";
  EXPECT_FALSE(Op().is_can_undo());
}

// The closed rectangle runs (0,0), (10,0), (10,20), (0,20), (0,0). Reversed, its second vertex
// becomes (0,20), which the test checks. The drawing is marked changed, but no undo step is
// recorded.
TEST_F(ViewTest, CtrlFReversesLinesAndPolylinesWithoutAnUndoStep) {
  MakeView();
  Dw_Lines* rect = AddRect(0, 0, 10, 20);
  Op().add_entity_to_selection(rect, false);
  Op().changed(false);
  platform::ScopedKeys ctrl({VK_CONTROL});
  Key('F');
  EXPECT_EQ(rect->points()[1].x(), 0.0);
  EXPECT_EQ(rect->points()[1].y(), 20.0) << "the vertices run the other way";
  EXPECT_FALSE(Op().is_can_undo()) << "no undo step";
  EXPECT_TRUE(Op().changed());
}

// Pane 218 with no motion link shows the "not connected" text on yellow (COLORREF 0x00FFFF) in
// red. When connected it shows the link's text on grey in blue, and an available upgrade replaces
// the text and turns it red. m_pMotion is cleared before the local link goes out of scope.
TEST_F(ViewTest, TheConnectionPaneShowsTheLinkState) {
  MakeView(true);
  const platform::StatusPane* pane = Frame().FindPane(218);
  Frame().UpdateCommandUi();
  EXPECT_EQ(pane->text, "设备未连接");
  EXPECT_EQ(pane->background, 0x00FFFFu);
  EXPECT_EQ(pane->text_color, 0x0000FFu);
  CMotionMgr link;
  link.m_linkText = "NET:192.168.1.20";
  state_.m_pMotion = &link;
  view_->m_bConnected = true;
  Frame().UpdateCommandUi();
  EXPECT_EQ(pane->text, "NET:192.168.1.20");
  EXPECT_EQ(pane->background, 0xDCDCDCu);
  EXPECT_EQ(pane->text_color, 0xFF0000u);
  state_.m_bUpgradeAvailable = true;
  Frame().UpdateCommandUi();
  EXPECT_EQ(pane->text, "硬件版本低");
  EXPECT_EQ(pane->text_color, 0x0000FFu);
  state_.m_pMotion = nullptr;

  view_->m_nSelectedCount = 3;
  Frame().UpdateCommandUi();
  EXPECT_EQ(Frame().FindPane(32834)->text, "选中对象个数:3");
}

// The company file is copied into the scratch program folder. CompanyFilePath keeps only the base
// name and adds ".ini", so a path climbing out of the folder still resolves inside it, while ".."
// yields an empty path.
TEST_F(ViewTest, CompanyPanesReadABaseNameInTheProgramFolder) {
  std::filesystem::copy_file(view_test::kResources / "program" / "CompanyChn.ini",
                             scratch_.path() / "CompanyChn.ini");
  MakeView(true);
  Frame().UpdateCommandUi();
  EXPECT_EQ(Frame().FindPane(59142)->text, "Quelmark 开发组");
  EXPECT_EQ(Frame().FindPane(59143)->text, "版本 1.0");
  EXPECT_EQ(CompanyFilePath("../../etc/CompanyChn"), scratch_.path() / "CompanyChn.ini")
      << "only the base name counts";
  EXPECT_TRUE(CompanyFilePath("..").empty());
}

}  // namespace
