// The position tool bar and the selection commands: the reference point as
// seen on screen, moves and scales typed into the edits (each one undo
// step), keep ratio, refused sizes, the numeric key filter and the context
// menu.
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "cadcore/entities/image.h"
#include "cadcore/undo/undo_redo.h"
#include "platform/dialogs/message_box.h"
#include "platform/window/window_backend.h"
#include "view/commands/insert_picture.h"
#include "view/commands/reference_point.h"
#include "view/tools/select_tool.h"
#include "view/tools/selection_handles.h"
#include "view/tools/view_tool.h"
#include "view_test_support.h"

namespace {

using view_test::ViewTest;

class SelectionEditsTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    MakeView(true);
  }
  // A 20 × 40 rectangle from (10, 20), selected as Ctrl+A selects.
  Dw_Lines* SelectRect() {
    Dw_Lines* r = AddRect(10, 20, 30, 60);
    platform::ScopedKeys ctrl({VK_CONTROL});
    Key('A');
    return r;
  }
  std::string Edit(UINT id) { return Frame().EditText(id); }
  Gk_Rect Extents(Dw_Lines* l) {
    l->build_draw();
    return l->rect();
  }
};

TEST_F(SelectionEditsTest, TheReferencePointIsTakenAsSeenOnScreen) {
  const Gk_Rect box(Gk_Pt(10, 20, 0), Gk_Pt(30, 60, 0));
  struct Case {
    bool x_dir, y_dir;
    int select_pos;
    double x, y;
  };
  const Case cases[] = {
      {true, false, 11, 10, 20},  // origin top left: the top left is the minimum x and y
      {false, true, 11, 30, 60},  // origin bottom right: the maxima
      {true, false, 0, 20, 40},   {true, false, 12, 20, 20}, {true, false, 2, 30, 20},
      {true, false, 3, 30, 40},   {true, false, 5, 30, 60},  {true, false, 6, 20, 60},
      {true, false, 8, 10, 60},   {true, false, 9, 10, 40},  {true, true, 2, 30, 60},
      {true, false, 7, 20, 40},  // anything else: the centre
  };
  for (const Case& c : cases) {
    platform::ScopedValue<bool> x(g_x_dir, c.x_dir), y(g_y_dir, c.y_dir);
    const Gk_Pt p = ReferencePoint(box, c.select_pos);
    EXPECT_EQ(p.x(), c.x) << c.select_pos << c.x_dir << c.y_dir;
    EXPECT_EQ(p.y(), c.y) << c.select_pos << c.x_dir << c.y_dir;
  }
}

TEST_F(SelectionEditsTest, TheEditsShowTheBoxAndMoveTheSelectionInOneStep) {
  state_.m_iSelectPos = 0;
  Dw_Lines* r = SelectRect();
  EXPECT_EQ(Edit(32799), "20.000");
  EXPECT_EQ(Edit(32801), "40.000");
  EXPECT_EQ(Edit(32803), "20.000");
  EXPECT_EQ(Edit(32805), "40.000");
  Frame().CommitEdit(32799, "100");
  EXPECT_DOUBLE_EQ(Extents(r).center().x(), 100.0) << "the centre moves to X = 100";
  EXPECT_STREQ(Op().undo_redo()->cmd_list().cur()->name(), "MOVE");
  Frame().CommitEdit(32801, "  7.5 mm");  // read from its leading characters
  EXPECT_DOUBLE_EQ(Extents(r).center().y(), 7.5);
  Gk_Void_List changed;
  ASSERT_TRUE(Op().undo(changed));
  ASSERT_TRUE(Op().undo(changed));
  EXPECT_DOUBLE_EQ(Extents(r).center().x(), 20.0);
  EXPECT_DOUBLE_EQ(Extents(r).center().y(), 40.0);
  // Text of any length is read: no cut at a fixed size.
  {
    platform::ScopedKeys ctrl({VK_CONTROL});
    Key('A');  // the selection and its box again
  }
  Frame().CommitEdit(32799, std::string(600, '0') + "12");
  EXPECT_DOUBLE_EQ(Extents(r).center().x(), 12.0);
}

