// The program put together as main() does, on Qt's offscreen platform: with
// continuous cut switched on, "Save as Laser File" writes a drawing twice as
// long as the table as one continuous job and leaves the user's drawing as
// it was; a screenshot of the result is left for people to look at.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <filesystem>

#include "cadcore/curves/lines.h"
#include "cadcore/kernel/drawing.h"
#include "platform/files/files.h"
#include "platform/loop/message_loop.h"
#include "platform_qt/qt_backend.h"
#include "program_on_qt.h"
#include "program_setup.h"
#include "shell/app/quelmark_app.h"
#include "shell/frame/main_frame.h"
#include "shell/state/app_state.h"
#include "view/view/quelmark_view.h"

namespace {

namespace fs = std::filesystem;

class ContinuousCutOnQt : public app_test::ProgramOnQt {
 protected:
  ContinuousCutOnQt() : ProgramOnQt("quelmark_continuous_qt") {}
};

TEST_F(ContinuousCutOnQt, ADrawingLongerThanTheTableIsSavedAsOneContinuousJob) {
  CAppState state;
  CQuelmarkApp app(state);
  ASSERT_NO_FATAL_FAILURE(StartProgram(app));
  CQuelmarkView* view = view_;
  state.m_iVirual = 1;
  state.m_dWidthReal = 1000.0;
  state.m_dHeightReal = 800.0;
  state.m_iLianXu = 1;

  Dw_Drawing& d = *view->m_operation.drawing();
  AddRectangle(100, 0, 300, 1600);  // crosses the section lines
  AddRectangle(400, 100, 500, 300);
  AddRectangle(400, 1200, 500, 1500);
  view->RebuildUsedLayers(0);
  view->Invalidate();
  Settle();
  std::vector<Dw_Object*> before;
  std::vector<double> tops;
  for (Dw_Object* o = d.object_list().get_head(); o != nullptr; o = o->next()) {
    before.push_back(o);
    tops.push_back(static_cast<Dw_Drawable*>(o)->rect().lt().y());
  }

  QAction* save = FindMenuAction("保存为加工文件");
  ASSERT_NE(save, nullptr);
  EXPECT_TRUE(save->isEnabled());
  // A job of a drawing this long exists only as a continuous job: without
  // continuous cut it leaves the table and is refused.
  const fs::path file = dir_ / "long.cut";
  ASSERT_TRUE(view->SaveLaserFile(file));
  Settle();
  ASSERT_TRUE(fs::exists(file));
  EXPECT_EQ(state.m_workInfo.continuousCut, 1);
  EXPECT_EQ(state.m_workInfo.frameHeightUm, 800000);
  EXPECT_EQ(state.m_workInfo.drawingWidthUm, 400000);

  std::vector<Dw_Object*> after;
  std::vector<double> tops_after;
  for (Dw_Object* o = d.object_list().get_head(); o != nullptr; o = o->next()) {
    after.push_back(o);
    tops_after.push_back(static_cast<Dw_Drawable*>(o)->rect().lt().y());
  }
  EXPECT_EQ(after, before);
  EXPECT_EQ(tops_after, tops);
  view->Invalidate();
  Settle();
  EXPECT_TRUE(platform::qt::SaveScreenshot(app.MainFrame()->GetSafeHwnd(),
                                           shots_ / "quelmark_continuous_cut_laser_file.png"));

  EXPECT_EQ(CloseWindowAndRun(app), 0);
  EXPECT_EQ(app.ExitInstance(), 0);
}

}  // namespace
