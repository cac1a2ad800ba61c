// Table records and blocks made through the creation API, and a whole
// drawing merged into another as one block.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "api/pseudo_block.h"
#include "cadcore/api/create_blocks.h"
#include "cadcore/api/create_entities.h"
#include "cadcore/api/create_records.h"
#include "cadcore/api/create_setters.h"
#include "cadcore/curves/circle.h"
#include "cadcore/entities/block.h"
#include "cadcore/entities/insert.h"
#include "cadcore/kernel/layer.h"
#include "cadcore/kernel/named_view.h"
#include "cadcore/text/line_type.h"
#include "cadcore/text/system_resource.h"
#include "cadcore/text/text_style.h"
#include "test_support.h"

namespace {

template <typename T>
T* made(long value) {
  // The creators report the new record or block as a long address, so the tests turn it back into
  // a typed pointer.
  return reinterpret_cast<T*>(static_cast<std::uintptr_t>(value));
}

class DwCreateRecords : public ContextTest {};

TEST_F(DwCreateRecords, TextStylesBelongToTheResourceList) {
  // Creating a text style replaces the global current style, so the old pointer is restored when
  // the test ends.
  platform::ScopedValue<Dw_Text_Style*> keep(g_text_style, g_text_style);
  char name[] = "Notes", font[] = "txt.shx", big[] = "gbcbig.shx";
  Dw_Text_Style* out = nullptr;
  // The creator makes the new style current and adds it to the system resource list. The row
  // distance comes out as 1.0 regardless of the trailing arguments.
  ASSERT_TRUE(api_dw_create_text_style(out, name, font, big, 3.5, 0.8, 0.1, 0.2, 9, 9));
  EXPECT_EQ(out, g_text_style);
  EXPECT_TRUE(g_system_resource.text_style_list().contains(out));
  EXPECT_EQ(std::string(out->name().ascii()), "Notes");
  EXPECT_EQ(out->height(), 3.5);
  EXPECT_EQ(out->width_scale(), 0.8);
  EXPECT_EQ(out->oblique_angle(), 0.1);
  EXPECT_EQ(out->angle(), 0.2);
  EXPECT_EQ(out->row_dist(), 1.0);
  // The style look-up ignores case, so "notes" finds "Notes".
  EXPECT_EQ(drawing().find_text_style("notes"), out);

  Dw_Text_Style* second = nullptr;
  // The same name makes a second style, which becomes current. The first style stays on the list,
  // and the test removes both itself.
  api_dw_create_text_style(second, name, font, big, 1, 1, 0, 0, 0, 0);
  EXPECT_EQ(g_text_style, second);
  EXPECT_TRUE(g_system_resource.text_style_list().contains(out));  // still owned, not leaked
  g_system_resource.text_style_list().kill_object(out);
  g_system_resource.text_style_list().kill_object(second);
}

TEST_F(DwCreateRecords, LayersAreUniqueByNameInAnyCase) {
  Dw_Layer* out = nullptr;
  // A null name is refused.
  EXPECT_FALSE(api_dw_create_layer(out, nullptr, 0, 0, true, false, false));
  ASSERT_TRUE(api_dw_create_layer(out, "Cut", 0x0000FF, 7, false, true, true));
  Dw_Layer* cut = out;
  EXPECT_EQ(cut->color(), 0x0000FFu);
  EXPECT_FALSE(cut->visibility());
  EXPECT_TRUE(cut->lock());
  EXPECT_TRUE(cut->freeze());
  EXPECT_EQ(drawing().layer_list().get_tail(), cut);
  out = nullptr;
  // Layer names are compared without regard to case. The duplicate is refused, but the out pointer
  // is filled with the existing layer and the list still has one layer.
  EXPECT_FALSE(api_dw_create_layer(out, "CUT", 1, 0, true, false, false));
  EXPECT_EQ(out, cut);
  EXPECT_EQ(drawing().layer_list().count(), 1);
}

TEST_F(DwCreateRecords, LineTypesAndViews) {
  char name[] = "dashdot", desc[] = "__ . __";
  double len[3] = {2, -1, 0}, scale[3] = {1, 1, 0.5}, rot[3] = {0, 0, 0.3}, x[3] = {0, 0, 0.1},
         y[3] = {0, 0, 0.2};
  short f1[3] = {0, 0, 4}, f2[3] = {0, 0, 2};
  Dw_Line_Type* lt = nullptr;
  // The per-element arrays each hold one value for each of the three elements: length, scale,
  // rotation, x and y offsets, and two shape codes. The third element, a dot, carries the shape
  // data.
  long const v = api_dw_create_line_type(lt, name, desc, 3.0, 3, len, scale, rot, x, y, f1, f2);
  ASSERT_NE(lt, nullptr);
  EXPECT_EQ(made<Dw_Line_Type>(v), lt);
  EXPECT_STREQ(lt->name(), "dashdot");
  EXPECT_STREQ(lt->desc(), "__ . __");
  EXPECT_EQ(lt->pattern_length(), 3.0);
  ASSERT_EQ(lt->linetype_loop().count(), 3);
  Dw_Linetype_Node* dot = lt->linetype_loop().head()->next()->next();
  EXPECT_EQ(dot->val(), 0.0);
  EXPECT_EQ(dot->scale(), 0.5);
  EXPECT_EQ(dot->rotang(), 0.3);
  EXPECT_EQ(dot->yoffset(), 0.2);
  EXPECT_EQ(dot->shape_flag(), 4);
  EXPECT_EQ(dot->complexshapecode(), 2);
  EXPECT_EQ(drawing().find_line_type("DASHDOT", nullptr), lt);
  // The record again: refilled, not listed twice.
  api_dw_create_line_type(lt, name, desc, 4.0, 0, len, scale, rot, x, y, f1, f2);
  EXPECT_EQ(drawing().line_type_list().count(), 1);

  std::string const long_name(400, 'n');
  Dw_Line_Type* other = nullptr;
  // A name longer than the record can hold is cut to 255 characters, and null element arrays are
  // accepted when the count is zero.
  api_dw_create_line_type(other, const_cast<char*>(long_name.c_str()), desc, 1, 0, nullptr, nullptr,
                          nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(std::strlen(other->name()), 255u);

  char view_name[] = "north";
  Dw_Named_View* view = nullptr;
  // The view creator returns the new view's address and also writes it to the out pointer,
  // appending the view to the named-view list.
  EXPECT_EQ(made<Dw_Named_View>(api_dw_create_viewport(view, view_name)), view);
  EXPECT_EQ(std::string(view->name().ascii()), "north");
  EXPECT_EQ(drawing().named_view_list().get_tail(), view);
}

TEST_F(DwCreateRecords, BlocksFromEntitiesCopiedOrMoved) {
  Gk_Void_List none;
  // An empty entity list makes no block.
  EXPECT_EQ(api_dw_create_block("x", "", Gk_Pt(), none, true), 0);

  auto* circle = made<Dw_Circle>(api_dw_create_circle(12, 5, 1));
  Gk_Void_List list;
  list.add(circle);
  // With copying on, the block holds a copy placed relative to the base point: the centre x of 12
  // becomes 12 − 10 = 2. The original stays untouched, and the block is not registered in the
  // drawing's block list.
  auto* copied = made<Dw_Block>(api_dw_create_block("C", "copies", Gk_Pt(10, 5, 0), list, true));
  ASSERT_EQ(copied->object_list().count(), 1);
  auto* copy = static_cast<Dw_Circle*>(copied->object_list().get_head());
  EXPECT_NE(copy, circle);
  EXPECT_EQ(copy->center().x(), 2.0);  // the base point is the block's origin
  EXPECT_EQ(circle->center().x(), 12.0);
  EXPECT_FALSE(drawing().block_list().contains(copied));

  // The circle is taken off the entity list first, because in moving mode the block takes the
  // entity itself and shifts it by the base point.
  entities().remove(circle);
  auto* moved = made<Dw_Block>(api_dw_create_block("M", "", Gk_Pt(10, 5, 0), list, false));
  EXPECT_EQ(moved->object_list().get_head(), circle);
  EXPECT_EQ(circle->center().x(), 2.0);
  delete copied;
  delete moved;
}

TEST_F(DwCreateRecords, InsertsBindByName) {
  auto* block = new Dw_Block(Gk_Pt(), Dw_String("Part"), Dw_String(""));
  block->object_list().add_tail(new Dw_Circle(Gk_Pt(1, 0, 0), 1));
  block->build_draw();
  drawing().block_list().add_tail(block);

  // The block name is matched without regard to case. A final false leaves the insert out of the
  // entity list, so the test deletes it.
  auto* loose = made<Dw_Insert>(api_dw_create_insert("PART", Gk_Pt(5, 5, 0), 2, 2, 1, 0, false));
  EXPECT_EQ(loose->block(), block);
  EXPECT_TRUE(entities().is_empty());
  EXPECT_EQ(drawing().block_list().count(), 1);
  // The member circle spans x from 0 to 2 and is scaled by 2 from an insertion point at x 5, so
  // the right edge is 5 + 4 = 9.
  EXPECT_NEAR(loose->rect().rb().x(), 5 + 2 * 2, 0.05);  // built with its transform
  delete loose;

  Dw_Insert* added = nullptr;
  double const pos[3] = {1, 2, 0};
  // An unknown block name makes a new block under that name, so the drawing now has two blocks,
  // and the insert is appended to the entity list.
  ASSERT_TRUE(api_dw_create_insert(added, pos, 1, 1, 1, 0, "New"));
  EXPECT_EQ(entities().get_tail(), added);
  ASSERT_NE(added->block(), nullptr);
  EXPECT_EQ(std::string(added->block()->name().ascii()), "New");
  EXPECT_EQ(drawing().block_list().count(), 2);
}

TEST_F(DwCreateRecords, DrawingMergesAsOneBlockWithNamesUniqueAndReferencesBound) {
  // The target already has a block "Part" and a layer "cut".
  auto* target_part = new Dw_Block(Gk_Pt(), Dw_String("Part"), Dw_String(""));
  drawing().block_list().add_tail(target_part);
  auto* target_cut = new Dw_Layer(Dw_String("cut"));
  drawing().layer_list().add_tail(target_cut);

  auto source = std::make_unique<Dw_Drawing>(Dw_String("job.dxf"));
  auto* cut = new Dw_Layer(Dw_String("CUT"));
  auto* mark = new Dw_Layer(Dw_String("mark"));
  source->layer_list().add_tail(cut);
  source->layer_list().add_tail(mark);
  auto* part = new Dw_Block(Gk_Pt(), Dw_String("Part"), Dw_String(""));
  auto* member = new Dw_Circle(Gk_Pt(), 1);
  member->general().layer(mark);
  part->object_list().add_tail(member);
  part->build_draw();
  source->block_list().add_tail(part);
  auto* circle = new Dw_Circle(Gk_Pt(3, 0, 0), 1);
  circle->general().layer(cut);
  circle->build_draw();
  source->object_list().add_tail(circle);
  auto* ref = new Dw_Insert(Gk_Pt(), 0, 1, 1, 1);
  ref->block(part);
  ref->general().layer(mark);
  source->object_list().add_tail(ref);

  // The whole source drawing becomes one block named after the source, inserted into the target.
  // The source's entities and blocks are moved out, not copied.
  Dw_Insert* insert = api_dw_create_block_by_drawing(*source, drawing());
  ASSERT_NE(insert, nullptr);
  EXPECT_TRUE(source->object_list().is_empty());
  EXPECT_TRUE(source->block_list().is_empty());
  EXPECT_EQ(entities().get_tail(), insert);
  // The merged insert is appended to the entity list but not recorded on the temporary list.
  EXPECT_FALSE(g_temp_list.contains(insert));

  Dw_Block* whole = insert->block();
  ASSERT_NE(whole, nullptr);
  EXPECT_EQ(std::string(whole->name().ascii()), "job.dxf");
  EXPECT_EQ(drawing().block_list().get_tail(), whole);
  EXPECT_EQ(members(whole->object_list()), (std::vector<Dw_Object*>{circle, ref}));
  // The moved "Part" got a name of its own and its reference still shows it.
  EXPECT_EQ(std::string(part->name().ascii()), "Part_1");
  EXPECT_EQ(drawing().find_block("Part"), target_part);
  EXPECT_EQ(ref->block(), part);
  // Layers: the target's of the same name, else the record moved over.
  EXPECT_EQ(circle->general().layer(), target_cut);
  EXPECT_EQ(member->general().layer(), mark);
  EXPECT_EQ(ref->general().layer(), mark);
  EXPECT_TRUE(drawing().layer_list().contains(mark));
  EXPECT_TRUE(source->layer_list().contains(cut));

  // The source can go: nothing in the target refers to it any more.
  source.reset();
  EXPECT_EQ(std::string(circle->general().layer()->name().ascii()), "cut");
  EXPECT_EQ(std::string(member->general().layer()->name().ascii()), "mark");
  whole->build_draw();
  insert->build_draw();

  // Merging a drawing of the same file name again gives a second name.
  Dw_Drawing again(Dw_String("job.dxf"));
  again.object_list().add_tail(new Dw_Circle(Gk_Pt(), 2));
  Dw_Insert* second = api_dw_create_block_by_drawing(again, drawing());
  // A second merge from a file with the same name gets "_1" appended to the block name, as for
  // clashing block names.
  EXPECT_EQ(std::string(second->block()->name().ascii()), "job.dxf_1");
}

TEST(DwPseudoBlockNames, FixedWidthsAndACounterKeepThemApart) {
  std::tm jan11{};
  jan11.tm_year = 2024 - 1900;
  jan11.tm_mon = 0;
  jan11.tm_mday = 11;
  std::tm nov1 = jan11;
  nov1.tm_mon = 10;
  nov1.tm_mday = 1;
  std::string const a = dw_pseudo_block_name(nullptr, jan11);
  std::string const b = dw_pseudo_block_name(nullptr, nov1);
  // The name starts with a fixed-width, zero-padded timestamp, ordered from year down to second,
  // then an underscore. The second call shows that a one-digit month and day still take two digits
  // each.
  EXPECT_EQ(a.substr(0, 15), "20240111000000_");
  EXPECT_EQ(b.substr(0, 15), "20241101000000_");
  // Within the same second, the counter that follows the underscore tells the names apart.
  std::string const c = dw_pseudo_block_name(nullptr, jan11);
  EXPECT_NE(a, c);  // same second: the counter differs

  // A name the drawing has is passed over.
  Dw_Drawing d;
  std::string const taken = dw_pseudo_block_name(nullptr, jan11);
  // The counter value the next call would use is worked out from the last name, and a block with
  // that name is planted in the drawing.
  unsigned long const next = std::stoul(taken.substr(15)) + 1;
  d.block_list().add_tail(new Dw_Block(
      Gk_Pt(), Dw_String(("20240111000000_" + std::to_string(next)).c_str()), Dw_String("")));
  // Given a drawing, names it already holds are skipped. The counter advances once more, so the
  // result ends in next + 1 and is free in the drawing.
  std::string const fresh = dw_pseudo_block_name(&d, jan11);
  EXPECT_EQ(d.find_block(fresh.c_str()), nullptr);
  EXPECT_EQ(std::stoul(fresh.substr(15)), next + 1);
  EXPECT_EQ(dw_pseudo_block_name(nullptr).size() >= 16, true);
}

}  // namespace