TEST_F(SelectionEditsTest, TheXEditTakesTheOtherCellsOfTheArrayAlong) {
  document_->m_templateGroup = 0;
  Dw_Lines* tmpl = AddRect(0, 0, 10, 10);
  Dw_Lines* cell = AddRect(20, 0, 30, 10);
  for (auto [l, row] : {std::pair{tmpl, 0}, std::pair{cell, 1}}) {
    l->user_data()[6] = 4;
    l->user_data()[7] = row;
    l->user_data()[8] = 0;
  }
  Op().add_entity_to_selection(tmpl, false);
  state_.m_selectionBox = Gk_Rect(Gk_Pt(0, 0, 0), Gk_Pt(10, 10, 0));
  state_.m_iSelectPos = 0;
  Frame().CommitEdit(32799, "105");
  EXPECT_DOUBLE_EQ(Extents(tmpl).center().x(), 105.0);
  EXPECT_DOUBLE_EQ(Extents(cell).center().x(), 125.0);
}

TEST_F(SelectionEditsTest, WidthAndHeightScaleAboutTheCentreWithKeepRatio) {
  Dw_Lines* r = SelectRect();
  Frame().CommitEdit(32803, "40");
  EXPECT_DOUBLE_EQ(Extents(r).width(), 40.0);
  EXPECT_DOUBLE_EQ(Extents(r).heigh(), 40.0) << "the height stays";
  EXPECT_DOUBLE_EQ(Extents(r).center().x(), 20.0);
  EXPECT_STREQ(Op().undo_redo()->cmd_list().cur()->name(), "WIDTH_X");
  Frame().PressButton(32806);
  EXPECT_TRUE(view_->m_bKeepRatio);
  Frame().SetEditText(32805, "40.000");
  Frame().CommitEdit(32803, "80");
  EXPECT_DOUBLE_EQ(Extents(r).width(), 80.0);
  EXPECT_DOUBLE_EQ(Extents(r).heigh(), 80.0);
  EXPECT_EQ(Edit(32805), "80.0000000");
  Frame().PressButton(32806);
  EXPECT_FALSE(view_->m_bKeepRatio);

  // With the idle updates of the running program between the presses the
  // button goes on and off too, and shows which.
  for (bool on : {true, false, true}) {
    Frame().UpdateCommandUi();
    Frame().PressButton(32806);
    Frame().UpdateCommandUi();
    EXPECT_EQ(view_->m_bKeepRatio, on);
    EXPECT_EQ(Frame().FindControl(32806)->checked, on);
  }
}

TEST_F(SelectionEditsTest, ZeroSizesChangeNothing) {
  Dw_Lines* r = SelectRect();
  Frame().CommitEdit(32803, "0");
  Frame().CommitEdit(32805, "-3");
  Frame().CommitEdit(32803, "abc");
  EXPECT_DOUBLE_EQ(Extents(r).width(), 20.0);
  EXPECT_DOUBLE_EQ(Extents(r).heigh(), 40.0);
  EXPECT_EQ(Edit(32803), "20.000") << "a refused size does not stay shown";
  EXPECT_EQ(Edit(32805), "40.000");
  // A selection without width: a width cannot be typed onto it.
  Op().clear_selectlist(false);
  const Gk_Pt pts[] = {{50, 0, 0}, {50, 30, 0}};
  auto* vertical = new Dw_Lines(2);
  vertical->init(2, pts);
  vertical->build_draw();
  Drawing().add_object(vertical);
  Op().add_entity_to_selection(vertical, false);
  const bool could_undo = Op().is_can_undo();
  Frame().CommitEdit(32803, "10");
  EXPECT_DOUBLE_EQ(Extents(vertical).width(), 0.0);
  EXPECT_EQ(Op().is_can_undo(), could_undo) << "no step recorded";
}

// The handles a person sees: the frame the paint draws them at is the box
// widened a few pixels on every side, and a frame is drawn at all.
::testing::AssertionResult HandlesAround(Dw_Operation& op, const Gk_Rect& box) {
  if (g_draw_callback == nullptr) return ::testing::AssertionFailure() << "no handles drawn";
  const Gk_Rect& f = op.frame_rect();
  const double most = 10.0 * PixelLength(op);
  const double margins[] = {box.lt().x() - f.lt().x(), f.rb().x() - box.rb().x(),
                            f.lt().y() - box.lt().y(), box.rb().y() - f.rb().y()};
  for (double m : margins)
    if (m < 0.0 || m > most)
      return ::testing::AssertionFailure()
             << "frame (" << f.lt().x() << ", " << f.lt().y() << ") - (" << f.rb().x() << ", "
             << f.rb().y() << ") around (" << box.lt().x() << ", " << box.lt().y() << ") - ("
             << box.rb().x() << ", " << box.rb().y() << ")";
  return ::testing::AssertionSuccess();
}

