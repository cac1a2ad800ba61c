// The order pane, headless through the main frame: rows dragged by mouse
// input, the buttons that reverse and move rows, the auto-scroll while the
// pointer is held beyond the list, and the entity each change selects.
#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

#include "cadcore/curves/lines.h"
#include "cadcore/kernel/drawing.h"
#include "platform/base/scoped_value.h"
#include "platform/dialogs/message_box.h"
#include "platform/loop/message_loop.h"
#include "platform/window/window.h"
#include "shell/frame/main_frame.h"
#include "bare_view.h"
#include "shell_test_support.h"

namespace {

using shell_test::ScopedEnv;
using ::testing::ElementsAreArray;

class OrderPaneTest : public shell_test::ProgramFolderTest {
 protected:
  // Points XDG_CONFIG_HOME at a folder under the test's dir_, so any settings the frame reads or
  // writes stay in this test's folder; messages still queued from earlier windows are dropped
  // before this test makes its own.
  void SetUp() override {
    ProgramFolderTest::SetUp();
    config_home_ = std::make_unique<ScopedEnv>("XDG_CONFIG_HOME", (dir_ / "home").c_str());
    platform::ClearMessageQueue();
  }
  // The order is emptied first, since its pointers are to entities added to the view's drawing.
  // The view goes before the frame whose client window is its parent, and the environment is
  // restored only after both windows are gone.
  void TearDown() override {
    state_.m_orderedEntities.clear();
    view_.reset();
    frame_.reset();
    platform::ClearMessageQueue();
    config_home_.reset();
    ProgramFolderTest::TearDown();
  }

  // The frame, the view and n squares in the drawing taken as the order;
  // the manual-order command opens the pane on them.
  COrderListPane& Open(int n) {
    // The frame is created first because the view is created as a child of the frame's client
    // window.
    frame_ = std::make_unique<CMainFrame>(state_);
    EXPECT_TRUE(frame_->Create());
    view_ = std::make_unique<shell_test::BareView>(state_);
    EXPECT_TRUE(view_->Create(frame_->GetFrame()->Client()));
    // Both lists are emptied so Open can run again after a TearDown and SetUp by hand, as the drag
    // cases and the button test do.
    state_.m_orderedEntities.clear();
    entities_.clear();
    for (int i = 0; i < n; ++i) {
      // Four points closing back on the first: a triangle 10 wide and 10 high, shifted 20 along x
      // per entity so none overlap. For i = 2, x runs from 40 to 50.
      const Gk_Pt pts[] = {{i * 20.0, 0, 0}, {i * 20.0 + 10, 0, 0}, {i * 20.0 + 10, 10, 0},
                           {i * 20.0, 0, 0}};
      auto* l = new Dw_Lines(4);
      l->init(4, pts);
      l->build_draw();
      view_->m_operation.drawing()->add_object(l);
      // entities_ keeps the creation order, and Order() and the checks map positions back to the
      // 1-based numbers through it.
      entities_.push_back(l);
      state_.m_orderedEntities.push_back(l);
    }
    state_.m_bOrderValid = true;
    frame_->GetFrame()->ChooseMenuCommand(32858);
    return frame_->m_orderList;
  }
  COrderListPane& Pane() { return frame_->m_orderList; }
  // The raw list handle, so tests can send window messages straight to the list rather than
  // through its wrapper.
  HWND List() { return Pane().m_list.m_hWnd; }

  std::vector<std::string> Rows() {
    std::vector<std::string> out;
    for (int i = 0; i < Pane().m_list.GetCount(); ++i) out.push_back(Pane().m_list.GetText(i));
    return out;
  }
  // The rows a list of ids gives.
  static std::vector<std::string> RowsOf(const std::vector<int>& ids) {
    std::vector<std::string> out;
    for (size_t i = 0; i < ids.size(); ++i) {
      char text[32];
      // The position is padded to three places and 1-based, then the id; for {2, 3} this gives "
      // 1:ID=2" and "  2:ID=3".
      std::snprintf(text, sizeof text, "%3d:ID=%d", static_cast<int>(i) + 1, ids[i]);
      out.emplace_back(text);
    }
    return out;
  }
  // The order in terms of the entities' first numbers (1-based).
  std::vector<int> Order() {
    std::vector<int> out;
    // Each ordered entity is found by a linear search in entities_. One that was never made here
    // adds nothing, so the result would be shorter than the order.
    for (Dw_Drawable* e : state_.m_orderedEntities)
      for (size_t i = 0; i < entities_.size(); ++i)
        if (entities_[i] == e) out.push_back(static_cast<int>(i) + 1);
    return out;
  }
  Dw_Drawable* Selected() {
    Gk_Void_List& s = view_->m_operation.selection();
    // Null when nothing or more than one entity is selected, so a test can compare the result with
    // a single entity.
    return s.size() == 1 ? static_cast<Dw_Drawable*>(s.first()) : nullptr;
  }

