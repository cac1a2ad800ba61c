// The document's commands on the drawing through the frame: cut, copy and
// paste through the kernel's copy list, the start marks, grouping and
// ungrouping with their undo steps, the array template collection and the
// rectangular array.
#include <gmock/gmock.h>

#include <algorithm>

#include "cadcore/curves/lines.h"
#include "cadcore/entities/group.h"
#include "cadcore/kernel/drawing.h"
#include "cadcore/undo/undo_redo.h"
#include "platform/base/scoped_value.h"
#include "platform/dialogs/message_box.h"
#include "platform/loop/message_loop.h"
#include "platform/window/window_backend.h"
#include "shell/app/quelmark_app.h"
#include "shell/document/document.h"
#include "shell/frame/main_frame.h"
#include "shell/language/language.h"
#include "bare_view.h"
#include "shell_test_support.h"

namespace {

// The config home points into the test folder. The view factory builds a BareView and keeps a raw
// pointer to it, while the app owns it. The instance name includes the process id, so it is unique
// to this process.
class DocumentCommandsTest : public shell_test::ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    config_home_ =
        std::make_unique<shell_test::ScopedEnv>("XDG_CONFIG_HOME", (dir_ / "home").c_str());
    app_ = std::make_unique<CQuelmarkApp>(state_);
    app_->m_viewFactory = [this](CQuelmarkDoc&, CAppState& state) {
      auto v = std::make_unique<shell_test::BareView>(state);
      view_ = v.get();
      return v;
    };
    ASSERT_TRUE(app_->InitInstance({}, "quelmark-commands-" + std::to_string(getpid())));
  }
  void TearDown() override {
    // The copy list holds bare entity pointers, so each entity is deleted before the list is
    // cleared; otherwise the next test would start with these copies still listed. The config home
    // is reset only after the app is gone.
    for (Gk_Void_Node* n = g_copy_list.head(); n != nullptr; n = n->next())
      delete static_cast<Dw_Object*>(n->entity());
    g_copy_list.clear();
    app_.reset();
    platform::ClearMessageQueue();
    config_home_.reset();
    ProgramFolderTest::TearDown();
  }
  // view_ is set by the factory during InitInstance, so these helpers are only usable after SetUp
  // succeeds.
  Dw_Operation& Op() { return view_->m_operation; }
  Dw_Drawing& Drawing() { return *Op().drawing(); }
  CQuelmarkDoc& Doc() { return *app_->Document(); }
  Dw_Lines* AddLine(double x, double y) {
    const Gk_Pt pts[] = {{x, y, 0}, {x + 10, y, 0}};
    auto* l = new Dw_Lines(2);
    l->init(2, pts);
    l->build_draw();
    Drawing().add_object(l);
    return l;
  }
  void Select(std::initializer_list<Dw_Object*> entities) {
    Op().clear_selectlist(false);
    for (Dw_Object* e : entities) Op().add_entity_to_selection(static_cast<Dw_Drawable*>(e), false);
  }
  // Commands go through the frame's action table, the same path a menu uses. Update reports the
  // enabled and checked state.
  void Command(UINT id) { app_->MainFrame()->GetFrame()->Actions().Execute(id); }
  bool Enabled(UINT id) { return app_->MainFrame()->GetFrame()->Actions().Update(id).enabled; }
  std::vector<Dw_Object*> Entities() {
    std::vector<Dw_Object*> out;
    for (Dw_Object* o = Drawing().object_list().get_head(); o != nullptr; o = o->next())
      out.push_back(o);
    return out;
  }
  // Gives the name of the history's current step, or an empty string when the history has none.
  std::string LastStep() {
    auto* cur = Op().undo_redo()->cmd_list().cur();
    return cur != nullptr ? cur->name() : "";
  }
  // The program's undo: tools and selection go first.
  void Undo() {
    // The assert makes a disabled undo fail the test instead of silently running the command.
    ASSERT_TRUE(Enabled(32780));
    Command(32780);
  }
  // User data slots 6, 7 and 8 hold an entity's array, row and column. These are the marks that
  // copy, cut and the template collection read.
  static void SetCell(Dw_Object* o, int array, int row, int col) {
    o->user_data()[6] = array;
    o->user_data()[7] = row;
    o->user_data()[8] = col;
  }

  // Holds m_iUserCount at 13 for the fixture's lifetime and restores it afterwards.
  platform::ScopedValue<int> user_count_{m_iUserCount, 13};
  std::unique_ptr<shell_test::ScopedEnv> config_home_;
  CAppState state_;
  std::unique_ptr<CQuelmarkApp> app_;
  shell_test::BareView* view_ = nullptr;
};