TEST_F(SelectionEditsTest, TheHandlesFollowASelectionChangedWithoutThem) {
  Dw_Lines* a = AddRect(10, 20, 30, 60);
  Dw_Lines* b = AddRect(200, 100, 260, 180);
  Dw_Lines* inside_b = AddRect(225, 125, 235, 155);  // 25 from each side of b
  {
    platform::ScopedKeys ctrl({VK_CONTROL});
    Key('A');
  }
  EXPECT_TRUE(HandlesAround(Op(), Gk_Rect(Gk_Pt(10, 20, 0), Gk_Pt(260, 180, 0))));
  // The order pane picks its first row: the selection changes, nothing else.
  Op().clear_selectlist(true);
  Op().add_entity_to_selection(b, false);
  platform::RunIdleHooks();
  EXPECT_TRUE(HandlesAround(Op(), Extents(b)));
  // Then the part inside it: b's frame lies evenly around it, but far off.
  Op().clear_selectlist(true);
  Op().add_entity_to_selection(inside_b, false);
  platform::RunIdleHooks();
  EXPECT_TRUE(HandlesAround(Op(), Extents(inside_b)));
  Op().clear_selectlist(true);
  Op().add_entity_to_selection(b, false);
  platform::RunIdleHooks();
  // A move typed into the X edit carries the frame along itself: kept as it
  // was carried, not made again.
  Frame().CommitEdit(32799, "100");
  const Gk_Rect carried = Op().frame_rect();
  platform::RunIdleHooks();
  EXPECT_TRUE(HandlesAround(Op(), Extents(b)));
  EXPECT_EQ(Op().frame_rect().lt().x(), carried.lt().x());
  EXPECT_EQ(Op().frame_rect().rb().y(), carried.rb().y());
  // An import selects what it brought while no handles are drawn.
  g_draw_callback = nullptr;
  Op().clear_selectlist(false);
  Op().add_entity_to_selection_quickly(a, false);
  platform::RunIdleHooks();
  EXPECT_TRUE(HandlesAround(Op(), Extents(a)));
}

TEST_F(SelectionEditsTest, TheNumericKeyFilter) {
  HWND edit = CreateWindowEx(0, WC_EDIT, "", WS_CHILD, 0, 0, 50, 12, Window(), nullptr, nullptr,
                             nullptr);
  struct Case {
    const char* text;
    int start, end;
    int ch;
    bool swallowed;
  };
  const Case cases[] = {
      {"", 0, 0, '5', false},     {"12", 2, 2, 8, false},     {"", 0, 0, '.', true},
      {"12", 2, 2, '.', false},   {"1.2", 3, 3, '.', true},   {"12", 0, 0, '-', false},
      {"12", 1, 1, '-', true},    {"-12", 0, 0, '-', true},   {"12", 2, 2, 'a', true},
      {"12", 2, 2, ' ', true},
  };
  for (const Case& c : cases) {
    SetWindowText(edit, c.text);
    SendMessage(edit, EM_SETSEL, c.start, c.end);
    EXPECT_EQ(view_->FilterNumericChar(c.ch, edit), c.swallowed) << c.text << " " << char(c.ch);
  }
  DestroyWindow(edit);
}

TEST_F(SelectionEditsTest, SelectNoneInvertAndSelectAll) {
  Dw_Lines* a = AddRect(0, 0, 1, 1);
  Dw_Lines* b = AddRect(2, 2, 3, 3);
  b->flag(Dw_Drawable::kHidden);
  Op().add_entity_to_selection(a, false);
  Frame().ChooseMenuCommand(32886);
  EXPECT_THAT(Op().selection().count(), 1);
  EXPECT_EQ(Op().selection().first(), b) << "hidden entities too";
  Frame().ChooseMenuCommand(32885);
  EXPECT_EQ(view_->m_nSelectedCount, 2);
  Frame().ChooseMenuCommand(32887);
  EXPECT_TRUE(Op().selection().is_empty());
  EXPECT_EQ(Op().get_active_tool_id(), kSelectToolTag);
  EXPECT_STREQ(Op().get_active_tool_title(), "select");
}

