// The program on Qt's offscreen platform with a machine whose second head
// mirrors the first: "Save as Laser File" writes a mirror job from the left
// half and the band, and the drawing stays the user's own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QMainWindow>
#include <filesystem>

#include "cadcore/curves/lines.h"
#include "cadcore/kernel/drawing.h"
#include "platform/files/files.h"
#include "platform/frame/frame.h"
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

class MirrorHeadOnQt : public app_test::ProgramOnQt {
 protected:
  MirrorHeadOnQt() : ProgramOnQt("quelmark_mirror_qt") {}
};

TEST_F(MirrorHeadOnQt, AMirrorMachineSavesAMirrorJobAndKeepsTheDrawing) {
  CAppState state;
  CQuelmarkApp app(state);
  ASSERT_NO_FATAL_FAILURE(StartProgram(app));
  CQuelmarkView* view = view_;
  state.m_iVirual = 1;
  state.m_dWidthReal = 1000.0;
  state.m_dHeightReal = 800.0;
  state.m_iMulEnable = 1;
  state.m_iWorkStyle = 3;
  state.m_dMinDis = 55.0;
  state.m_dMirDis = 300.0;

  Dw_Drawing& d = *view->m_operation.drawing();
  AddRectangle(100, 100, 200, 200);  // left: cut by head 1, mirrored by head 2
  AddRectangle(400, 100, 500, 200);  // right: head 2's mirror image of the left one
  AddRectangle(120, 300, 480, 350);  // across the centre and wider than MirDis: cut at the band
  view->RebuildUsedLayers(0);
  view->Invalidate();
  Settle();
  std::vector<Dw_Object*> before;
  for (Dw_Object* o = d.object_list().get_head(); o != nullptr; o = o->next()) before.push_back(o);

  const fs::path file = dir_ / "mirror.cut";
  ASSERT_TRUE(view->SaveLaserFile(file));
  Settle();
  ASSERT_TRUE(fs::exists(file));
  EXPECT_EQ(state.m_workInfo.headMode, 3);
  EXPECT_GT(state.m_workInfo.estimatedSeconds, 0);
  // The centre is 300: the wide rectangle gave four fragments, of which the
  // left one is mirrored and the two in the band are head 1's.
  EXPECT_DOUBLE_EQ(view->m_job.two_heads.mirror_centre, 300.0);
  EXPECT_EQ(view->m_job.two_heads.mirror_fragments.size(), 4u);
  EXPECT_GT(fs::file_size(file), 0u);
  std::vector<Dw_Object*> after;
  for (Dw_Object* o = d.object_list().get_head(); o != nullptr; o = o->next()) after.push_back(o);
  EXPECT_EQ(after, before);
  for (Dw_Drawable* e : *view->m_job.ordered)
    EXPECT_NE(std::find(before.begin(), before.end(), e), before.end());
  EXPECT_TRUE(platform::qt::SaveScreenshot(app.MainFrame()->GetSafeHwnd(),
                                           shots_ / "quelmark_mirror_head_laser_file.png"));

  EXPECT_EQ(CloseWindowAndRun(app), 0);
  EXPECT_EQ(app.ExitInstance(), 0);
}

}  // namespace
