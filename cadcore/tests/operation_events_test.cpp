/*
 * Tests how the operation context passes window messages to its active mouse tool, how it turns
 * screen and client points into drawing points, how it keeps its tool list, and how the active
 * context changes hands. FakeTool overrides both entry points and records every call that reaches
 * them, while SlotTool keeps the base dispatch and records which handler each message reaches. A
 * tool built with the op becomes the active tool, and the context owns it until it is popped. In
 * the view made with origin (100, 50), client (x, y) maps to drawing (x - 20, 20 - y) before any
 * zoom.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cadcore/tools/mouse_tool.h"
#include "view_support.h"

namespace {

// slot is 1 for a mouse call and 2 for a keyboard call. For keyboard calls, x, y and flags hold
// the key and the two extra values.
struct Call {
  int slot, message, x, y;
  Gk_Pt point;
  int flags;
};

// A tool that records what reaches its two entry slots.
class FakeTool : public Dw_Mouse_Tool {
 public:
  static inline int deleted = 0;
  FakeTool(Dw_Operation* op, long tag = -7) : Dw_Mouse_Tool(tag, "fake", op) {}
  ~FakeTool() override { ++deleted; }
  int process_mouse_event(int message, int x, int y, Gk_Pt const& point, int flags) override {
    calls.push_back({1, message, x, y, point, flags});
    // Keyboard calls answer 0 here, yet the context answers 1 for a key event, so its answer does
    // not follow the tool's.
    return 1;
  }
  int process_keyboard_event(int message, unsigned key, unsigned b, unsigned c) override {
    calls.push_back(
        {2, message, static_cast<int>(key), static_cast<int>(b), Gk_Pt(), static_cast<int>(c)});
    return 0;
  }
  std::vector<Call> calls;
};

// A tool that keeps the base dispatch and records which slot it reached.
class SlotTool : public Dw_Mouse_Tool {
 public:
  explicit SlotTool(Dw_Operation* op) : Dw_Mouse_Tool(3, "slots", op) {}
  void lbuttondown(int f) override { note("lbuttondown", f); }
  void lbuttonup(int f) override { note("lbuttonup", f); }
  void lbuttondblclk(int f) override { note("lbuttondblclk", f); }
  void rbuttondown(int f) override { note("rbuttondown", f); }
  void rbuttonup(int f) override { note("rbuttonup", f); }
  void rbuttondblclk(int f) override { note("rbuttondblclk", f); }
  void mousemove(int f) override { note("mousemove", f); }
  void mousewheel(int f) override { note("mousewheel", f); }
  void note(std::string const& s, int f) { slots.push_back(s + ":" + std::to_string(f)); }
  std::vector<std::string> slots;
};

// Builds a message with no window and time 0, carrying the screen position in pt.
MSG message(UINT m, int x, int y, WPARAM w = 0, LPARAM l = 0) {
  return MSG{nullptr, m, w, l, 0, POINT{x, y}};
}

}  // namespace

// Every entry answers 0 without a tool, and the active id reads -1.
TEST_F(DwViewTest, DwEventsWithoutToolAnswerZero) {
  make_view(200, 100);
  MSG m = message(WM_LBUTTONDOWN, 1, 1);
  POINT p{1, 1};
  EXPECT_EQ(op->process_event(&m), 0);
  EXPECT_EQ(op->process_mouse_event(WM_LBUTTONDOWN, 0, p), 0);
  EXPECT_EQ(op->process_keyboard_event(WM_KEYDOWN, 1, 1, 1), 0);
  EXPECT_EQ(op->get_active_tool(), nullptr);
  EXPECT_EQ(op->get_active_tool_id(), -1);
  EXPECT_STREQ(op->get_active_tool_title(), "No tool!");
  EXPECT_EQ(op->get_snap_entity(), nullptr);
}

TEST_F(DwViewTest, DwEventsReachTheActiveToolsSlots) {
  make_view(200, 100, POINT{100, 50});
  auto* tool = new FakeTool(op.get());  // owned by the context
  ASSERT_EQ(op->get_active_tool(), tool);

  // Screen (130, 80) is client (30, 30): drawing (10, -10) with the margin.
  MSG down = message(WM_LBUTTONDOWN, 130, 80, MK_LBUTTON);
  EXPECT_EQ(op->process_event(&down), 1);
  MSG key = message(WM_KEYDOWN, 0, 0, VK_ESCAPE, 7);
  EXPECT_EQ(op->process_event(&key), 1);
  MSG wheel = message(WM_MOUSEWHEEL, 150, 60);
  EXPECT_EQ(op->process_event(&wheel), 1);
  MSG middle = message(WM_MBUTTONDOWN, 130, 80);
  EXPECT_EQ(op->process_event(&middle), 1);
  MSG chr = message(WM_CHAR, 0, 0, 'a');
  EXPECT_EQ(op->process_event(&chr), 1);
  // Of the five messages, the middle button and the character answer 1 but call nothing.
  ASSERT_EQ(tool->calls.size(), 3u) << "middle button and characters reach no slot";
  Call const& c = tool->calls[0];
  EXPECT_EQ(c.slot, 1);
  EXPECT_EQ(c.message, static_cast<int>(WM_LBUTTONDOWN));
  EXPECT_EQ(c.x, 30);
  EXPECT_EQ(c.y, 30);
  EXPECT_TRUE(near_point(c.point, Gk_Pt(10, -10, 0), 1e-12));
  EXPECT_EQ(c.flags, 0) << "the message's key flags are not passed on";
  EXPECT_EQ(tool->calls[1].slot, 2);
  EXPECT_EQ(tool->calls[1].x, VK_ESCAPE);
  EXPECT_EQ(tool->calls[1].y, 1);
  EXPECT_EQ(tool->calls[1].flags, 7);
  EXPECT_EQ(tool->calls[2].slot, 1);
  // Wheel at screen (150, 60) is client (50, 10), which maps to drawing (50 - 20, 20 - 10) = (30,
  // 10).
  EXPECT_TRUE(near_point(tool->calls[2].point, Gk_Pt(30, 10, 0), 1e-12));
  tool->calls.clear();

  // Client points given directly, with flags.
  EXPECT_EQ(op->process_event(WM_LBUTTONUP, 40, 25, 5), 1);
  POINT p{40, 25};
  EXPECT_EQ(op->process_mouse_event(WM_MBUTTONDOWN, 0, p), 1);
  EXPECT_EQ(op->process_mouse_event(WM_MOUSEWHEEL, 0, p), 1)
      << "the wheel is outside this entry's range";
  EXPECT_EQ(op->process_keyboard_event(WM_KEYUP, 16, 2, 3), 1);
  // Only the button-up and the key-up reached the tool. The middle button and the wheel answered 1
  // through this entry without a call.
  ASSERT_EQ(tool->calls.size(), 2u);
  EXPECT_EQ(tool->calls[0].flags, 5);
  EXPECT_TRUE(near_point(tool->calls[0].point, Gk_Pt(20, -5, 0), 1e-12));
  EXPECT_EQ(tool->calls[1].slot, 2);
  EXPECT_EQ(tool->calls[1].y, 2);

  // After a zoom the same client point is another drawing point.
  op->scale_view(2.0, 20, 20);
  tool->calls.clear();
  op->process_event(WM_MOUSEMOVE, 40, 10, 0);
  EXPECT_TRUE(near_point(tool->calls.at(0).point, Gk_Pt(10, 5, 0), 1e-12));
}

TEST_F(DwViewTest, DwToolListKeepsOneRegisteredTool) {
  make_view(200, 100);
  FakeTool::deleted = 0;
  new FakeTool(op.get(), -3);
  EXPECT_EQ(op->get_active_tool_id(), -3);
  EXPECT_STREQ(op->get_active_tool_title(), "fake");
  // Registering by id and name makes a plain tool that deletes the fake one.
  op->add_tool(12, Dw_String("plain"));
  EXPECT_EQ(FakeTool::deleted, 1) << "a registering tool replaces the others";
  EXPECT_EQ(op->mousetool_list().count(), 1);
  EXPECT_EQ(op->get_active_tool_id(), 12);
  EXPECT_STREQ(op->get_active_tool_title(), "plain");

  Dw_Mouse_Tool* plain = op->get_active_tool();
  auto extra = std::make_unique<Dw_Mouse_Tool>();
  // Adding the same tool twice still leaves two tools in the list.
  op->add_tool(extra.get());
  op->add_tool(extra.get());
  EXPECT_EQ(op->mousetool_list().count(), 2);
  EXPECT_EQ(op->get_active_tool(), plain) << "appended tools wait behind the active one";
  // pop_tool(nullptr) removes the active tool and hands it to the caller. extra stays owned by its
  // unique_ptr.
  op->pop_tool(nullptr);
  EXPECT_EQ(op->get_active_tool(), extra.get());
  op->pop_tool(nullptr);
  EXPECT_EQ(op->get_active_tool(), nullptr);
  delete plain;  // popped: the caller owns it now
}

TEST_F(DwViewTest, DwToolBaseDispatchesBySlot) {
  make_view(200, 100);
  auto* tool = new SlotTool(op.get());
  UINT const messages[] = {WM_MOUSEMOVE,     WM_LBUTTONDOWN, WM_LBUTTONUP,
                           WM_LBUTTONDBLCLK, WM_RBUTTONDOWN, WM_RBUTTONUP,
                           WM_RBUTTONDBLCLK, WM_MBUTTONDOWN, WM_MOUSEWHEEL};
  // The middle button is the only message here that reaches no handler. Each handler gets the
  // flags, 9.
  for (UINT m : messages) tool->process_mouse_event(static_cast<int>(m), 1, 2, Gk_Pt(3, 4, 5), 9);
  EXPECT_EQ(tool->slots, (std::vector<std::string>{
                             "mousemove:9", "lbuttondown:9", "lbuttonup:9", "lbuttondblclk:9",
                             "rbuttondown:9", "rbuttonup:9", "rbuttondblclk:9", "mousewheel:9"}));
  // The current position keeps x and y but drops z to 0.
  EXPECT_TRUE(near_point(tool->cur_pos(), Gk_Pt(3, 4, 0), 0.0));
  EXPECT_DOUBLE_EQ(tool->cur_pos().z(), 0.0);
  EXPECT_EQ(tool->mouse_x(), 1);
  EXPECT_EQ(tool->drawing(), op->drawing());
  EXPECT_EQ(tool->draw_render(), op->cur_draw_render());

  EXPECT_FALSE(tool->is_snap());
  // Among these key events, only the Shift key-up turns snapping on.
  tool->process_keyboard_event(WM_KEYDOWN, VK_SHIFT, 1, 0);
  tool->process_keyboard_event(WM_KEYUP, VK_CONTROL, 1, 0);
  EXPECT_FALSE(tool->is_snap());
  tool->process_keyboard_event(WM_KEYUP, VK_SHIFT, 1, 0);
  EXPECT_TRUE(tool->is_snap());
}

// Each new context becomes the active one, and destroying the newest brings back the one active
// before it.
TEST(DwOperation, ActiveContextHandOver) {
  Dw_Operation* before = g_active_operation;
  auto first = std::make_unique<Dw_Operation>();
  EXPECT_EQ(g_active_operation, first.get());
  auto second = std::make_unique<Dw_Operation>();
  EXPECT_EQ(g_active_operation, second.get());
  second.reset();
  EXPECT_EQ(g_active_operation, first.get());
  first.reset();
  EXPECT_EQ(g_active_operation, before);
}

// A context with no renderer ignores view calls and keeps an identity screen-to-drawing transform.
TEST(DwOperation, ViewMembersWithoutRendererDoNothing) {
  Dw_Operation op;
  op.draw(nullptr);
  op.scale_view(2.0);
  op.zoom_all();
  op.record_trans();
  op.display_next_view();
  EXPECT_FALSE(op.is_can_previous_view());
  EXPECT_TRUE(op.screen_to_drawing().identity());
}
