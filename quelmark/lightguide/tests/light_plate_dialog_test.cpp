// The light-guide-plate dialog on the headless backend: what it shows at
// opening, what Import makes of the typed values, the refusals, the key
// filter of the ten edits, the zoom by wheel and the repaints.
#include "lightguide/dialog/light_plate_dialog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bare_view.h"
#include "cadcore/curves/lines.h"
#include "cadcore/kernel/drawing.h"
#include "lightguide/placement/dot_outline.h"
#include "platform/controls/user_input.h"
#include "platform/dialogs/message_box.h"
#include "platform/window/window.h"
#include "platform/window/window_backend.h"
#include "shell/document/document.h"
#include "shell/language/language.h"
#include "shell/state/app_state.h"
#include "shell_test_support.h"

namespace {

using Dlg = CLightPlateDlg;

// Each test gets a fresh 800 x 600 headless window, a view created on it and an unmodified
// document, all sharing state_.
class LightPlateDialogTest : public shell_test::ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    window_ = platform::CreateHeadlessWindow(800, 600);
    view_ = std::make_unique<shell_test::BareView>(state_);
    ASSERT_TRUE(view_->Create(window_));
    document_ = std::make_unique<CQuelmarkDoc>(state_);
    // Clearing the flag lets tests tell whether Import or a refusal marked the drawing as changed.
    document_->SetModifiedFlag(FALSE);  // an unchanged drawing, as after New
  }
  void TearDown() override {
    // Releases in the reverse of SetUp's order, so the view is gone before the window it was
    // created on is destroyed.
    document_.reset();
    view_.reset();
    DestroyWindow(window_);
    ProgramFolderTest::TearDown();
  }
  // The operation of the view whose drawing receives what Import makes.
  Dw_Operation& Op() { return view_->m_operation; }
  std::vector<Dw_Object*> Entities() {
    std::vector<Dw_Object*> all;
    // Walks the drawing's object list from its head, so entities come out in the order they were
    // added.
    for (Dw_Object* o = Op().drawing()->object_list().get_head(); o != nullptr; o = o->next())
      all.push_back(o);
    return all;
  }
  // Runs the dialog with `script`; answers DoModal's result.
  INT_PTR Run(Dlg& dialog, std::function<void(platform::DialogDriver&)> script) {
    // ui is local to Run and so stays alive while DoModal executes the registered script; the
    // script's checks run with the dialog open.
    platform::ScriptedUi ui;
    ui.Dialog(std::move(script));
    return dialog.DoModal();
  }

  CAppState state_;
  HWND window_ = nullptr;
  std::unique_ptr<shell_test::BareView> view_;
  std::unique_ptr<CQuelmarkDoc> document_;
};