  POINT RowPoint(int row, int dy = 0) {
    RECT r{};
    Pane().m_list.GetItemRect(row, &r);
    // The centre of the row's item rectangle, moved down by dy; RowPoint(4, RowHeight()) is one
    // row below the centre of row 4.
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2 + dy};
  }
  int RowHeight() {
    return static_cast<int>(SendMessage(List(), LB_GETITEMHEIGHT, 0, 0));
  }
  int ClientHeight() {
    RECT r{};
    GetClientRect(List(), &r);
    return r.bottom - r.top;
  }
  void Mouse(UINT message, POINT p, WPARAM keys) {
    // SendMessage is synchronous, so the list has handled each input before the next line runs;
    // the client coordinates are packed into lParam.
    SendMessage(List(), message, keys, MAKELPARAM(p.x, p.y));
  }
  // The pointer passes the dragged row and then `via` on its way, as a
  // hand moves it.
  void Drag(POINT from, POINT via, POINT to) {
    Mouse(WM_LBUTTONDOWN, from, MK_LBUTTON);
    // The first move is a quarter row below the centre of the press, so it still lies inside the
    // pressed row.
    Mouse(WM_MOUSEMOVE, POINT{from.x, from.y + RowHeight() / 4}, MK_LBUTTON);
    Mouse(WM_MOUSEMOVE, via, MK_LBUTTON);
    Mouse(WM_MOUSEMOVE, to, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, to, 0);
  }

  // Holds m_iUserCount at 13 through a ScopedValue. As the first member it is built before all the
  // others and destroyed after them.
  platform::ScopedValue<int> user_count_{m_iUserCount, 13};
  std::unique_ptr<ScopedEnv> config_home_;
  // Declared before frame_ and view_, which are built on it, so it is destroyed after both.
  CAppState state_;
  std::unique_ptr<CMainFrame> frame_;
  std::unique_ptr<shell_test::BareView> view_;
  std::vector<Dw_Drawable*> entities_;
};

TEST_F(OrderPaneTest, TheManualOrderCommandListsTheOrderAndHidesTheDrawingTools) {
  Open(3);
  EXPECT_THAT(Rows(), ElementsAreArray(RowsOf({1, 2, 3})));
  EXPECT_EQ(Pane().m_list.GetCurSel(), 0);
  EXPECT_EQ(Selected(), entities_[0]);
  EXPECT_FALSE(frame_->GetFrame()->FindBar(kBarCreate)->visible);
  // While the pane is open, key points show on the listed entities; invalidating the order hides
  // them and brings back the create bar.
  EXPECT_EQ(entities_[1]->show_key_points(), 1);
  frame_->InvalidateOrder();
  EXPECT_TRUE(frame_->GetFrame()->FindBar(kBarCreate)->visible);
  EXPECT_EQ(entities_[1]->show_key_points(), 0);
}

