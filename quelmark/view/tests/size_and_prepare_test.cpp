// The size dialog's two modes, the reference-point dialog, the zoom steps
// and the dialogs of the preparation commands (offset, filter, close,
// layout checks), each pressed on its tool bar or menu as a person does.
#include <gmock/gmock.h>

#include <algorithm>

#include "cadcore/annotation/text.h"
#include "cadcore/entities/image.h"
#include "cadcore/kernel/entity_extents.h"
#include "cadcore/undo/undo_redo.h"
#include "platform/dialogs/message_box.h"
#include "platform/files/ini_file.h"
#include "platform/window/window_backend.h"
#include "shell/state/program_folder.h"
#include "view_test_support.h"

namespace {

using view_test::ViewTest;

// Fixture that makes a view for each test and adds helpers to set the selection, run frame
// commands, and count undo steps and drawing objects, so each test can compare counts before and
// after a command.
class SizeAndPrepareTest : public ViewTest {
 protected:
  // The base setup runs before the view is made, so the view is built over what ViewTest prepares.
  void SetUp() override {
    ViewTest::SetUp();
    MakeView(true);
  }
  // Replaces the selection rather than adding to it: it is cleared first, so an empty list leaves
  // nothing selected.
  void Select(std::initializer_list<Dw_Drawable*> entities) {
    Op().clear_selectlist(false);
    for (Dw_Drawable* e : entities) Op().add_entity_to_selection(e, false);
  }
  // Refreshes the command UI state before running the action, as the frame does before a menu or
  // tool bar press, so enabled states match the current selection.
  void Command(UINT id) {
    Frame().UpdateCommandUi();
    Frame().Actions().Execute(id);
  }
  // Gives the name of the undo list's current command, or an empty name when none is current;
  // tests use the name to tell which operation recorded the last step.
  std::string LastStep() {
    auto* cur = Op().undo_redo()->cmd_list().cur();
    return cur != nullptr ? cur->name() : "";
  }
  // Walks the undo list from its head. A command that refuses its input should leave this count
  // unchanged.
  std::size_t Steps() {
    std::size_t n = 0;
    for (Dw_Command* c = Op().undo_redo()->cmd_list().head(); c != nullptr; c = c->next()) ++n;
    return n;
  }
  // Counts every object in the drawing, selected or not, so tests measure what a command added or
  // removed as a difference.
  int Entities() {
    int n = 0;
    for (Dw_Object* o = Drawing().object_list().get_head(); o != nullptr; o = o->next()) ++n;
    return n;
  }
  // A replaced entity stays in memory for undo, so the test checks membership in the drawing's
  // object list instead of whether the pointer is still usable.
  bool InDrawing(Dw_Object* e) { return e->is_held_by(&Drawing().object_list()); }
  // The size dialog run with the given mode and value.
  void RunSize(bool scale, const char* value, bool keep = false, bool automatic = false) {
    // The lambda captures by value so mode, value and the two flags stay available when the dialog
    // runs later inside Command.
    platform::ScriptedUi ui;
    ui.Dialog([=](platform::DialogDriver& d) {
      d.Click(scale ? 1154 : 1153);
      d.Type(scale ? 1012 : 1010, value);
      // A click toggles a check box, so each one is clicked only when its current state differs
      // from the wanted one; scale mode leaves both untouched.
      if (!scale && (d.CheckState(1070) == BST_CHECKED) != keep) d.Click(1070);
      if (!scale && (d.CheckState(1071) == BST_CHECKED) != automatic) d.Click(1071);
      d.Click(1);
    });
    Command(32814);
    // Zero unused scripts confirms that the command really opened the dialog and consumed the
    // script.
    EXPECT_EQ(ui.Unused(), 0);
  }
};

TEST_F(SizeAndPrepareTest, ScaleModeScalesAboutTheCentreAndSetsPictureFactors) {
  Dw_Lines* r = AddRect(0, 0, 20, 10);
  auto* picture = new Dw_Image();
  // Starting factors of 2 tell overwriting from multiplying: 50 % must give 0.5, where multiplying
  // would give 1.0.
  picture->scale_factors(2.0, 2.0);
  picture->build_draw();
  Drawing().add_object(picture);
  Select({r, picture});
  Gk_Rect before, unused;
  // The first rectangle holds the combined extents of the selection; the second output is not
  // used.
  api_dw_get_entity_list_rect(Op().selection(), before, unused);

  RunSize(true, "50");
  Gk_Rect after;
  api_dw_get_entity_list_rect(Op().selection(), after, unused);
  // Half the width with the centre unchanged means the scaling happened about the centre of the
  // selection.
  EXPECT_NEAR(after.width(), before.width() / 2, 1e-9);
  EXPECT_NEAR(after.center().x(), before.center().x(), 1e-9);
  EXPECT_NEAR(after.center().y(), before.center().y(), 1e-9);
  EXPECT_DOUBLE_EQ(picture->scale_x(), 0.5) << "overwritten, not multiplied";
  EXPECT_DOUBLE_EQ(picture->scale_y(), 0.5);
  EXPECT_EQ(LastStep(), "WIDTH_X");
  // Scaling marks the stored entity order invalid, since the geometry it was built from has
  // changed.
  EXPECT_FALSE(state_.m_bOrderValid);

  // 100 % is a step that changes nothing; 0 % is refused and the dialog
  // stays open (closed here by Cancel), recording nothing.
  const double x0 = r->points()[0].x();
  // A 100 % run still records one undo step but leaves coordinates as they were; the count taken
  // here is the baseline for the refused run below.
  const std::size_t steps = Steps();
  RunSize(true, "100");
  EXPECT_EQ(Steps(), steps + 1);
  EXPECT_DOUBLE_EQ(r->points()[0].x(), x0);
  // Message boxes are collected instead of shown, so the refusal of 0 can be counted.
  platform::ScriptedMessageBoxes boxes;
  platform::ScriptedUi ui;
  bool stayed_open = false;
  ui.Dialog([&](platform::DialogDriver& d) {
    d.Click(1154);
    d.Type(1012, "0");
    d.Click(1);
    // The dialog is still open right after OK only when it refused the value; Cancel then closes
    // it.
    stayed_open = d.IsOpen();
    d.Click(2);
  });
  Command(32814);
  EXPECT_TRUE(stayed_open);
  // One message for the refused 0; the undo count and coordinates stay as they were after the 100
  // % run.
  EXPECT_EQ(boxes.Texts().size(), 1u);
  EXPECT_EQ(Steps(), steps + 1);
  EXPECT_DOUBLE_EQ(r->points()[0].x(), x0);
}

TEST_F(SizeAndPrepareTest, OutlineModeReplacesOnlyTheContoursThatGotAnOutline) {
  Dw_Lines* square = AddRect(0, 0, 20, 20);
  Dw_Lines* led = AddRect(40, 0, 60, 20);
  Gk_Pt_List lead_in;
  lead_in.add(Gk_Pt(35, 0, 0));
  lead_in.add(Gk_Pt(40, 0, 0));
  // The lead-in from (35, 0) to (40, 0) gives this rectangle a lead, which keeps it from getting
  // an outline.
  ASSERT_TRUE(led->SetStartAndEndEdge(lead_in, Gk_Pt_List()));
  auto* picture = new Dw_Image();
  picture->build_draw();
  Drawing().add_object(picture);
  Select({square, led, picture});
  // Baseline count: the square is swapped for its outline, so the total should come back to this
  // number.
  const int before = Entities();

  RunSize(false, "2");
  EXPECT_EQ(LastStep(), "Offset");
  EXPECT_FALSE(InDrawing(square)) << "replaced by its outline";
  EXPECT_TRUE(InDrawing(led)) << "a contour with a lead gets no outline and stays";
  EXPECT_TRUE(InDrawing(picture)) << "a picture is no contour and stays";
  EXPECT_EQ(Entities(), before) << "one outline came, one contour went";
  // The test expects the new outline at the tail of the object list.
  Dw_Lines* outline = dynamic_cast<Dw_Lines*>(Drawing().object_list().get_tail());
  ASSERT_NE(outline, nullptr);
  // 20 mm plus 2 mm on each side gives 24.
  EXPECT_NEAR(outline->rect().width(), 24.0, 1e-6) << "2 mm outwards on each side";
  // The offset leaves nothing selected.
  EXPECT_TRUE(Op().selection().is_empty());

  Gk_Void_List changed;
  // A single undo brings the square back and removes the outline, so the replacement is one step.
  ASSERT_TRUE(Op().undo(changed));
  EXPECT_TRUE(InDrawing(square));
  EXPECT_FALSE(InDrawing(outline));
}

TEST_F(SizeAndPrepareTest, KeepingTheSourceAddsOutlinesAndDistanceZeroDoesNothing) {
  Dw_Lines* square = AddRect(0, 0, 20, 20);
  Select({square});
  const std::size_t steps = Steps();
  // With a distance of 0 no undo step is recorded and the square stays.
  RunSize(false, "0");
  EXPECT_EQ(Steps(), steps);
  EXPECT_TRUE(InDrawing(square));
  EXPECT_FALSE(state_.m_bOrderValid);

  Select({square});
  // The third argument ticks the retain box, so the square stays beside its new outline: two
  // entities in all.
  RunSize(false, "1", true);
  EXPECT_TRUE(InDrawing(square));
  EXPECT_EQ(Entities(), 2);
  // What OK stored is what the dialog shows next time.
  IniFile config(ConfigIniPath().c_str());
  // These are the values OK stored: 0 for outline mode, the distance 1.0 and 1 for retain. The
  // keys are read as the config spells them.
  EXPECT_EQ(config.ReadInt("DLGSIZE", "BSACLE", -1), 0);
  EXPECT_DOUBLE_EQ(config.ReadDouble("DLGSIZE", "OFFSET", -1), 1.0);
  EXPECT_EQ(config.ReadInt("DLGSIZE", "RETAIN", -1), 1);
}

TEST_F(SizeAndPrepareTest, TheReferencePointDialogStoresThePositionAndFillsTheEdits) {
  Dw_Lines* r = AddRect(0, 0, 20, 10);
  Select({r});
  // Each case gives the stored position before opening, the radio to click, the radio expected
  // checked on opening, the position expected afterwards, and the x the edit should show.
  struct Case {
    int stored;
    int click;          // 0: OK without a choice
    int checked;        // the radio checked on opening, 0 none
    int position;       // afterwards
    const char* x;
  };
  // g_x_dir true: the screen's left is x 0. Position 4 is none of the nine.
  const Case cases[] = {{4, 0, 0, 4, "10.000"}, {0, 1214, 1218, 5, "20.000"},
                        {5, 1204, 1214, 11, "0.000"}};
  // The cases chain: the 1214 click makes position 5, and the next case starts from 5 and finds
  // 1214 checked. So 1214 stands for 5 in both directions, and 1204 for 11.
  for (const Case& c : cases) {
    state_.m_iSelectPos = c.stored;
    platform::ScriptedUi ui;
    int checked = 0;
    ui.Dialog([&](platform::DialogDriver& d) {
      // All nine radios are scanned. The last checked one is kept, and 0 remains when none is
      // checked, as for position 4.
      for (int id : {1204, 1198, 1207, 1196, 1218, 1197, 1210, 1199, 1214})
        if (d.CheckState(id) == BST_CHECKED) checked = id;
      if (c.click != 0) d.Click(c.click);
      d.Click(1);
    });
    Frame().PressButton(32797);
    EXPECT_EQ(checked, c.checked) << c.stored;
    EXPECT_EQ(state_.m_iSelectPos, c.position) << c.stored;
    // For the rectangle from x 0 to 20, position 4 shows its middle, 10, position 5 shows 20, and
    // position 11 shows 0, each with three decimals.
    EXPECT_EQ(Frame().EditText(32799), c.x) << c.stored;
    // The chosen position is written to the config, so the next run opens with it.
    EXPECT_EQ(IniFile(ConfigIniPath().c_str()).ReadInt("CUSTOMER", "SelectPos", -1), c.position);
  }
  // Cancel keeps the position.
  platform::ScriptedUi ui;
  // The 1204 click followed by Cancel must leave position 11 from the last case.
  ui.Dialog([](platform::DialogDriver& d) {
    d.Click(1204);
    d.Click(2);
  });
  Frame().PressButton(32797);
  EXPECT_EQ(state_.m_iSelectPos, 11);
}

// Zoom in shows the drawing larger, as its name and a wheel notch up do.
TEST_F(SizeAndPrepareTest, ZoomInThenOutLeaves096OfTheScale) {
  // The zoom is measured as the screen length of a 100 mm drawing segment, so ratios to the start
  // give the zoom factors.
  auto scale = [&] {
    const Gk_Pt a = Gk_Pt(0, 0, 0) * Op().drawing_to_screen();
    const Gk_Pt b = Gk_Pt(100, 0, 0) * Op().drawing_to_screen();
    return (b - a).len();
  };
  const double start = scale();
  Command(32778);
  EXPECT_NEAR(scale() / start, 1.2, 1e-9);
  Command(32779);
  // The first command multiplies the scale by 1.2 and the second by 0.8, so 1.2 × 0.8 gives 0.96
  // of the start.
  EXPECT_NEAR(scale() / start, 0.96, 1e-9);
  AddRect(1000, 1000, 1010, 1010);
  // The far-off rectangle must come within one pixel of the view's width after this command, so
  // the drawing's extents are brought into view.
  Command(32776);
  const Gk_Pt corner = Gk_Pt(1010, 1010, 0) * Op().drawing_to_screen();
  EXPECT_GE(corner.x(), -1);
  EXPECT_LE(corner.x(), kWidth + 1);
  // This command returns the scale to its start value.
  Command(32774);
  EXPECT_NEAR(scale(), start, 1e-6) << "the table fitted as at the start";
}

TEST_F(SizeAndPrepareTest, FilterAndCloseDialogsAcceptOnlyTheirRanges) {
  Dw_Lines* r = AddRect(0, 0, 20, 10);
  struct FilterCase {
    const char* value;
    bool accepted;
  };
  for (const FilterCase& c : {FilterCase{"1", true}, {"1.0001", false}, {"-0.1", false}}) {
    Select({r});
    // The state copy and the file module copy both start at 0.2, so the checks below can see
    // whether each one was updated.
    state_.m_dFilterLen = 0.2;
    document_->m_fileModule.m_dFilterTol = 0.2;
    platform::ScriptedMessageBoxes boxes;
    platform::ScriptedUi ui;
    ui.Dialog([&](platform::DialogDriver& d) {
      // On opening, the dialog shows the stored 0.2.
      EXPECT_EQ(d.Text(1352), "0.2");
      d.Type(1352, c.value);
      d.Click(1288);
    });
    const std::size_t steps = Steps();
    Command(32853);
    // 1 is accepted, while 1.0001 and -0.1 are refused. A refusal keeps both copies at 0.2, shows
    // text 33057 and records no undo step.
    EXPECT_EQ(state_.m_dFilterLen, c.accepted ? 1.0 : 0.2) << c.value;
    EXPECT_EQ(document_->m_fileModule.m_dFilterTol, c.accepted ? 1.0 : 0.2) << c.value;
    EXPECT_EQ(boxes.Texts().empty(), c.accepted) << c.value;
    if (!c.accepted) { EXPECT_EQ(boxes.Texts().front(), GetLangString(33057)); }
    if (!c.accepted) { EXPECT_EQ(Steps(), steps) << c.value; }
  }
  // Only the accepted value reached the config; the refused cases wrote nothing, so 1.0 remains.
  EXPECT_DOUBLE_EQ(IniFile(ConfigIniPath().c_str()).ReadDouble("PREVIEW", "FilterLen", 0), 1.0);

  struct CloseCase {
    const char* value;
    bool closes;
  };
  for (const CloseCase& c : {CloseCase{"5", true}, {"5.1", false}}) {
    Select({r});
    // The reset to 0.2 before each case makes the equality check below meaningful, because the
    // accepted first case has already set 5.
    document_->m_fileModule.m_dCloseTol = 0.2;
    platform::ScriptedMessageBoxes boxes;
    platform::ScriptedUi ui;
    bool open = false;
    ui.Dialog([&](platform::DialogDriver& d) {
      d.Type(1472, c.value);
      d.Click(1469);
      // After OK with 5.1 the dialog stays open, and 1470 then closes it.
      open = d.IsOpen();
      if (open) d.Click(1470);
    });
    Command(32900);
    EXPECT_EQ(open, !c.closes) << c.value;
    EXPECT_EQ(document_->m_fileModule.m_dCloseTol == 5.0, c.closes) << c.value;
  }
  // The config holds the accepted 5, not the refused 5.1.
  EXPECT_DOUBLE_EQ(IniFile(ConfigIniPath().c_str()).ReadDouble("DLGBIHE", "BIHELEN", 0), 5.0);
}

// What the close command leaves out as smaller than its closing gap, it
// tells: how many, the largest, and the gap that decided it. Short
// strokes and dashes went without a word. What it keeps, joins or closes is
// not told, and a smaller gap keeps every dash.
TEST_F(SizeAndPrepareTest, TheCloseCommandTellsWhatItLeftOut) {
  // English is selected so the message can be matched by its English phrases below.
  InstallLanguages();
  SelectLanguage(1033);
  // Each stroke is added to the drawing at once and returned as a drawable, so it can be selected.
  const auto stroke = [this](std::initializer_list<Gk_Pt> points) {
    auto* l = new Dw_Lines(static_cast<int>(points.size()));
    l->init(static_cast<int>(points.size()), std::data(points));
    l->build_draw();
    Drawing().add_object(l);
    return static_cast<Dw_Drawable*>(l);
  };
  // left is how many of the added entities remain in the drawing; told is the count the message
  // reports.
  struct Case {
    const char* what;
    const char* gap;
    bool force;
    int dashes;   // 0.15 mm long, 0.15 mm apart
    bool extras;  // a long stroke, a closed square of 0.15 mm and a bent stroke beside
    int left, told;
    const char* largest;
  };
  const Case cases[] = {
      {"dashes within the gap are left out and told", "0.2", false, 5, true, 3, 5, "0.15"},
      {"with the force check too", "0.2", true, 5, false, 0, 5, "0.15"},
      {"a smaller gap keeps every dash, untold", "0.1", false, 5, false, 5, 0, ""},
      {"what is kept, closed or joined is not told", "0.2", false, 0, true, 3, 0, ""},
  };
  // Each case is 20 mm above the last. Earlier results stay in the drawing, so counts are taken
  // relative to before.
  double y = 0;  // each case apart from the ones before, which stay
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    y += 20;
    const int before = Entities();
    std::vector<Dw_Drawable*> picked;
    for (int i = 0; i < c.dashes; ++i)
      picked.push_back(stroke({{0.3 * i, y, 0}, {0.3 * i + 0.15, y, 0}}));
    if (c.extras) {
      picked.push_back(stroke({{0, y + 5, 0}, {10, y + 5, 0}}));
      picked.push_back(stroke(
          {{0, y + 8, 0}, {0.15, y + 8, 0}, {0.15, y + 8.15, 0}, {0, y + 8.15, 0}, {0, y + 8, 0}}));
      picked.push_back(stroke({{3, y + 8, 0}, {3.15, y + 8.05, 0}, {3.3, y + 8, 0}}));
    }
    Op().clear_selectlist(false);
    for (Dw_Drawable* e : picked) Op().add_entity_to_selection(e, false);
    platform::ScriptedMessageBoxes boxes;
    platform::ScriptedUi ui;
    ui.Dialog([&](platform::DialogDriver& d) {
      d.Type(1472, c.gap);
      if ((d.CheckState(1097) == BST_CHECKED) != c.force) d.Click(1097);
      d.Click(1469);
    });
    Command(32900);
    EXPECT_EQ(LastStep(), "close");
    if (!c.force) {
      // Only without the force check is the number left compared; with it, the test checks only
      // the message.
      EXPECT_EQ(Entities() - before, c.left);
    }
    if (c.told == 0) {
      EXPECT_THAT(boxes.Texts(), ::testing::IsEmpty());
      continue;
    }
    EXPECT_EQ(boxes.Texts().size(), 1u);
    // With no message, front() has nothing to read, so the substring checks are skipped.
    if (boxes.Texts().size() != 1) continue;
    const std::string text = boxes.Texts().front();
    EXPECT_THAT(text, ::testing::HasSubstr("left out " + std::to_string(c.told) + " objects"));
    EXPECT_THAT(text, ::testing::HasSubstr("closing gap of " + std::string(c.gap) + " mm"));
    EXPECT_THAT(text, ::testing::HasSubstr("the largest " + std::string(c.largest) + " mm"));
  }
}

