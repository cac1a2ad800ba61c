// The offset and the rectangular array in the running program on Qt's
// offscreen platform, each run from its command with the values a person
// types, their contours checked by their size and place and left as
// screenshots.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QMainWindow>
#include <algorithm>
#include <vector>

#include "cadcore/curves/lines.h"
#include "cadcore/kernel/drawing.h"
#include "platform/dialogs/message_box.h"
#include "platform/window/window_backend.h"
#include "platform_qt/qt_backend.h"
#include "program_on_qt.h"
#include "program_setup.h"
#include "shell/app/quelmark_app.h"
#include "shell/frame/main_frame.h"
#include "shell/state/app_state.h"
#include "view/view/quelmark_view.h"

namespace {

// Drives the running program through its offset and rectangular-array commands with scripted
// dialog answers, then checks the contours they make by their bounding boxes. The test starts the
// program, adds one closed rectangle and selects it, answers the offset dialog with 10 mm, then
// answers the array dialog with sizes, counts and gaps while a message box is answered OK. Boxes
// reads every object's rectangle in the drawing's list order. Left and Bottom take the smaller
// coordinate because a rectangle's two corners need not be ordered.
class OffsetAndRectArrayOnQt : public app_test::ProgramOnQt {
 protected:
  OffsetAndRectArrayOnQt() : ProgramOnQt("quelmark_offset_rect_array_qt") {}

  static std::vector<Gk_Rect> Boxes(Dw_Drawing& drawing) {
    std::vector<Gk_Rect> out;
    for (Dw_Object* o = drawing.object_list().get_head(); o != nullptr; o = o->next())
      out.push_back(static_cast<Dw_Drawable*>(o)->rect());
    return out;
  }
  static double Left(const Gk_Rect& r) { return std::min(r.lt().x(), r.rb().x()); }
  static double Bottom(const Gk_Rect& r) { return std::min(r.lt().y(), r.rb().y()); }
};

TEST_F(OffsetAndRectArrayOnQt, TheOffsetAndTheArrayMakeTheContoursTheirValuesDescribe) {
  CAppState state;
  CQuelmarkApp app(state);
  SetUpApplication(app);
  ASSERT_TRUE(app.InitInstance({}, "quelmark-offset-qt-" + std::to_string(getpid())));
  Settle();
  CQuelmarkView* view = g_pActiveView;
  ASSERT_NE(view, nullptr);
  Dw_Drawing& drawing = *view->m_operation.drawing();
  // Five points that close back on the first make a 200 × 100 outline from (100,100) to (300,200).
  const Gk_Pt pts[] = {{100, 100, 0}, {300, 100, 0}, {300, 200, 0}, {100, 200, 0}, {100, 100, 0}};
  auto* rect = new Dw_Lines(5);
  rect->init(5, pts);
  rect->closed(true);
  rect->build_draw();
  drawing.add_object(rect);
  // The selection is what the offset command works on.
  view->m_operation.add_entity_to_selection(rect, false);
  Settle();
  platform::Frame* frame = app.MainFrame()->GetFrame();

  // 10 mm outwards: a 220 × 120 contour about the same centre.
  {
    platform::ScriptedUi ui;
    ui.Dialog([](platform::DialogDriver& d) {
      d.Type(143, "10");
      d.Click(140);
      d.Click(1);
    });
    frame->UpdateCommandUi();
    // The command is pressed as a toolbar button when the frame shows one for it; otherwise it is
    // run through the frame's actions.
    if (frame->FindControl(32809) != nullptr)
      frame->PressButton(32809);
    else
      frame->Actions().Execute(32809);
    Settle();
    // Zero unused means the scripted dialog was shown and answered.
    EXPECT_EQ(ui.Unused(), 0);
  }
  std::vector<Gk_Rect> boxes = Boxes(drawing);
  ASSERT_EQ(boxes.size(), 2u);
  // The offset is appended after the original, so it is at index 1: 200 + 2·10 = 220 wide, 100 +
  // 2·10 = 120 high, and its corner is at 100 − 10 = 90.
  EXPECT_NEAR(boxes[1].width(), 220.0, 1e-6);
  EXPECT_NEAR(boxes[1].heigh(), 120.0, 1e-6);
  EXPECT_NEAR(Left(boxes[1]), 90.0, 1e-6);
  EXPECT_NEAR(Bottom(boxes[1]), 90.0, 1e-6);
  EXPECT_TRUE(platform::qt::SaveScreenshot(app.MainFrame()->GetSafeHwnd(),
                                           shots_ / "offset_result.png"));

  // Three rows of four 40 × 30 rectangles, 5 mm apart, in place of the drawing.
  {
    platform::ScriptedMessageBoxes boxes_answered({IDOK});
    platform::ScriptedUi ui;
    ui.Dialog([](platform::DialogDriver& d) {
      d.Type(1488, "40");
      d.Type(1489, "30");
      d.Type(1490, "3");
      d.Type(1491, "4");
      d.Type(1493, "5");
      d.Type(1492, "5");
      d.Click(1486);
    });
    frame->Actions().Execute(32905);
    Settle();
    EXPECT_EQ(ui.Unused(), 0);
  }
  boxes = Boxes(drawing);
  // 3 rows × 4 columns gives 12 objects, so neither of the earlier two contours is left.
  ASSERT_EQ(boxes.size(), 12u);
  std::vector<std::pair<double, double>> corners;
  for (const Gk_Rect& b : boxes) {
    EXPECT_NEAR(b.width(), 40.0, 1e-9);
    EXPECT_NEAR(b.heigh(), 30.0, 1e-9);
    corners.emplace_back(Left(b), Bottom(b));
  }
  // Sorting by (left, bottom) orders the corners column by column with rows inside, hence index
  // col·3 + row; columns step 40 + 5 = 45 and rows step 30 + 5 = 35 from the origin.
  std::sort(corners.begin(), corners.end());
  for (int col = 0; col < 4; ++col)
    for (int row = 0; row < 3; ++row) {
      const auto& c = corners[static_cast<std::size_t>(col * 3 + row)];
      EXPECT_NEAR(c.first, col * 45.0, 1e-9) << col << "," << row;
      EXPECT_NEAR(c.second, row * 35.0, 1e-9) << col << "," << row;
    }
  EXPECT_TRUE(platform::qt::SaveScreenshot(app.MainFrame()->GetSafeHwnd(),
                                           shots_ / "rect_array_result.png"));

  // The changed drawing is let go as the window closes.
  EXPECT_EQ(CloseWindowAndRun(app), 0);
}

}  // namespace
