// The mouse-tool base: hooks around the dispatch, snapping before it, and
// tools that switch to another tool from inside their own handler.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cadcore/tools/mouse_tool.h"
#include "cadcore/tools/relation.h"
#include "pick_support.h"
#include "platform/base/scoped_value.h"
#include "view_support.h"

namespace {

// A function-local static log is shared by the free hooks and the test tools, and SetUp clears it
// for each test.
std::vector<std::string>& hook_log() {
  static std::vector<std::string> log;
  return log;
}

// Positions are cut to whole numbers so that snapped and raw positions can be compared as text.
std::string xy(double x, double y) {
  return std::to_string(static_cast<int>(x)) + "," + std::to_string(static_cast<int>(y));
}

// The message number, flags and position are logged the same way by both hooks, so they differ
// only in their prefix.
void before_hook(int message, int flags, double x, double y) {
  hook_log().push_back("before " + std::to_string(message) + " " + std::to_string(flags) + " " +
                       xy(x, y));
}
void after_hook(int message, int flags, double x, double y) {
  hook_log().push_back("after " + std::to_string(message) + " " + std::to_string(flags) + " " +
                       xy(x, y));
}
void cursor_hook(int type, int second) {
  hook_log().push_back("cursor " + std::to_string(type) + " " + std::to_string(second));
}

// The tool id is 5, and each handler only logs its own name, which shows whether the dispatch
// reached that slot.
class HookedTool : public Dw_Mouse_Tool {
 public:
  explicit HookedTool(Dw_Operation* op) : Dw_Mouse_Tool(5, "hooked", op) {}
  void mousemove(int) override { hook_log().push_back("mousemove"); }
  void lbuttondown(int) override { hook_log().push_back("lbuttondown"); }
  void mousewheel(int) override { hook_log().push_back("mousewheel"); }
};

class DwToolHooks : public DwViewTest {
 protected:
  void SetUp() override {
    make_view(200, 100);
    hook_log().clear();
  }
  // For each test, the three global callbacks are set to the logging hooks.
  platform::ScopedValue<void (*)(int, int, double, double)> before_{g_mouse_event_callback_prev,
                                                                    before_hook};
  platform::ScopedValue<void (*)(int, int, double, double)> after_{g_mouse_event_callback,
                                                                   after_hook};
  platform::ScopedValue<void (*)(int, int)> cursor_{g_mouse_cursor_callback, cursor_hook};
};

TEST_F(DwToolHooks, HooksSurroundTheSlotWithTheSnappedPosition) {
  auto* tool = new HookedTool(op.get());
  FakePick vertex(Gk_Pt(12, 7, 0), 22);
  render().display_list().add(&vertex);

  // Snapping off: the hooks see the cursor itself.
  tool->process_mouse_event(WM_MOUSEMOVE, 1, 2, Gk_Pt(10, 5, 9), 3);
  tool->process_mouse_event(WM_MBUTTONDOWN, 1, 2, Gk_Pt(10, 5, 0), 4);
  EXPECT_EQ(hook_log(),
            (std::vector<std::string>{"before 512 3 10,5", "mousemove", "cursor -1 0",
                                      "after 512 3 10,5", "before 519 4 10,5", "after 519 4 10,5"}))
      << "a middle button reaches no slot but both hooks";
  // With snapping off, the fake vertex is never asked.
  EXPECT_EQ(vertex.picks, 0);

  hook_log().clear();
  // With snapping on, each event asks the vertex once, which gives 3 picks. The hooks see the
  // vertex at 12,7 and the cursor hook gets the vertex's 22.
  tool->is_snap(true);
  tool->process_mouse_event(WM_MOUSEMOVE, 1, 2, Gk_Pt(10, 5, 0), 0);
  tool->process_mouse_event(WM_LBUTTONDOWN, 1, 2, Gk_Pt(10, 5, 0), 1);
  tool->process_mouse_event(WM_MOUSEWHEEL, 1, 2, Gk_Pt(10, 5, 0), 2);
  EXPECT_EQ(hook_log(), (std::vector<std::string>{
                            "before 512 0 12,7", "mousemove", "cursor 22 0", "after 512 0 12,7",
                            "before 513 1 12,7", "lbuttondown", "after 513 1 12,7",
                            "before 522 2 12,7", "mousewheel", "after 522 2 12,7"}));
  EXPECT_TRUE(near_point(tool->cur_pos(), Gk_Pt(10, 5, 0), 0.0)) << "the raw cursor stays";
  EXPECT_EQ(vertex.picks, 3);

  // Over a view that drew nothing the relations go and the hook hears -1.
  hook_log().clear();
  // An empty display list leaves nothing to snap to.
  render().display_list().clear();
  tool->process_mouse_event(WM_MOUSEMOVE, 1, 2, Gk_Pt(10, 5, 0), 0);
  EXPECT_EQ(hook_log()[2], "cursor -1 0");
  EXPECT_EQ(tool->get_relation(), nullptr);
}

// A tool that hands over to another tool while it handles a click, then
// goes on using itself.
class SwitchingTool : public Dw_Mouse_Tool {
 public:
  // deleted counts destructor runs across all SwitchingTool objects; deleted_during_handler stays
  // -1 until a handler has run.
  static inline int deleted = 0;
  static inline int deleted_during_handler = -1;
  explicit SwitchingTool(Dw_Operation* op) : Dw_Mouse_Tool(9, "switching", op) {}
  ~SwitchingTool() override { ++deleted; }
  // Making a new tool on the same operation makes it the active one. After that, the handler still
  // writes its own title and position list, which works only because the old tool has not been
  // deleted yet.
  void lbuttondown(int) override {
    int const before = deleted;
    new HookedTool(operation());
    deleted_during_handler = deleted - before;
    title() = "still here";
    pos_list().add_tail(snap_pos());
  }
};

TEST_F(DwToolHooks, AToolReplacedByItsOwnHandlerLivesUntilTheHandlerReturns) {
  SwitchingTool::deleted = 0;
  auto* first = new SwitchingTool(op.get());
  // process_event returns 1 for the handled click. The replaced tool dies only after the whole
  // dispatch, including the after hook.
  EXPECT_EQ(op->process_event(WM_LBUTTONDOWN, 30, 30, 0), 1);
  EXPECT_EQ(SwitchingTool::deleted_during_handler, 0);
  EXPECT_EQ(SwitchingTool::deleted, 1) << "deleted once the dispatch returned";
  EXPECT_NE(op->get_active_tool(), first);
  EXPECT_EQ(op->get_active_tool_id(), 5);
  EXPECT_EQ(op->mousetool_list().count(), 1);
  EXPECT_EQ(hook_log().back().rfind("after 513", 0), 0u) << "the after hook still ran";

  // Called on the tool directly, the replaced tool waits for the next
  // dispatch of its context.
  auto* second = new SwitchingTool(op.get());
  // Called directly, with no dispatch around it, the replaced tool is still not deleted; it is
  // removed by the next process_event of the operation.
  second->process_mouse_event(WM_LBUTTONDOWN, 0, 0, Gk_Pt(1, 1, 0), 0);
  EXPECT_EQ(SwitchingTool::deleted, 1);
  op->process_event(WM_MOUSEMOVE, 1, 1, 0);
  EXPECT_EQ(SwitchingTool::deleted, 2);

  // Keys that switch tools are safe too; and a context going away takes
  // the waiting tools with it.
  auto* third = new SwitchingTool(op.get());
  third->process_mouse_event(WM_LBUTTONDOWN, 0, 0, Gk_Pt(1, 1, 0), 0);
  // Destroying the operation deletes the replaced tool that was still waiting.
  op.reset();
  EXPECT_EQ(SwitchingTool::deleted, 3);
}

TEST_F(DwToolHooks, RubbersFollowTheContextsRenderer) {
  auto* tool = new HookedTool(op.get());
  // Both rubber bands draw on the operation's current renderer. They lose it when the drawing
  // closes and get the new one when a drawing is created again.
  EXPECT_EQ(tool->rubber().draw_render(), op->cur_draw_render());
  EXPECT_EQ(tool->snap_rubber().draw_render(), op->cur_draw_render());
  op->close_drawing();
  EXPECT_EQ(tool->rubber().draw_render(), nullptr) << "no renderer left to draw on";
  op->create_drawing("again");
  EXPECT_EQ(tool->rubber().draw_render(), op->cur_draw_render());
  EXPECT_NE(tool->rubber().draw_render(), nullptr);
}

}  // namespace
