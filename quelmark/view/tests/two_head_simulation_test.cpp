// Starting the simulation of a two-head smart job: a drawing with layout
// copies but no template and one that leaves the table are refused with
// their texts, and a sound drawing is animated from the two-head build.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cnc/base/array_layout.h"
#include "cnc/module/file_module.h"
#include "platform/dialogs/message_box.h"
#include "shell/language/language.h"
#include "view_test_support.h"

namespace two_head_simulation_test {

using view_test::ViewTest;

class TwoHeadSimulationTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    MakeView(true);
    state_.m_iVirual = 1;
    state_.m_dWidthReal = 1000.0;
    state_.m_dHeightReal = 800.0;
    state_.m_iMulEnable = 1;
    state_.m_iWorkStyle = 1;
    state_.m_dMinDis = 200.0;
    // A grid of one row and two columns, 100 mm cells 10 mm apart.
    CFileModule& grid = document_->m_fileModule;
    grid.m_iArrayRows = 1;
    grid.m_iArrayCols = 2;
    grid.m_ArrayLayout.dCellWidth = 100.0;
    grid.m_ArrayLayout.dColGap = grid.m_ArrayLayout.dEvenColGap = 10.0;
    grid.m_ArrayLayout.vTemplateId = {1};
  }
  void Cell(Dw_Lines* e, int set, int row, int column) {
    e->user_data()[kUserSlotArrayGroup] = set;
    e->user_data()[kUserSlotArrayRow] = row;
    e->user_data()[kUserSlotArrayCol] = column;
  }
  platform::ScriptedMessageBoxes boxes_;
};

TEST_F(TwoHeadSimulationTest, TheStartChecksTheLayoutAndTheTable) {
  struct Case {
    const char* name;
    bool template_cell;  // the copy's template in row 0, column 0
    double right;        // the free plate's right edge
    int result;
    int text;  // 0: no message
  };
  const Case cases[] = {
      {"copies without their template", false, 150, -1, 33062},
      {"beyond the table", true, 1000.5, -1, 33063},
      {"on the table to its edge", true, 1000.005, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    while (!Drawing().object_list().is_empty()) Drawing().object_list().kill_head();
    boxes_.Clear();
    auto& templates = document_->m_fileModule.m_ArrayLayout.vTemplateObj;
    templates.clear();
    if (c.template_cell) {
      Dw_Lines* t = AddRect(10, 300, 110, 400);
      Cell(t, 1, 0, 0);
      templates.push_back(t);
    }
    Cell(AddRect(120, 300, 220, 400), 1, 0, 1);
    AddRect(c.right - 50, 100, c.right, 150);
    view_->RebuildUsedLayers(0);
    EXPECT_EQ(view_->StartSimulation(), c.result);
    EXPECT_EQ(view_->IsSimulating(), c.result == 1);
    EXPECT_EQ(boxes_.Texts(), c.text == 0 ? std::vector<std::string>{}
                                          : std::vector<std::string>{GetLangString(c.text)});
    view_->StopSimulation();
  }
}

}  // namespace two_head_simulation_test
