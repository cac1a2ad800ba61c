// Starting the simulation of a continuous cut and of a mirror-head job: the
// head modes a continuous cut cannot be simulated in, the refusals of the
// continuous cut with their texts, pictures and fills switching it off, the
// mirror mode's checks, and the drawing left exactly as it was, blocks
// included, while the animation runs and after it stops.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "cadcore/entities/group.h"
#include "cadcore/entities/image.h"
#include "cnc/base/array_layout.h"
#include "cnc/base/layer_info.h"
#include "cnc/module/file_module.h"
#include "jobstream/context/job_messages.h"
#include "platform/dialogs/message_box.h"
#include "shell/language/language.h"
#include "view_test_support.h"

namespace continuous_simulation_test {

using view_test::ViewTest;

constexpr char kModeNotSimulated[] = "该模式暂不支持模拟演示功能！";

// The drawing's objects in order, with the members of its blocks and every
// box, to compare before and after.
struct Shot {
  std::vector<const void*> objects;
  std::vector<std::array<double, 4>> boxes;
  bool operator==(const Shot&) const = default;
};

void ShootInto(Dw_Drawable* e, Shot& s) {
  s.objects.push_back(e);
  const Gk_Rect& r = e->rect();
  s.boxes.push_back({r.lt().x(), r.lt().y(), r.rb().x(), r.rb().y()});
  if (e->object_id() != Dw_Object::kBlockNew) return;
  Gk_Void_List& members = static_cast<Dw_Container*>(e)->object_list();
  for (Gk_Void_Node* n = members.head(); n != nullptr; n = n->next())
    ShootInto(static_cast<Dw_Drawable*>(n->entity()), s);
}

class ContinuousSimulationTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    MakeView(true);
    state_.m_iVirual = 1;
    state_.m_dWidthReal = 1000.0;
    state_.m_dHeightReal = 800.0;
    state_.m_iLianXu = 1;
  }
  void Clear() {
    while (!Drawing().object_list().is_empty()) Drawing().object_list().kill_head();
    boxes_.Clear();
  }
  Shot ShootDrawing() {
    Shot s;
    for (Dw_Object* o = Drawing().object_list().get_head(); o != nullptr; o = o->next())
      ShootInto(static_cast<Dw_Drawable*>(o), s);
    return s;
  }
  // A block of two plates (owned by the block), added to the drawing.
  Dw_BlockNew* AddBlock(double x, double y, Dw_Drawable* extra = nullptr) {
    auto* block = new Dw_BlockNew();
    for (double dx : {0.0, 60.0}) {
      Dw_Lines* l = AddRect(x + dx, y, x + dx + 50, y + 40);
      Drawing().object_list().remove(l);
      block->object_list().add(l);
    }
    if (extra != nullptr) block->object_list().add(extra);
    block->build_draw();
    Drawing().add_object(block);
    return block;
  }
  std::vector<std::string> Text(int id) { return {GetLangString(id)}; }
  CFileModule& Module() { return document_->m_fileModule; }
  platform::ScriptedMessageBoxes boxes_;
};

// Continuous cut with two heads on one beam, smart or mirror, is not
// simulated; a single head and the manual two-head mode are.
TEST_F(ContinuousSimulationTest, TheHeadModeDecidesWhetherAContinuousCutIsSimulated) {
  struct Case {
    int mul_enable;
    int work_style;
    int result;
  };
  const Case cases[] = {{0, 0, 1}, {0, 1, 1}, {1, 2, 1}, {1, 1, -1}, {1, 3, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mul_enable) + "/" + std::to_string(c.work_style));
    Clear();
    state_.m_iMulEnable = c.mul_enable;
    state_.m_iWorkStyle = c.work_style;
    AddRect(100, 0, 400, 1500);  // longer than the table
    view_->RebuildUsedLayers(0);
    EXPECT_EQ(view_->StartSimulation(), c.result);
    EXPECT_EQ(view_->IsSimulating(), c.result == 1);
    EXPECT_EQ(boxes_.Texts(), c.result == 1 ? std::vector<std::string>{}
                                            : std::vector<std::string>{kModeNotSimulated});
    view_->StopSimulation();
  }
}

TEST_F(ContinuousSimulationTest, WhatTheContinuousCutRefusesIsSaidAndNothingRuns) {
  struct Case {
    const char* name;
    int result;
    int text;
  };
  const Case cases[] = {
      {"an empty drawing", -1, job_text::kDrawFirst},
      {"a picture in a block", -1, job_text::kNotContinuous},
      {"an engraving layer", 1, job_text::kNotContinuous},
      {"wider than the table", 1, job_text::kOrderBeyondWorkArea},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Clear();
    const std::string name = c.name;
    if (name == "a picture in a block") AddBlock(100, 100, new Dw_Image());
    if (name == "an engraving layer") AddRect(100, 0, 400, 1500);
    if (name == "wider than the table") AddRect(900, 0, 1100, 1500);
    view_->RebuildUsedLayers(0);
    if (name == "an engraving layer") Module().m_vLayInfo[0].mode = kLayerModeEngrave;
    const Shot before = ShootDrawing();
    EXPECT_EQ(view_->StartSimulation(), c.result);
    EXPECT_FALSE(view_->IsSimulating());
    EXPECT_EQ(boxes_.Texts(), Text(c.text));
    EXPECT_TRUE(ShootDrawing() == before);
    view_->StopSimulation();
  }
}