TEST_F(DocumentCommandsTest, EachPasteLandsOneStepFurtherAndRestartsBeyondTheLimit) {
  Dw_Lines* line = AddLine(0, 0);
  struct Case {
    double step;
    std::vector<double> offsets;  // of the first, second, ... paste
  };
  // 600 twice makes 1200, beyond 1000: the next paste lands 2 mm away.
  EXPECT_FALSE(Enabled(57637)) << "nothing copied yet";
  // Copying again for each case restarts the count. That is why the 600 case opens at 600 and not
  // at the next step of the previous case.
  for (const Case& c : {Case{1.0, {1, 2, 3}}, Case{600.0, {600, 2}}}) {
    state_.m_dCopyStepMin = c.step;
    Select({line});
    Command(57634);
    ASSERT_TRUE(Enabled(57637));
    for (double expected : c.offsets) {
      Command(57637);
      EXPECT_EQ(LastStep(), "paste");
      ASSERT_EQ(Op().selection().count(), 1);
      auto* pasted = static_cast<Dw_Lines*>(Op().selection().head()->entity());
      // The source line starts at the origin, so the pasted start point equals the paste offset on
      // both axes.
      EXPECT_DOUBLE_EQ(pasted->points()[0].x(), expected) << c.step;
      EXPECT_DOUBLE_EQ(pasted->points()[0].y(), expected) << c.step;
    }
  }
  // The copy list still holds one entity after all the pastes, so pasting copies out of the list
  // rather than taking from it.
  EXPECT_EQ(g_copy_list.count(), 1) << "the list survives the pastes";
}

TEST_F(DocumentCommandsTest, APastedGroupIsNotSelectedAPastedPolylineIs) {
  Dw_Lines* member = AddLine(0, 0);
  // The member is taken out of the drawing first, so it lives only inside the group.
  Drawing().object_list().remove(member);
  auto* group = new Dw_Group(member);
  group->build_draw();
  Drawing().add_object(group);
  Dw_Lines* line = AddLine(0, 20);
  state_.m_dCopyStepMin = 1.0;
  Select({group, line});
  Command(57634);
  const std::size_t before = Entities().size();
  Command(57637);
  // Both copies are added, but only the polyline ends up selected, and a single undo removes both.
  EXPECT_EQ(Entities().size(), before + 2);
  ASSERT_EQ(Op().selection().count(), 1);
  EXPECT_EQ(static_cast<Dw_Object*>(Op().selection().head()->entity())->object_id(),
            Dw_Object::kLines);
  Undo();
  EXPECT_EQ(Entities().size(), before) << "one step takes the paste back";
}

TEST_F(DocumentCommandsTest, CopyTakesCopiesOutOfArraysCutKeepsTheirCell) {
  Dw_Lines* cell = AddLine(0, 0);
  SetCell(cell, 3, 1, 2);
  Select({cell});
  Command(57634);
  Command(57637);
  auto* copied = static_cast<Dw_Object*>(Op().selection().head()->entity());
  // A pasted copy has -1 in all three cell slots, while the source keeps its own cell.
  EXPECT_EQ(copied->user_value(6), -1);
  EXPECT_EQ(copied->user_value(7), -1);
  EXPECT_EQ(copied->user_value(8), -1);
  EXPECT_EQ(cell->user_value(6), 3) << "the source keeps its cell";

  Select({cell});
  // Cut records a "delete" step and takes the entity out of the drawing. A paste after a cut keeps
  // the array, row and column that the entity had.
  Command(57635);
  EXPECT_EQ(LastStep(), "delete");
  EXPECT_FALSE(cell->is_held_by(&Drawing().object_list()));
  Command(57637);
  auto* cut = static_cast<Dw_Object*>(Op().selection().head()->entity());
  EXPECT_EQ(cut->user_value(6), 3);
  EXPECT_EQ(cut->user_value(7), 1);
  EXPECT_EQ(cut->user_value(8), 2);
}

