// The smoothing command and its preview dialog, driven as a person drives
// them: the coefficient by slider and by typing, Apply and OK, the circles,
// the preview pane with its zoom, and what OK leaves in the drawing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "cadcore/curves/circle.h"
#include "cadcore/curves/point_entity.h"
#include "cadcore/entities/image.h"
#include "cadcore/kernel/drawing.h"
#include "cadcore/operation/operation.h"
#include "cadcore/undo/undo_redo.h"
#include "platform/dialogs/message_box.h"
#include "platform/frame/actions.h"
#include "platform/gdi/gdi.h"
#include "platform/window/control_messages.h"
#include "platform/window/window_backend.h"
#include "view/smoothing/smooth_preview_dialog.h"
#include "view_test_support.h"

namespace {

using view_test::ViewTest;

constexpr UINT kSmooth = 32852;

class SmoothPreviewTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    MakeView(true);
  }
  // A jagged closed outline around (cx, cy), radius 20, on layer 1.
  Dw_Lines* AddJagged(double cx, double cy, unsigned seed, int n = 300) {
    // The generator is seeded, so each seed always gives the same outline and the point counts
    // checked later stay fixed.
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> noise(-0.15, 0.15);
    std::vector<Gk_Pt> pts;
    for (int i = 0; i < n; ++i) {
      // t steps by 2π/n and stops one step short of 2π, so with n = 300 no point repeats before
      // the explicit closing point.
      const double t = 2 * std::numbers::pi * i / n;
      pts.emplace_back(cx + 20 * std::cos(t) + noise(random), cy + 20 * std::sin(t) + noise(random),
                       0);
    }
    // Repeating the first point gives n + 1 vertices; with the default n that is 301, which the
    // slider-at-zero test checks is unchanged.
    pts.push_back(pts.front());
    auto* l = new Dw_Lines(static_cast<int>(pts.size()));
    l->init(static_cast<int>(pts.size()), pts.data());
    l->closed(true);
    // The replacement made by OK must keep this colour 1.
    l->SetColor(1, false);
    l->build_draw();
    Drawing().add_object(l);
    return l;
  }
  // Walks the drawing's linked list from its head, keeping list order, so the last element is the
  // object added most recently.
  std::vector<Dw_Object*> Objects() {
    std::vector<Dw_Object*> out;
    for (Dw_Object* o = Drawing().object_list().get_head(); o != nullptr; o = o->next())
      out.push_back(o);
    return out;
  }
  void Select(std::initializer_list<Dw_Drawable*> entities) {
    for (Dw_Drawable* e : entities) Op().add_entity_to_selection(e, false);
  }
  platform::ScriptedUi ui_;
  platform::ScriptedMessageBoxes boxes_;
};

TEST_F(SmoothPreviewTest, OkAtOnceSmoothsWithATenthAndReplacesOnlyWhatGotAResult) {
  Dw_Lines* jagged = AddJagged(100, 100, 1);
  // Cell 6 of the user data is the array cell; the OK test expects the replacement to carry the
  // same value 4.
  jagged->user_data()[6] = 4;
  // A 0.1 by 0.1 square gets no smoothing result, so it must stay in the drawing beside the circle
  // and the point.
  Dw_Lines* tiny = AddRect(300, 300, 300.1, 300.1);
  auto* circle = new Dw_Circle(Gk_Pt(200, 100, 0), 10);
  circle->build_draw();
  Drawing().add_object(circle);
  auto* point = new Dw_Point(Gk_Pt(250, 250, 0));
  point->build_draw();
  Drawing().add_object(point);
  Select({jagged, tiny, circle, point});
  EXPECT_TRUE(Frame().Actions().Update(kSmooth).enabled);
  // The order pane shows an order holding the outline that is replaced.
  state_.m_orderedEntities = {jagged, tiny};
  state_.m_bOrderValid = true;
  Frame().ShowDock(kPaneOrder);
  view_->ShowOrder(true);

  // The script checks that the dialog opens with slider position 1 and text 10, a tenth, then
  // clicks 1472 without changing anything.
  ui_.Dialog([&](platform::DialogDriver& d) {
    EXPECT_EQ(d.SliderPos(1479), 1);
    EXPECT_EQ(d.Text(1478), "10");
    d.Click(1472);
  });
  ASSERT_TRUE(Frame().Actions().Execute(kSmooth));
  EXPECT_EQ(ui_.Log(), std::vector<std::string>{"dialog 255"});
  const std::vector<Dw_Object*> after = Objects();
  // Tiny, circle and point are kept, and one new polyline takes jagged's place.
  ASSERT_EQ(after.size(), 4u) << "one entity replaced, three kept";
  EXPECT_THAT(after, ::testing::Contains(tiny));
  EXPECT_THAT(after, ::testing::Contains(circle));
  EXPECT_THAT(after, ::testing::Contains(point));
  EXPECT_THAT(after, ::testing::Not(::testing::Contains(jagged)));
  // Objects() keeps list order, so the replacement appended by the command is the last element.
  auto* made = dynamic_cast<Dw_Lines*>(after.back());
  ASSERT_NE(made, nullptr);
  // The same jagged pointer comes back on undo below; its bounding width must match the result's
  // to within 1e-6.
  const Gk_Rect before = Gk_Rect(jagged->points(), jagged->count());
  EXPECT_NEAR(made->rect().width(), before.width(), 1e-6) << "the size is kept";
  EXPECT_EQ(made->user_data()[6], 4) << "the array cell goes with it";
  EXPECT_EQ(made->GetColor(), 1);
  EXPECT_TRUE(Op().selection().is_empty());
  EXPECT_FALSE(state_.m_bOrderValid);
  // Its rows would pick the replaced outline, no longer in the drawing.
  EXPECT_TRUE(Frame().IsDockClosed(kPaneOrder)) << "the order pane closes";
  EXPECT_FALSE(view_->ShowsOrder());
  EXPECT_TRUE(boxes_.Texts().empty());

  // One undo step brings the jagged outline back.
  Gk_Void_List changed;
  // One undo restores all four, compared without order because the restored outline need not
  // return to its old place in the list.
  ASSERT_TRUE(Op().undo(changed));
  EXPECT_THAT(Objects(), ::testing::UnorderedElementsAre(jagged, tiny, circle, point));
}