TEST_F(OrderPaneTest, DraggedRowsLandBeforeTheMarkedRow) {
  struct Case {
    int drag;
    int drop;  // the row the pointer is released over; -1 below the last
    std::vector<int> ids;
    int selected;
  };
  // Traced: row 0 dropped below the last gives 2,3,4,5,1 with the moved entity at row 4. Row 3 (id
  // 4) dropped on row 1 lands before it: 1,4,2,3,5. Row 1 (id 2) dropped on row 3 (id 4):
  // 1,3,2,4,5. A row dropped on itself leaves the order as it is.
  for (const Case& c : std::vector<Case>{{0, -1, {2, 3, 4, 5, 1}, 4},
                                         {3, 1, {1, 4, 2, 3, 5}, 1},
                                         {1, 3, {1, 3, 2, 4, 5}, 2},
                                         {2, 2, {1, 2, 3, 4, 5}, 2}}) {
    SCOPED_TRACE(testing::Message() << c.drag << " -> " << c.drop);
    Open(5);
    // A drop below the last row is aimed one row height under row 4's centre. The assert keeps
    // that point inside the client area, so the release is not a pointer held beyond the list.
    const POINT to = c.drop < 0 ? RowPoint(4, RowHeight()) : RowPoint(c.drop);
    ASSERT_LT(to.y, ClientHeight());
    // For the drop below the last row, the pointer first passes over row 4 itself.
    Drag(RowPoint(c.drag), c.drop < 0 ? RowPoint(4) : to, to);
    EXPECT_THAT(Rows(), ElementsAreArray(RowsOf(c.ids)));
    EXPECT_EQ(Order(), c.ids);
    EXPECT_EQ(Pane().m_list.GetCurSel(), c.selected);
    EXPECT_EQ(Selected(), entities_[static_cast<size_t>(c.ids[static_cast<size_t>(c.selected)] - 1)]);
    if (c.drag != c.drop) {
      // user_data()[12] must equal each entity's new position, and this is checked only when a row
      // actually moved.
      for (size_t i = 0; i < state_.m_orderedEntities.size(); ++i)
        EXPECT_EQ(state_.m_orderedEntities[i]->user_data()[12], static_cast<int>(i));
    }
    EXPECT_FALSE(Pane().m_list.Dragging());
    // After the release the list must have ended the drag and given up the mouse capture.
    EXPECT_EQ(GetCapture(), nullptr);
    // Each case runs against a fresh frame, view and drawing.
    TearDown();
    SetUp();
  }
}

TEST_F(OrderPaneTest, ThePointerBeyondTheListScrollsFasterFartherAway) {
  // Forty rows overflow the list's height, so it has room to scroll both ways.
  Open(40);
  const int h = ClientHeight();
  const int item = RowHeight();
  Mouse(WM_LBUTTONDOWN, RowPoint(0), MK_LBUTTON);
  // Three rows below the bottom edge gives an interval of 250 / 4 (62 ms in integers); at 2 pixels
  // above the top it is the full 250, so the interval shrinks as the distance grows.
  Mouse(WM_MOUSEMOVE, POINT{10, h + 3 * item}, MK_LBUTTON);
  EXPECT_EQ(Pane().m_list.ScrollInterval(), 250 / 4);
  EXPECT_EQ(Pane().m_list.ScrollTimer(), CDragAndDropListBox::kScrollDownTimer);
  EXPECT_EQ(Pane().m_list.GetTopIndex(), 1) << "one step at once";
  Mouse(WM_MOUSEMOVE, POINT{10, -2}, MK_LBUTTON);
  EXPECT_EQ(Pane().m_list.ScrollInterval(), 250);
  EXPECT_EQ(Pane().m_list.ScrollTimer(), CDragAndDropListBox::kScrollUpTimer);
  // Scrolling up never takes the drop row above the first one.
  for (int i = 0; i < 5; ++i)
    SendMessage(List(), WM_TIMER, CDragAndDropListBox::kScrollUpTimer, 0);
  int drag = 0;
  int drop = 0;
  Pane().m_list.GetDragIndices(drag, drop);
  EXPECT_EQ(drag, 0);
  EXPECT_GE(drop, 0);
  EXPECT_EQ(Pane().m_list.GetTopIndex(), 0);
  // Back inside the list, the scroll timer stops and the interval reads 0.
  Mouse(WM_MOUSEMOVE, RowPoint(2), MK_LBUTTON);
  EXPECT_EQ(Pane().m_list.ScrollInterval(), 0);
  Mouse(WM_LBUTTONUP, RowPoint(2), 0);
  // Row 0 (entity 1) released over row 2 (entity 3) lands before it, giving 2,1,3,…, so entity 2
  // comes first.
  EXPECT_EQ(Order().front(), 2);
}

