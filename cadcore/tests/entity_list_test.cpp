// Extents of entity lists, resize handles, selectors, type names and the
// preview on a device context.
#include <gtest/gtest.h>

#include <cstring>

#include "cadcore/api/entity_list.h"
#include "cadcore/kernel/layer.h"
#include "cadcore/undo/undo_redo.h"
#include "geomkit/lists/point_list.h"
#include "platform/gdi/gdi.h"
#include "test_support.h"
#include "view_support.h"

namespace {

class EntityLists : public DwViewTest {
 protected:
  // Every test draws into a 200 × 100 view.
  void SetUp() override { make_view(200, 100); }
};

TEST_F(EntityLists, ExtentsAreTheUnionAndFillUnsetOverallRects) {
  TestShape* a = add_shape({{0, 0, 0}, {10, 5, 0}});
  TestShape* b = add_shape({{20, -3, 0}, {25, 2, 0}});
  // Only b gets an overall rect; a's is left unset.
  b->all_rect().set_rect({-50, 50, 0}, {-40, 40, 0});
  Gk_Rect rect, all;
  ASSERT_TRUE(api_dw_get_entity_list_rect(op->drawing()->object_list(), rect, all));
  // rect is the union of both extents: lt (0,5) and rb (25,−3).
  EXPECT_TRUE(near_point(rect.lt(), {0, 5, 0}, 0));
  EXPECT_TRUE(near_point(rect.rb(), {25, -3, 0}, 0));
  // all joins b's overall rect with a's extents, which fill a's unset one.
  EXPECT_TRUE(near_point(all.lt(), {-50, 50, 0}, 0));
  EXPECT_TRUE(near_point(all.rb(), {10, 0, 0}, 0)) << "a's overall rect is its extents";
  EXPECT_TRUE(near_point(a->all_rect().rb(), {10, 0, 0}, 0)) << "set in the entity itself";

  Gk_Void_List pointers;
  pointers.add(a);
  pointers.add(b);
  Gk_Rect rect2, all2;
  ASSERT_TRUE(api_dw_get_entity_list_rect(pointers, rect2, all2));
  EXPECT_TRUE(near_point(rect2.rb(), rect.rb(), 0));
  // A plain vector of drawables is accepted as well.
  ASSERT_TRUE(api_dw_get_entity_list_rect(std::vector<Dw_Drawable*>{b}, rect2, all2));
  EXPECT_TRUE(near_point(rect2.lt(), {20, 2, 0}, 0));

  Gk_Rect untouched({1, 2, 0}, {3, 1, 0});
  Gk_Void_List empty;
  // An empty list returns false and leaves both outputs as they were.
  EXPECT_FALSE(api_dw_get_entity_list_rect(empty, untouched, untouched));
  EXPECT_TRUE(near_point(untouched.lt(), {1, 2, 0}, 0));
}

TEST_F(EntityLists, PointListBoxesStartFromFixedBounds) {
  Gk_Pt_List far_left;
  far_left.add_tail(Gk_Pt(-200000000, 5, 0));
  far_left.add_tail(Gk_Pt(-300000000, 7, 0));
  Gk_Void_List lists;
  lists.add(&far_left);
  Gk_Rect r;
  EXPECT_TRUE(api_dw_get_ptlist_list_rect(lists, r));
  EXPECT_EQ(r.rb().x(), -100000000.0) << "the largest x starts at -1e8";
  EXPECT_EQ(r.lt().x(), -300000000.0);
  EXPECT_EQ(r.lt().y(), 7.0);
  Gk_Void_List none;
  Gk_Rect kept({1, 1, 0}, {2, 0, 0});
  // An empty list of lists returns true and leaves the rect as it was.
  EXPECT_TRUE(api_dw_get_ptlist_list_rect(none, kept));
  EXPECT_EQ(kept.lt().x(), 1.0);
}

TEST_F(EntityLists, ResizeHandlesInTableOrder) {
  Dw_Operation* saved = g_Undo_Redo_operation;
  g_Undo_Redo_operation = op.get();
  // One drawing unit per pixel: the box grows by 4 units on every side.
  render().drawing_to_screen() = Gk_Tran();
  add_shape({{0, 0, 0}, {100, 2, 0}});
  Gk_Void_List list;
  list.add(op->drawing()->object_list().get_head());
  struct Case {
    Gk_Pt at;
    int code;
  };
  // The grown box runs from (−4,6) to (104,−4): the corners give 28 to 31, the edge midpoints 24
  // to 27, a point inside 23, and a point well outside −1.
  Case const cases[] = {
      {{-4, 6, 0}, 28}, {{104, -4, 0}, 31}, {{-4, -4, 0}, 29}, {{104, 6, 0}, 30}, {{50, 1, 0}, 23},
      {{-4, 1, 0}, 26}, {{104, 1, 0}, 27},  {{50, 6, 0}, 24},  {{50, -4, 0}, 25}, {{70, 30, 0}, -1},
  };
  for (Case const& c : cases)
    EXPECT_EQ(api_dw_get_entity_list_rect_relation(list, c.at, 0.5), c.code);
  // A narrow box: near both the corner and the top middle, the corner wins.
  Gk_Void_List narrow;
  TestShape* thin = add_shape({{0, 0, 0}, {1, 1, 0}});
  narrow.add(thin);
  // The thin box grows to (−4,5)..(5,−4); (−2,5) is 2 from the corner (−4,5) and 2.5 from the top
  // middle (0.5,5), both within 3.
  EXPECT_EQ(api_dw_get_entity_list_rect_relation(narrow, {-2, 5, 0}, 3.0), 28);
  Gk_Void_List none;
  // An empty list gives −1.
  EXPECT_EQ(api_dw_get_entity_list_rect_relation(none, {0, 0, 0}, 1.0), -1);
  g_Undo_Redo_operation = saved;
}

TEST_F(EntityLists, SelectorsFillTheList) {
  TestShape* on = add_shape({{0, 0, 0}, {1, 1, 0}});
  TestShape* off = add_shape({{0, 0, 0}, {1, 1, 0}});
  off->general().disable(true);
  auto* layer = new Dw_Layer(Dw_String("L"));
  op->drawing()->layer_list().add_tail(layer);
  Gk_Void_List out;
  // The null entry shows the call clears the list before filling it.
  out.add(nullptr);
  api_dw_get_entity_list_by_obj_id(out, -1, *op);
  EXPECT_EQ(members(out), (std::vector<void*>{on})) << "the disabled line is skipped";
  op->add_entity_to_selection(off, false);
  // −2 gives the selection, even though off is disabled.
  api_dw_get_entity_list_by_obj_id(out, -2, *op);
  EXPECT_EQ(members(out), (std::vector<void*>{off}));
  // −11 appends the drawing's layers, the last being the new layer.
  api_dw_get_entity_list_by_obj_id(out, -11, *op);
  EXPECT_EQ(out.last(), layer);
  for (long nothing : {0L, -3L, -4L}) {
    api_dw_get_entity_list_by_obj_id(out, nothing, *op);
    EXPECT_TRUE(out.is_empty());
  }
  // An entity's own address as the id gives just that entity.
  api_dw_get_entity_list_by_obj_id(out, reinterpret_cast<long>(on), *op);
  EXPECT_EQ(members(out), (std::vector<void*>{on}));
  // Deleting removes the entity from the drawing's object list.
  EXPECT_TRUE(api_dw_delete_entity(on, *op));
  EXPECT_EQ(op->drawing()->object_list().count(), 1);
}

TEST(EntityTypeNames, TableAndCutting) {
  char out[16];
  struct Case {
    long id;
    char const* name;
  };
  // Ids 69 and −5 get the same name as any other unknown type.
  Case const cases[] = {{3, "圆弧"}, {47, "图片"}, {45, "块插入"},
                        {103, "组"}, {69, "未知"}, {-5, "未知"}};
  for (Case const& c : cases) {
    ASSERT_TRUE(api_dw_get_object_type_name(c.id, out, sizeof out));
    EXPECT_STREQ(out, c.name) << c.id;
  }
  char small[5];  // room for one character of three bytes and the zero
  // The name of 97 is cut to whole characters, leaving one three-byte character.
  ASSERT_TRUE(api_dw_get_object_type_name(97, small, sizeof small));
  EXPECT_STREQ(small, "多");
}

TEST_F(EntityLists, PreviewOfAFlatLineFitsItsWidth) {
  // The device context is filled white first so drawn pixels can be told apart.
  HDC dc = GetDC(wnd);
  RECT all{0, 0, 200, 100};
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  FillRect(dc, &all, white);
  DeleteObject(white);
  TestShape* line = add_shape({{0, 0, 0}, {10, 0, 0}});
  Gk_Void_List list;
  list.add(line);
  // Area 104 × 24 centred at (52, 12): scale (104 - 4) / 10, the line from x 2 to 102.
  ASSERT_TRUE(api_dw_draw_object_list_on_dc(dc, list, 52, 12, 104, 24));
  // Row 12 is the line: pixels near both of its ends differ from white, while x 104, past the
  // area, and row 16, off the line, stay white.
  EXPECT_NE(GetPixel(dc, 3, 12), RGB(255, 255, 255));
  EXPECT_NE(GetPixel(dc, 100, 12), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dc, 104, 12), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dc, 50, 16), RGB(255, 255, 255));
  // A null device context or a zero width fails.
  EXPECT_FALSE(api_dw_draw_object_list_on_dc(nullptr, list, 0, 0, 10, 10));
  EXPECT_FALSE(api_dw_draw_object_list_on_dc(dc, list, 0, 0, 0, 10));
  TestShape* dot = add_shape({{3, 3, 0}, {3, 3, 0}});
  Gk_Void_List point;
  point.add(dot);
  EXPECT_FALSE(api_dw_draw_object_list_on_dc(dc, point, 5, 5, 10, 10)) << "no scale for a point";
  ReleaseDC(wnd, dc);
}

}  // namespace
