// The size-notch dialog and its pick tool in the view: the frame's command
// shows one dialog at the view's top right, its buttons, and the clicks
// that cut teeth into contours (or refuse to).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "cadcore/curves/lines.h"
#include "platform/dialogs/message_box.h"
#include "platform/files/ini_file.h"
#include "platform/frame/actions.h"
#include "platform/window/window.h"
#include "platform/window/window_backend.h"
#include "shell/language/language.h"
#include "shell/state/program_folder.h"
#include "view/notches/notch_pick_tool.h"
#include "view/notches/size_notch_dialog.h"
#include "view/tools/select_tool.h"
#include "view_test_support.h"

namespace {

namespace fs = std::filesystem;
using view_test::ViewTest;

// Frame action that the tests run to show the dialog.
constexpr UINT kSizeNotches = 32948;

// Fixture with a view, helpers to open and drive the dialog, and a message box collector that
// lasts for the whole test.
class SizeNotchTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    MakeView(true);
  }
  // Reads the view's dialog pointer as its concrete type; tests compare it across runs to see that
  // the dialog is made only once.
  CSizeNotchDlg* Dialog() { return static_cast<CSizeNotchDlg*>(view_->m_pSizeNotchDlg); }
  // The EXPECT checks report a missing dialog without stopping the test; the driver works on the
  // dialog's window handle.
  std::unique_ptr<platform::DialogDriver> Open() {
    EXPECT_TRUE(Frame().Actions().Execute(kSizeNotches));
    EXPECT_NE(Dialog(), nullptr);
    return platform::MakeHeadlessDriver(Dialog()->m_hWnd);
  }
  // A click of the pick tool exactly at p.
  void Pick(const Gk_Pt& p) {
    Event(WM_MOUSEMOVE, p);
    Event(WM_LBUTTONDOWN, p);
    Event(WM_LBUTTONUP, p);
  }
  platform::ScriptedMessageBoxes boxes_;
};

TEST_F(SizeNotchTest, TheCommandShowsOneDialogAtTheTopRightOfTheView) {
  auto d = Open();
  CSizeNotchDlg* first = Dialog();
  // The dialog opens showing 36 and 2.5.
  EXPECT_EQ(d->Text(1639), "36");
  EXPECT_EQ(d->Text(1645), "2.5");
  RECT view{};
  GetClientRect(Window(), &view);
  POINT corner{view.right, view.top};
  ClientToScreen(Window(), &corner);
  auto placed = [&] {
    RECT box{};
    first->GetWindowRect(&box);
    EXPECT_EQ(box.right, corner.x);
    // The dialog's right edge meets the right edge of the view's client area, and its top sits 25
    // pixels below the client top, both in screen coordinates.
    EXPECT_EQ(box.top, corner.y + 25);
    EXPECT_TRUE(first->IsWindowVisible());
  };
  placed();
  first->MoveWindow(0, 0, 200, 200);
  d->Close();
  EXPECT_FALSE(first->IsWindowVisible()) << "closing hides it";
  ASSERT_TRUE(Frame().Actions().Execute(kSizeNotches));
  EXPECT_EQ(Dialog(), first) << "made once";
  RECT box{};
  first->GetWindowRect(&box);
  // After being moved to 0, 0 and resized to 200, the dialog reopens with its size kept but is put
  // back at the corner.
  EXPECT_EQ(box.right - box.left, 200) << "its size is kept";
  EXPECT_EQ(box.right, corner.x);
  EXPECT_EQ(box.top, corner.y + 25);
}

TEST_F(SizeNotchTest, ALanguageChangeReachesTheDialogThroughTheFrame) {
  auto d = Open();
  d->Close();
  // The scoped value restores the chosen language when the test ends. WM_USER + 4 sent to the
  // frame passes the change on to the dialog.
  const platform::ScopedValue<int> chosen(g_chosen_language, 2052);
  InstallLanguages();
  SelectLanguage(1033);
  SendMessage(frame_->GetSafeHwnd(), WM_USER + 4, 0, 0);
  EXPECT_EQ(platform::WindowText(Dialog()->m_hWnd), "Add size teeth");
  EXPECT_EQ(d->Text(1643), "Pick");
  EXPECT_EQ(d->Text(1641), "Half size");
  SelectLanguage(2052);
  SendMessage(frame_->GetSafeHwnd(), WM_USER + 4, 0, 0);
  EXPECT_EQ(d->Text(1643), "选取");
  // Clears the global language state so later tests do not see it.
  g_language_file.clear();
  language::ForgetLanguageFiles();
}

