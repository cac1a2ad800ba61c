// Mirrors, rotation by the tool bar's angle, the table moves and the aligns:
// what each does to the geometry as seen on screen and how it is undone.
#include <gmock/gmock.h>

#include "cadcore/undo/undo_redo.h"
#include "platform/dialogs/message_box.h"
#include "view_test_support.h"

namespace {

using view_test::ViewTest;

class SelectionTransformsTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    MakeView(true);
    document_->m_tableWidth = 300;
    document_->m_tableHeight = 200;
  }
  // A right triangle with its right angle at (x, y), 10 wide and 5 high:
  // no mirror or turn maps it onto itself.
  Dw_Lines* AddTriangle(double x, double y) {
    const Gk_Pt pts[] = {{x, y, 0}, {x + 10, y, 0}, {x, y + 5, 0}, {x, y, 0}};
    auto* l = new Dw_Lines(4);
    l->init(4, pts);
    l->closed(true);
    l->build_draw();
    Drawing().add_object(l);
    return l;
  }
  void Select(std::initializer_list<Dw_Lines*> entities) {
    Op().clear_selectlist(false);
    for (Dw_Lines* e : entities) Op().add_entity_to_selection(e, false);
  }
  // Pressed on its tool bar, as a person does.
  void Command(UINT id) {
    Frame().UpdateCommandUi();
    ASSERT_NE(Frame().FindControl(id), nullptr) << id;
    Frame().PressButton(id);
  }
  static Gk_Rect Extents(Dw_Lines* l) {
    l->build_draw();
    return l->rect();
  }
  std::string LastStep() {
    auto* cur = Op().undo_redo()->cmd_list().cur();
    return cur != nullptr ? cur->name() : "";
  }
  std::size_t Steps() {
    std::size_t n = 0;
    for (Dw_Command* c = Op().undo_redo()->cmd_list().head(); c != nullptr; c = c->next()) ++n;
    return n;
  }
  void Undo() {
    Gk_Void_List changed;
    ASSERT_TRUE(Op().undo(changed));
  }
  static void ExpectAt(Dw_Lines* l, double x, double y, const char* what) {
    EXPECT_NEAR(l->points()[0].x(), x, 1e-9) << what;
    EXPECT_NEAR(l->points()[0].y(), y, 1e-9) << what;
  }
};

TEST_F(SelectionTransformsTest, MirrorsTurnTheSelectionAboutItsCentreAndTwiceGiveItBack) {
  Dw_Lines* t = AddTriangle(0, 0);  // box 0..10 × 0..5, centre (5, 2.5)
  Select({t});
  Command(32810);
  ExpectAt(t, 10, 0, "left-right mirror");
  EXPECT_EQ(LastStep(), "flip");
  Command(32810);
  ExpectAt(t, 0, 0, "mirrored twice");
  Command(32811);
  ExpectAt(t, 0, 5, "top-bottom mirror");
  EXPECT_DOUBLE_EQ(t->points()[2].y(), 0.0);
  Undo();
  ExpectAt(t, 0, 0, "undone");
}

TEST_F(SelectionTransformsTest, MirroringAnArrayMirrorsItsOtherCellsInPlaceOutsideUndo) {
  Dw_Lines* tmpl = AddRect(0, 0, 10, 10);
  Dw_Lines* cell = AddTriangle(1, 20);
  for (auto [e, row, col] : {std::tuple{tmpl, 0, 0}, std::tuple{cell, 1, -1}}) {
    e->user_data()[6] = 4;
    e->user_data()[7] = row;
    e->user_data()[8] = col;
  }
  ArrayLayout& a = document_->m_fileModule.m_ArrayLayout;
  a.vTemplateObj = {tmpl};
  a.dColGap = 2;
  a.dRowShift = 3;
  a.dRowGap = 1;
  Select({tmpl});
  Command(32810);
  // Cell centre: x = 5 + (-1)·10 + 0 + (-1)·2 + 1·3 = -4 (an odd negative
  // column counts -1); the cell's corner at x = 1 lands at 2·(-4) - 1.
  ExpectAt(cell, -9, 20, "cell mirrored about its own centre");
  Undo();
  ExpectAt(cell, -9, 20, "undo restores only the selection");
}