TEST_F(DocumentCommandsTest, StartMarksFollowTheCommandButNotOnAnEmptyDrawing) {
  // Run on an empty drawing, the command does not toggle m_showStartPoints. Once a line exists, it
  // turns key points and direction on; running it again turns direction off.
  Command(32859);
  EXPECT_FALSE(Doc().m_showStartPoints) << "an empty drawing leaves the mark unchanged";
  Dw_Lines* line = AddLine(0, 0);
  Command(32859);
  EXPECT_TRUE(Doc().m_showStartPoints);
  EXPECT_EQ(line->show_key_points(), 1);
  EXPECT_EQ(line->show_direction(), 1);
  EXPECT_EQ(app_->MainFrame()->GetFrame()->Actions().Update(32859).checked, 1);
  Command(32859);
  EXPECT_EQ(line->show_direction(), 0);
}

TEST_F(DocumentCommandsTest, GroupingMakesOneBlockGroupThatUndoTakesBack) {
  Dw_Lines* a = AddLine(0, 0);
  Dw_Lines* b = AddLine(0, 10);
  Dw_Lines* c = AddLine(0, 20);
  Select({a});
  Command(32925);
  // With a single entity selected, grouping changes nothing.
  EXPECT_EQ(Entities().size(), 3u) << "one entity is no group";
  Select({a, b, c});
  Command(32925);
  // Grouping three entities leaves one BlockNew holding all three, empties the selection and
  // records one step, which undo reverses.
  EXPECT_EQ(LastStep(), "BlockNew");
  const std::vector<Dw_Object*> after = Entities();
  ASSERT_EQ(after.size(), 1u);
  ASSERT_EQ(after[0]->object_id(), Dw_Object::kBlockNew);
  EXPECT_EQ(static_cast<Dw_BlockNew*>(after[0])->object_list().count(), 3);
  EXPECT_TRUE(Op().selection().is_empty());
  Undo();
  EXPECT_THAT(Entities(), ::testing::UnorderedElementsAre(a, b, c));
}

TEST_F(DocumentCommandsTest, UngroupDissolvesOneLevelUngroupAllEvery) {
  Dw_Lines* a = AddLine(0, 0);
  Dw_Lines* b = AddLine(0, 10);
  Dw_Lines* c = AddLine(0, 20);
  Select({a, b});
  Command(32925);
  // After the first grouping, the new group sits second in the list, after c.
  Dw_Object* inner = Entities()[1];
  Select({c, inner});
  Command(32925);
  Dw_Object* outer = Entities()[0];
  ASSERT_EQ(Entities().size(), 1u);

  Select({outer});
  // Break dissolves only the outer level and gives back c and the inner group. All Break dissolves
  // every level and gives back a, b and c. Each is a single step that undo reverses.
  Command(32924);
  EXPECT_EQ(LastStep(), "Break");
  EXPECT_THAT(Entities(), ::testing::UnorderedElementsAre(c, inner));
  Undo();
  EXPECT_THAT(Entities(), ::testing::ElementsAre(outer));

  Select({outer});
  Command(32926);
  EXPECT_EQ(LastStep(), "All Break");
  EXPECT_THAT(Entities(), ::testing::UnorderedElementsAre(a, b, c));
  Undo();
  EXPECT_THAT(Entities(), ::testing::ElementsAre(outer));
}