TEST_F(SmoothPreviewTest, TheCoefficientComesFromTheSliderOrTheTypedPercentage) {
  Dw_Lines* jagged = AddJagged(100, 100, 2);
  Select({jagged});
  // One row per input: slider -1 sends `typed` to the edit; the other fields give the expected
  // slider, coefficient and range message after the second click on 1474.
  struct Step {
    const char* what;
    int slider;  // -1: `typed` goes into the edit instead
    const char* typed;
    int slider_after;
    double applied_after;
    bool range_message;
  };
  // Each starts from 10 % applied.
  const Step steps[] = {
      {"typed 50", -1, "50", 5, 0.5, false},    {"typed 150", -1, "150", 1, 0.1, true},
      {"typed -1", -1, "-1", 1, 0.1, true},     {"slider 8", 8, "", 8, 0.8, false},
      {"typed text", -1, "abc", 0, 0.0, false},
  };
  for (const Step& s : steps) {
    // Each row gets a fresh dialog, so each starts from 10%: "typed 50" sets the slider to 5 and
    // applies 0.5, while 150 or -1 is refused, the edit reset to 10 and 0.1 kept.
    CSmoothPreviewDlg dialog(Op(), state_);
    std::size_t results_first = 0;
    ui_.Dialog([&](platform::DialogDriver& d) {
      d.Click(1474);
      // This is taken between the two clicks on 1474, so it counts only the result of the first
      // application at the default.
      results_first = dialog.Results().size();
      if (s.slider >= 0)
        d.MoveSlider(1479, s.slider);
      else
        d.Type(1478, s.typed);
      d.Click(1474);
      EXPECT_EQ(d.SliderPos(1479), s.slider_after) << s.what;
      if (s.range_message) {
        EXPECT_EQ(d.Text(1478), "10") << s.what;
      }
      d.Click(196);
    });
    // Cleared per row, so each row sees only its own message boxes.
    boxes_.Clear();
    EXPECT_EQ(dialog.DoModal(), 0) << s.what;
    EXPECT_EQ(results_first, 1u) << s.what;
    EXPECT_NEAR(dialog.LastApplied(), s.applied_after, 1e-12) << s.what;
    EXPECT_EQ(boxes_.Texts(), s.range_message ? std::vector<std::string>{"数值范围在0~100之间"}
                                              : std::vector<std::string>{})
        << s.what;
    // A result exists exactly when the coefficient is at least 0.01; "abc" reads as 0, moves the
    // slider to 0 and leaves no result.
    EXPECT_EQ(dialog.Results().empty(), s.applied_after < 0.01) << s.what;
  }
  // Every row ended through 196, so the drawing still holds only the original outline.
  EXPECT_THAT(Objects(), ::testing::ElementsAre(jagged)) << "cancel changes nothing";
}