TEST_F(SelectionTransformsTest, RotationReadsTheAngleEditAndIsOneStep) {
  Dw_Lines* r = AddRect(0, 0, 20, 10);  // centre (10, 5)
  Frame().UpdateCommandUi();
  EXPECT_FALSE(Frame().FindControl(32812)->enabled) << "nothing to turn";
  Select({r});
  Frame().UpdateCommandUi();
  EXPECT_TRUE(Frame().FindControl(32812)->enabled) << "the angle can be typed";
  struct Case {
    const char* text;
    double x, y;
  };
  // -90 turns counter-clockwise: the corner (0, 0) goes to (15, -5);
  // letters read as 0 and still make a step.
  for (const Case& c : {Case{"abc", 0, 0}, Case{"-90", 15, -5}}) {
    const std::size_t before = Steps();
    Frame().SetEditText(32812, c.text);
    Command(32807);
    ExpectAt(r, c.x, c.y, c.text);
    EXPECT_EQ(LastStep(), "rotate");
    EXPECT_EQ(Steps(), before + 1) << c.text;
  }
  EXPECT_EQ(Frame().EditText(32803), "10.000") << "the width edit shows the turned box";
  const std::size_t before = Steps();
  EXPECT_EQ(view_->RotateSelection(90), 1);
  ExpectAt(r, 0, 0, "90 clockwise turns it back");
  EXPECT_EQ(Steps(), before) << "not recorded";
  Op().clear_selectlist(false);
  EXPECT_EQ(view_->RotateSelection(90), 0);
}

TEST_F(SelectionTransformsTest, TableMovesPickTheScreenCornersThroughTheAxisFlags) {
  struct Case {
    UINT command;
    bool x_dir, y_dir;
    double min_x, min_y;  // where the 20 × 40 box's minimum corner lands
  };
  const Case cases[] = {
      {32928, true, false, 0, 0},      {32928, false, true, 280, 160},
      {32931, true, false, 280, 160},  {32929, true, true, 0, 0},
      {32930, true, true, 280, 160},   {32930, false, false, 0, 0},
      {32775, true, false, 140, 80},  // the centre on the table's centre
  };
  for (const Case& c : cases) {
    platform::ScopedValue<bool> x(g_x_dir, c.x_dir), y(g_y_dir, c.y_dir);
    Dw_Lines* r = AddRect(10, 20, 30, 60);
    Select({r});
    Command(c.command);
    const Gk_Rect e = Extents(r);
    EXPECT_DOUBLE_EQ(e.lt().x(), c.min_x) << c.command << c.x_dir << c.y_dir;
    EXPECT_DOUBLE_EQ(e.rb().y(), c.min_y) << c.command << c.x_dir << c.y_dir;
    EXPECT_EQ(LastStep(), "MOVE");
  }
}

TEST_F(SelectionTransformsTest, CentringMovesEverySelectedEntityByTheSelectionsOffset) {
  // The box's sides come from the head (left), the middle (bottom) and the
  // tail (right, top): x -12.25..37.5, y -3.5..60.75, centre (12.625,
  // 28.625), all exact in binary.
  Dw_Lines* head = AddRect(-12.25, 10, 0, 20);
  Dw_Lines* middle = AddRect(5, -3.5, 6, 1);
  Dw_Lines* tail = AddRect(30, 50, 37.5, 60.75);
  Dw_Lines* other = AddRect(500, 500, 510, 510);  // not selected: stays
  Select({head, middle, tail});
  const std::size_t before = Steps();
  view_->CenterOnTable(false);
  const double dx = 150 - 12.625, dy = 100 - 28.625;
  ExpectAt(head, -12.25 + dx, 10 + dy, "head");
  ExpectAt(middle, 5 + dx, -3.5 + dy, "middle");
  ExpectAt(tail, 30 + dx, 50 + dy, "tail");
  ExpectAt(other, 500, 500, "unselected");
  EXPECT_EQ(Steps(), before) << "unrecorded";
  view_->CenterOnTable(true);
  ExpectAt(head, -12.25 + dx, 10 + dy, "centred twice");
  EXPECT_EQ(LastStep(), "MOVE");
}

TEST_F(SelectionTransformsTest, CentringByHandedExtentsMovesBySelectionsOffsetFromThem) {
  // The caller measured the selection: its box is taken as it is (here one
  // unlike the entities', so that a measure of the view's own would show).
  Dw_Lines* a = AddRect(0, 0, 10, 10);
  Dw_Lines* other = AddRect(500, 500, 510, 510);
  Select({a});
  Gk_Rect handed(Gk_Pt(0, 50, 0), Gk_Pt(100, 0, 0));  // centre (50, 25)
  const std::size_t before = Steps();
  view_->CenterSelectionOnTable(false, handed);
  ExpectAt(a, 100, 75, "selected");
  ExpectAt(other, 500, 500, "unselected");
  EXPECT_EQ(Steps(), before) << "unrecorded";
  view_->CenterSelectionOnTable(true, handed);
  ExpectAt(a, 200, 150, "moved again by the same box");
  EXPECT_EQ(LastStep(), "MOVE");

  // Nothing selected: the whole drawing is measured and moved, the handed
  // box does not count. Drawing box 200..510 × 150..510, centre (355, 330).
  Op().clear_selectlist(false);
  view_->CenterSelectionOnTable(false, handed);
  ExpectAt(a, 200 - 205, 150 - 230, "whole drawing");
  ExpectAt(other, 500 - 205, 500 - 230, "whole drawing");
}