TEST_F(DocumentCommandsTest, ArrayTemplatesKeepOnlyWhatFitsTheTable) {
  // Two arrays, 3 × 4 and 2 × 2, templates 10 wide, columns 2 apart: four
  // columns need 3 × 2 + 4 × 10 = 46 mm.
  auto make = [&](int array, int rows, int cols, double y) {
    std::vector<Dw_Lines*> cells;
    for (int r = 0; r < rows; ++r)
      for (int col = 0; col < cols; ++col) {
        Dw_Lines* l = AddLine(col * 12.0, y + r * 5.0);
        SetCell(l, array, r, col);
        cells.push_back(l);
      }
    return cells;
  };
  struct Case {
    double table;
    int rows, cols;
    bool cut;  // cells beyond rows 0..1 and columns 0..1 lose their marks
  };
  for (const Case& c : {Case{45.5, 2, 2, true}, Case{46.0, 2, 4, false}}) {
    // The drawing is cleared for each case, so the arrays made for this case are the only
    // entities.
    for (Dw_Object* o : Entities()) Op().delete_object(o, false);
    std::vector<Dw_Lines*> big = make(1, 3, 4, 0);
    make(2, 2, 2, 100);
    ArrayLayout& layout = Doc().m_fileModule.m_ArrayLayout;
    layout.vTemplateId = {1, 2};
    layout.dColGap = 2.0;
    Doc().m_tableWidth = c.table;
    Doc().CollectArrayTemplate();
    EXPECT_EQ(Doc().m_fileModule.m_iArrayRows, c.rows) << c.table;
    EXPECT_EQ(Doc().m_fileModule.m_iArrayCols, c.cols) << c.table;
    EXPECT_THAT(layout.vTemplateId, ::testing::ElementsAre(1, 2)) << c.table;
    ASSERT_EQ(layout.vTemplateObj.size(), 2u);
    // The first template object is the big array's cell at row 0, column 0.
    EXPECT_EQ(layout.vTemplateObj[0], big[0]);
    for (std::size_t i = 0; i < big.size(); ++i) {
      // i / 4 gives the row and i % 4 the column. For example, i = 5 is row 1, column 1, inside
      // the kept block; i = 6 is column 2, outside it. On the 45.5 table the outside cells must
      // lose mark 1; on the 46 table every cell keeps it.
      const bool inside = i / 4 <= 1 && i % 4 <= 1;  // made row by row, 4 a row
      const bool marked = big[i]->user_value(6) == 1;
      EXPECT_EQ(marked, inside || !c.cut) << c.table << " cell " << i;
    }
  }
}

TEST_F(DocumentCommandsTest, AnOverflowOfExactly1e9StillFits) {
  // Templates 0.5e-9 wide, arrays of one and of two columns, no spacing: two
  // columns on a table of 0 overflow by exactly 1e-9 (exact in binary).
  auto add = [&](int array, int col) {
    // Each line runs 0.5e-9 along x, so two side by side are exactly 1e-9 wide.
    const Gk_Pt pts[] = {{0, col * 5.0, 0}, {0.5e-9, col * 5.0, 0}};
    auto* l = new Dw_Lines(2);
    l->init(2, pts);
    l->build_draw();
    Drawing().add_object(l);
    SetCell(l, array, 0, col);
  };
  for (double table : {0.0, -1e-12}) {
    for (Dw_Object* o : Entities()) Op().delete_object(o, false);
    add(1, 0);
    add(2, 0);
    add(2, 1);
    Doc().m_fileModule.m_ArrayLayout.vTemplateId = {1, 2};
    Doc().m_fileModule.m_ArrayLayout.dColGap = 0.0;
    Doc().m_tableWidth = table;
    Doc().CollectArrayTemplate();
    // On a table of 0 the 1e-9 overflow still allows two columns. Shrinking the table by 1e-12
    // pushes the overflow past 1e-9 and leaves one column.
    EXPECT_EQ(Doc().m_fileModule.m_iArrayCols, table == 0.0 ? 2 : 1) << table;
  }
}