TEST_F(SmoothPreviewTest, SliderAtZeroAndOkLeavesTheDrawingAsItWas) {
  Dw_Lines* jagged = AddJagged(100, 100, 3);
  Select({jagged});
  ui_.Dialog([&](platform::DialogDriver& d) {
    // Slider 0 writes "0" into the edit; OK with a zero coefficient produces nothing, so all 301
    // vertices stay and no undo step is recorded.
    d.MoveSlider(1479, 0);
    EXPECT_EQ(d.Text(1478), "0");
    d.Click(1472);
  });
  ASSERT_TRUE(Frame().Actions().Execute(kSmooth));
  EXPECT_THAT(Objects(), ::testing::ElementsAre(jagged));
  EXPECT_EQ(jagged->count(), 301);
  EXPECT_FALSE(Op().is_can_undo());
}

TEST_F(SmoothPreviewTest, RestoreCirclesMakesEachContourACircle) {
  Dw_Lines* square = AddRect(0, 0, 10, 10);
  square->user_data()[6] = 4;
  Select({square});
  ui_.Dialog([&](platform::DialogDriver& d) {
    d.Click(1351);
    d.Click(1472);
  });
  ASSERT_TRUE(Frame().Actions().Execute(kSmooth));
  const std::vector<Dw_Object*> after = Objects();
  ASSERT_EQ(after.size(), 1u);
  auto* circle = dynamic_cast<Dw_Lines*>(after[0]);
  ASSERT_NE(circle, nullptr);
  EXPECT_EQ(circle->count(), 445);
  // The 10 by 10 square's centre is (5, 5) and its corners are sqrt(50) ≈ 7.0711 away, so vertex
  // 100 lies on the circle through the corners.
  EXPECT_NEAR(std::hypot(circle->points()[100].x() - 5, circle->points()[100].y() - 5), 7.0711,
              1e-4);
  EXPECT_EQ(circle->user_data()[6], -1) << "circles keep no array cell";
}

TEST_F(SmoothPreviewTest, TheCommandRefusesAnEmptySelectionAndPictures) {
  // With nothing selected the action is disabled; calling the handler directly still raises the
  // first message.
  EXPECT_FALSE(Frame().Actions().Update(kSmooth).enabled);
  g_pActiveView->OnSmooth();
  auto* picture = new Dw_Image;
  Drawing().add_object(picture);
  Select({picture});
  // A selected image passes the enabled check, but the command stops with the second message and
  // opens no dialog.
  ASSERT_TRUE(Frame().Actions().Execute(kSmooth));
  EXPECT_THAT(boxes_.Texts(), ::testing::ElementsAre("没有选择图形", "位图或填充不能使用!"));
  EXPECT_TRUE(ui_.Log().empty()) << "no dialog";
}

// Pixels of the preview pane's bitmap that are pure red (the result).
int RedPixels(HWND pane) {
  // STM_GETIMAGE returns the bitmap held by the static pane; bmBits is non-null only for a DIB
  // section, and otherwise the function returns -1.
  auto* bitmap = reinterpret_cast<HBITMAP>(SendMessage(pane, STM_GETIMAGE, IMAGE_BITMAP, 0));
  BITMAP bm{};
  if (bitmap == nullptr || GetObject(bitmap, sizeof bm, &bm) == 0 || bm.bmBits == nullptr)
    return -1;
  const auto* px = static_cast<const std::uint8_t*>(bm.bmBits);
  int red = 0;
  // Reads four bytes per pixel in blue, green, red order, so pure red is 0, 0, 255; 32-bit rows
  // need no padding, so width times height covers the image.
  for (long i = 0; i < static_cast<long>(bm.bmWidth) * bm.bmHeight; ++i)
    red += px[4 * i] == 0 && px[4 * i + 1] == 0 && px[4 * i + 2] == 255;
  return red;
}

// Red pixels of the window over the pane, as it paints itself.
int RedOnScreen(HWND surface) {
  // Paints synchronously, so the client pixels read next show the current preview.
  SendMessage(surface, WM_PAINT, 0, 0);
  int w = 0, h = 0;
  int red = 0;
  for (std::uint32_t px : platform::ClientPixels(surface, &w, &h))
    red += (px & 0xFFFFFF) == 0xFF0000;
  return red;
}

// A wheel step over the pane's surface at a pane point.
void Wheel(HWND surface, int delta, POINT at) {
  // WM_MOUSEWHEEL carries screen coordinates in lParam, so the pane point is converted first; the
  // delta goes in the high word of wParam, and 120 is one notch.
  ClientToScreen(surface, &at);
  SendMessage(surface, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(delta)),
              MAKELPARAM(at.x, at.y));
}