TEST_F(SelectionTransformsTest, WithNothingSelectedTheWholeDrawingMovesAsOneStep) {
  Dw_Lines* a = AddRect(0, 0, 10, 10);
  Dw_Lines* b = AddRect(90, 40, 100, 50);  // drawing box 0..100 × 0..50
  Op().clear_selectlist(false);
  Command(32775);
  EXPECT_DOUBLE_EQ(Extents(a).lt().x(), 100.0);
  EXPECT_DOUBLE_EQ(Extents(b).rb().y(), 115.0);
  EXPECT_EQ(LastStep(), "MOVE");
  Undo();
  EXPECT_DOUBLE_EQ(Extents(a).lt().x(), 0.0);
  EXPECT_DOUBLE_EQ(Extents(b).rb().y(), 40.0);
}

TEST_F(SelectionTransformsTest, AnEmptyDrawingHasNothingToMoveAndNoStepIsRecorded) {
  const std::size_t before = Steps();
  view_->CenterOnTable(true);
  Command(32775);
  EXPECT_EQ(Steps(), before);
  EXPECT_FALSE(Op().is_can_undo());
}

TEST_F(SelectionTransformsTest, MovingAnArrayCellTakesItsGroupOnlyWithTheTemplateFlag) {
  for (int flag : {1, 0}) {
    Dw_Lines* tmpl = AddRect(0, 0, 10, 10);
    Dw_Lines* cell = AddRect(20, 0, 30, 10);
    for (auto [e, col] : {std::pair{tmpl, 0}, std::pair{cell, 1}}) {
      e->user_data()[6] = 7 + flag;
      e->user_data()[7] = 0;
      e->user_data()[8] = col;
    }
    document_->m_templateGroup = flag;
    Select({tmpl});
    view_->MoveSelectionBy(translate_transf(Gk_Vec(0, 5, 0)), true);
    EXPECT_DOUBLE_EQ(Extents(cell).rb().y(), flag == 1 ? 5.0 : 0.0) << flag;
    EXPECT_EQ(Op().selection().count(), 1) << "the earlier selection again";
    EXPECT_TRUE(tmpl->is_selected());
  }
}

TEST_F(SelectionTransformsTest, AlignsMoveEachEntityAsItsOwnStep) {
  struct Case {
    UINT command;
    bool x_dir, y_dir;
    const char* step;
    int axis;      // 0: compare minimum x, 1: maximum x, 2: minimum y, 3: centre x
    double value;  // the shared value afterwards
  };
  const Case cases[] = {
      {32827, true, false, "Move LL", 0, 0},  {32827, false, false, "Move LL", 1, 70},
      {32830, true, false, "Move LR", 1, 70}, {32832, true, false, "Move LT", 2, 0},
      {32837, true, false, "Move AC", 3, 35},
  };
  for (const Case& c : cases) {
    platform::ScopedValue<bool> x(g_x_dir, c.x_dir), y(g_y_dir, c.y_dir);
    Dw_Lines* es[] = {AddRect(0, 0, 10, 10), AddRect(30, 20, 50, 40), AddRect(60, 5, 70, 8)};
    Select({es[0], es[1], es[2]});
    const std::size_t before = Steps();
    Command(c.command);
    EXPECT_EQ(Steps(), before + 3) << c.step;
    EXPECT_EQ(LastStep(), c.step);
    for (Dw_Lines* e : es) {
      const Gk_Rect r = Extents(e);
      const double got[] = {r.lt().x(), r.rb().x(), r.rb().y(), r.center().x()};
      EXPECT_DOUBLE_EQ(got[c.axis], c.value) << c.step << c.x_dir;
    }
  }
}

TEST_F(SelectionTransformsTest, CommandsNeedingASelectionAreGreyWithout) {
  Dw_Lines* a = AddRect(0, 0, 10, 10);
  Dw_Lines* b = AddRect(20, 0, 30, 10);
  auto enabled = [&](UINT id) {
    Frame().UpdateCommandUi();
    const platform::BarControl* c = Frame().FindControl(id);
    return c != nullptr && c->enabled;
  };
  Op().clear_selectlist(false);
  EXPECT_FALSE(enabled(32810));
  EXPECT_FALSE(enabled(32807));
  EXPECT_TRUE(enabled(32775));
  EXPECT_TRUE(enabled(32928));
  Select({a});
  EXPECT_TRUE(enabled(32810));
  EXPECT_FALSE(enabled(32827)) << "aligns want two entities";
  Select({a, b});
  EXPECT_TRUE(enabled(32827));
}

}  // namespace