TEST_F(DocumentCommandsTest, TheRectangularArrayWarnsThenReplacesTheDrawingWithItsGrid) {
  Dw_Lines* earlier = AddLine(500, 500);
  platform::ScriptedMessageBoxes boxes({IDCANCEL});
  platform::ScriptedUi ui;
  // Each run of the command first shows a warning box. Answering Cancel stops the command before
  // any dialog opens.
  Command(32905);
  EXPECT_EQ(boxes.Texts().size(), 1u);
  EXPECT_TRUE(ui.Log().empty()) << "Cancel opens no dialog";

  // Values that make no array are refused by name and keep the dialog open;
  // its cancel button closes it with nothing made.
  boxes.Answer(IDOK);
  std::vector<bool> open_after;
  ui.Dialog([&](platform::DialogDriver& d) {
    struct Entry {
      const char *width, *height, *rows, *cols, *col_gap, *row_gap;
    };
    for (const Entry& e : {Entry{"0", "5", "2", "2", "1", "1"}, Entry{"10", "5", "0", "2", "1", "1"},
                           Entry{"10", "5", "400", "400", "1", "1"},
                           Entry{"10", "5", "2", "2", "-1", "1"}}) {
      // Controls 1488 to 1493 take width, height, rows, columns, column gap and row gap, and 1486
      // submits the values.
      d.Type(1488, e.width);
      d.Type(1489, e.height);
      d.Type(1490, e.rows);
      d.Type(1491, e.cols);
      d.Type(1493, e.col_gap);
      d.Type(1492, e.row_gap);
      d.Click(1486);
      open_after.push_back(d.IsOpen());
    }
    d.Click(1487);
    open_after.push_back(d.IsOpen());
  });
  Command(32905);
  EXPECT_THAT(open_after, ::testing::ElementsAre(true, true, true, true, false));
  const std::vector<std::string> texts = boxes.Texts();
  // The six boxes are two warnings, one per run of the command, followed by one refusal for each
  // bad entry. The bad rows entry and the 400 × 400 entry share text 34942.
  ASSERT_EQ(texts.size(), 6u);
  EXPECT_THAT(std::vector<std::string>(texts.begin() + 2, texts.end()),
              ::testing::ElementsAre(GetLangString(34941), GetLangString(34942),
                                     GetLangString(34942), GetLangString(34943)));
  EXPECT_THAT(Entities(), ::testing::ElementsAre(earlier));

  // Two rows of three 10 × 5 rectangles, 2 mm between columns and 1 mm
  // between rows, in place of the drawing.
  ui.Dialog([](platform::DialogDriver& d) {
    d.Type(1488, "10");
    d.Type(1489, "5");
    d.Type(1490, "2");
    d.Type(1491, "3");
    d.Type(1493, "2");
    d.Type(1492, "1");
    d.Click(1486);
  });
  Command(32905);
  const std::vector<Dw_Object*> grid = Entities();
  ASSERT_EQ(grid.size(), 6u);
  std::vector<std::pair<double, double>> corners;
  for (Dw_Object* o : grid) {
    auto* r = dynamic_cast<Dw_Lines*>(o);
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->count(), 5);
    EXPECT_NEAR(r->rect().width(), 10.0, 1e-9);
    EXPECT_NEAR(r->rect().heigh(), 5.0, 1e-9);
    // Each rectangle is a closed polyline of five points.
    EXPECT_EQ(r->points()[0].x(), r->points()[4].x()) << "closed";
    EXPECT_EQ(r->points()[0].y(), r->points()[4].y()) << "closed";
    const Gk_Rect box = r->rect();
    // Taking the smaller coordinate of each corner pair gives the lower-left corner whatever way
    // the rectangle was drawn. Sorting the corners makes the check independent of entity order.
    corners.emplace_back(std::min(box.lt().x(), box.rb().x()), std::min(box.lt().y(), box.rb().y()));
  }
  std::sort(corners.begin(), corners.end());
  // Columns sit 10 + 2 = 12 apart and rows 5 + 1 = 6 apart.
  const std::vector<std::pair<double, double>> expected = {{0, 0},  {0, 6},  {12, 0},
                                                           {12, 6}, {24, 0}, {24, 6}};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(corners[i].first, expected[i].first, 1e-9) << i;
    EXPECT_NEAR(corners[i].second, expected[i].second, 1e-9) << i;
  }
  EXPECT_EQ(LastStep(), "RectArray");

  // One undo step brings the drawing back.
  Undo();
  EXPECT_THAT(Entities(), ::testing::ElementsAre(earlier));
}

TEST_F(DocumentCommandsTest, CountUnitAndTemplateGroupSwitch) {
  // With nothing selected, m_countUnit stays false. With two entities selected, it becomes true
  // and g_countUnitObjects is set to 2.
  Command(32906);
  EXPECT_FALSE(Doc().m_countUnit) << "nothing selected, nothing counted";
  Select({AddLine(0, 0), AddLine(0, 5)});
  Command(32906);
  EXPECT_TRUE(Doc().m_countUnit);
  EXPECT_EQ(g_countUnitObjects, 2);
  EXPECT_EQ(Doc().m_templateGroup, 1);
  // Each run of 32904 toggles m_templateGroup between 1 and 0.
  Command(32904);
  EXPECT_EQ(Doc().m_templateGroup, 0);
  Command(32904);
  EXPECT_EQ(Doc().m_templateGroup, 1);
}

}  // namespace