TEST_F(SmoothPreviewTest, ThePreviewShowsTheResultInRedAndZoomsAboutTheWheel) {
  Dw_Lines* jagged = AddJagged(100, 100, 4);
  Select({jagged});
  CSmoothPreviewDlg dialog(Op(), state_);
  ui_.Dialog([&](platform::DialogDriver& d) {
    HWND pane = d.Control(1477);
    EXPECT_EQ(RedPixels(pane), 0) << "nothing smoothed yet";
    d.Click(1474);
    EXPECT_GT(RedPixels(pane), 100);
    ASSERT_NE(dialog.PreviewSurface(), nullptr);
    EXPECT_EQ(RedOnScreen(dialog.PreviewSurface()), RedPixels(pane));
    // The outline fills the pane: its centre is near the pane's centre.
    RECT client{};
    GetClientRect(pane, &client);
    // PreviewTransform maps drawing points to pane pixels; the outline centred at (100, 100) must
    // land within 2 pixels of the client centre.
    const Gk_Pt centre = Gk_Pt(100, 100, 0) * dialog.PreviewTransform();
    EXPECT_NEAR(centre.x(), client.right / 2.0, 2.0);
    EXPECT_NEAR(centre.y(), client.bottom / 2.0, 2.0);
    // The axes run as the main view shows them.
    const Gk_Tran view = Op().drawing_to_screen();
    // These give the sign of the main view's pixel step for +20 in x and in y; the products below
    // are positive only when the preview steps the same way.
    const double view_dx = (Gk_Pt(120, 100, 0) * view).x() - (Gk_Pt(100, 100, 0) * view).x();
    const double view_dy = (Gk_Pt(100, 120, 0) * view).y() - (Gk_Pt(100, 100, 0) * view).y();
    const Gk_Pt right = Gk_Pt(120, 100, 0) * dialog.PreviewTransform();
    const Gk_Pt top = Gk_Pt(100, 120, 0) * dialog.PreviewTransform();
    EXPECT_GT((right.x() - centre.x()) * view_dx, 0.0);
    EXPECT_GT((top.y() - centre.y()) * view_dy, 0.0);

    // A wheel step up at a point enlarges by 1.1 about it.
    const Gk_Pt under = Gk_Pt(110, 95, 0) * dialog.PreviewTransform();
    // Truncating to whole pixels is why the fixed point is checked to within 1.0 rather than
    // exactly.
    const POINT at{static_cast<LONG>(under.x()), static_cast<LONG>(under.y())};
    Wheel(dialog.PreviewSurface(), 120, at);
    EXPECT_DOUBLE_EQ(dialog.Zoom(), 1.1);
    const Gk_Pt still = Gk_Pt(110, 95, 0) * dialog.PreviewTransform();
    EXPECT_NEAR(still.x(), under.x(), 1.0);
    EXPECT_NEAR(still.y(), under.y(), 1.0);
    const Gk_Pt right_zoomed = Gk_Pt(120, 100, 0) * dialog.PreviewTransform();
    const Gk_Pt centre_zoomed = Gk_Pt(100, 100, 0) * dialog.PreviewTransform();
    // Spans scale by the zoom: a 20-unit span of d pixels becomes 1.1·d.
    EXPECT_NEAR(right_zoomed.x() - centre_zoomed.x(), 1.1 * (right.x() - centre.x()), 1e-6);
    Wheel(dialog.PreviewSurface(), 120, at);  // a second step keeps the same point
    EXPECT_NEAR((Gk_Pt(110, 95, 0) * dialog.PreviewTransform()).x(), under.x(), 1.0);
    // Clicking 1483 resets the zoom to 1.0 and the fitted transform, so the centre maps to its
    // original pixel again.
    d.Click(1483);
    EXPECT_DOUBLE_EQ(dialog.Zoom(), 1.0);
    EXPECT_NEAR((Gk_Pt(100, 100, 0) * dialog.PreviewTransform()).x(), centre.x(), 1e-6);

    d.Click(1482);  // hide the result
    EXPECT_EQ(RedPixels(pane), 0);
    d.Click(196);
  });
  // The script registered above runs inside DoModal while the dialog is open.
  dialog.DoModal();

  // Either way round, x and y shown as the axis flags say.
  for (bool x_dir : {true, false}) {
    for (bool y_dir : {true, false}) {
      // The flags are set before each dialog is built; x_dir true means larger x lies further
      // right, and y_dir true means larger y maps to a smaller pixel row.
      g_x_dir = x_dir;
      g_y_dir = y_dir;
      CSmoothPreviewDlg flipped(Op(), state_);
      ui_.Dialog([&](platform::DialogDriver& d) {
        const Gk_Tran t = flipped.PreviewTransform();
        const Gk_Pt c = Gk_Pt(100, 100, 0) * t;
        EXPECT_EQ((Gk_Pt(120, 100, 0) * t).x() > c.x(), x_dir);
        EXPECT_EQ((Gk_Pt(100, 120, 0) * t).y() < c.y(), y_dir);
        d.Click(196);
      });
      flipped.DoModal();
    }
  }
}

}  // namespace