TEST_F(SizeAndPrepareTest, TheFilterReadsOnlyWhatItUnderstands) {
  // A retraced line and a text: the text must not reach the filter, which
  // would read it as a contour; it stays as it was.
  const Gk_Pt there_and_back[] = {{0, 0, 0}, {10, 0, 0}, {0, 0, 0}};
  // The line runs from 0 to 10 and back to 0, retracing itself.
  auto* retraced = new Dw_Lines(3);
  retraced->init(3, there_and_back);
  retraced->build_draw();
  Drawing().add_object(retraced);
  Dw_Lines* kept = AddRect(30, 0, 40, 10);
  auto* text = new Dw_Text(Gk_Pt(50, 0, 0), "A");
  Drawing().add_object(text);
  Select({retraced, kept, text});
  // An order made of the drawing before the filter.
  state_.m_orderedEntities = {retraced, kept};
  state_.m_bOrderValid = true;
  platform::ScriptedUi ui;
  ui.Dialog([](platform::DialogDriver& d) { d.Click(1288); });
  Command(32853);
  // The filter's undo step is named "clear"; the text and the rectangle are left as they were.
  EXPECT_EQ(LastStep(), "clear");
  EXPECT_TRUE(InDrawing(text));
  EXPECT_TRUE(InDrawing(kept));
  EXPECT_FALSE(InDrawing(retraced)) << "replaced by its filtered contour";
  EXPECT_FALSE(state_.m_bOrderValid) << "the order held the replaced contour";

  // A picture refuses the command before anything changes.
  auto* picture = new Dw_Image();
  picture->build_draw();
  Drawing().add_object(picture);
  Select({kept, picture});
  const std::size_t steps = Steps();
  platform::ScriptedMessageBoxes boxes;
  platform::ScriptedUi ui2;
  ui2.Dialog([](platform::DialogDriver& d) { d.Click(1288); });
  Command(32853);
  // A selection that includes a picture gets text 33054; nothing is recorded and both entities
  // stay selected.
  EXPECT_THAT(boxes.Texts(), ::testing::ElementsAre(GetLangString(33054)));
  EXPECT_EQ(Steps(), steps);
  EXPECT_EQ(Op().selection().count(), 2);
}