TEST_F(SizeNotchTest, MinusPlusAndSaveKeepTheSizeWithinItsRange) {
  auto d = Open();
  struct Case {
    const char* typed;
    int button;
    const char* shown;
  };
  // 1640 lowers and 196 raises the size within 1 to 50: 1 stays 1, 2 gives 1, 50 stays 50 and 36
  // gives 37.
  const Case cases[] = {{"1", 1640, "1"}, {"2", 1640, "1"}, {"50", 196, "50"}, {"36", 196, "37"}};
  for (const Case& c : cases) {
    d->Type(1639, c.typed);
    d->Click(c.button);
    EXPECT_EQ(d->Text(1639), c.shown) << c.typed << " and " << c.button;
  }
  // A size of 0 is refused on save with the range message.
  d->Type(1639, "0");
  d->Click(1063);
  EXPECT_THAT(boxes_.Texts(), ::testing::ElementsAre("齿码应在1-50之间"));
  EXPECT_TRUE(Dialog()->IsWindowVisible()) << "a refused save keeps it open";
  d->Type(1639, "12");
  // The 1641 click is stored as HALF 1, next to the size 12 and the gap 3.5.
  d->Click(1641);
  d->Type(1649, "3.5");
  d->Click(1063);
  EXPECT_FALSE(Dialog()->IsWindowVisible());
  IniFile ini(ConfigIniPath().c_str());
  EXPECT_EQ(ini.ReadInt("ADDSIZE", "SIZE", 0), 12);
  EXPECT_EQ(ini.ReadInt("ADDSIZE", "HALF", 0), 1);
  EXPECT_DOUBLE_EQ(ini.ReadDouble("ADDSIZE", "GAP", 0), 3.5);
}

TEST_F(SizeNotchTest, PickedContoursTakeTheirTeethAndTheToolEndsByARightClick) {
  Dw_Lines* rect = AddRect(0, 0, 200, 50);
  const Gk_Pt open_pts[] = {{0, 100, 0}, {100, 100, 0}, {100, 150, 0}};
  auto* open = new Dw_Lines(3);
  open->init(3, open_pts);
  open->build_draw();
  Drawing().add_object(open);
  Dw_Lines* led = AddRect(0, 200, 100, 250);
  Gk_Pt_List lead_in;
  lead_in.add({50, 195, 0});
  lead_in.add({50, 200, 0});
  ASSERT_TRUE(led->SetStartAndEndEdge(lead_in, Gk_Pt_List()));
  // The lead gives this contour line info above zero.
  ASSERT_GT(led->GetLineInfo(), 0);
  Paint();

  auto d = Open();
  // With size 0 the pick button shows the range message and does not make the pick tool active.
  d->Type(1639, "0");
  d->Click(1643);
  EXPECT_THAT(boxes_.Texts(), ::testing::ElementsAre("齿码应在1-50之间"));
  EXPECT_NE(Op().get_active_tool_id(), kNotchPickToolTag);
  boxes_.Clear();
  d->Type(1639, "10");
  d->Click(1643);
  ASSERT_EQ(Op().get_active_tool_id(), kNotchPickToolTag);
  EXPECT_STREQ(Op().get_active_tool_title(), "加尺码");
  d->Click(1643);
  EXPECT_EQ(Op().get_active_tool_id(), kNotchPickToolTag) << "still the same tool";

  Pick({100, 0, 0});
  // The closed rectangle has 5 points. One set of teeth adds 4, giving 9, and a second set gives
  // 13.
  ASSERT_EQ(rect->count(), 9);
  // The tooth point lies 2.5 below the bottom edge, the gap shown on opening, on the outside of
  // the rectangle.
  EXPECT_NEAR(rect->points()[2].y(), -2.5, 1e-6) << "outwards of the anticlockwise rectangle";
  EXPECT_FALSE(Op().is_can_undo()) << "notches write no undo step";
  Pick({150, 0, 0});
  EXPECT_EQ(rect->count(), 13) << "a second set";
  Pick({50, 100, 0});
  // The open line and the contour with a lead are refused in that order, and their point counts
  // stay as they were.
  Pick({50, 250, 0});
  EXPECT_THAT(boxes_.Texts(),
              ::testing::ElementsAre("请选择闭合图形", "已添加引线的图形不能加码齿"));
  EXPECT_FALSE(open->closed());
  EXPECT_EQ(open->count(), 3);
  EXPECT_EQ(led->count(), 5);

  // The right click ends the tool; the next move brings the select tool.
  MoveTo({300, 300, 0});
  // The right click leaves no active tool; the select tool comes only with the next mouse move.
  Mouse(WM_RBUTTONDOWN, Pixel({300, 300, 0}));
  EXPECT_EQ(Op().get_active_tool(), nullptr);
  MoveTo({310, 300, 0});
  EXPECT_EQ(Op().get_active_tool_id(), kSelectToolTag);

  // Save and close put the select tool in the pick tool's place.
  d->Click(1643);
  ASSERT_EQ(Op().get_active_tool_id(), kNotchPickToolTag);
  // Saving, or closing the dialog, replaces the pick tool with the select tool.
  d->Click(1063);
  EXPECT_EQ(Op().get_active_tool_id(), kSelectToolTag);
  ASSERT_TRUE(Frame().Actions().Execute(kSizeNotches));
  d->Click(1643);
  d->Close();
  EXPECT_EQ(Op().get_active_tool_id(), kSelectToolTag);
}

}  // namespace