TEST_F(LightPlateDialogTest, OpensWithTheDefaultsAndPreviewsThem) {
  Dlg dialog(state_, document_.get());
  // A line added and selected before opening, so that Close can be seen to leave both the drawing
  // and the selection as they were.
  Dw_Lines* kept = new Dw_Lines(2);
  const Gk_Pt line[2] = {{0, 0, 0}, {5, 5, 0}};
  kept->init(2, line);
  Op().drawing()->add_object(kept);
  Op().add_entity_to_selection(kept, false);
  const INT_PTR result = Run(dialog, [&](platform::DialogDriver& d) {
    const std::pair<int, const char*> values[] = {
        {Dlg::kInitWidth, "0.2"}, {Dlg::kInitHeight, "0.2"}, {Dlg::kFinalWidth, "0.5"},
        {Dlg::kFinalHeight, "0.5"}, {Dlg::kStartX, "2"},     {Dlg::kFinalX, "0.6"},
        {Dlg::kStartY, "2"},       {Dlg::kFinalY, "0.6"},    {Dlg::kPlateWidth, "60"},
        {Dlg::kPlateHeight, "60"}};
    for (const auto& [id, text] : values) EXPECT_EQ(d.Text(id), text) << id;
    for (int id : {Dlg::kOneSide, Dlg::kVertical, Dlg::kRectanglePlate})
      EXPECT_EQ(d.CheckState(id), BST_CHECKED) << id;
    for (int id : {Dlg::kBothSides, Dlg::kCross, Dlg::kEllipsePlate})
      EXPECT_EQ(d.CheckState(id), BST_UNCHECKED) << id;
    // The L-shaped source exists as a control but is hidden and disabled.
    EXPECT_FALSE(d.Visible(Dlg::kLShaped));
    EXPECT_FALSE(d.Enabled(Dlg::kLShaped));
    const std::vector<std::string> modes = d.Items(Dlg::kDotMode);
    ASSERT_EQ(modes.size(), 10u);
    // Entries 2 and 3, and 6 and 9, carry the same text.
    EXPECT_EQ(modes[3], modes[2]);
    EXPECT_EQ(modes[9], modes[6]);
    EXPECT_NE(modes[0], modes[1]);
    EXPECT_EQ(d.Selected(Dlg::kDotMode), 0);
    EXPECT_EQ(d.SliderPos(Dlg::kZoom), 10);
    EXPECT_EQ(dialog.m_zoom, 10);
    // Opening draws the preview once and holds a memory DC while the dialog is open.
    EXPECT_EQ(dialog.m_renderCount, 1);
    EXPECT_NE(dialog.MemoryDC(), nullptr);
    // The preview area shows the green plate outline.
    int w = 0, h = 0;
    const std::vector<std::uint32_t> pixels =
        platform::ClientPixels(dialog.GetDlgItem(Dlg::kPreviewArea)->m_hWnd, &w, &h);
    // At zoom 10 the plate takes 600 pixels, and its 3-pixel outline sits 3 pixels outside it, so
    // the area needs more than 606 pixels each way.
    ASSERT_GT(w, 606);
    ASSERT_GT(h, 606);
    int green = 0;
    // Counts pure green pixels; the bounds allow four sides of roughly 600 to 610 pixels at a
    // thickness of 2 to 3.
    for (std::uint32_t p : pixels) green += (p & 0xFFFFFF) == 0x00FF00 ? 1 : 0;
    EXPECT_GT(green, 4 * 600 * 2);
    EXPECT_LT(green, 4 * 610 * 3);
    // A typed change followed by Close still makes nothing and returns 0.
    d.Type(Dlg::kPlateWidth, "30");
    d.Click(Dlg::kClose);
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(dialog.MemoryDC(), nullptr);
  EXPECT_EQ(Entities(), std::vector<Dw_Object*>{kept}) << "Close makes nothing";
  EXPECT_TRUE(Op().selection().contains(kept));
}

TEST_F(LightPlateDialogTest, ImportMakesTheTypedPatternSelectedOnLayerZero) {
  // Set beforehand so the test can see Import clear it.
  state_.m_bOrderValid = true;
  Dlg dialog(state_, document_.get());
  const INT_PTR result = Run(dialog, [&](platform::DialogDriver& d) {
    d.Select(Dlg::kDotMode, kDotHalfBelow);
    d.Click(Dlg::kCross);
    d.Type(Dlg::kPlateWidth, "20");  // typed, no preview in between
    d.Click(Dlg::kImport);
  });
  EXPECT_EQ(result, IDOK);
  LightPlateValues typed;
  typed.W = 20;
  const std::vector<DotBox> boxes =
      DotPlacement(typed, {LightSource::kOneSide, RowArrangement::kCross}).Boxes();
  const std::vector<Dw_Object*> made = Entities();
  ASSERT_EQ(made.size(), boxes.size());
  ASSERT_GT(made.size(), 100u);
  for (Dw_Object* o : made) {
    ASSERT_EQ(o->object_id(), Dw_Object::kLines);
    ASSERT_TRUE(Op().selection().contains(o));
  }
  // The first dot, 0.2 x 0.2 mm: a half ellipse of 4 segments, closed.
  auto* first = static_cast<Dw_Lines*>(made.front());
  // A half ellipse of 4 segments gives 4 + 2 points: from the left end of the centre line, through
  // the bottom middle at index 2, back to the start at index 5.
  ASSERT_EQ(first->count(), 6);
  EXPECT_NEAR(first->points()[0].x(), 0, 1e-9);
  EXPECT_NEAR(first->points()[2].y(), boxes.front().y1, 1e-9);
  EXPECT_NEAR(first->points()[5].x(), 0, 1e-9);
  EXPECT_FALSE(state_.m_bOrderValid);
  EXPECT_THAT(view_->calls, testing::Contains("layer 0"));
  EXPECT_EQ(dialog.MemoryDC(), nullptr);
  // No undo step of its own, but the drawing is changed: New, Open or a
  // hand-over ask before the dots go.
  EXPECT_TRUE(document_->IsModified());
}

// Values that leave the plate without a dot are refused in the language in
// use with the field to put right focused, whether the preview shows them
// (its button, or a choice that redraws it) or Import would make them;
// nothing is made and the dialog stays.
TEST_F(LightPlateDialogTest, ValuesThatMakeNoPatternAreRefusedAndTheFieldFocused) {
  // Each case may click a choice first, then types one or more fields and names the field that
  // must get focus and the text that follows the message prefix.
  struct Case {
    const char* what;
    int choice;  // clicked first; 0: none
    std::vector<std::pair<int, const char*>> typed;
    int focused;
    const char* detail;
  };
  const Case cases[] = {
      {"initial width -1", 0, {{Dlg::kInitWidth, "-1"}}, Dlg::kInitWidth, ">0"},
      {"X spacing 0", 0, {{Dlg::kStartX, "0"}}, Dlg::kStartX, ">0"},
      {"final Y spacing -1", 0, {{Dlg::kFinalY, "-1"}}, Dlg::kFinalY, ">0"},
      {"initial height -0.5", 0, {{Dlg::kInitHeight, "-0.5"}}, Dlg::kInitHeight, ">0"},
      {"plate width 0", 0, {{Dlg::kPlateWidth, "0"}}, Dlg::kPlateWidth, ">0"},
      {"narrower than its dots", 0, {{Dlg::kPlateWidth, "0.3"}}, Dlg::kPlateWidth, ">=0.35"},
      {"both sides, narrower than two dots", Dlg::kBothSides, {{Dlg::kPlateWidth, "0.6"}},
       Dlg::kPlateWidth, ">=0.7"},
      {"lower than every dot", 0, {{Dlg::kPlateHeight, "0.1"}}, Dlg::kPlateHeight, "1~2000000"},
      {"an ellipse too small for a dot", Dlg::kEllipsePlate,
       {{Dlg::kPlateWidth, "1"}, {Dlg::kPlateHeight, "1"}}, Dlg::kPlateHeight, "1~2000000"},
  };
  // The same cases are run through the preview button, a dot-mode change that redraws the preview,
  // and Import.
  const std::pair<const char*, std::function<void(platform::DialogDriver&)>> triggers[] = {
      {"the preview button", [](platform::DialogDriver& d) { d.Click(Dlg::kPreview); }},
      {"another dot shape", [](platform::DialogDriver& d) { d.Select(Dlg::kDotMode, kDotEllipse); }},
      {"Import", [](platform::DialogDriver& d) { d.Click(Dlg::kImport); }},
  };
  // Every refusal message is language string 32917, then a space, then the detail of the case.
  const std::string wrong = std::string(GetLangString(32917)) + " ";
  for (const auto& [how, trigger] : triggers) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + " by " + how);
      // Declared per case, so the captured messages start empty each time.
      platform::ScriptedMessageBoxes boxes;
      Dlg dialog(state_, document_.get());
      const INT_PTR result = Run(dialog, [&](platform::DialogDriver& d) {
        if (c.choice != 0) d.Click(c.choice);
        // The choice alone, with the default values, must not cause a refusal.
        ASSERT_TRUE(boxes.Texts().empty());
        for (const auto& [field, text] : c.typed) d.Type(field, text);
        trigger(d);
        ASSERT_EQ(boxes.Texts().size(), 1u);
        EXPECT_EQ(boxes.Texts().front(), wrong + c.detail);
        EXPECT_EQ(CWnd::GetFocus(), dialog.GetDlgItem(c.focused));
        EXPECT_TRUE(d.IsOpen());
        d.Click(Dlg::kClose);
      });
      EXPECT_EQ(result, 0);
      EXPECT_TRUE(Entities().empty());
      EXPECT_FALSE(document_->IsModified());
    }
  }
}