TEST_F(SizeAndPrepareTest, TheLayoutAndOffsetCommandsRefuseWhatTheyCannotTake) {
  Dw_Lines* r = AddRect(0, 0, 20, 10);
  auto* picture = new Dw_Image();
  picture->build_draw();
  Drawing().add_object(picture);
  struct Case {
    int mul_enable, work_style;
    bool with_picture;
    int text;
  };
  // Each of the two mode combinations without a picture gives text 33049, and a picture in the
  // selection gives 33054.
  const Case cases[] = {{1, 0, false, 33049}, {0, 1, false, 33049}, {1, 1, true, 33054}};
  for (const Case& c : cases) {
    state_.m_iMulEnable = c.mul_enable;
    state_.m_iWorkStyle = c.work_style;
    if (c.with_picture)
      Select({r, picture});
    else
      Select({r});
    platform::ScriptedMessageBoxes boxes;
    // OnLayout is called on the view directly, not through the frame's actions.
    view_->OnLayout();
    EXPECT_THAT(boxes.Texts(), ::testing::ElementsAre(GetLangString(c.text))) << c.text;
  }
  Op().clear_selectlist(false);
  platform::ScriptedMessageBoxes boxes;
  view_->OnLayout();
  // An empty selection gives text 33053.
  EXPECT_THAT(boxes.Texts(), ::testing::ElementsAre(GetLangString(33053)));

  // The offset stores its values and makes the outline of the contour.
  Select({r});
  const std::size_t steps = Steps();
  platform::ScriptedUi ui;
  ui.Dialog([](platform::DialogDriver& d) {
    d.Type(143, "3.5");
    d.Click(141);
    d.Click(1);
  });
  Command(32809);
  EXPECT_EQ(Steps(), steps + 1);
  EXPECT_EQ(LastStep(), "Offset");
  EXPECT_TRUE(Op().selection().is_empty());
  auto* inner = dynamic_cast<Dw_Lines*>(Drawing().object_list().get_tail());
  ASSERT_NE(inner, nullptr);
  // The 20 by 10 rectangle, 3.5 mm inwards on each side, gives 13 by 3.
  EXPECT_NEAR(inner->rect().width(), 13.0, 1e-6) << "3.5 mm inwards on each side";
  EXPECT_NEAR(inner->rect().heigh(), 3.0, 1e-6);
  IniFile config(ConfigIniPath().c_str());
  EXPECT_DOUBLE_EQ(config.ReadDouble("OFFSET", "JIANGE", 0), 3.5);
  // The 141 click is stored as side 1, the inward outline measured above.
  EXPECT_EQ(config.ReadInt("OFFSET", "ITYPE", -1), 1);
}

