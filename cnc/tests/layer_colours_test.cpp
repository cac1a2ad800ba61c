// The colour table: its presets, the colour-to-layer rule with its free
// slots, and the one owner of the table.
#include <gtest/gtest.h>

#include "cadcore/entities/group.h"
#include "cadcore/undo/undo_redo.h"
#include "module_support.h"

namespace {

using LayerColoursTest = ModuleTest;

// Before any CFileModule exists the kernel pointer is null, the owner fills it with presets, and
// its destruction nulls it again. Indexes -1 and 46 both read 0, so the usable slots are 0 to 45.
TEST(ColourTableOwner, ConstructionPresetsTheKernelTableAndDestructionReleasesIt) {
  ASSERT_EQ(m_lIcolor_List, nullptr);
  {
    CFileModule owner;
    ASSERT_NE(m_lIcolor_List, nullptr);
    EXPECT_EQ(m_lIcolor_List[0], 0x000000);
    EXPECT_EQ(m_lIcolor_List[1], 0xFF0000);
    EXPECT_EQ(m_lIcolor_List[9], 0x5368A6);
    EXPECT_EQ(m_lIcolor_List[15], 0x6853A6);
    // Slots 16 to 45 start at zero; these are the free slots that GetiColor hands to new colours.
    for (int i = 16; i < 46; ++i) EXPECT_EQ(m_lIcolor_List[i], 0) << i;
    EXPECT_EQ(owner.GetColor_Index(2), 0x0000FF);
    EXPECT_EQ(owner.GetColor_Index(-1), 0);
    EXPECT_EQ(owner.GetColor_Index(46), 0);
  }
  EXPECT_EQ(m_lIcolor_List, nullptr);
  // The make_unique temporary becomes the owner and dies at the end of this statement, so the copy
  // holds no table and both lookups answer 0 instead of reading through null.
  CFileModule without_table(*std::make_unique<CFileModule>());  // a copy outliving its owner
  EXPECT_EQ(m_lIcolor_List, nullptr);
  EXPECT_EQ(without_table.GetColor_Index(1), 0);
  EXPECT_EQ(without_table.GetiColor(0x123456), 0);
}

TEST(ColourTableOwner, CopiesAndLaterModulesNeitherTakeTheTableOverNorFreeIt) {
  CFileModule owner;
  long* table = m_lIcolor_List;
  // 0x123456 takes slot 16; seeing it through `later` at 45 shows that a module built while a
  // table exists does not preset it again.
  owner.GetiColor(0x123456);
  {
    CFileModule copy(owner);
    CFileModule assigned;
    assigned = owner;
    CFileModule later;  // made while the owner holds the table
    EXPECT_EQ(m_lIcolor_List, table);
    EXPECT_EQ(later.GetColor_Index(16), 0x123456) << "shares the owner's colours, not reset";
    EXPECT_EQ(copy.GetiColor(0x654321), 17);
  }
  EXPECT_EQ(m_lIcolor_List, table) << "only the owner frees the table";
  EXPECT_EQ(owner.GetColor_Index(17), 0x654321);
}

// UsePrivateColours copies the given slots into the reader's own table, so later writes through
// the reader, or through copies of it, stay off the shared table.
TEST(ColourTableOwner, APrivateTableIsFilledFromTheGivenSlotsAndTouchesNoOther) {
  CFileModule owner;
  owner.GetiColor(0x123456);  // slot 16
  long shared[kColorTableSize];
  // Snapshot compared at 68 to prove no private write reached the shared table.
  std::copy(m_lIcolor_List, m_lIcolor_List + kColorTableSize, shared);
  CFileModule reader(owner);
  reader.UsePrivateColours(m_lIcolor_List);
  EXPECT_EQ(reader.GetColor_Index(16), 0x123456) << "starts from the slots it was given";
  EXPECT_EQ(reader.GetiColor(0x654321), 17);
  reader.ColourNewLayer(20);  // a new bitmap layer colours its free slot
  EXPECT_NE(reader.GetColor_Index(20), 0);
  // The copy is taken after slot 17 is used and slot 20 is coloured, so it carries on from 18 on
  // its own; the reader then also gives 18, to a different colour.
  CFileModule copy(reader);
  EXPECT_EQ(copy.GetiColor(0xABCDEF), 18) << "a copy carries the private slots along";
  EXPECT_EQ(reader.GetiColor(0x0F0F0F), 18) << "and writes none of them back";
  reader.Init_Color_list();
  EXPECT_EQ(reader.GetColor_Index(16), 0);
  EXPECT_TRUE(std::equal(shared, shared + kColorTableSize, m_lIcolor_List))
      << "the shared table is as it was";
  // Copying again from the shared table drops the reader's 0x654321, because slot 17 was never
  // written back.
  reader.UsePrivateColours(m_lIcolor_List);
  EXPECT_EQ(reader.GetColor_Index(17), 0) << "filled anew from the shared table";
}

TEST_F(LayerColoursTest, ColourToLayer) {
  CFileModule& m = module;
  struct Case {
    long colour;
    long layer;
    long slot_after;  // the slot's value afterwards
  };
  // The cases share one module and run in order. 0x01FF0000 has RGB FF0000 and matches preset 1,
  // so the whole value overwrites slot 1; 0x025368A6 matches preset 9 by RGB, but slot 9 keeps
  // 0x5368A6. 0x01123456 differs from slot 16 only in its top byte, so it takes slot 17.
  const Case cases[] = {
      {0x00FFFFFF, 0, 0},            // white goes to layer 0
      {0x00000000, 0, 0},            // black too
      {0x01FF0000, 1, 0x01FF0000},   // preset 1..8 matched by RGB, stored whole
      {0x0200FFFF, 5, 0x0200FFFF},   //
      {0x025368A6, 9, 0x5368A6},     // preset 9..15: the table stays
      {0x00123456, 16, 0x123456},    // a new colour takes the first free slot
      {0x00123456, 16, 0x123456},    // and is found there again
      {0x01123456, 17, 0x01123456},  // free slots compare all 32 bits
  };
  for (const Case& c : cases) {
    EXPECT_EQ(m.GetiColor(c.colour), c.layer) << std::hex << c.colour;
    EXPECT_EQ(m_lIcolor_List[c.layer], c.slot_after) << std::hex << c.colour;
  }
}

// The colour arrives sign extended from a 32-bit int, is stored as the 32-bit pattern 0xFF00AA00,
// and the positive long with the same bits then finds the same slot 16.
TEST_F(LayerColoursTest, SignExtendedColoursCountAsTheir32Bits) {
  CFileModule& m = module;
  const long negative = static_cast<long>(static_cast<int>(0xFF00AA00u));  // as an int held it
  EXPECT_EQ(m.GetiColor(negative), 16);
  EXPECT_EQ(m_lIcolor_List[16], 0xFF00AA00L);
  EXPECT_EQ(m.GetiColor(0xFF00AA00L), 16);
}

// Thirty colours fill slots 16 to 45; the next colour gets 45 without changing any slot, and only
// Init_Color_list frees the slots again.
TEST_F(LayerColoursTest, AFullTableGivesLayer45AndStaysAsItWas) {
  CFileModule& m = module;
  for (int i = 0; i < 30; ++i) ASSERT_EQ(m.GetiColor(0x100 + i), 16 + i);
  long before[46];
  std::copy(m_lIcolor_List, m_lIcolor_List + 46, before);
  EXPECT_EQ(m.GetiColor(0xABCDEF), 45);
  EXPECT_TRUE(std::equal(before, before + 46, m_lIcolor_List));
  m.Init_Color_list();
  EXPECT_EQ(m_lIcolor_List[16], 0);
  EXPECT_EQ(m.GetiColor(0xABCDEF), 16);
}

// Inside a recorded command the line takes layer 3 and slot 3's colour, and undo puts it back on
// layer 0.
TEST_F(LayerColoursTest, SetColorOneRecordsTheLayerAndGivesTheLayerColour) {
  Dw_Lines* line = DrawingLine();
  op->rec_cmd_begin("Color");
  module.SetColor_one(3, line);
  op->rec_cmd_end();
  EXPECT_EQ(line->GetColor(), 3);
  EXPECT_EQ(line->general().display_color(), 0x00FF00);
  Gk_Void_List changed;
  op->undo(changed);
  EXPECT_EQ(line->GetColor(), 0);
  module.SetColor_one(3, nullptr);  // nothing
}

// Blocks at any depth are set to -1 while every line inside them takes layer 4 and slot 4's
// colour; a group passes the layer to its direct members only.
TEST_F(LayerColoursTest, SelectObjColorWalksBlocksAndGroups) {
  // Containers own their members; the drawing owns the containers.
  auto* block = new Dw_BlockNew;
  auto* inner = Line().release();
  auto* nested = new Dw_BlockNew;
  auto* deep = Line().release();
  nested->object_list().add(deep);
  block->object_list().add(inner);
  block->object_list().add(nested);
  auto* group_member = Line().release();
  auto* group = new Dw_Group(group_member);
  auto* inner_group_member = Line().release();
  auto* inner_group = new Dw_Group(inner_group_member);
  group->object_list().add(inner_group);
  op->drawing()->add_object(block);
  op->drawing()->add_object(group);

  Gk_Void_List list;
  list.add(block);
  list.add(group);
  op->rec_cmd_begin("Color");
  module.SetSelectObjColor(list, 4);
  op->rec_cmd_end();

  EXPECT_EQ(block->GetColor(), -1) << "the block group itself is no layer's";
  EXPECT_EQ(nested->GetColor(), -1);
  EXPECT_EQ(inner->GetColor(), 4);
  EXPECT_EQ(deep->GetColor(), 4);
  EXPECT_EQ(deep->general().display_color(), 0x8000FF);
  EXPECT_EQ(group->GetColor(), 4);
  EXPECT_EQ(group_member->GetColor(), 4);
  EXPECT_EQ(group_member->general().display_color(), 0x8000FF);
  EXPECT_EQ(inner_group->GetColor(), 4) << "a group member follows its group";
  EXPECT_EQ(inner_group_member->GetColor(), 0) << "groups inside a group are not entered";

  Gk_Void_List changed;
  // Undo reverts blocks, groups and their members together, since the whole selection was one
  // recorded command.
  op->undo(changed);
  EXPECT_EQ(block->GetColor(), 0);
  EXPECT_EQ(inner->GetColor(), 0);
  EXPECT_EQ(group->GetColor(), 0);
  EXPECT_EQ(group_member->GetColor(), 0) << "the group's colour command takes its members along";
}

}  // namespace