// Past the dot limit Import refuses; the preview shows the first dots.
TEST_F(LightPlateDialogTest, APatternOverTheDotLimitIsRefusedByImportOnly) {
  platform::ScriptedMessageBoxes boxes;
  Dlg dialog(state_, document_.get());
  const INT_PTR result = Run(dialog, [&](platform::DialogDriver& d) {
    // Far over the dot limit; the preview draws without complaint, and only Import refuses.
    d.Type(Dlg::kPlateHeight, "100000");  // far over two million dots
    d.Click(Dlg::kPreview);
    EXPECT_TRUE(boxes.Texts().empty());
    d.Click(Dlg::kImport);
    EXPECT_THAT(boxes.Texts(), testing::ElementsAre(std::string(GetLangString(32917)) + " 1~2000000"));
    d.Click(Dlg::kClose);
  });
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(Entities().empty());
}

TEST_F(LightPlateDialogTest, TheTenEditsTakeOnlyNumberCharacters) {
  Dlg dialog(state_, document_.get());
  Run(dialog, [&](platform::DialogDriver& d) {
    struct Typed {
      const char* keys;
      const char* shown;
    };
    // Letters and spaces are dropped, a point cannot come first or twice, and a minus sign is kept
    // only at the start.
    const Typed table[] = {
        {"12a", "12"}, {".5", "5"}, {"-1.5", "-1.5"}, {"1-2", "12"}, {"1..2", "1.2"}, {"x y", ""},
    };
    for (int id : Dlg::kValueEdits) {
      for (const Typed& t : table) {
        SCOPED_TRACE(std::to_string(id) + " " + t.keys);
        // Clears the edit through the driver, then focuses it and sends the characters as
        // keystrokes, so they pass through the key filter.
        d.Type(id, "");
        HWND edit = dialog.GetDlgItem(id)->m_hWnd;
        platform::user::Focus(edit);
        platform::user::TypeChars(edit, t.keys);
        EXPECT_EQ(d.Text(id), t.shown);
      }
    }
    d.PressEscape();
  });
  EXPECT_EQ(dialog.MemoryDC(), nullptr);
}