TEST_F(SizeAndPrepareTest, TheOffsetOutlinesEachClosedContourOnItsSide) {
  Dw_Lines* outer = AddRect(0, 0, 40, 40);
  Dw_Lines* hole = AddRect(10, 10, 30, 30);
  const Gk_Pt ends[] = {{0, 50, 0}, {40, 50, 0}};
  auto* open = new Dw_Lines(2);
  open->init(2, ends);
  open->build_draw();
  Drawing().add_object(open);
  // Each case below opens the offset dialog with the same selection of the two squares and the
  // open line.
  view_->RebuildUsedLayers(0);
  struct Case {
    int side;
    double outer_width, hole_width;
  };
  // Outwards, inwards, and automatic: the part outwards, its hole inwards.
  for (const Case& c : {Case{0, 44, 24}, Case{1, 36, 16}, Case{2, 44, 16}}) {
    // The dialog only gets OK, so the side it uses comes from the config written here.
    IniFile(ConfigIniPath().c_str()).WriteInt("OFFSET", "ITYPE", c.side);
    Select({outer, hole, open});
    platform::ScriptedUi ui;
    ui.Dialog([](platform::DialogDriver& d) {
      d.Type(143, "2");
      d.Click(1);
    });
    Command(32809);
    ASSERT_EQ(LastStep(), "Offset") << c.side;
    std::vector<double> widths;
    // Everything besides the three sources is an outline made by this case.
    for (Dw_Object* o = Drawing().object_list().get_head(); o != nullptr; o = o->next())
      if (o != outer && o != hole && o != open)
        widths.push_back(static_cast<Dw_Drawable*>(o)->rect().width());
    // Sorting compares the widths whatever order the outlines were added in.
    std::sort(widths.begin(), widths.end());
    ASSERT_EQ(widths.size(), 2u) << "the open line gets no outline; side " << c.side;
    EXPECT_NEAR(widths[0], std::min(c.outer_width, c.hole_width), 1e-6) << c.side;
    EXPECT_NEAR(widths[1], std::max(c.outer_width, c.hole_width), 1e-6) << c.side;
    EXPECT_TRUE(InDrawing(outer) && InDrawing(hole) && InDrawing(open)) << "sources stay";
    Gk_Void_List changed;
    // Undoing each case brings the drawing back to the three sources before the next case.
    ASSERT_TRUE(Op().undo(changed));
    EXPECT_EQ(Entities(), 3) << "one step takes the outlines back";
  }

  // Nothing closed to offset: the command says so and records nothing.
  IniFile(ConfigIniPath().c_str()).WriteInt("OFFSET", "ITYPE", 0);
  Select({open});
  platform::ScriptedMessageBoxes boxes;
  platform::ScriptedUi ui;
  ui.Dialog([](platform::DialogDriver& d) { d.Click(1); });
  Command(32809);
  // Only the open line is selected: text 34940 is shown and nothing is recorded, since every
  // earlier step was undone.
  EXPECT_THAT(boxes.Texts(), ::testing::ElementsAre(GetLangString(34940)));
  EXPECT_FALSE(Op().is_can_undo());
  EXPECT_EQ(Entities(), 3);
}

}  // namespace