// A picture switches continuous cut off: the drawing is simulated as an
// ordinary job, which refuses a drawing longer than the table, and the
// settings are continuous again afterwards.
TEST_F(ContinuousSimulationTest, APictureSwitchesContinuousCutOff) {
  state_.m_workInfo.countStyle = 1;
  AddRect(100, 0, 400, 1500);
  Drawing().add_object(new Dw_Image());
  view_->RebuildUsedLayers(0);
  view_->StartSimulation();
  EXPECT_FALSE(view_->IsSimulating());
  EXPECT_EQ(boxes_.Texts(), Text(job_text::kBeyondMachineRange));
  EXPECT_EQ(state_.m_iLianXu, 1);
  EXPECT_EQ(state_.m_workInfo.countStyle, 0);
}

// The job is built on copies while the path is recorded: the user's own
// objects, blocks with their members, are back in place before the first
// tick, stay so while the pen walks and after it is stopped, and nothing
// was recorded for undo.
TEST_F(ContinuousSimulationTest, TheDrawingIsExactlyAsItWasWhileRunningAndAfterStopping) {
  AddRect(100, 0, 400, 2500);
  AddBlock(500, 30);
  AddBlock(500, 1800);
  view_->RebuildUsedLayers(0);
  const Shot before = ShootDrawing();
  const bool could_undo = Op().is_can_undo();
  ASSERT_EQ(view_->StartSimulation(), 1);
  ASSERT_TRUE(view_->IsSimulating()) << (boxes_.Texts().empty() ? "" : boxes_.Texts()[0]);
  EXPECT_TRUE(ShootDrawing() == before);
  view_->m_simulationStep = 20;
  for (int i = 0; i < 10; ++i) view_->OnSimulationTick();
  ASSERT_TRUE(view_->IsSimulating()) << "a long job is still being drawn";
  Paint();
  EXPECT_TRUE(ShootDrawing() == before);
  EXPECT_EQ(view_->StartSimulation(), 1);  // a second start stops it
  EXPECT_FALSE(view_->IsSimulating());
  EXPECT_TRUE(ShootDrawing() == before);
  EXPECT_EQ(Op().is_can_undo(), could_undo);
  EXPECT_TRUE(boxes_.Texts().empty());
}

// The user's last edit, made before the simulation, is still what undo and
// redo take back and bring again: the job worked on copies and gave back
// the very objects the undo history points at.
TEST_F(ContinuousSimulationTest, UndoAfterAStoppedSimulationTakesBackTheLastEdit) {
  AddRect(100, 0, 400, 2500);
  AddBlock(500, 30);
  view_->RebuildUsedLayers(0);
  const Shot drawn = ShootDrawing();
  Op().rec_cmd_begin("create");
  Dw_Lines* crossing = AddRect(500, 700, 600, 1200);
  Op().rec_cmd_end();
  const Shot edited = ShootDrawing();
  ASSERT_EQ(view_->StartSimulation(), 1);
  ASSERT_TRUE(view_->IsSimulating());
  view_->OnSimulationTick();
  view_->StopSimulation();
  ASSERT_TRUE(ShootDrawing() == edited);
  document_->OnEditUndo();
  EXPECT_TRUE(ShootDrawing() == drawn);
  document_->OnEditRedo();
  EXPECT_TRUE(ShootDrawing() == edited);
  EXPECT_EQ(Drawing().object_list().get_tail(), crossing);
}

// The mirror mode goes through the two-head checks and is animated from
// its builder's records.
TEST_F(ContinuousSimulationTest, TheMirrorModeIsCheckedAndAnimatedLikeTheSmartMode) {
  state_.m_iLianXu = 0;
  state_.m_iMulEnable = 1;
  state_.m_iWorkStyle = 3;
  state_.m_dMinDis = 55.0;
  struct Case {
    const char* name;
    double right;  // the right plate's right edge
    bool copy;     // a layout copy without its template
    int result;
    int text;
  };
  const Case cases[] = {
      {"copies without their template", 590, true, -1, 33062},
      {"beyond the table", 1000.5, false, -1, 33063},
      {"on the table", 590, false, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Clear();
    AddRect(10, 10, 60, 60);
    AddRect(c.right - 50, 10, c.right, 60);
    if (c.copy) {
      Dw_Lines* copy = AddRect(280, 80, 320, 120);
      copy->user_data()[kUserSlotArrayGroup] = 1;
      copy->user_data()[kUserSlotArrayCol] = 1;
    }
    view_->RebuildUsedLayers(0);
    const Shot before = ShootDrawing();
    EXPECT_EQ(view_->StartSimulation(), c.result);
    EXPECT_EQ(view_->IsSimulating(), c.result == 1);
    EXPECT_EQ(boxes_.Texts(), c.text == 0 ? std::vector<std::string>{} : Text(c.text));
    EXPECT_TRUE(ShootDrawing() == before);
    view_->StopSimulation();
  }
}

}  // namespace continuous_simulation_test
