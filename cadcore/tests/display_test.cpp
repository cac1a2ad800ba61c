/*
 * Tests the draw-node list, the renderer list, an unbound renderer and how a drawable owns its
 * draw node. A node subclass counts its deletions and draws in static counters. Those counters are
 * shared by all tests, so each test that checks them resets them first.
 */
#include <gtest/gtest.h>

#include "cadcore/display/draw_render.h"
#include "cadcore/kernel/draw_node.h"
#include "platform/base/scoped_value.h"
#include "test_support.h"

namespace {

// The counters are static so they can still be read after the list has deleted the node.
class CountedNode : public Dw_Draw_Node {
 public:
  static inline int deleted = 0;
  static inline int drawn = 0;
  ~CountedNode() override { ++deleted; }
  Draw_Node_ID draw_node_id() const override { return kLinesSet; }
  void draw(HDC, Gk_Tran const&) override { ++drawn; }
};

std::vector<Dw_Draw_Node*> nodes(Dw_Draw_List const& l) {
  std::vector<Dw_Draw_Node*> out;
  for (Dw_Draw_Node* n = l.head(); n != nullptr; n = n->next()) out.push_back(n);
  return out;
}

}  // namespace

// With a black background a colour close to black shows as its complement: 0x000063 shows as
// 0xFFFFFF − 0x000063 = 0xFFFF9C, while 0x000064 is kept. Against white, 0xFFFFA0 shows as
// 0x00005F.
TEST(DwDrawNode, ColourKeepsAwayFromTheBackground) {
  ASSERT_EQ(g_active_operation, nullptr);  // default block: black background
  struct {
    long colour, shown;
  } const cases[] = {
      {0x000000, 0xFFFFFF}, {0x000063, 0xFFFF9C}, {0x000064, 0x000064},
      {0xFFFFFF, 0xFFFFFF}, {0x0000FF, 0x0000FF},
  };
  for (auto const& c : cases) {
    CountedNode n;
    n.color(c.colour);
    EXPECT_EQ(n.color(), c.shown) << std::hex << c.colour;
  }
  Dw_Operation op;
  op.system_setting().set_long_val(0, 0xFFFFFF);  // white background
  CountedNode n;
  n.color(0xFFFFA0);
  EXPECT_EQ(n.color(), 0x00005F);
  n.color(0x0000FF);
  EXPECT_EQ(n.color(), 0x0000FF);
  // A node whose box was never built reports a zero diagonal and no rect.
  EXPECT_DOUBLE_EQ(n.diagonal_len(), 0.0);
  EXPECT_EQ(n.rect(), nullptr);
}

// add appends and add_head prepends, and both ignore null. kill deletes only a node found in the
// list, and kill_all deletes the rest.
TEST(DwDrawList, AddKillAndDraw) {
  CountedNode::deleted = 0;
  CountedNode::drawn = 0;
  Dw_Draw_List list;
  list.draw(nullptr, Gk_Tran());  // empty: nothing
  auto* a = new CountedNode;
  auto* b = new CountedNode;
  auto* c = new CountedNode;
  list.add(a);
  list.add(nullptr);
  list.add_head(b);
  list.add_head(nullptr);
  list.add(c);
  // b leads because add_head put it before a, and the null adds left nothing.
  EXPECT_EQ(nodes(list), (std::vector<Dw_Draw_Node*>{b, a, c}));
  list.draw(nullptr, Gk_Tran());
  EXPECT_EQ(CountedNode::drawn, 3);
  list.kill(a);
  EXPECT_EQ(nodes(list), (std::vector<Dw_Draw_Node*>{b, c}));
  // Killing a relinks its neighbours, so c now points back to b.
  EXPECT_EQ(c->prev(), b);
  CountedNode stranger;
  list.kill(&stranger);  // not in the list: left alone
  // The stranger is not deleted by kill. Its own destructor runs only when the test ends, after
  // this check.
  EXPECT_EQ(CountedNode::deleted, 1);
  list.kill_all();
  EXPECT_EQ(list.head(), nullptr);
  EXPECT_EQ(list.tail(), nullptr);
  EXPECT_EQ(CountedNode::deleted, 3);
}

// Adding a renderer makes it current. set_cur(nullptr) selects the renderer with no layout, and
// set_cur(layout) selects the one bound to that layout.
TEST(DwDrawRenderList, AddSetCurAndKill) {
  Dw_Draw_Render_List list;
  EXPECT_EQ(list.cur(), nullptr);
  list.add(nullptr);
  EXPECT_EQ(list.head(), nullptr);
  auto* model = new Dw_Draw_Render;
  auto* paper = new Dw_Draw_Render;
  auto* layout = reinterpret_cast<Dw_Layout*>(0x10);  // only compared, never used
  paper->layout(layout);
  list.add(model);
  EXPECT_EQ(list.cur(), model);
  list.add(paper);
  EXPECT_EQ(list.cur(), paper);
  EXPECT_EQ(list.tail(), paper);
  EXPECT_EQ(paper->prev(), model);
  list.set_cur(nullptr);
  EXPECT_EQ(list.cur(), model);
  list.set_cur(layout);
  EXPECT_EQ(list.cur(), paper);
  list.kill_all();
  EXPECT_EQ(list.head(), nullptr);
  // kill_all also clears the current renderer.
  EXPECT_EQ(list.cur(), nullptr);
}

// A fresh renderer is bound to nothing, has identity transforms and an empty display list.
TEST(DwDrawRender, UnboundRenderer) {
  Dw_Draw_Render r;
  EXPECT_EQ(r.operation(), nullptr);
  EXPECT_EQ(r.drawing(), nullptr);
  EXPECT_EQ(r.layout(), nullptr);
  EXPECT_EQ(r.wnd(), nullptr);
  EXPECT_TRUE(r.zoom_transf().identity());
  EXPECT_TRUE(r.drawing_to_screen().identity());
  EXPECT_TRUE(r.display_list().is_empty());
}

// Setting a second node deletes the first, and the drawable deletes its last node when it goes out
// of scope.
TEST(DwDrawable, OwnsItsDrawNode) {
  platform::ScopedValue user_count(m_iUserCount, 13);
  CountedNode::deleted = 0;
  {
    TestEntity e;
    e.draw_node(new CountedNode);
    e.draw_node(new CountedNode);  // the old node goes
    EXPECT_EQ(CountedNode::deleted, 1);
    e.flag(Dw_Drawable::kSelected);
    // The selected flag set on the drawable reads back on its node as 2.
    EXPECT_EQ(e.draw_node()->flag(), 2);
  }
  EXPECT_EQ(CountedNode::deleted, 2);
}