TEST_F(LightPlateDialogTest, WheelZoomsOverThePreviewOnlyAndRepaintsCopy) {
  Dlg dialog(state_, document_.get());
  Run(dialog, [&](platform::DialogDriver& d) {
    RECT area{};
    dialog.GetDlgItem(Dlg::kPreviewArea)->GetWindowRect(&area);
    // GetWindowRect gives screen coordinates, which is what WM_MOUSEWHEEL carries in lParam; the
    // delta goes in the high word of wParam.
    auto wheel = [&](int delta, POINT at) {
      dialog.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, delta), MAKELPARAM(at.x, at.y));
    };
    const POINT inside{area.left + 5, area.top + 5};
    const POINT corner{area.right, area.bottom};  // the edges count as inside
    const POINT outside{area.left - 1, area.top + 5};
    struct Step {
      int start, delta;
      POINT at;
      int zoom;
      bool zooms;  // the slider follows
    };
    // A notch forward lowers the zoom by 5 and a notch back raises it by 5, clamped to 1..200; a
    // point outside the area or a zero delta leaves it alone.
    const Step steps[] = {
        {198, -120, inside, 200, true}, {200, -120, corner, 200, true}, {3, 120, inside, 1, true},
        {10, 120, inside, 5, true},     {10, -120, inside, 15, true},   {10, 120, outside, 10, false},
        {10, 0, inside, 10, false}};
    for (const Step& s : steps) {
      SCOPED_TRACE(s.start);
      // The zoom is set directly, so the slider keeps its old position unless the wheel moves it.
      dialog.m_zoom = s.start;
      const int slider = d.SliderPos(Dlg::kZoom);
      wheel(s.delta, s.at);
      EXPECT_EQ(dialog.m_zoom, s.zoom);
      EXPECT_EQ(d.SliderPos(Dlg::kZoom), s.zooms ? s.zoom : slider);
    }
    dialog.m_zoom = 10;
    d.MoveSlider(Dlg::kZoom, 40);
    EXPECT_EQ(dialog.m_zoom, 40);
    // Once the zoom settles, a repaint copies the last picture.
    dialog.m_previousZoom = dialog.m_zoom;
    d.Click(Dlg::kPreview);
    const int renders = dialog.m_renderCount;
    dialog.SendMessage(WM_PAINT);
    dialog.SendMessage(WM_PAINT);
    EXPECT_EQ(dialog.m_renderCount, renders);
    d.Click(Dlg::kPreview);  // asked for: always drawn anew
    EXPECT_EQ(dialog.m_renderCount, renders + 1);
    // Changing the plate shape also draws the picture anew.
    d.Click(Dlg::kEllipsePlate);
    EXPECT_EQ(dialog.m_renderCount, renders + 2);
    d.Close();
  });
  // Closing from the script releases the memory DC as well.
  EXPECT_EQ(dialog.MemoryDC(), nullptr);
}

}  // namespace
