#include <gtest/gtest.h>

#include "cadcore/api/kernel_hooks.h"
#include "cadcore/entities/block.h"
#include "cadcore/entities/group.h"
#include "cadcore/kernel/block_rules.h"
#include "cadcore/kernel/draw_node.h"
#include "cadcore/kernel/drawing.h"
#include "cadcore/kernel/editing_context.h"
#include "cadcore/kernel/entity_readers.h"
#include "cadcore/kernel/style_lookups.h"
#include "cadcore/kernel/undo_hooks.h"
#include "cadcore/text/text_style.h"
#include "test_support.h"

namespace {

// Every hook table on its own defaults, as a kernel without the folders
// above it has them; the library's hooks come back afterwards.
class Bare_Kernel {
 public:
  Bare_Kernel() {
    dw_entity_readers() = {};
    dw_context_finders() = {};
    dw_undo_hooks() = {};
    dw_style_lookups() = {};
    dw_node_builders() = {};
    dw_block_rules() = {};
  }
  ~Bare_Kernel() { dw_install_kernel_hooks(); }
  Bare_Kernel(Bare_Kernel const&) = delete;
  Bare_Kernel& operator=(Bare_Kernel const&) = delete;
};

// One drawing with an open group, an open temporary block and a named block,
// asked once on the defaults and once with the library's hooks.
TEST(KernelHooks, TheDefaultsKeepTheKernelWholeAndInstallingBringsBackTheEntityKinds) {
  Dw_Drawing drawing;
  auto* group = new Dw_Group;
  drawing.object_list().add_tail(group);
  auto* named = new Dw_Block(Gk_Pt(), Dw_String("Frame"), Dw_String(""));
  drawing.block_list().add_tail(named);
  Dw_Block temp;
  g_temp_list.clear();
  {
    Bare_Kernel bare;
    drawing.open_group(group);
    group->countdown(1);
    drawing.temp_block(&temp);
    // Neither the group nor the block can be reached: the entity list takes
    // the object, and nothing is lost.
    auto* alone = new TestEntity;
    drawing.add_object(alone);
    EXPECT_EQ(drawing.object_list().get_tail(), alone);
    EXPECT_TRUE(group->object_list().is_empty());
    EXPECT_TRUE(temp.object_list().is_empty());
    EXPECT_EQ(&drawing.get_active_object_list(), &drawing.object_list());
    EXPECT_EQ(drawing.find_block("Frame"), nullptr);
    EXPECT_EQ(drawing.find_text_style("DEFAULT_STYLE"), nullptr);
    EXPECT_EQ(drawing.find_line_type("Continuous", nullptr), nullptr);
    EXPECT_EQ(dw_container_members(group), nullptr);
    EXPECT_EQ(dw_block_entities(named), nullptr);
    EXPECT_EQ(dw_active_context(), nullptr);
    EXPECT_FALSE(dw_undo_hooks().recording());
  }
  // The same drawing, hooks installed: the group takes the next object and
  // closes, then the temporary block takes the rest.
  auto* grouped = new TestEntity;
  drawing.add_object(grouped);
  EXPECT_EQ(members(group->object_list()), (std::vector<void*>{grouped}));
  EXPECT_EQ(drawing.open_group(), nullptr);
  auto* blocked = new TestEntity;
  drawing.add_object(blocked);
  EXPECT_EQ(members(temp.object_list()), (std::vector<Dw_Object*>{blocked}));
  EXPECT_EQ(&drawing.get_active_object_list(), &temp.object_list());
  EXPECT_EQ(drawing.find_block("fRAME"), named);
  EXPECT_EQ(drawing.find_text_style("DEFAULT_STYLE"), g_text_style);
  EXPECT_EQ(dw_container_members(group), &group->object_list());
  EXPECT_EQ(dw_block_entities(named), &named->object_list());
  drawing.temp_block(nullptr);
  g_temp_list.clear();
  // A group lists its members but does not own them: the test does.
  group->object_list().removeValue(grouped);
  delete grouped;
}

}  // namespace