TEST_F(OrderPaneTest, ButtonsReverseAndMoveTheOrder) {
  Open(1);
  // Reversing a single row changes nothing, and its entity stays selected.
  SendMessage(Pane().m_hWnd, WM_COMMAND, COrderListPane::kReverseOrder, 0);
  EXPECT_THAT(Rows(), ElementsAreArray(RowsOf({1})));
  EXPECT_EQ(Selected(), entities_[0]);

  TearDown();
  SetUp();
  Open(4);
  SendMessage(Pane().m_hWnd, WM_COMMAND, COrderListPane::kReverseOrder, 0);
  EXPECT_EQ(Order(), (std::vector<int>{4, 3, 2, 1}));
  Pane().m_list.SetCurSel(2);
  view_->calls.clear();
  // Row 2 of 4,3,2,1 is entity 2; moving it up gives 4,2,3,1 and the current row follows it to 1.
  SendMessage(Pane().m_hWnd, WM_COMMAND, COrderListPane::kMoveUp, 0);
  EXPECT_THAT(Rows(), ElementsAreArray(RowsOf({4, 2, 3, 1})));
  EXPECT_EQ(Pane().m_list.GetCurSel(), 1);
  EXPECT_THAT(view_->calls, ::testing::Contains("new selection"))
      << "the view shows the row's entity as the selection, handles and edits";
  Pane().m_list.SetCurSel(3);
  // Move down on the last row has no effect. The move up then lifts entity 1 from row 3 to row 2,
  // giving 4,2,1,3.
  SendMessage(Pane().m_hWnd, WM_COMMAND, COrderListPane::kMoveDown, 0);  // already last
  SendMessage(Pane().m_hWnd, WM_COMMAND, COrderListPane::kMoveUp, 0);
  EXPECT_EQ(Order(), (std::vector<int>{4, 2, 1, 3}));
  Pane().m_list.SetCurSel(2);
  // Sent as the list's double-click notification to the pane, the way a list box notifies its
  // parent. The double-clicked row 2 (entity 1) goes to the top: 1,4,2,3.
  SendMessage(Pane().m_hWnd, WM_COMMAND, MAKEWPARAM(COrderListPane::kList, LBN_DBLCLK),
              reinterpret_cast<LPARAM>(List()));
  EXPECT_EQ(Order(), (std::vector<int>{1, 4, 2, 3}));
  // The positions held in user_data()[12] are renumbered from 0 after the move.
  EXPECT_EQ(state_.m_orderedEntities[0]->user_data()[12], 0);
  EXPECT_EQ(state_.m_orderedEntities[3]->user_data()[12], 3);
}

TEST_F(OrderPaneTest, ReverseDirectionTurnsACurveUnlessItHasLeads) {
  platform::ScriptedMessageBoxes boxes;
  Open(2);
  auto* first = static_cast<Dw_Lines*>(entities_[0]);
  auto* second = static_cast<Dw_Lines*>(entities_[1]);
  Pane().m_list.SetCurSel(0);
  SendMessage(Pane().m_hWnd, WM_COMMAND, COrderListPane::kReverseDirection, 0);
  // The first triangle runs (0,0),(10,0),(10,10),(0,0). Once reversed, its second point is
  // (10,10), and edge_New turns the same way.
  EXPECT_EQ(first->segment_set()[0].x(), 0.0);
  EXPECT_EQ(first->segment_set()[1].y(), 10.0);
  EXPECT_EQ(first->edge_New()[1].y(), 10.0) << "the cutting path follows";

  // A lead-in from (15,-5) to the second triangle's start point at (20,0); with it in place, the
  // reverse is refused.
  Gk_Pt_List in;
  in.add_tail(Gk_Pt(15, -5, 0));
  in.add_tail(second->segment_set()[0]);
  second->SetStartAndEndEdge(in, Gk_Pt_List());
  Pane().m_list.SetCurSel(1);
  SendMessage(Pane().m_hWnd, WM_COMMAND, COrderListPane::kReverseDirection, 0);
  // Unreversed, the second point stays (30,0), and the only message box shown carries language
  // string 33056.
  EXPECT_EQ(second->segment_set()[1].x(), 30.0) << "unchanged";
  const std::string refused = GetLangString(33056);
  EXPECT_THAT(boxes.Texts(), ElementsAreArray({refused}));
}

}  // namespace