// Invert and Select All change the selection: the size edits and the
// handles' frame follow it, as after every other change of the selection.
TEST_F(SelectionEditsTest, InvertAndSelectAllShowTheNewSelection) {
  Dw_Lines* a = AddRect(0, 0, 10, 10);
  AddRect(50, 50, 70, 80);
  Op().add_entity_to_selection(a, false);
  g_active_operation = &Op();
  UpdateSelectionFrame();
  state_.m_selectionBox = Op().select_extents();
  view_->OnSelectionChanged();
  ASSERT_EQ(Edit(32803), "10.000");
  struct Step {
    UINT command;
    const char* width;
    const char* height;
    double frame_left;  // the handles' frame, a few pixels outside the box
  };
  for (const Step& s : {Step{32886, "20.000", "30.000", 50}, Step{32885, "70.000", "80.000", 0}}) {
    SCOPED_TRACE(s.command);
    Frame().ChooseMenuCommand(s.command);
    EXPECT_EQ(Edit(32803), s.width);
    EXPECT_EQ(Edit(32805), s.height);
    EXPECT_NEAR(Op().frame_rect().lt().x(), s.frame_left, 5.0);
    EXPECT_EQ(view_->m_nSelectedCount, Op().selection().count());
  }
}

// A selection changed by a command that does not refresh the handles
// itself (the light-guide plate's dots, a picture imported without
// centring) gets its handles around it once the change is done, as the
// edits do.
TEST_F(SelectionEditsTest, TheHandlesFollowASelectionChangedElsewhere) {
  Dw_Lines* a = AddRect(0, 0, 10, 10);
  Dw_Lines* b = AddRect(100, 50, 140, 80);
  Op().add_entity_to_selection(a, false);
  platform::RunIdleHooks();
  ASSERT_NE(g_draw_callback, nullptr);
  const Gk_Rect around_a = Op().frame_rect();
  EXPECT_LT(around_a.rb().x(), 20.0);

  Op().clear_selectlist(false);
  Op().add_entity_to_selection_quickly(b, false);
  platform::RunIdleHooks();
  ASSERT_NE(g_draw_callback, nullptr);
  const Gk_Rect frame = Op().frame_rect();
  EXPECT_LE(frame.lt().x(), 100.0);
  EXPECT_GT(frame.lt().x(), 90.0) << "the handles stayed around the old selection";
  EXPECT_GE(frame.rb().x(), 140.0);
  EXPECT_LT(frame.rb().x(), 150.0);
  EXPECT_EQ(Edit(32803), "40.000");  // the width edit followed too
}

TEST_F(SelectionEditsTest, TheContextMenuFollowsTheSelectionAndOnlyTheSelectTool) {
  platform::ScriptedUi ui;
  Dw_Lines* a = AddRect(0, 0, 1, 1);
  AddRect(2, 2, 3, 3);
  MoveTo(Gk_Pt(50, 50, 0));  // the select tool
  struct Seen {
    bool cut, paste, group, ungroup;
    std::string template_text;
  };
  std::vector<Seen> seen;
  auto look = [&](platform::MenuDriver& m) {
    seen.push_back({m.ItemEnabled(57635), m.ItemEnabled(57637), m.ItemEnabled(32925),
                    m.ItemEnabled(32924), m.ItemText(32904)});
    m.Dismiss();
  };
  ui.Menu(look);
  Mouse(WM_RBUTTONUP, POINT{100, 100});
  Op().add_entity_to_selection(a, false);
  document_->m_templateGroup = 0;
  ui.Menu(look);
  Mouse(WM_RBUTTONUP, POINT{100, 100});
  Frame().ChooseMenuCommand(32885);
  ui.Menu(look);
  Mouse(WM_RBUTTONUP, POINT{100, 100});
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_FALSE(seen[0].cut);
  EXPECT_FALSE(seen[0].paste) << "the copy list is empty";
  EXPECT_EQ(seen[0].template_text, "取消模板群组");
  EXPECT_TRUE(seen[1].cut);
  EXPECT_FALSE(seen[1].group);
  EXPECT_EQ(seen[1].template_text, "模板群组");
  EXPECT_TRUE(seen[2].group) << "two entities can be grouped";
  EXPECT_FALSE(seen[2].ungroup);

  new CViewTool(kPanViewTag, Dw_String("Pan view"), &Op());
  Mouse(WM_RBUTTONUP, POINT{100, 100});
  EXPECT_EQ(ui.Log().size(), 3u) << "no menu while another tool is active";
}

TEST_F(SelectionEditsTest, TheRotateCommandRefusesPictures) {
  auto* picture = new Dw_Image;
  Drawing().add_object(picture);
  Op().add_entity_to_selection(picture, false);
  platform::ScriptedMessageBoxes boxes;
  view_->OnRotateTool();
  EXPECT_THAT(boxes.Texts(), ::testing::ElementsAre("不能操作位图"));
  EXPECT_NE(Op().get_active_tool_id(), -302) << "no rotate tool for a picture";
}

TEST_F(SelectionEditsTest, ScalingAnArrayCellKeepsTheLayoutInStep) {
  document_->m_templateGroup = 1;
  Dw_Lines* tmpl = AddRect(0, 0, 10, 10);
  Dw_Lines* cell = AddRect(20, 0, 30, 10);
  for (auto [l, column] : {std::pair{tmpl, 0}, std::pair{cell, 1}}) {
    l->user_data()[6] = 2;
    l->user_data()[7] = 0;
    l->user_data()[8] = column;
  }
  CFileModule& module = document_->m_fileModule;
  module.m_iArrayRows = 1;
  module.m_iArrayCols = 2;
  module.m_ArrayLayout.vTemplateObj = {tmpl};
  module.m_ArrayLayout.dColGap = 10;
  module.m_ArrayLayout.dRowGap = 4;
  Op().add_entity_to_selection(tmpl, false);
  Frame().CommitEdit(32803, "20");
  EXPECT_DOUBLE_EQ(Extents(tmpl).width(), 20.0);
  EXPECT_DOUBLE_EQ(Extents(cell).width(), 20.0) << "the other cell scales with the template";
  EXPECT_EQ(Op().selection().count(), 1) << "the template alone stays selected";
  EXPECT_DOUBLE_EQ(module.m_ArrayLayout.dCellWidth, 20.0);
  EXPECT_DOUBLE_EQ(module.m_ArrayLayout.dColGap, 20.0);
  EXPECT_DOUBLE_EQ(module.m_ArrayLayout.dRowGap, 4.0);
  EXPECT_TRUE(CQuelmarkView::UnionExtents({}).width() == 0.0) << "no entity: an empty rectangle";
  const Gk_Rect both = CQuelmarkView::UnionExtents({tmpl, cell});
  EXPECT_DOUBLE_EQ(both.width(), Extents(cell).rb().x() - Extents(tmpl).lt().x());
}

// shapes.wmf and shapes.emf (written with libuemf) have frames of
// 50.8 mm × 25.4 mm and 20 mm × 10 mm.
TEST_F(SelectionEditsTest, OnlyMetafilesArePlacedAsPictures) {
  const std::string data = std::string(QUELMARK_TEST_DATA) + "/pictures/";
  EXPECT_EQ(InsertWmfPicture("picture.png", Gk_Pt(0, 0, 0)), nullptr);
  EXPECT_EQ(InsertWmfPicture((scratch_.path() / "missing.wmf").c_str(), Gk_Pt(0, 0, 0)), nullptr);
  const std::string junk = (scratch_.path() / "junk.emf").string();
  std::ofstream(junk) << "not a metafile";
  EXPECT_EQ(InsertWmfPicture(junk.c_str(), Gk_Pt(0, 0, 0)), nullptr);
  EXPECT_TRUE(Drawing().object_list().is_empty());

  Dw_Image* wmf = InsertWmfPicture((data + "shapes.wmf").c_str(), Gk_Pt(5, 6, 0));
  ASSERT_NE(wmf, nullptr);
  EXPECT_NEAR(wmf->width(), 50.8, 1e-9);
  EXPECT_NEAR(wmf->height(), 25.4, 1e-9);
  EXPECT_EQ(wmf->center().y(), 6.0);
  EXPECT_NEAR(wmf->rect().width(), 50.8, 1e-9) << "its display is built";
  // The extension's letter case does not matter.
  const std::filesystem::path upper = scratch_.path() / "SHAPES.EMF";
  std::filesystem::copy_file(data + "shapes.emf", upper);
  Dw_Image* emf = InsertWmfPicture(upper.c_str(), Gk_Pt(0, 0, 0));
  ASSERT_NE(emf, nullptr);
  EXPECT_NEAR(emf->width(), 20.0, 1e-9);
  EXPECT_EQ(Drawing().object_list().count(), 2);
  EXPECT_EQ(Drawing().object_list().get_tail(), emf);
}

}  // namespace
